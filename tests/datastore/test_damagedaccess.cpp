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
    void soundRowsRead_data();
    void soundRowsRead();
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

int Le16(const QByteArray& b, int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }

void PutLe16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

// The rows of a Jet 4 data page in row-table order, and each entry's marks.
struct PageRows {
    QList<QByteArray> rows;
    QList<int> marks;
};

PageRows RowsOf(const QByteArray& page)
{
    PageRows out;
    int end = int(PageSize);
    for (int r = 0; r < Le16(page, 12); ++r) {
        const int entry = Le16(page, 14 + 2 * r);
        out.rows << page.mid(entry & 0x1fff, end - (entry & 0x1fff));
        out.marks << (entry & 0xc000);
        end = entry & 0x1fff;
    }
    return out;
}

// Lays the rows out again from the page's end down, as Jet lays them.
void LayRows(QByteArray& page, const PageRows& rows)
{
    page.replace(12, int(PageSize) - 12, QByteArray(int(PageSize) - 12, '\0'));
    PutLe16(page, 12, int(rows.rows.size()));
    int at = int(PageSize);
    for (int r = 0; r < rows.rows.size(); ++r) {
        at -= int(rows.rows[r].size());
        page.replace(at, rows.rows[r].size(), rows.rows[r]);
        PutLe16(page, 14 + 2 * r, at | rows.marks[r]);
    }
    PutLe16(page, 2, at - 14 - 2 * int(rows.rows.size()));  // free space
}

// A Jet 4 row: its column count, its fixed columns, the bytes of its
// variable columns in the order of their slots, its Null mask (a bit per
// column number).
struct JetRow {
    int columns = 0;
    QByteArray fixed;
    QList<QByteArray> vars;
    QByteArray mask;
};

JetRow Crack(const QByteArray& bytes)
{
    JetRow row;
    row.columns = Le16(bytes, 0);
    const int mask = (row.columns + 7) / 8;
    const int size = int(bytes.size());
    const int vars = Le16(bytes, size - mask - 2);
    auto offset = [&](int i) { return Le16(bytes, size - mask - 4 - 2 * i); };
    row.fixed = bytes.mid(2, offset(0) - 2);
    for (int i = 0; i < vars; ++i)
        row.vars << bytes.mid(offset(i), offset(i + 1) - offset(i));
    row.mask = bytes.right(mask);
    return row;
}

// The row's bytes: count, fixed columns, variable columns, the end of their
// data, their offsets from the last to the first, their count, the mask.
QByteArray Pack(const JetRow& row)
{
    QByteArray out(2, '\0');
    PutLe16(out, 0, row.columns);
    out += row.fixed;
    QList<int> offsets;
    for (const QByteArray& var : row.vars) {
        offsets << int(out.size());
        out += var;
    }
    offsets << int(out.size());
    const int n = int(row.vars.size());
    QByteArray tail(2 * (n + 2), '\0');
    for (int i = 0; i <= n; ++i)
        PutLe16(tail, 2 * (n - i), offsets[i]);
    PutLe16(tail, 2 * (n + 1), n);
    return out + tail + row.mask;
}

void SetNull(JetRow& row, int column) { row.mask[column / 8] = char(quint8(row.mask[column / 8]) & ~(1 << (column % 8))); }

// Data pages of the fixture and the definitions of their tables, with the
// stated row count at byte 16. Page 32 holds 顧客マスタ's six rows in the
// order of the earlier file: 青葉工務店, O'Brien商会, さくら印刷, 山田太郎
// (やまだたろう), ミナト物産, 山田太郎 (やまだたろう２); 顧客名 is column 0 in
// slot 0. Page 47 holds 請求書ヘッダ's 1001, 1002, 1005; メモ is its last
// column (11) in its last slot (4).
struct RowsPage {
    int page;
    int table;
    int rows;
};
const QMap<QString, RowsPage> RowsPages = {{"customers", {32, 29, 6}}, {"headers", {47, 42, 3}}};

// Changes row R of a page as told, "PAGE WHAT R": "deleted" (the table's row
// count following), "moved" (its data taken to a new row of the page, its
// place left pointing there), "moved-deleted" (and then deleted),
// "moved-astray" (pointing at the page's row 0), "blank" (column 0 Null),
// "before" (written before its last column was added: without it).
void ChangeRows(QByteArray& file, const QStringList& how)
{
    QVERIFY(RowsPages.contains(how[0]) && how.size() == 3);
    const RowsPage where = RowsPages[how[0]];
    const QString what = how[1];
    const int row = how[2].toInt();
    QByteArray page = Page(file, where.page);
    PageRows rows = RowsOf(page);
    QCOMPARE(rows.rows.size(), where.rows);
    QCOMPARE(rows.marks, QList<int>(where.rows, 0));
    if (what.startsWith("moved")) {
        const QByteArray data = rows.rows[row];
        const int to = what == "moved-astray" ? 0 : int(rows.rows.size());
        rows.rows << data;
        rows.marks << 0x8000;
        rows.rows[row] = QByteArray(1, char(to)) + Le32(quint32(where.page)).left(3) + QByteArray(data.size() - 4, '\0');
        rows.marks[row] = what == "moved-deleted" ? 0xc000 : 0x4000;
    } else if (what == "deleted") {
        rows.marks[row] = 0xc000;
    } else {
        JetRow r = Crack(rows.rows[row]);
        QCOMPARE(Pack(r), rows.rows[row]);
        if (what == "blank") {
            r.vars[0].clear();
            SetNull(r, 0);
        } else {
            r.vars.removeLast();
            SetNull(r, --r.columns);
            r.mask.truncate((r.columns + 7) / 8);
        }
        rows.rows[row] = Pack(r);
    }
    LayRows(page, rows);
    PutPage(file, where.page, page);
    if (what.endsWith("deleted")) {
        QByteArray table = Page(file, where.table);
        QCOMPARE(int(table[16]), where.rows);
        table[16] = char(where.rows - 1);
        PutPage(file, where.table, table);
    }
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
    // A text kept in its row states the room it takes there: 1002's
    // 顧客情報 (50 bytes) and メモ (20) in its row on page 47, the first
    // customer's 顧客情報 (54) on page 32.
    QTest::newRow("1002's 顧客情報 stated shorter than its room") << "text 47 3878 50 48" << "請求書ヘッダ";
    QTest::newRow("1002's 顧客情報 stated longer than its room") << "text 47 3878 50 52" << "請求書ヘッダ";
    QTest::newRow("1002's メモ stated shorter than its room") << "text 47 3940 20 16" << "請求書ヘッダ";
    QTest::newRow("a customer's 顧客情報 stated shorter than its room") << "text 32 3568 54 22" << "顧客マスタ";
    // One byte of a page's row table (rows from byte 14 on, two bytes each):
    // a row starting where another's bytes or empty room are.
    QTest::newRow("自社情報's row starts 16 bytes early") << "byte 27 14 f6 e6" << "自社情報";
    QTest::newRow("a lines page's first row starts 32 bytes late") << "byte 49 14 92 b2" << "請求書";
    QTest::newRow("ミナト物産's row starts 2 bytes early") << "byte 32 22 3f 3d" << "顧客マスタ";
    QTest::newRow("1005's row starts 8 bytes early") << "byte 47 18 98 90" << "請求書ヘッダ";
    QTest::newRow("a customer page counts a row it does not hold") << "byte 32 12 06 07" << "顧客マスタ";
    // 顧客マスタ's stated row count (6, byte 16 of its definition on page 29).
    QTest::newRow("顧客マスタ states a row fewer than its pages hold") << "byte 29 16 06 05" << "顧客マスタ";
    QTest::newRow("顧客マスタ states a row more than its pages hold") << "byte 29 16 06 07" << "顧客マスタ";
    // A moved row is read where its place points, and only there.
    QTest::newRow("a moved customer pointing at a row not moved") << "customers moved-astray 4" << "顧客マスタ";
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
    } else if (how[0] == "byte") {
        const qsizetype at = how[1].toInt() * PageSize + how[2].toInt();
        QCOMPARE(quint8(file[at]), how[3].toUInt(nullptr, 16));
        file[at] = char(how[4].toUInt(nullptr, 16));
    } else if (how[0] == "text") {
        // The head of a text kept in its row: its length with the mark 0x80000000.
        const qsizetype at = how[1].toInt() * PageSize + how[2].toInt();
        QCOMPARE(file.mid(at, 4), Le32(how[3].toUInt() | 0x80000000u));
        file.replace(at, 4, Le32(how[4].toUInt() | 0x80000000u));
    } else if (RowsPages.contains(how[0])) {
        ChangeRows(file, how);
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

// Rows that Jet leaves in a sound file: deleted, moved to another place,
// written before a column was added, or with a blank key. Each converts;
// what the table then holds is what the earlier file's rows say (as
// mdb-export lists them; 既存顧客 was there before).
void DamagedAccessTest::soundRowsRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("blankKeys");  // told as not converted
    const QString customers = "select 顧客名, ふりがな, 敬称, substr(顧客情報, 1, 9) from 顧客マスタ order by ふりがな, 顧客名";
    const QString existing = "既存顧客|<null>|<null>|<null>";
    const QString aoba = "株式会社青葉工務店|あおばこうむてん|御中|〒980-0811";
    const QString obrien = "O'Brien商会|おぶらいえんしょうかい|様|〒150-0001";
    const QString sakura = "有限会社さくら印刷|さくらいんさつ|御中|<null>";
    const QString yamada1 = "山田太郎|やまだたろう|様|〒060-0001";
    const QString minato = "合同会社ミナト物産|みなとぶっさん|殿|〒231-0001";
    const QString yamada2 = "山田太郎|やまだたろう２|様|〒060-0002";
    QTest::newRow("as it is") << "" << customers << QStringList{existing, aoba, obrien, sakura, minato, yamada2} << 0;
    QTest::newRow("ミナト物産 moved") << "customers moved 4" << customers
                                  << QStringList{existing, aoba, obrien, sakura, minato, yamada2} << 0;
    QTest::newRow("ミナト物産 deleted") << "customers deleted 4" << customers
                                    << QStringList{existing, aoba, obrien, sakura, yamada2} << 0;
    QTest::newRow("ミナト物産 moved, then deleted") << "customers moved-deleted 4" << customers
                                               << QStringList{existing, aoba, obrien, sakura, yamada2} << 0;
    // Of two rows of one key the later in ふりがな order stays; with its name
    // blank the other one does.
    QTest::newRow("やまだたろう２ without a name") << "customers blank 5" << customers
                                             << QStringList{existing, aoba, obrien, sakura, minato, yamada1} << 1;
    const QString memos = "select 伝票番号, 件名, メモ from 請求書ヘッダ order by 伝票番号";
    QTest::newRow("1002 as it is") << "" << memos << QStringList{"1001|4月分消耗品|<null>", "1002|<null>|支払は月末締め翌月末", "1005|ペン|<null>"} << 0;
    QTest::newRow("1002 written before メモ was added")
        << "headers before 1" << memos << QStringList{"1001|4月分消耗品|<null>", "1002|<null>|<null>", "1005|ペン|<null>"} << 0;
}

void DamagedAccessTest::soundRowsRead()
{
    QFETCH(QString, change);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(int, blankKeys);
    const QString path = CopyFixture(SoundDir + "MarvSData.mdb", DataFolder);
    if (!change.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray file = f.readAll();
        ChangeRows(file, change.split(' '));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(f.seek(0) && f.write(file) == file.size());
    }
    const ConversionResult r = ExecChg97to2000();
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY2(r.ok(), qPrintable(messages_->lastText()));
    QCOMPARE(r.nullKeyRows, blankKeys);
    QCOMPARE(RowTexts(SqlQuery(DataDb(), query)), rows);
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
