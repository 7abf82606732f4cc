// Damaged Access files that crash libmdb or make it loop, and a reader that
// keeps talking but never finishes: each is refused through the conversion
// and the link imports, by the child's limits, with the damaged-file message,
// nothing written, and this process going on. The damaged files stay in
// ../shared; the tests link to them, never copy them.
#include "app/datastore/accessfile.h"
#include "app/datastore/conversion.h"
#include "app/datastore/conversionwindow.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "masters/linkimport.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QString DamagedDir = QStringLiteral(MARV_SHARED_FIXTURES_DIR "/access/damaged/");
const QString SoundDir = QStringLiteral(MARV_FIXTURES_DIR "/access/");

// The reader's limits for a damaged file: a crash ends at once; a hang by a
// short silence limit (that the silence limit ends a stuck reader, and the
// ceiling does not, is test_accessfile's). A second leaves the child room to
// start on a loaded machine.
AccessReadLimits DamagedFileLimits()
{
    AccessReadLimits limits = AccessFile::Limits();
    limits.silenceMs = 1000;
    return limits;
}

// Everything the conversion and the imports could write.
QStringList Everything()
{
    QStringList all;
    for (const char* t : {"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"})
        all << TableRows(DataDb(), QString::fromUtf8(t));
    for (const char* t : {"w顧客マスタ", "w商品マスタ"})
        all << TableRows(WorkDb(), QString::fromUtf8(t));
    return all;
}

}  // namespace

class DamagedAccessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refused_data();
    void refused();
    void windowButtonsComeBack();
    void damagedPageRefused_data();
    void damagedPageRefused();
    void readerNotStarted_data();
    void readerNotStarted();

private:
    std::unique_ptr<TempDataStore> store_;
    ScriptedMessages* messages_ = nullptr;
};

void DamagedAccessTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    messages_ = ScriptMessages();
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('前の行')"));
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名) values ('前の品')"));
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名) values ('既存顧客')"));
}

void DamagedAccessTest::cleanup()
{
    if (ConversionWindow* w = OpenFrmデータ変換())
        delete w;
    store_.reset();
    SetMessagePresenter(nullptr);
    AccessFile::SetReaderProgram(QString());
    AccessFile::SetLimits(AccessReadLimits{});
}

void DamagedAccessTest::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("talking");
    // crash-*: libmdb walks a table without a usage map; hang-*: its
    // catalogue read never ends and takes memory without bound.
    QTest::newRow("crash, conversion") << "crash-earlier.mdb" << "conversion" << false;
    QTest::newRow("crash, Tesmo link") << "crash-link-tesmo.mdb" << AppTesmo << false;
    QTest::newRow("hang truncated, conversion") << "hang-jet3-truncated.mdb" << "conversion" << false;
    QTest::newRow("hang truncated, Norv link") << "hang-jet3-truncated.mdb" << AppNorv << false;
    QTest::newRow("hang flipped, conversion") << "hang-jet3-flipped.mdb" << "conversion" << false;
    QTest::newRow("hang flipped, product link") << "hang-jet3-flipped.mdb" << AppMarvM << false;
    // Sound files, read by a stand-in whose reads send a sign of life every
    // 50 ms and never end: only the per-request ceiling can stop them.
    QTest::newRow("endless read, conversion") << "MarvSData.mdb" << "conversion" << true;
    QTest::newRow("endless read, Norv link") << "link-norv.mdb" << AppNorv << true;
    QTest::newRow("endless read, product link") << "link-products.mdb" << AppMarvM << true;
}

void DamagedAccessTest::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, route);
    QFETCH(bool, talking);
    const QString source = (talking ? SoundDir : DamagedDir) + file;
    if (!QFileInfo::exists(source))
        QSKIP("the damaged Access files are not at hand");
    AccessReadLimits limits;
    // Unbounded, this catalogue read ends with a catalogue of nothing.
    if (file == "hang-jet3-flipped.mdb" && limits.memoryMb == 0)
        QSKIP("only the reader's memory limit makes this file read as damaged, and this run lifts it");
    if (talking) {
        // The ceiling ends the read; the silence limit is out of reach.
        // Three seconds leave the child room to start and open the file on
        // a loaded machine.
        AccessFile::SetReaderProgram(QStringLiteral(TALKING_READER));
        limits.silenceMs = 600000;
        limits.baseMs = 3000;
        limits.msPerMb = 0;
    } else {
        limits = DamagedFileLimits();
    }
    AccessFile::SetLimits(limits);
    const QStringList before = Everything();
    QElapsedTimer clock;
    clock.start();
    QString text;
    if (route == "conversion") {
        QVERIFY(QFile::link(source, DataFolder + EarlierDataFileName));
        const ConversionResult r = ExecChg97to2000();
        QVERIFY(!r.ok());
        QCOMPARE(messages_->shown.size(), 1);
        QCOMPARE(messages_->shown.last().title, QStringLiteral("注意"));
        text = messages_->lastText();
        QVERIFY2(text.contains("データファイルは変更していません"), qPrintable(text));
    } else {
        const QString link = DataFolder + file;
        QVERIFY(QFile::link(source, link));
        QString error;
        const LinkResult r = route == AppMarvM ? ImportProductLink(route, link, nullptr, &error)
                                               : ImportCustomerLink(route, link, nullptr, &error);
        QCOMPARE(r, LinkResult::Failed);
        text = error;
        QVERIFY2(text.contains("リンク参照のファイルを読めませんでした"), qPrintable(text));
    }
    const qint64 took = clock.elapsed();
    QVERIFY2(text.contains("壊れています"), qPrintable(text));
    QCOMPARE(Everything(), before);
    qInfo("%s refused in %lld ms: %s", qPrintable(file), took, qPrintable(text.simplified()));

    // The program reads the next file as before.
    AccessFile::SetReaderProgram(QString());
    AccessFile::SetLimits(AccessReadLimits{});
    const QString good = CopyFixture(MARV_FIXTURES_DIR "/access/link-norv.mdb", DataFolder);
    QCOMPARE(ImportCustomerLink(AppNorv, good), LinkResult::Imported);
}

void DamagedAccessTest::windowButtonsComeBack()
{
    const QString source = DamagedDir + "hang-jet3-truncated.mdb";
    if (!QFileInfo::exists(source))
        QSKIP("the damaged Access files are not at hand");
    QVERIFY(QFile::link(source, DataFolder + EarlierDataFileName));
    AccessFile::SetLimits(DamagedFileLimits());
    ConversionWindow* w = ShowFrmデータ変換();
    const QString explanation = w->Lbl説明->text();
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY(messages_->lastText().contains("壊れています"));
    QVERIFY(w->cmd実行->isEnabled() && w->cmd閉じる->isEnabled());
    QCOMPARE(w->Lbl説明->text(), explanation);
}

namespace {

constexpr qsizetype PageSize = 4096;  // Jet 4

QByteArray Page(const QByteArray& file, int page) { return file.mid(page * PageSize, PageSize); }

void PutPage(QByteArray& file, int page, const QByteArray& bytes)
{
    if (file.size() < (page + 1) * PageSize)
        file.resize((page + 1) * PageSize, '\0');
    file.replace(page * PageSize, PageSize, bytes.leftJustified(PageSize, '\0', true));
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// A long-value page holding one row.
QByteArray LongValuePage(const QByteArray& row)
{
    QByteArray p(PageSize, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    p.replace(4, 4, "LVAL");
    p[12] = 1;  // one row
    const int at = int(PageSize - row.size());
    p[14] = char(at & 0xff);
    p[15] = char(at >> 8);
    p.replace(at, row.size(), row);
    return p;
}

// The company information of the fixture's settings row (page 27) is a long
// text of 122 bytes in row 0 of long-value page 26. Rewritten here as a text
// of 5,000 bytes over two long-value rows added at the end of the file: the
// first on page 51 with 4,000 bytes, pointing on to page 52 with the rest.
// The head states the length stated; circle makes page 52 point back to 51.
void ChainCompanyInformation(QByteArray& file, const QString& text, quint32 stated, bool circle)
{
    QByteArray head = Le32(122 | 0x40000000u) + Le32(26u << 8);
    QByteArray settings = Page(file, 27);
    const qsizetype at = settings.indexOf(head);
    QVERIFY(at > 0 && settings.indexOf(head, at + 1) < 0);
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QCOMPARE(bytes.size(), 5000);
    settings.replace(at, 8, Le32(stated) + Le32(51u << 8));
    PutPage(file, 27, settings);
    PutPage(file, 51, LongValuePage(Le32(52u << 8) + bytes.left(4000)));
    PutPage(file, 52, LongValuePage(Le32(circle ? 51u << 8 : 0) + bytes.mid(4000)));
}

// Invoice 1001's 顧客情報 on header page 47 states 92 bytes in one row: row
// 0 of long-value page 46. Replaced by a head of the kind and length given
// (0x40000000 one row, 0 a chain) pointing at row 0 of page.
void RepointCustomerInformation(QByteArray& file, quint32 kind, quint32 stated, quint32 page)
{
    const QByteArray head = Le32(92 | 0x40000000u) + Le32(46u << 8);
    QByteArray headers = Page(file, 47);
    const qsizetype at = headers.indexOf(head);
    QVERIFY(at > 0 && headers.indexOf(head, at + 1) < 0);
    headers.replace(at, 8, Le32(kind | stated) + Le32(page << 8));
    PutPage(file, 47, headers);
}

// Changes the row-table entry of row 0 of long-value page 46 (1001's
// 顧客情報): its start moved by shift, or flags added.
void ChangeCustomerInformationRow(QByteArray& file, int shift, int flags)
{
    QByteArray texts = Page(file, 46);
    QCOMPARE(texts.mid(4, 4), QByteArray("LVAL"));
    QCOMPARE(int(texts[12]), 1);
    const int entry = ((quint8(texts[14]) | quint8(texts[15]) << 8) + shift) | flags;
    texts[14] = char(entry & 0xff);
    texts[15] = char(entry >> 8);
    PutPage(file, 46, texts);
}

}  // namespace

void DamagedAccessTest::damagedPageRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("table");  // named as damaged; "" converts
    // Long texts of the fixture: 自社情報's on page 26 (122 bytes), 顧客マスタ's
    // first on 31 and 請求書ヘッダ 1001's on 46 (92 bytes each); 47 holds
    // 請求書ヘッダ's rows, 49 請求書's.
    QTest::newRow("zeroed: company information") << "zero 26" << "自社情報";
    QTest::newRow("zeroed: customer information of 1001") << "zero 46" << "請求書ヘッダ";
    QTest::newRow("swapped: a shorter text's page") << "swap 26 31" << "自社情報";
    QTest::newRow("swapped: rows and long texts") << "swap 46 47" << "請求書ヘッダ";
    QTest::newRow("zeroed: the lines") << "zero 49" << "請求書";
    QTest::newRow("two pages, sound") << "chain" << "";
    QTest::newRow("two pages, ends early") << "chain 6000" << "自社情報";
    QTest::newRow("two pages, go on past the length") << "chain 4500" << "自社情報";
    QTest::newRow("two pages, in a circle") << "chain 6000 circle" << "自社情報";
    // 1001's 顧客情報 led astray: a text is read only when the rows it
    // points to hold exactly its stated length.
    QTest::newRow("1001's text: the company's text") << "point one 92 26" << "請求書ヘッダ";
    QTest::newRow("1001's text: a system table's text") << "point one 92 23" << "請求書ヘッダ";
    QTest::newRow("1001's text: stated shorter") << "point one 60 46" << "請求書ヘッダ";
    QTest::newRow("1001's text: a chain into the company's text") << "point chain 92 26" << "請求書ヘッダ";
    QTest::newRow("1001's text: a chain into a system table's text") << "point chain 92 23" << "請求書ヘッダ";
    QTest::newRow("1001's text: its row starts earlier") << "row -20 0" << "請求書ヘッダ";
    QTest::newRow("1001's text: its row deleted") << "row 0 16384" << "請求書ヘッダ";
}

void DamagedAccessTest::damagedPageRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, table);
    const QString path = CopyFixture(SoundDir + "MarvSData.mdb", DataFolder);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray file = f.readAll();
    const QStringList how = damage.split(' ');
    QString text;
    if (how[0] == "zero") {
        PutPage(file, how[1].toInt(), QByteArray());
    } else if (how[0] == "swap") {
        const QByteArray a = Page(file, how[1].toInt());
        PutPage(file, how[1].toInt(), Page(file, how[2].toInt()));
        PutPage(file, how[2].toInt(), a);
    } else if (how[0] == "point") {
        RepointCustomerInformation(file, how[1] == "one" ? 0x40000000u : 0, how[2].toUInt(), how[3].toUInt());
    } else if (how[0] == "row") {
        ChangeCustomerInformationRow(file, how[1].toInt(), how[2].toInt());
    } else {
        for (int i = 0; text.size() < 2500; ++i)
            text += QStringLiteral("長い会社情報%1行目\r\n").arg(i, 3, 10, QLatin1Char('0'));
        text.truncate(2500);
        ChainCompanyInformation(file, text, how.size() > 1 ? how[1].toUInt() : 5000, damage.endsWith("circle"));
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.seek(0) && f.write(file) == file.size());
    f.close();

    const QStringList before = Everything();
    const ConversionResult r = ExecChg97to2000();
    QCOMPARE(messages_->shown.size(), 1);
    const QString told = messages_->lastText();
    if (table.isEmpty()) {
        QVERIFY2(r.ok(), qPrintable(told));
        QCOMPARE(SqlScalar(DataDb(), "select 自社情報 from 自社情報").toString(), text);
        return;
    }
    QCOMPARE(r.status, ConversionResult::Failed);
    QCOMPARE(r.failedTable, table);
    QCOMPARE(told, QStringLiteral("%1 の変換に失敗しました。\nデータファイルは変更していません。\n%2\n"
                                  "バックアップしてある MarvSData.mdb に置き換えるか、Microsoft Access の「最適化/修復」"
                                  "で修復してから、もう一度実行してください。")
                       .arg(table, r.error));
    QVERIFY2(r.error.startsWith(QStringLiteral("テーブル %1 が壊れています").arg(table)), qPrintable(r.error));
    QCOMPARE(Everything(), before);
}

void DamagedAccessTest::readerNotStarted_data()
{
    QTest::addColumn<QString>("reader");  // what stands at the reader's place
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("cause");  // told before the remedy; "" not checked
    const QString missing = QStringLiteral("そのフォルダにありません。");
    const QString notAllowed = QStringLiteral("そのファイルを実行する許可がありません。");
    QTest::newRow("missing, conversion") << "" << false << "conversion" << missing;
    QTest::newRow("missing, Norv link") << "" << false << AppNorv << missing;
    QTest::newRow("not executable, conversion") << "#!/bin/sh\nexit 0\n" << false << "conversion" << notAllowed;
    QTest::newRow("not executable, product link") << "#!/bin/sh\nexit 0\n" << false << AppMarvM << notAllowed;
    QTest::newRow("no program, conversion") << "no program" << true << "conversion" << "";
    QTest::newRow("ends at once, conversion") << "#!/bin/sh\nexit 127\n" << true << "conversion" << "終了コード 127。";
    QTest::newRow("ends at once, product link") << "#!/bin/sh\nexit 127\n" << true << AppMarvM << "終了コード 127。";
}

void DamagedAccessTest::readerNotStarted()
{
    QFETCH(QString, reader);
    QFETCH(bool, executable);
    QFETCH(QString, route);
    QFETCH(QString, cause);
    QTemporaryDir folder;
    const QString program = folder.filePath("MarvAccessReader");
    if (!reader.isEmpty()) {
        QFile p(program);
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write(reader.toUtf8());
        p.close();
        const QFile::Permissions exe = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(p.setPermissions(executable ? p.permissions() | QFile::ExeOwner : p.permissions() & ~exe));
    }
    AccessFile::SetReaderProgram(program);
    const QStringList before = Everything();
    QString text;
    if (route == "conversion") {
        CopyFixture(SoundDir + "MarvSData.mdb", DataFolder);
        const ConversionResult r = ExecChg97to2000();
        QCOMPARE(r.status, ConversionResult::OpenFailed);
        QVERIFY(!r.damaged);
        QCOMPARE(messages_->shown.size(), 1);
        text = messages_->lastText();
        QVERIFY2(text.startsWith("MarvSData.mdb を開けません。"), qPrintable(text));
        QVERIFY2(text.endsWith("データファイルは変更していません。"), qPrintable(text));
    } else {
        const QString link = CopyFixture(SoundDir + (route == AppMarvM ? "link-products.mdb" : "link-norv.mdb"), DataFolder);
        QString error;
        const LinkResult r = route == AppMarvM ? ImportProductLink(route, link, nullptr, &error)
                                               : ImportCustomerLink(route, link, nullptr, &error);
        QCOMPARE(r, LinkResult::Failed);
        text = error;
    }
    // The reader named with its place; the sound file not called damaged.
    QVERIFY2(text.contains(QStringLiteral("Access のファイルを読むプログラム MarvAccessReader（%1）を起動できませんでした。")
                               .arg(QDir::toNativeSeparators(folder.path()))),
             qPrintable(text));
    QVERIFY2(text.contains(cause + "プログラムを入れ直してください。"), qPrintable(text));
    QVERIFY2(!text.contains("壊れています"), qPrintable(text));
    QCOMPARE(Everything(), before);
}

QTEST_MAIN(DamagedAccessTest)
#include "test_damagedaccess.moc"
