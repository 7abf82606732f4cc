// Where the invoice papers print: offsets move the whole image, no section
// runs into another, and nothing leaves the paper.
#include "app/datastore/db.h"
#include "app/startup.h"
#include "printing/printoutput.h"
#include "printing/textfit.h"
#include "printing/offsetlimits.h"
#include "printing/printdispatch.h"
#include "printing/printform.h"
#include "printing/printvalues.h"
#include "support/testsupport.h"
#include "workbench/workbenchstate.h"

#include <QPainter>
#include <QtTest>

namespace {
struct Paper {
    const char* name;
    const char* 型番;
    int firstPage;
};
const Paper papers[] = {
    {"A4白紙", "SA4", 30}, {"A4 Type B", "SA4B", 34}, {"A4 Type C", "SA4C", 17}, {"A5白紙", "SA5", 8}, {"B5白紙", "SB5", 12},
};

// A "paper" column with one row per paper.
void PaperRows()
{
    QTest::addColumn<QString>("paper");
    for (const Paper& p : papers)
        QTest::newRow(p.name) << QString::fromUtf8(p.name);
}

// The first count lines filled, the rest of the 99 empty.
bool WriteLines(int count) { return WriteWorkLines(FilledWorkLines(count, 2, 1500, 3000)); }

InvoicePrintSource Source()
{
    InvoicePrintSource s;
    s.date = QDate(2026, 12, 17);
    s.dateText = QStringLiteral("令和08年12月17日");
    s.顧客名 = QStringLiteral("株式会社テスト商事");
    s.顧客情報 = QStringLiteral("東京都千代田区1-1\n03-0000-0000");
    s.自社名 = QStringLiteral("自社名");
    s.自社情報 = QStringLiteral("自社情報");
    s.件名 = QStringLiteral("五月分");
    s.メモ = QStringLiteral("振込先 ○○銀行");
    s.敬称 = QStringLiteral("御中");
    s.No = QStringLiteral("1024");
    s.税抜計 = 12000;
    s.消費税 = 1200;
    s.合計 = 13200;
    s.請求金額 = 13200;
    return s;
}

// The outer band of a sheet that office printers leave blank: 5 mm.
constexpr double Band = 5 * 1440 / 25.4;

QRectF Extent(const DrawItem& i)
{
    return i.kind == DrawItem::Line ? QRectF(i.line.p1(), i.line.p2()).normalized() : i.rect.normalized();
}

// The extent of a page's items of one section.
QRectF SectionExtent(const LaidOutPage& page, const QString& section)
{
    QRectF out;
    bool any = false;
    for (const DrawItem& i : page.items) {
        if (i.section != section)
            continue;
        const QRectF x = Extent(i);
        out = any ? QRectF(QPointF(std::min(out.left(), x.left()), std::min(out.top(), x.top())),
                           QPointF(std::max(out.right(), x.right()), std::max(out.bottom(), x.bottom())))
                  : x;
        any = true;
    }
    return out;
}

bool SetOffsets(const QString& 型番, double tm, double lm)
{
    return SqlExec(DataDb(), "update 印刷フォーム set TM = ?, LM = ? where 型番 = ?", {tm, lm, 型番});
}

OffsetRange RangeOf(const QString& 型番)
{
    const PrintFormRecord* f = PrintFormAt(LoadPrintForm(型番));
    return f ? 印刷余白範囲(型番, *f) : OffsetRange{};
}

// Whether any item of the report leaves the paper (by more than a rounding).
QString OffPaper(const LaidOutReport& r)
{
    for (const LaidOutPage& page : r.pages) {
        for (const DrawItem& i : page.items) {
            const QRectF x = Extent(i);
            if (x.left() < -0.01 || x.top() < -0.01 || x.right() > r.paper.width() + 0.01 || x.bottom() > r.paper.height() + 0.01)
                return i.name;
        }
    }
    return {};
}

// An invoice with the longest values the input allows, on a layout with a
// long title and large names.
LaidOutReport LongestInvoice(const PaperDef& def, const QString& title = QStringLiteral("ご請求書（控）"))
{
    SqlExec(DataDb(), "update 印刷フォーム set タイトル1 = ?, 顧客名サイズ = 20, 自社名サイズ = 16 where 型番 = ?", {title, def.型番});
    const QString name40 = QStringLiteral("株式会社ロングネーム商事東日本統括本部御中");  // 20 double-byte characters
    SqlExec(WorkDb(), "delete from w明細");
    for (int n = 1; n <= 99; ++n) {
        const bool subtotal = n % 10 == 0;
        SqlExec(WorkDb(), "insert into w明細 (行番号, 品名, 数量, 単位, 単価, 金額, 非課税, 小計) values (?, ?, ?, ?, ?, ?, 0, ?)",
                {n, subtotal ? QStringLiteral(" 小 計") : name40.left(20), 9999999.99, QStringLiteral("リットル"), 9999999.99,
                 qint64(9999999999), subtotal ? 1 : 0});
    }
    g自社名 = QStringLiteral("有限会社マーブスソフトウェア研究所本店");
    g自社情報 = QStringLiteral("〒100-0001\r\n東京都千代田区千代田一丁目一番一号 ロングビル10階\r\nTEL 03-0000-0000 FAX 03-0000-0001\r\nhttps://example.jp");
    InvoicePrintSource s = Source();
    s.顧客名 = name40.left(20);
    s.顧客情報 = QStringLiteral("〒100-0001\r\n東京都千代田区千代田一丁目一番一号 ロングビル10階\r\nTEL 03-0000-0000");
    s.自社名 = g自社名;
    s.自社情報 = g自社情報;
    s.件名 = name40.left(20);
    s.メモ = QStringLiteral("お振込は月末までにお願いいたします。振込先 ○○銀行 △△支店 普通 1234567 カ）マーブスソフトウェア");
    s.敬称 = QStringLiteral("御中");
    s.No = QStringLiteral("9999999999");
    s.税抜計 = qint64(9999999999);
    s.消費税 = qint64(999999999);
    s.合計 = qint64(9999999999);
    s.請求金額 = qint64(9999999999);
    return PreparePrintRun(def, s);
}

// Where the ink of a one-line text lies across the page, in twips.
std::pair<double, double> InkSpan(const DrawItem& i)
{
    const double w = TextWidth(i.text, i.face, i.size, i.bold);
    switch (i.hAlign) {
    case HAlign::Left: return {i.rect.left(), i.rect.left() + w};
    case HAlign::Right: return {i.rect.right() - w, i.rect.right()};
    default: return {i.rect.center().x() - w / 2, i.rect.center().x() + w / 2};
    }
}

// A page as a device of dpi dots per inch prints it, in shades of grey: white
// where nothing prints.
QImage Rendered(const LaidOutPage& page, const QSizeF& paper, double dpi)
{
    QImage image((paper * dpi / 1440).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    PaintPage(p, dpi / 1440, page);
    p.end();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

struct VerticalRule {
    QString name;
    double x, top, bottom;
};
// The page's vertical rules: upright lines and the sides of frames.
QList<VerticalRule> VerticalRules(const LaidOutPage& page)
{
    QList<VerticalRule> rules;
    for (const DrawItem& i : page.items) {
        if (i.kind == DrawItem::Line && i.line.x1() == i.line.x2())
            rules.append({i.name, i.line.x1(), std::min(i.line.y1(), i.line.y2()), std::max(i.line.y1(), i.line.y2())});
        if (i.kind == DrawItem::Rect)
            for (double x : {i.rect.left(), i.rect.right()})
                rules.append({i.name, x, i.rect.top(), i.rect.bottom()});
    }
    return rules;
}
}  // namespace

class PageGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup() { store_.reset(); }
    void offsetsMoveTheImage_data();
    void offsetsMoveTheImage();
    void limitsAreTight_data();
    void limitsAreTight();
    void limitsCountThePen_data();
    void limitsCountThePen();
    void marksKeepOutOfTheEdgeBand_data();
    void marksKeepOutOfTheEdgeBand();
    void unknownPaper();
    void storedOffsetsOutsideTheRange_data();
    void storedOffsetsOutsideTheRange();
    void longestTextsFit_data();
    void longestTextsFit();
    void headingWordsOverTheirColumns_data();
    void headingWordsOverTheirColumns();
    void textsKeepClearOfRules_data();
    void textsKeepClearOfRules();
    void textsKeepClearOfRulesAcross_data();
    void textsKeepClearOfRulesAcross();
    void boxesEndOnTheGrid_data();
    void boxesEndOnTheGrid();
    void honorificKeepsASpace_data();
    void honorificKeepsASpace();

private:
    std::unique_ptr<TempDataStore> store_;
};

void PageGeometryTest::init()
{
    ResetPrintFormCache();
    store_ = std::make_unique<TempDataStore>();
    QVERIFY(store_->ok());
    g小数 = QStringLiteral("使用しない");
    g年号 = QStringLiteral("和暦");
    Prn日付印刷 = true;
    g自社名 = QStringLiteral("保存済みの自社名");
    g自社情報 = QStringLiteral("保存済みの自社情報");
    for (const Paper& p : papers)
        QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, タイトル位置, LM, TM) values (?, '右', 0, 0)",
                        {QString::fromUtf8(p.型番)}));
}

void PageGeometryTest::offsetsMoveTheImage_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("offsets");
    QTest::addColumn<int>("lines");
    for (const Paper& p : papers)
        for (const char* offsets : {"zero", "middle", "largest", "smallest"})
            for (int lines : {0, 1, p.firstPage, 99})
                QTest::addRow("%s %s %d", p.name, offsets, lines) << QString::fromUtf8(p.name) << QString::fromUtf8(offsets) << lines;
}

// Header, rows and footer move together by the offsets; no section runs into
// another and everything stays on the paper, up to the largest allowed offsets.
void PageGeometryTest::offsetsMoveTheImage()
{
    QFETCH(QString, paper);
    QFETCH(QString, offsets);
    QFETCH(int, lines);
    const PaperDef* def = PaperNamed(paper);
    QVERIFY(def);
    const OffsetRange range = RangeOf(def->型番);
    QVERIFY(range.minTop < 0 && range.maxTop > 0 && range.minLeft < 0 && range.maxLeft > 0);
    double tm = 0, lm = 0;
    if (offsets == "middle")
        tm = std::round(range.maxTop / 2), lm = std::round(range.maxLeft / 2);
    else if (offsets == "largest")
        tm = range.maxTop, lm = range.maxLeft;
    else if (offsets == "smallest")
        tm = range.minTop, lm = range.minLeft;

    QVERIFY(WriteLines(lines));
    const LaidOutReport still = PreparePrintRun(*def, Source());
    QVERIFY(SetOffsets(def->型番, tm, lm));
    const LaidOutReport moved = PreparePrintRun(*def, Source());
    QCOMPARE(moved.pages.size(), still.pages.size());
    QVERIFY(!moved.pages.isEmpty());

    const double dx = ConvTwip(lm, "T"), dy = ConvTwip(tm, "T");
    for (int n = 0; n < moved.pages.size(); ++n) {
        const LaidOutPage& a = still.pages[n];
        const LaidOutPage& b = moved.pages[n];
        QCOMPARE(b.items.size(), a.items.size());
        for (int k = 0; k < a.items.size(); ++k) {
            const QRectF want = Extent(a.items[k]).translated(dx, dy);
            QVERIFY2(qAbs(Extent(b.items[k]).top() - want.top()) < 0.01 && qAbs(Extent(b.items[k]).left() - want.left()) < 0.01,
                     qPrintable(QStringLiteral("page %1 %2 %3").arg(n + 1).arg(b.items[k].section, b.items[k].name)));
        }

        // Bands follow each other down the page; rules and frames may touch
        // the next band by no more than a rule's width.
        const QRectF header = SectionExtent(b, "PageHeader"), detail = SectionExtent(b, "Detail"),
                     footer = SectionExtent(b, "PageFooter");
        QVERIFY2(header.bottom() <= detail.top() + 15, qPrintable(QStringLiteral("page %1 header %2 rows %3").arg(n + 1).arg(header.bottom()).arg(detail.top())));
        if (!footer.isNull())
            QVERIFY2(detail.bottom() <= footer.top() + 15,
                     qPrintable(QStringLiteral("page %1 rows %2 footer %3").arg(n + 1).arg(detail.bottom()).arg(footer.top())));
        // No text of one section meets anything of another.
        for (const DrawItem& t : b.items) {
            if (t.kind != DrawItem::Text)
                continue;
            for (const DrawItem& o : b.items)
                if (o.section != t.section && o.kind == DrawItem::Text)
                    QVERIFY2(!t.rect.intersects(o.rect), qPrintable(t.name + " / " + o.name));
        }
    }
    const QString off = OffPaper(moved);
    QVERIFY2(off.isEmpty(), qPrintable(off + " leaves the paper"));
}

void PageGeometryTest::limitsAreTight_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("title");
    for (const Paper& p : papers)
        for (const char* title : {"左", "中央", "右"})
            QTest::addRow("%s %s", p.name, title) << QString::fromUtf8(p.name) << QString::fromUtf8(title);
}

// The limits are the widest offsets that keep the printed content 5 mm
// inside the sheet, where office printers print.
void PageGeometryTest::limitsAreTight()
{
    QFETCH(QString, paper);
    QFETCH(QString, title);
    const PaperDef* def = PaperNamed(paper);
    QVERIFY(SqlExec(DataDb(), "update 印刷フォーム set タイトル位置 = ? where 型番 = ?", {title, def->型番}));
    const OffsetRange r = RangeOf(def->型番);
    const PrintedExtent e = 印刷範囲(def->型番, *PrintFormAt(LoadPrintForm(def->型番)));

    // The measured extent holds everything an invoice prints without offsets.
    QVERIFY(WriteLines(99));
    const LaidOutReport still = PreparePrintRun(*def, Source());
    for (const LaidOutPage& page : still.pages)
        for (const DrawItem& i : page.items)
            QVERIFY2(e.content.adjusted(-0.01, -0.01, 0.01, 0.01).contains(Extent(i).topLeft()) &&
                         e.content.adjusted(-0.01, -0.01, 0.01, 0.01).contains(Extent(i).bottomRight()),
                     qPrintable(i.name));

    // Each limit keeps it out of the sheet's outer 5 mm; one unit further
    // would not.
    const auto twips = [](double v) { return double(ConvTwip(v, "T")); };
    const QRectF inside = QRectF(QPointF(0, 0), e.paper).adjusted(Band, Band, -Band, -Band);
    QVERIFY(e.content.bottom() + twips(r.maxTop) <= inside.bottom());
    QVERIFY(e.content.bottom() + twips(r.maxTop + 1) > inside.bottom());
    QVERIFY(e.content.top() + twips(r.minTop) >= inside.top());
    QVERIFY(e.content.top() + twips(r.minTop - 1) < inside.top());
    QVERIFY(e.content.right() + twips(r.maxLeft) <= inside.right());
    QVERIFY(e.content.right() + twips(r.maxLeft + 1) > inside.right());
    QVERIFY(e.content.left() + twips(r.minLeft) >= inside.left());
    QVERIFY(e.content.left() + twips(r.minLeft - 1) < inside.left());
    QVERIFY(r.allowsTop(r.maxTop) && r.allowsTop(r.minTop) && !r.allowsTop(r.maxTop + 1) && !r.allowsTop(r.minTop - 1));
    QVERIFY(r.allowsLeft(r.maxLeft) && r.allowsLeft(r.minLeft) && !r.allowsLeft(r.maxLeft + 1) && !r.allowsLeft(r.minLeft - 1));
}

void PageGeometryTest::limitsCountThePen_data() { PaperRows(); }

// The limits are those worked out by hand from each paper's figures, where a
// rule's pen counts: at the smallest LM the top rule's left end, pen and all,
// stays 5 mm inside the sheet.
void PageGeometryTest::limitsCountThePen()
{
    QFETCH(QString, paper);
    const PaperDef* def = PaperNamed(paper);
    const OffsetRange r = RangeOf(def->型番);
    const PaperOffsetLimits want = OffsetLimitsOf(def->型番);
    QCOMPARE(r.minTop, double(want.minTop));
    QCOMPARE(r.maxTop, double(want.maxTop));
    QCOMPARE(r.minLeft, double(want.minLeft));
    QCOMPARE(r.maxLeft, double(want.maxLeft));
}

void PageGeometryTest::storedOffsetsOutsideTheRange_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<double>("tm");
    QTest::addColumn<double>("lm");
    for (const Paper& p : papers) {
        QTest::addRow("%s far down right", p.name) << QString::fromUtf8(p.name) << 99999.0 << 99999.0;
        QTest::addRow("%s far up left", p.name) << QString::fromUtf8(p.name) << -99999.0 << -99999.0;
        QTest::addRow("%s up right", p.name) << QString::fromUtf8(p.name) << -99999.0 << 99999.0;
    }
}

// Offsets stored before they were checked print at the nearest allowed ones:
// the invoice stays whole on the paper instead of printing a blank sheet.
void PageGeometryTest::storedOffsetsOutsideTheRange()
{
    QFETCH(QString, paper);
    QFETCH(double, tm);
    QFETCH(double, lm);
    const PaperDef* def = PaperNamed(paper);
    const OffsetRange range = RangeOf(def->型番);
    QVERIFY(WriteLines(99));
    const LaidOutReport still = PreparePrintRun(*def, Source());
    QVERIFY(SetOffsets(def->型番, tm, lm));
    const LaidOutReport r = PreparePrintRun(*def, Source());
    QCOMPARE(r.pages.size(), still.pages.size());
    const QString off = OffPaper(r);
    QVERIFY2(off.isEmpty(), qPrintable(off + " leaves the paper"));
    QCOMPARE(r.leftMargin - still.leftMargin, double(ConvTwip(lm > 0 ? range.maxLeft : range.minLeft, "T")));
    QCOMPARE(r.topMargin - still.topMargin, double(ConvTwip(tm > 0 ? range.maxTop : range.minTop, "T")));
}

void PageGeometryTest::marksKeepOutOfTheEdgeBand_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("offsets");
    for (const Paper& p : papers)
        for (const char* offsets : {"largest", "smallest"})
            QTest::addRow("%s %s", p.name, offsets) << QString::fromUtf8(p.name) << QString::fromUtf8(offsets);
}

// At the allowed offsets furthest down and right, and furthest up and left,
// nothing an invoice with the longest texts prints, on any page, lands in the
// sheet's outer 5 mm, where a printer prints nothing.
void PageGeometryTest::marksKeepOutOfTheEdgeBand()
{
    QFETCH(QString, paper);
    QFETCH(QString, offsets);
    const PaperDef* def = PaperNamed(paper);
    const OffsetRange range = RangeOf(def->型番);
    const bool largest = offsets == "largest";
    QVERIFY(SetOffsets(def->型番, largest ? range.maxTop : range.minTop, largest ? range.maxLeft : range.minLeft));
    const LaidOutReport r = LongestInvoice(*def);
    QVERIFY(r.pages.size() > 1);
    constexpr double Dpi = 150;
    // A pixel's worth less than the band, for the smoothing of edges.
    const int band = int(std::floor(Band * Dpi / 1440)) - 1;
    for (int n = 0; n < r.pages.size(); ++n) {
        const QImage sheet = Rendered(r.pages[n], r.paper, Dpi);
        for (int y = 0; y < sheet.height(); ++y) {
            const bool edgeRow = y < band || y >= sheet.height() - band;
            const uchar* row = sheet.constScanLine(y);
            for (int x = 0; x < sheet.width(); ++x) {
                if (!edgeRow && x >= band && x < sheet.width() - band)
                    continue;
                QVERIFY2(row[x] > 245,
                         qPrintable(QStringLiteral("page %1: a mark at %2, %3 mm").arg(n + 1).arg(x * 25.4 / Dpi, 0, 'f', 1).arg(y * 25.4 / Dpi, 0, 'f', 1)));
            }
        }
    }
}

void PageGeometryTest::unknownPaper()
{
    const OffsetRange r = 印刷余白範囲("SA3", PrintFormRecord{});
    QVERIFY(r.allowsTop(0) && r.allowsLeft(0) && !r.allowsTop(1) && !r.allowsLeft(-1));
}

void PageGeometryTest::longestTextsFit_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("decimals");
    for (const Paper& p : papers)
        for (const char* decimals : {"使用しない", "数量+単価"})
            QTest::addRow("%s %s", p.name, decimals) << QString::fromUtf8(p.name) << QString::fromUtf8(decimals);
}

// With the longest values the input allows, every one-line text fits its box
// at the size it prints in, and the blocks of lines fit theirs.
void PageGeometryTest::longestTextsFit()
{
    QFETCH(QString, paper);
    QFETCH(QString, decimals);
    g小数 = decimals;
    const PaperDef* def = PaperNamed(paper);
    const QString title = QStringLiteral("ご請求書（控）");
    const QString name40 = QStringLiteral("株式会社ロングネーム商事東日本統括本部御中");  // 20 double-byte characters
    const LaidOutReport r = LongestInvoice(*def, title);
    QVERIFY(r.pages.size() > 1);
    for (const LaidOutPage& page : r.pages) {
        for (const DrawItem& i : page.items) {
            if (i.kind != DrawItem::Text || i.text.isEmpty())
                continue;
            if (i.wrap) {
                const QSizeF used = WrappedTextSize(i.text, i.face, i.size, i.bold, i.rect.width());
                QVERIFY2(used.width() <= i.rect.width() && used.height() <= i.rect.height(), qPrintable(i.name));
            } else {
                QVERIFY2(TextWidth(i.text, i.face, i.size, i.bold) <= i.rect.width(),
                         qPrintable(QStringLiteral("%1 %2 at %3").arg(i.name, i.text).arg(i.size)));
                QVERIFY2(i.size * 20 <= i.rect.height() * 1.1, qPrintable(i.name));
            }
        }
    }
    // Nothing is dropped: whole names, titles, units and amounts print.
    const LaidOutPage& first = r.pages[0];
    const auto text = [&](const char* n) {
        const DrawItem* i = first.find(QString::fromUtf8(n));
        return i ? i->text : QString();
    };
    QCOMPARE(text("txt顧客名"), name40.left(20));
    QCOMPARE(text("LblPage"), QStringLiteral("Page :"));
    QCOMPARE(text("txt請求金額"), QStringLiteral("\\9,999,999,999"));
    QCOMPARE(text("txt税抜計"), QStringLiteral("9,999,999,999"));
    QCOMPARE(first.texts("txt単位").value(0), def->setsNo ? QStringLiteral("リットル") : QStringLiteral("リット"));
    QCOMPARE(first.texts("txt金額").value(0), QStringLiteral("9,999,999,999"));
    if (paper != "A4白紙")
        QCOMPARE(text(def->setsNo ? "lblタイトル" : "Lblタイトル"), title);

    if (qEnvironmentVariableIsSet("MARV_KEEP_PDF"))
        QVERIFY(WritePdf(r, qEnvironmentVariable("MARV_KEEP_PDF") + "/" + def->型番 + (decimals == "数量+単価" ? "-d" : "") + ".pdf"));
}

void PageGeometryTest::headingWordsOverTheirColumns_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addRow("A4白紙") << QStringLiteral("A4白紙");
    QTest::addRow("B5白紙") << QStringLiteral("B5白紙");
}

// The blank papers head four ruled columns with one label: each word stands
// whole between its own two rules, on every page.
void PageGeometryTest::headingWordsOverTheirColumns()
{
    QFETCH(QString, paper);
    const PaperDef* def = PaperNamed(paper);
    QVERIFY(WriteLines(99));
    const LaidOutReport r = PreparePrintRun(*def, Source());
    QVERIFY(r.pages.size() > 1);
    for (const LaidOutPage& page : r.pages) {
        QList<double> rules;
        for (const char* n : {"Line36", "Line37", "Line38", "Line39"}) {
            const DrawItem* rule = page.find(QString::fromUtf8(n));
            QVERIFY(rule);
            rules << rule->line.x1();
        }
        const DrawItem* frame = page.find(QStringLiteral("Shape2"));
        QVERIFY(frame);
        rules << frame->rect.right();
        QList<const DrawItem*> words;
        for (const DrawItem& i : page.items)
            if (i.name == QStringLiteral("Lbl数量"))
                words << &i;
        QCOMPARE(words.size(), 4);
        const QStringList want = {QStringLiteral("数　量"), QStringLiteral("単位"), QStringLiteral("単　価"), QStringLiteral("金　額")};
        for (int k = 0; k < 4; ++k) {
            const DrawItem& w = *words[k];
            QCOMPARE(w.text, want[k]);
            const double width = TextWidth(w.text, w.face, w.size, w.bold);
            const double centre = w.rect.center().x();
            QVERIFY2(centre - width / 2 > rules[k] && centre + width / 2 < rules[k + 1],
                     qPrintable(QStringLiteral("%1 from %2 to %3, rules %4 and %5")
                                    .arg(w.text).arg(centre - width / 2).arg(centre + width / 2).arg(rules[k]).arg(rules[k + 1])));
        }
    }
}

void PageGeometryTest::textsKeepClearOfRules_data() { longestTextsFit_data(); }

// Figures, names and headings keep a gap (45 twips, 0.8 mm) from every upright
// rule beside them: "450|" never prints.
void PageGeometryTest::textsKeepClearOfRules()
{
    QFETCH(QString, paper);
    QFETCH(QString, decimals);
    g小数 = decimals;
    const LaidOutReport r = LongestInvoice(*PaperNamed(paper));
    QVERIFY(r.pages.size() > 1);
    constexpr double Gap = 45;
    for (int n = 0; n < r.pages.size(); ++n) {
        const LaidOutPage& page = r.pages[n];
        const QList<VerticalRule> rules = VerticalRules(page);
        for (const DrawItem& i : page.items) {
            if (i.kind != DrawItem::Text || i.wrap || i.text.isEmpty())
                continue;
            const auto [from, to] = InkSpan(i);
            for (const VerticalRule& rule : rules) {
                if (rule.bottom <= i.rect.top() + 1 || rule.top >= i.rect.bottom() - 1)
                    continue;  // not beside the text
                QVERIFY2(rule.x <= from - Gap || rule.x >= to + Gap,
                         qPrintable(QStringLiteral("page %1: %2 \"%3\" from %4 to %5, %6 at %7")
                                        .arg(n + 1).arg(i.name, i.text).arg(from).arg(to).arg(rule.name).arg(rule.x)));
            }
        }
    }
}

void PageGeometryTest::textsKeepClearOfRulesAcross_data() { honorificKeepsASpace_data(); }

// The ink of every text keeps the same gap from the rules above and below it
// as from the upright ones: rendered at 300 dpi, brackets and descenders
// ("(White)", "gjpq", "kg") end 45 twips (0.8 mm) from the middle of a rule,
// on every page.
void PageGeometryTest::textsKeepClearOfRulesAcross()
{
    QFETCH(QString, paper);
    g小数 = QStringLiteral("数量+単価");
    QList<WorkLine> lines;
    for (int n = 1; n <= 40; ++n)
        lines << (n % 2 ? WorkLine{QStringLiteral("USB-C ケーブル 2m (White) x10"), 2, QStringLiteral("kg"), 1480, 2960}
                        : WorkLine{QStringLiteral("サーバー一式 (Rack) gjpq"), 12.5, QStringLiteral("kg"), 1234567.89, 15432099});
    QVERIFY(WriteWorkLines(lines));
    InvoicePrintSource s = Source();
    s.件名 = QStringLiteral("Typography (gjpq) ") + QString(40, QChar(0x3042));
    s.顧客名 = QStringLiteral("株式会社 gjpq (Japan) ") + QString(30, QChar(0x3042));
    s.税抜計 = qint64(377116730);
    s.消費税 = qint64(37711673);
    s.合計 = qint64(3771167300);
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), s);
    QVERIFY(r.pages.size() > 1);

    constexpr double Dpi = 300;
    const double scale = Dpi / 1440;
    // Rules are drawn one screen pixel (15 twips) wide: their ink keeps
    // 45 - 7.5 twips from the text's, 7.8 pixels; no dark pixel of one lies
    // within 7 pixels straight above or below one of the other.
    constexpr int Apart = 7;
    for (int n = 0; n < r.pages.size(); ++n) {
        LaidOutPage texts, rules;
        for (const DrawItem& i : r.pages[n].items) {
            if (i.kind == DrawItem::Text && !i.text.isEmpty() && !i.filled)
                texts.items << i;
            // Rules across: lines, and the top and bottom of frames and filled boxes.
            DrawItem rule = i;
            rule.kind = DrawItem::Line;
            rule.lineStyle = LineStyle::Solid;
            rule.color = 0;
            if (i.kind == DrawItem::Line && i.line.y1() == i.line.y2())
                rules.items << rule;
            if (i.kind == DrawItem::Rect || (i.kind == DrawItem::Text && i.filled))
                for (double y : {i.rect.top(), i.rect.bottom()}) {
                    rule.line = QLineF(i.rect.left(), y, i.rect.right(), y);
                    rules.items << rule;
                }
        }
        const QImage ink = Rendered(texts, r.paper, Dpi), across = Rendered(rules, r.paper, Dpi);
        for (int y = 0; y < ink.height(); ++y) {
            const uchar* row = ink.constScanLine(y);
            for (int x = 0; x < ink.width(); ++x) {
                if (row[x] >= 128)
                    continue;
                for (int dy = -Apart; dy <= Apart; ++dy) {
                    const int ry = y + dy;
                    if (ry < 0 || ry >= across.height() || across.constScanLine(ry)[x] >= 128)
                        continue;
                    QString near;
                    for (const DrawItem& t : texts.items)
                        if (t.rect.adjusted(0, -60, 0, 60).contains(QPointF(x / scale, y / scale)))
                            near += QStringLiteral(" %1 \"%2\" at %3 pt").arg(t.name, t.text.left(12)).arg(t.size);
                    QFAIL(qPrintable(QStringLiteral("page %1: ink at %2, %3 mm is %4 px from a rule:%5")
                                         .arg(n + 1).arg(x * 25.4 / Dpi, 0, 'f', 1).arg(y * 25.4 / Dpi, 0, 'f', 1).arg(qAbs(dy)).arg(near)));
                }
            }
        }
    }
}

void PageGeometryTest::boxesEndOnTheGrid_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("leftRule");    // the grid's outer rules
    QTest::addColumn<QString>("rightRule");
    QTest::addColumn<QStringList>("heading");  // leftmost and rightmost heading box
    QTest::addColumn<QStringList>("totals");   // totals frame and its rules
    QTest::addColumn<QString>("rowFoot");      // the rule under each row
    const QStringList blankTotals = {"Shape3", "Line42", "Line43"}, typedTotals = {"Shape4", "Line42", "Line43"};
    QTest::newRow("A4白紙") << "A4白紙" << "Line26" << "Line33" << QStringList{"Shape2", "Shape2"} << blankTotals << "Line25";
    QTest::newRow("B5白紙") << "B5白紙" << "Line26" << "Line33" << QStringList{"Shape2", "Shape2"} << blankTotals << "Line25";
    for (const char* typed : {"A4 Type B", "A4 Type C", "A5白紙"})
        QTest::newRow(typed) << typed << "Line13" << "Line17" << QStringList{"Lbl商品名", "Lbl金額"} << typedTotals << "Line2";
}

// The heading row and the totals end on the grid's outer rules, on every page.
void PageGeometryTest::boxesEndOnTheGrid()
{
    QFETCH(QString, paper);
    QFETCH(QString, leftRule);
    QFETCH(QString, rightRule);
    QFETCH(QStringList, heading);
    QFETCH(QStringList, totals);
    QFETCH(QString, rowFoot);
    const LaidOutReport r = LongestInvoice(*PaperNamed(paper));
    QVERIFY(r.pages.size() > 1);
    const auto right = [](const DrawItem* i) { return i->kind == DrawItem::Line ? std::max(i->line.x1(), i->line.x2()) : i->rect.right(); };
    const auto left = [](const DrawItem* i) { return i->kind == DrawItem::Line ? std::min(i->line.x1(), i->line.x2()) : i->rect.left(); };
    for (int n = 0; n < r.pages.size(); ++n) {
        const LaidOutPage& page = r.pages[n];
        const DrawItem* l = page.find(leftRule);
        const DrawItem* rr = page.find(rightRule);
        const DrawItem* first = page.find(heading[0]);
        const DrawItem* last = page.find(heading[1]);
        QVERIFY(l && rr && first && last);
        const double x0 = l->line.x1(), x1 = rr->line.x1();
        QCOMPARE(left(first), x0);
        QCOMPARE(right(last), x1);
        for (const DrawItem* foot : page.all(rowFoot)) {
            QCOMPARE(left(foot), x0);
            QCOMPARE(right(foot), x1);
        }
        if (n == 0)
            for (const QString& name : totals) {
                const DrawItem* t = page.find(name);
                QVERIFY2(t, qPrintable(name));
                QVERIFY2(qAbs(right(t) - x1) < 0.01, qPrintable(QStringLiteral("%1 ends at %2, the grid at %3").arg(name).arg(right(t)).arg(x1)));
            }
    }
}

void PageGeometryTest::honorificKeepsASpace_data() { PaperRows(); }

// The honorific keeps about a space (100 twips, 1.8 mm) from the customer's
// name before it and from the company name beside it.
void PageGeometryTest::honorificKeepsASpace()
{
    QFETCH(QString, paper);
    const LaidOutReport r = LongestInvoice(*PaperNamed(paper));
    const LaidOutPage& page = r.pages[0];
    const DrawItem* name = page.find("txt顧客名");
    const DrawItem* honorific = page.find("txt敬称");
    const DrawItem* company = page.find("txt自社名");
    QVERIFY(name && honorific && company);
    QCOMPARE(honorific->text, QStringLiteral("御中"));
    constexpr double Space = 100;
    // Whatever the name: it is set to fit its box, which ends a space before.
    QVERIFY2(name->rect.right() + Space <= honorific->rect.left(),
             qPrintable(QStringLiteral("name box to %1, honorific from %2").arg(name->rect.right()).arg(honorific->rect.left())));
    QVERIFY2(InkSpan(*name).second + Space <= InkSpan(*honorific).first,
             qPrintable(QStringLiteral("name to %1, honorific from %2").arg(InkSpan(*name).second).arg(InkSpan(*honorific).first)));
    const bool besideCompany = company->rect.top() < honorific->rect.bottom() && company->rect.bottom() > honorific->rect.top();
    if (besideCompany) {
        QVERIFY(honorific->rect.right() + Space <= company->rect.left());
        QVERIFY2(InkSpan(*honorific).second + Space <= InkSpan(*company).first,
                 qPrintable(QStringLiteral("honorific to %1, company from %2").arg(InkSpan(*honorific).second).arg(InkSpan(*company).first)));
    }
}

QTEST_MAIN(PageGeometryTest)
#include "test_pagegeometry.moc"
