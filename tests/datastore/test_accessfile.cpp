/*
 * Tests AccessFile, which reads Access .mdb files either through a child reader process or in
 * process. The same file also tests AccessRows, CompareAccessValues, the AccessWire frames that
 * carry tables from the child to the parent, and the reader's time and memory limits. init makes a
 * fresh temporary folder before each test, and each test works on a copy of a fixture placed
 * there. cleanup puts back the default reader program and limits, which are static and which
 * several tests change. childAgreesWithInProcess reads each fixture both ways and demands the same
 * values and types. stuckReadEnded uses reader programs whose read never finishes to show that
 * each limit ends the read and leaves the file closed.
 */
#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"
#include "app/datastore/accessfile.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

class AccessFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tablesAndColumns();
    void typedValues();
    void nullApartFromEmptyText();
    void memoAndSecondTable();
    void linkFileInProgramOrder();
    void sortLikeJet();
    void emptyTables();
    void damagedFile();
    void missingFileAndTable();
    void jet3Sample();
    void wireKeepsEveryValue();
    void childAgreesWithInProcess_data();
    void childAgreesWithInProcess();
    void memoryLimitReached();
    void memoryLimitSetting_data();
    void memoryLimitSetting();
    void requestCeiling_data();
    void requestCeiling();
    void stuckReadEnded_data();
    void stuckReadEnded();

private:
    QString fixture(const QString& name);
    // QTemporaryDir removes the folder and its contents when it is replaced in the next init or
    // destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
};

QString AccessFileTest::fixture(const QString& name)
{
    // MARV_FIXTURES_DIR is a string literal, joined to "/access/" by literal concatenation.
    const QString path = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/") + name, dir_->path());
    if (path.isEmpty())
        qFatal("fixture %s missing", qPrintable(name));
    return path;
}

void AccessFileTest::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void AccessFileTest::cleanup()
{
    // An empty program name brings back the program's own reader, and default-constructed limits
    // bring back the usual ones.
    AccessFile::SetReaderProgram(QString());
    AccessFile::SetLimits(AccessReadLimits{});
}

void AccessFileTest::tablesAndColumns()
{
    AccessFile f;
    QString error;
    QVERIFY2(f.open(fixture("MarvSData.mdb"), &error), qPrintable(error));
    QVERIFY(!f.isJet3());
    // Tables come in the order listed, and system tables such as MSysObjects appear neither here
    // nor in hasTable.
    QCOMPARE(f.tables(), QStringList({"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"}));
    QVERIFY(f.hasTable("請求書"));
    QVERIFY(!f.hasTable("MSysObjects"));
    const QList<AccessColumn> cols = f.columns("請求書ヘッダ");
    // Columns keep their file order, so the types below are checked by position.
    QCOMPARE(cols.size(), 12);
    QCOMPARE(cols[0].name, QStringLiteral("伝票番号"));
    QCOMPARE(cols[0].type, AccessType::Long);
    QCOMPARE(cols[2].type, AccessType::DateTime);
    QCOMPARE(cols[3].type, AccessType::Currency);
    QCOMPARE(cols[8].type, AccessType::Boolean);
    QCOMPARE(cols[11].type, AccessType::Memo);
}

void AccessFileTest::typedValues()
{
    AccessFile f;
    QVERIFY(f.open(fixture("MarvSData.mdb")));
    AccessRows lines;
    QString error;
    QVERIFY2(f.readTable("請求書", &lines, &error), qPrintable(error));
    QCOMPARE(lines.size(), 6);
    // Rows come back in file order, so they are sorted by the key before rows are picked by index.
    lines.sortBy({"伝票番号", "伝票区分", "行番号"});
    // 1005's line carries a time of day.
    const QDateTime withTime = lines.value(5, "日付").toDateTime();
    // A DateTime column comes back as a QDateTime even when it has no time of day, as row 0 with
    // 00:00 shows.
    QCOMPARE(lines.value(5, "日付").typeId(), int(QMetaType::QDateTime));
    QCOMPARE(withTime.date(), QDate(2005, 6, 1));
    QCOMPARE(withTime.time(), QTime(10, 30));
    QCOMPARE(lines.value(0, "日付").toDateTime().time(), QTime(0, 0));
    // Currency, whole yen; numbers as they are.
    QCOMPARE(lines.value(0, "金額").typeId(), int(QMetaType::LongLong));
    // Currency with whole yen comes back as a LongLong 5960 rather than a double, while the
    // quantity 0.5 and the price 4500.5 stay Double.
    QCOMPARE(lines.value(0, "金額").toLongLong(), 5960LL);
    QCOMPARE(lines.value(4, "数量").typeId(), int(QMetaType::Double));
    QCOMPARE(lines.value(4, "数量").toDouble(), 0.5);
    QCOMPARE(lines.value(4, "単価").toDouble(), 4500.5);
    QCOMPARE(lines.value(0, "伝票番号").typeId(), int(QMetaType::LongLong));
    QCOMPARE(lines.value(2, "行番号").toLongLong(), 2LL);
    // Yes/No as bool, the subtotal line's quantity Null.
    QCOMPARE(lines.value(2, "小計").typeId(), int(QMetaType::Bool));
    // A Null value is an invalid QVariant, as the quantity of the subtotal line (row 2) shows.
    QCOMPARE(lines.value(2, "小計").toBool(), true);
    QCOMPARE(lines.value(0, "小計").toBool(), false);
    QCOMPARE(lines.value(3, "非課税").toBool(), true);
    QVERIFY(!lines.value(2, "数量").isValid());
    QCOMPARE(lines.value(2, "品名").toString(), QStringLiteral(" 小 計"));
    QCOMPARE(lines.value(5, "品名").toString(), QStringLiteral("Tom's ペン"));
    // Names by column without regard to letter case; unknown columns Null.
    QVERIFY(!lines.value(0, "no such").isValid());
    // rowMap gives one row as a map from column name to value.
    QCOMPARE(lines.rowMap(0).value("品名").toString(), QStringLiteral("コピー用紙A4"));
}

void AccessFileTest::nullApartFromEmptyText()
{
    AccessFile f;
    QVERIFY(f.open(fixture("link-norv.mdb")));
    AccessRows rows;
    QVERIFY(f.readTable("顧客マスタ", &rows));
    QCOMPARE(rows.size(), 5);
    auto row = [&](const QString& name) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.value(i, "名称").toString() == name)
                return i;
        return -1;
    };
    const int south = row("南風商店");      // tel ""
    const int darcy = row("D'Arcy設計");    // tel Null
    QVERIFY(south >= 0 && darcy >= 0);
    // An empty text stays a valid QString that is empty but not null, so it is never confused with
    // Null, the invalid QVariant two checks below.
    const QVariant empty = rows.value(south, "tel");
    QVERIFY(empty.isValid());
    QCOMPARE(empty.typeId(), int(QMetaType::QString));
    QVERIFY(empty.toString().isEmpty());
    QVERIFY(!empty.toString().isNull());
    QVERIFY(!rows.value(darcy, "tel").isValid());
    QCOMPARE(rows.value(darcy, "郵便番号").toString(), QStringLiteral("530-0001"));
}

void AccessFileTest::memoAndSecondTable()
{
    AccessFile f;
    QVERIFY(f.open(fixture("MarvSData.mdb")));
    AccessRows heads;
    QVERIFY(f.readTable("請求書ヘッダ", &heads));
    heads.sortBy({"伝票番号"});
    QCOMPARE(heads.size(), 3);
    // A memo keeps its CRLF line breaks.
    QCOMPARE(heads.value(0, "顧客情報").toString(),
             QStringLiteral("〒980-0811\r\n宮城県仙台市青葉区一番町1-2-3\r\nTEL 022-111-2222"));
    // A Null memo or text reads as an invalid QVariant, not as an empty string.
    QVERIFY(!heads.value(0, "メモ").isValid());
    QCOMPARE(heads.value(1, "メモ").toString(), QStringLiteral("支払は月末締め翌月末"));
    QVERIFY(!heads.value(1, "件名").isValid());
    QCOMPARE(heads.value(0, "消費税").toLongLong(), 938LL);
    QCOMPARE(heads.value(0, "済").toBool(), true);

    AccessRows own;
    QVERIFY(f.readTable("自社情報", &own));
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.value(0, "最大請求書番号").toLongLong(), 1005LL);
    // Version comes back as the text "1.30", not as a number.
    QCOMPARE(own.value(0, "Version").toString(), QStringLiteral("1.30"));
    QCOMPARE(own.value(0, "白紙罫線色").toLongLong(), 8421504LL);
}

void AccessFileTest::linkFileInProgramOrder()
{
    // libmdb has no "order by": the first number of a customer is found by
    // sorting in the program.
    AccessFile f;
    QVERIFY(f.open(fixture("link-tesmo.mdb")));
    QCOMPARE(f.tables(), QStringList({"顧客マスタ", "電話番号"}));
    AccessRows phones;
    QVERIFY(f.readTable("電話番号", &phones));
    // With this sort, a customer's numbers follow code and then no, not the number's own text:
    // 0011 and 0012 come before 0002.
    phones.sortBy({"名称", "code", "no"});
    QStringList numbers;
    for (int i = 0; i < phones.size(); ++i)
        if (phones.value(i, "名称").toString() == QStringLiteral("中央食品株式会社"))
            numbers << phones.value(i, "電話番号").toString();
    QCOMPARE(numbers, QStringList({"052-000-0011", "052-000-0012", "052-000-0002"}));
    // The Latin name sorts before every Japanese name in the table.
    QCOMPARE(phones.value(0, "名称").toString(), QStringLiteral("O'Neil's Bakery"));
}

void AccessFileTest::sortLikeJet()
{
    AccessFile f;
    QVERIFY(f.open(fixture("MarvSData.mdb")));
    AccessRows customers;
    QVERIFY(f.readTable("顧客マスタ", &customers));
    // The readings compare as text, so "やまだたろう２" follows "やまだたろう", of which it is an extension.
    customers.sortBy({"ふりがな"});
    QStringList readings;
    for (int i = 0; i < customers.size(); ++i)
        readings << customers.value(i, "ふりがな").toString();
    QCOMPARE(readings, QStringList({"あおばこうむてん", "おぶらいえんしょうかい", "さくらいんさつ", "みなとぶっさん",
                                    "やまだたろう", "やまだたろう２"}));
    // Null sorts before any value.
    QVERIFY(CompareAccessValues(QVariant(), QVariant(qint64(1))) < 0);
    // Text compares without regard to letter case: "abc" is below "ABD" and equal to "ABC".
    QVERIFY(CompareAccessValues(QVariant("abc"), QVariant("ABD")) < 0);
    QCOMPARE(CompareAccessValues(QVariant("abc"), QVariant("ABC")), 0);
    // Integers and doubles compare by their numbers: 2 is below 10.5.
    QVERIFY(CompareAccessValues(QVariant(qint64(2)), QVariant(10.5)) < 0);
    // true sorts before false.
    QVERIFY(CompareAccessValues(QVariant(true), QVariant(false)) < 0);
}

void AccessFileTest::emptyTables()
{
    AccessFile f;
    QVERIFY(f.open(fixture("MarvSData-empty-tables.mdb")));
    QCOMPARE(f.tables().size(), 6);
    AccessRows rows;
    QVERIFY(f.readTable("請求書", &rows));
    // An empty table still reports its columns: 13 for 請求書.
    QVERIFY(rows.isEmpty());
    QCOMPARE(rows.columns.size(), 13);
}

void AccessFileTest::damagedFile()
{
    AccessFile f;
    QString error;
    // After a failed open the file is not open, the error names the file, tables() is empty and
    // readTable fails.
    QVERIFY(!f.open(fixture("truncated.mdb"), &error));
    QVERIFY(!f.isOpen());
    QVERIFY(error.contains("truncated.mdb"));
    QVERIFY(f.tables().isEmpty());
    AccessRows rows;
    QVERIFY(!f.readTable("請求書", &rows, &error));

    // Not an Access file at all.
    QFile junk(dir_->path() + "/junk.mdb");
    // 8192 bytes of 'x': a file that is not an Access file at all must also fail to open.
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    QVERIFY(!f.open(junk.fileName(), &error));
}

void AccessFileTest::missingFileAndTable()
{
    AccessFile f;
    QString error;
    QVERIFY(!f.open(dir_->path() + "/none.mdb", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(f.open(fixture("MarvSData.mdb"), &error));
    AccessRows rows;
    // A table that is not in the file fails with an error naming the table, and its column list is
    // empty.
    QVERIFY(!f.readTable("電話番号", &rows, &error));
    QVERIFY(error.contains("電話番号"));
    QVERIFY(f.columns("電話番号").isEmpty());
}

void AccessFileTest::jet3Sample()
{
    const QString source = QStringLiteral(MARV_SHARED_FIXTURES_DIR "/access/jet3-sample.mdb");
    // The Jet 3 fixture lies in a shared folder that may be absent; the test then skips rather
    // than fails.
    if (!QFileInfo::exists(source))
        QSKIP("jet3-sample.mdb is not at hand");
    const QString path = CopyFixture(source, dir_->path());
    QVERIFY(!path.isEmpty());
    AccessFile f;
    QString error;
    QVERIFY2(f.open(path, &error), qPrintable(error));
    QVERIFY(f.isJet3());
    {
        // libmdb reads the charset of Jet 3 text from the environment of the reader.
        MdbReader local;
        // After this in-process open the environment holds MDB_JET3_CHARSET=CP932.
        QVERIFY(local.open(path));
        QCOMPARE(qgetenv("MDB_JET3_CHARSET"), QByteArray("CP932"));
    }
    QCOMPARE(f.tables(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
    AccessRows rows;
    QVERIFY2(f.readTable("Table1", &rows, &error), qPrintable(error));
    QVERIFY(rows.size() > 0);
    // The column at index 6 is the date column, checked by position.
    QCOMPARE(rows.columns[6].type, AccessType::DateTime);
    QCOMPARE(rows.value(0, "I").typeId(), int(QMetaType::Bool));
    QCOMPARE(rows.value(0, "A").typeId(), int(QMetaType::QString));
    rows.sortBy({"A"});
    QCOMPARE(rows.value(1, "A").toString(), QStringLiteral("abcdefg"));
    QCOMPARE(rows.value(1, "C").toLongLong(), 2LL);
    QCOMPARE(rows.value(1, "D").toLongLong(), 222LL);
    QCOMPARE(rows.value(1, "E").toLongLong(), 333333333LL);
    QCOMPARE(rows.value(1, "F").toDouble(), 444.555);
    QCOMPARE(rows.value(1, "G").toDateTime().date(), QDate(1974, 9, 21));
    QCOMPARE(rows.value(1, "H").toDouble(), 3.5);
    QCOMPARE(rows.value(1, "I").toBool(), true);
}

namespace {

// Same kind and same value; an empty text is not Null.
bool Same(const QVariant& a, const QVariant& b)
{
    // Validity and type are compared first, so Null and "" differ, and so do 1 as LongLong and 1.0
    // as Double.
    if (a.isValid() != b.isValid() || a.typeId() != b.typeId())
        return false;
    if (!a.isValid())
        return true;
    if (a.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime() && a.toDateTime().timeSpec() == b.toDateTime().timeSpec();
    if (a.typeId() == QMetaType::QString)
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    return a == b;
}

// Gives "type:value", or "Null" for an invalid value, for failure messages.
QString Show(const QVariant& v) { return v.isValid() ? QStringLiteral("%1:%2").arg(v.typeName(), v.toString()) : "Null"; }

}  // namespace

void AccessFileTest::wireKeepsEveryValue()
{
    // The values cover Null, an empty non-null text, CRLF and a character outside the Basic
    // Multilingual Plane, both bools, zero and the qint64 extremes, doubles of both signs and
    // large size, UTC date-times, and bytes with NUL and 0xff. The minimum is written as
    // -9223372036854775807 - 1 because 9223372036854775808 does not fit in a long long literal.
    const QVariantList row = {
        QVariant(),
        QString(QLatin1String("")),
        QStringLiteral("〒100-0001\r\n東京都 𠮷野家 O'Brien"),
        true,
        false,
        qint64(0),
        qint64(-9223372036854775807LL - 1),
        qint64(9223372036854775807LL),
        4500.5,
        -0.25,
        1e300,
        QDateTime(QDate(2005, 6, 1), QTime(10, 30, 15), Qt::UTC),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
        QByteArray("\0\x01\xff binary", 10),
    };
    // A Rows writer takes the columns first and then the values in order; frame() wraps them into
    // one frame.
    AccessWire::Writer w(AccessWire::Rows);
    w.columns({{"名前", AccessType::Text, 100}, {"金額", AccessType::Currency, 8}});
    for (const QVariant& v : row)
        w.value(v);
    const QByteArray frame = w.frame();
    char kind = 0;
    QByteArrayView payload;
    // A frame one byte short yields 0, meaning it is incomplete. The full frame yields the number
    // of bytes consumed, here its whole size.
    QCOMPARE(AccessWire::NextFrame(frame.left(frame.size() - 1), &kind, &payload), qsizetype(0));
    QCOMPARE(AccessWire::NextFrame(frame, &kind, &payload), frame.size());
    QCOMPARE(kind, char(AccessWire::Rows));
    // The reader must take columns and then values in the same order they were written.
    AccessWire::Reader in(payload);
    const QList<AccessColumn> cols = in.columns();
    QCOMPARE(cols.size(), 2);
    QCOMPARE(cols[0].name, QStringLiteral("名前"));
    QCOMPARE(cols[1].type, AccessType::Currency);
    QCOMPARE(cols[1].size, 8);
    for (const QVariant& v : row) {
        const QVariant back = in.value();
        QVERIFY2(Same(back, v), qPrintable(Show(back) + " / " + Show(v)));
    }
    // ok and atEnd together mean every byte was read and none is left over.
    QVERIFY(in.ok() && in.atEnd());
    // A frame cut short reads as not ok, never past its end.
    AccessWire::Reader cut(payload.first(payload.size() - 3));
    // Every read is still attempted on the cut frame; the reader must report the shortage through
    // ok().
    cut.columns();
    for (int i = 0; i < row.size(); ++i)
        cut.value();
    QVERIFY(!cut.ok());
}

void AccessFileTest::childAgreesWithInProcess_data()
{
    QTest::addColumn<QString>("source");
    // The six fixtures of this program always run, and the Jet 3 sample runs only when it is
    // present.
    for (const char* f : {"MarvSData.mdb", "MarvSData-empty-tables.mdb", "link-norv.mdb", "link-norv2.mdb",
                          "link-tesmo.mdb", "link-products.mdb"})
        QTest::newRow(f) << QStringLiteral(MARV_FIXTURES_DIR "/access/") + f;
    const QString jet3 = QStringLiteral(MARV_SHARED_FIXTURES_DIR "/access/jet3-sample.mdb");
    if (QFileInfo::exists(jet3))
        QTest::newRow("jet3-sample.mdb") << jet3;
}

void AccessFileTest::childAgreesWithInProcess()
{
    // Every table, column and value through the child's pipe as read here:
    // text, memo, long, currency, double, date with and without a time of
    // day, Yes/No, Null and the empty text.
    QFETCH(QString, source);
    const QString path = CopyFixture(source, dir_->path());
    QVERIFY(!path.isEmpty());
    AccessFile child;
    // Where::InProcess reads through the library in this process; the default-constructed child
    // reads through the reader process.
    AccessFile local(AccessFile::Where::InProcess);
    QString error;
    QVERIFY2(child.open(path, &error), qPrintable(error));
    QVERIFY2(local.open(path, &error), qPrintable(error));
    QCOMPARE(child.tables(), local.tables());
    QCOMPARE(child.isJet3(), local.isJet3());
    // Collects each value's type id, with -1 for Null, to show which kinds were actually compared.
    QSet<int> kinds;
    for (const QString& table : local.tables()) {
        AccessRows a, b;
        QVERIFY2(child.readTable(table, &a, &error), qPrintable(error));
        QVERIFY2(local.readTable(table, &b, &error), qPrintable(error));
        QCOMPARE(a.columnNames(), b.columnNames());
        const QList<AccessColumn> cols = child.columns(table);
        QCOMPARE(cols.size(), b.columns.size());
        for (int c = 0; c < cols.size(); ++c) {
            QCOMPARE(cols[c].type, b.columns[c].type);
            QCOMPARE(cols[c].size, b.columns[c].size);
        }
        QCOMPARE(a.size(), b.size());
        for (int r = 0; r < a.size(); ++r)
            for (int c = 0; c < a.columns.size(); ++c) {
                const QVariant x = a.value(r, c), y = b.value(r, c);
                QVERIFY2(Same(x, y), qPrintable(QStringLiteral("%1 row %2 %3: %4 / %5")
                                                    .arg(table).arg(r).arg(a.columns[c].name, Show(x), Show(y))));
                kinds << (x.isValid() ? x.typeId() : -1);
            }
    }
    // Only MarvSData.mdb is known to hold every kind, so the check on the set is limited to it.
    if (source.endsWith("/MarvSData.mdb"))
        QCOMPARE(kinds, (QSet<int>{-1, QMetaType::QString, QMetaType::LongLong, QMetaType::Double,
                                   QMetaType::QDateTime, QMetaType::Bool}));
}

void AccessFileTest::memoryLimitReached()
{
    // A child that runs out of memory ends; the file reads as damaged and
    // the next file opens as before.
    if (AccessReadLimits{}.memoryMb == 0)
        QSKIP("this run lifts the reader's memory limit: its reader can't start under one");
    // A default AccessReadLimits of 0 MiB means no memory limit, which the skip above checks for,
    // since then no limit could be reached.
    const QString path = fixture("MarvSData.mdb");
    AccessReadLimits tight = AccessFile::Limits();
    // 1 MiB is too little for the child reader, which then ends.
    tight.memoryMb = 1;
    AccessFile::SetLimits(tight);
    AccessFile f;
    QString error;
    const bool opened = f.open(path, &error);
    // The limits are restored before the verdict, so a failing QVERIFY does not leave them tight
    // for the reopen below.
    AccessFile::SetLimits(AccessReadLimits{});
    QVERIFY(!opened);
    // The error names the file by its name alone, not its path.
    QCOMPARE(error, QStringLiteral("MarvSData.mdb を開けません。ファイルが壊れています。"));
    QVERIFY(!f.isOpen());
    // The same AccessFile object opens again under the default limits.
    QVERIFY2(f.open(path, &error), qPrintable(error));
}

// The environment may replace the child's memory limit (a sanitized build
// lifts it); anything but a whole number of MiB leaves 256.
void AccessFileTest::memoryLimitSetting_data()
{
    // A null QByteArray marks "not set", which differs from the non-null "0".
    QTest::addColumn<QByteArray>("value");  // empty: not set
    QTest::addColumn<int>("mb");
    QTest::newRow("not set") << QByteArray() << 256;
    QTest::newRow("lifted") << QByteArray("0") << 0;
    // Spaces around the number are accepted: " 1024 " gives 1024.
    QTest::newRow("larger") << QByteArray(" 1024 ") << 1024;
    QTest::newRow("negative") << QByteArray("-1") << 256;
    QTest::newRow("not a number") << QByteArray("lots") << 256;
}

void AccessFileTest::memoryLimitSetting()
{
    QFETCH(QByteArray, value);
    QFETCH(int, mb);
    const QByteArray name = "MARV_READER_MEMORY_MB";
    // Both the presence and the value are saved, so the variable is put back exactly as it was,
    // set or unset.
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray was = qgetenv(name);
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
    // The limits object is built after the variable is set, so its memoryMb reflects the value
    // under test.
    const int got = AccessReadLimits{}.memoryMb;
    if (wasSet)
        qputenv(name, was);
    else
        qunsetenv(name);
    QCOMPARE(got, mb);
}

// A minute, plus a second for each whole MiB of the file.
void AccessFileTest::requestCeiling_data()
{
    // qint64 columns, because 2 GiB does not fit in an int.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("ms");
    // The expected value is 60000 plus 1000 for each whole MiB. For example, 2^20 - 1 bytes is 0
    // MiB and gives 60000, and 2 GiB plus a byte is 2048 MiB and gives 60000 + 2048000.
    QTest::newRow("empty") << 0LL << 60000LL;
    QTest::newRow("just under 1 MiB") << (1LL << 20) - 1 << 60000LL;
    QTest::newRow("1 MiB") << (1LL << 20) << 61000LL;
    QTest::newRow("2 GiB and a byte") << (2LL << 30) + 1 << 60000LL + 2048000LL;
}

void AccessFileTest::requestCeiling()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, ms);
    QCOMPARE(AccessReadLimits{}.requestMs(bytes), ms);
}

// A stand-in reader that opens the file and tells its tables and columns,
// but whose read never ends: each limit ends the read it is there for, and
// the other limit is out of reach. (Had nothing ended it, the stand-in would
// have ended the read after 20 s with no rows, and the read would have
// succeeded.)
void AccessFileTest::stuckReadEnded_data()
{
    // TALKING_READER and SILENT_READER name reader programs given at build time.
    QTest::addColumn<QString>("reader");
    // silenceMs is the longest gap allowed between signs of life; ceilingMs bounds the whole read.
    QTest::addColumn<int>("silenceMs");  // while the read runs
    QTest::addColumn<int>("ceilingMs");
    QTest::addColumn<AccessFile::ReaderEnd>("end");
    // A sign of life every 50 ms: the ceiling. Three seconds leave the child
    // room to start and open the file on a loaded machine.
    QTest::newRow("keeps talking: the ceiling") << QStringLiteral(TALKING_READER) << 600000 << 3000
                                                << AccessFile::ReaderEnd::Ceiling;
    // Its header, then nothing, taking no memory: the silence limit, long
    // before the ceiling of ten minutes.
    QTest::newRow("stays silent: the silence limit") << QStringLiteral(SILENT_READER) << 300 << 600000
                                                     << AccessFile::ReaderEnd::Stalled;
}

void AccessFileTest::stuckReadEnded()
{
    QFETCH(QString, reader);
    QFETCH(int, silenceMs);
    QFETCH(int, ceilingMs);
    QFETCH(AccessFile::ReaderEnd, end);
    AccessFile::SetReaderProgram(reader);
    // Opened under the usual silence limit at least, so a loaded machine has
    // room to start the child; the ceiling is the file's from its opening.
    AccessReadLimits limits;
    // The open runs under at least the usual silence limit; the tighter silence limit of the row
    // is set only after the open.
    limits.silenceMs = std::max(silenceMs, limits.silenceMs);
    limits.baseMs = ceilingMs;
    // With msPerMb at 0 the file's size adds nothing, so the ceiling is exactly ceilingMs.
    limits.msPerMb = 0;
    AccessFile::SetLimits(limits);
    const QString path = fixture("MarvSData.mdb");
    AccessFile f;
    QString error;
    QVERIFY2(f.open(path, &error), qPrintable(error));
    QCOMPARE(f.tables(), QStringList({"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"}));
    // The open and the column lists work with this reader; only the read of rows never finishes.
    QCOMPARE(f.columns("請求書ヘッダ").size(), 12);
    limits.silenceMs = silenceMs;
    AccessFile::SetLimits(limits);
    AccessRows rows;
    QVERIFY(!f.readTable("請求書", &rows, &error));
    QCOMPARE(error, QStringLiteral("テーブル 請求書 が壊れています。"));
    // A failed read leaves rows with no columns and no rows.
    QVERIFY(rows.columns.isEmpty() && rows.isEmpty());
    // readerEnd tells which limit ended the child: Ceiling or Stalled for these rows, None after a
    // normal open.
    QCOMPARE(f.readerEnd(), end);
    // The reader was ended: the file reads as damaged from now on.
    QVERIFY(!f.isOpen());
    // Any later read fails as damaged, even of another table, until the file is opened again.
    QVERIFY(!f.readTable("顧客マスタ", &rows, &error));
    QCOMPARE(error, QStringLiteral("テーブル 顧客マスタ が壊れています。"));

    // The program's own reader reads the file as before.
    AccessFile::SetReaderProgram(QString());
    AccessFile::SetLimits(AccessReadLimits{});
    // Reopening the same object under the default reader clears readerEnd to None.
    QVERIFY2(f.open(path, &error), qPrintable(error));
    QCOMPARE(f.readerEnd(), AccessFile::ReaderEnd::None);
    QVERIFY2(f.readTable("請求書", &rows, &error), qPrintable(error));
    QCOMPARE(rows.size(), 6);
}

QTEST_GUILESS_MAIN(AccessFileTest)
#include "test_accessfile.moc"
