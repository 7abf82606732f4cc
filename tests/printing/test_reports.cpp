/*
 * Tests the invoice report layout: work lines are written into a temporary data store,
 * PreparePrintRun lays out a report for a PaperDef and an InvoicePrintSource, and the tests
 * inspect the laid-out items by name through find, all and texts. init clears the print-form
 * cache, builds a new TempDataStore and sets the global decimal, era, company and date-printing
 * settings, so rows inserted into 印刷フォーム or w明細 last only one test. The checks cover line
 * counting, page plans and paper sizes, header and continuation-page placement, layout-row
 * overrides of colours, faces and sizes, number formats, shared figure sizes, product-name
 * fitting, PDF export read back through pdftotext, and that every report definition fits its
 * sections.
 */
#include "app/datastore/db.h"
#include "app/startup.h"
#include "printing/printdispatch.h"
#include "printing/printform.h"
#include "printing/printoutput.h"
#include "printing/printvalues.h"
#include "printing/reportdef.h"
#include "printing/textfit.h"
#include "support/testsupport.h"
#include "workbench/workbenchstate.h"

#include <QProcess>
#include <QtTest>

namespace {
// The tests rely on these rows being named 品物1 onward, with quantity 2 and amount 3,000.
QList<WorkLine> Filled(int n) { return FilledWorkLines(n, 2, 1500, 3000); }

// The date text is spaced unlike the era format ("平成11年" against "平成 11年"), and the company name
// differs from g自社名, so tests can tell which source a printed value came from.
InvoicePrintSource Source()
{
    InvoicePrintSource s;
    s.date = QDate(1999, 6, 1);
    s.dateText = QStringLiteral("平成11年06月01日");
    s.顧客名 = QStringLiteral("株式会社テスト商事");
    s.顧客情報 = QStringLiteral("東京都千代田区1-1\n03-0000-0000");
    s.自社名 = QStringLiteral("画面の自社名");
    s.自社情報 = QStringLiteral("画面の自社情報");
    s.件名 = QStringLiteral("五月分");
    s.メモ = QStringLiteral("振込先 ○○銀行");
    s.敬称 = QStringLiteral("御中");
    s.No = QStringLiteral("1024");
    s.税抜計 = 12000;
    s.消費税 = 600;
    s.合計 = 12600;
    s.請求金額 = 1234567;
    return s;
}

QString Text(const LaidOutPage& page, const QString& name)
{
    const DrawItem* i = page.find(name);
    return i ? i->text : QStringLiteral("<none>");
}
}  // namespace
// Needed so QList<WorkLine> can be a QTest data column.
Q_DECLARE_METATYPE(QList<WorkLine>)

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init()
    {
        // Clearing the cache makes layout rows from the fresh store take effect instead of rows
        // read in an earlier test.
        ResetPrintFormCache();
        store_ = std::make_unique<TempDataStore>();
        QVERIFY(store_->ok());
        g小数 = QStringLiteral("使用しない");
        g年号 = QStringLiteral("和暦");
        g自社名 = QStringLiteral("保存済みの自社名");
        g自社情報 = QStringLiteral("保存済みの自社情報");
        Prn日付印刷 = true;
    }
    void cleanup() { store_.reset(); }
    void lineCount_data();
    void lineCount();
    void pagePlan_data();
    void pagePlan();
    void a4Invoice();
    void blankPaperDate_data();
    void blankPaperDate();
    void invoiceWithoutLines_data();
    void invoiceWithoutLines();
    void linesPrintInLineOrder();
    void typedInvoice();
    void layoutRow();
    void layoutFaces_data();
    void layoutFaces();
    void detailFormats_data();
    void detailFormats();
    void figuresShareOneSize_data();
    void figuresShareOneSize();
    void productNameFit_data();
    void productNameFit();
    void pdfReadsBack();
    void linesAfterGapPrint();
    void definitionsFitTheirSections();
    void typedDefaults_data();
    void typedDefaults();
    void b5Header();

private:
    std::unique_ptr<TempDataStore> store_;
};

void ReportsTest::lineCount_data()
{
    QTest::addColumn<QList<WorkLine>>("lines");
    QTest::addColumn<int>("count");
    const WorkLine empty;
    // A WorkLine's fields appear in the order name, quantity, unit, price, amount, plus an
    // optional subtotal flag, as the rows below use them.
    const WorkLine named{QStringLiteral("a"), QVariant(), QVariant(), QVariant(), QVariant()};
    const WorkLine amountOnly{QVariant(), QVariant(), QVariant(), QVariant(), 500};
    const WorkLine zeroAmount{QVariant(), QVariant(), QVariant(), QVariant(), 0};
    // Counting stops at the first line with neither a name nor a nonzero amount; lines after that
    // gap are not counted.
    QTest::newRow("gap after three") << QList<WorkLine>{named, named, named, empty, named} << 3;
    QTest::newRow("amount without name counts") << QList<WorkLine>{named, amountOnly, named} << 3;
    QTest::newRow("zero amount stops") << QList<WorkLine>{named, zeroAmount, named} << 1;
    QTest::newRow("empty first line") << QList<WorkLine>{empty, named} << 0;
    QTest::newRow("99 lines") << Filled(99) << 99;
}

void ReportsTest::lineCount()
{
    QFETCH(QList<WorkLine>, lines);
    QFETCH(int, count);
    QVERIFY(WriteWorkLines(lines));
    // The count is read back from the stored lines, not from the list in memory.
    QCOMPARE(int(GetLineNum請求明細()), count);
}

void ReportsTest::pagePlan_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("next");
    QTest::addColumn<QSizeF>("sheet");  // the named paper a printer gets, mm
    // A5 on its side is 210 x 148 mm as named; the report's own sheet, half
    // an A4, is 148.5 deep.
    const struct {
        const char* paper;
        int first, next;
        QSizeF sheet;
        QList<std::pair<int, int>> cases;
    } plans[] = {
        {"A4白紙", 30, 43, {210, 297}, {{0, 1}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {73, 2}, {74, 3}, {99, 3}}},
        {"B5白紙", 12, 19, {182, 257}, {{99, 6}, {32, 3}}},
        {"A5白紙", 8, 19, {210, 148}, {{99, 6}, {28, 3}, {8, 1}}},
        {"A4 Type B", 34, 47, {210, 297}, {{99, 3}, {82, 3}}},
        {"A4 Type C", 17, 24, {210, 297}, {{99, 5}, {42, 3}, {0, 1}}},
    };
    for (const auto& p : plans)
        for (auto [n, pages] : p.cases)
            QTest::addRow("%s %d", p.paper, n) << QString::fromUtf8(p.paper) << n << pages << p.first << p.next << p.sheet;
}

void ReportsTest::pagePlan()
{
    QFETCH(QString, paper);
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(int, first);
    QFETCH(int, next);
    QFETCH(QSizeF, sheet);
    QVERIFY(WriteWorkLines(Filled(lines)));
    const PaperDef* def = PaperNamed(paper);
    QVERIFY(def);
    const LaidOutReport r = PreparePrintRun(*def, Source());
    QCOMPARE(int(r.pages.size()), pages);
    // The device page is the named paper the report's sheet all but is.
    const QSizeF mm = ReportPageLayout(r).fullRect(QPageLayout::Millimeter).size();
    // Within 0.05 mm of the named sheet, so the printer gets a standard paper and not a custom
    // size.
    QVERIFY2(qAbs(mm.width() - sheet.width()) < 0.05 && qAbs(mm.height() - sheet.height()) < 0.05,
             qPrintable(QStringLiteral("%1 x %2").arg(mm.width()).arg(mm.height())));
    // Blank papers (setsNo false) rule rows with Line25 and name items txt品名; typed papers use
    // Line2 and txt商品名.
    const bool blank = !def->setsNo;
    const QString rule = blank ? QStringLiteral("Line25") : QStringLiteral("Line2");
    const QString name = blank ? QStringLiteral("txt品名") : QStringLiteral("txt商品名");
    int printed = 0;
    for (int p = 0; p < r.pages.size(); ++p) {
        const LaidOutPage& page = r.pages[p];
        // Every row of the plan is ruled, blank or not.
        QCOMPARE(int(page.all(rule).size()), p == 0 ? first : next);
        printed += page.all(name).size();
        // cp is the page number and tcp the page total, printed on every page.
        QCOMPARE(Text(page, "cp"), QString::number(p + 1));
        QCOMPARE(Text(page, "tcp"), QString::number(pages));
        // Rows stay inside the paper.
        for (const DrawItem& i : page.items)
            QVERIFY2(i.rect.bottom() <= r.paper.height() && i.line.y2() <= r.paper.height(), qPrintable(i.name));
    }
    // Every line prints exactly once across all pages.
    QCOMPARE(printed, lines);
}

void ReportsTest::a4Invoice()
{
    QList<WorkLine> lines = Filled(31);
    // The second line becomes a bold subtotal carrying only an amount.
    lines[1] = WorkLine{QStringLiteral(" 小 計"), 9, QStringLiteral("個"), 100, 6000, true};
    // A four-character unit that the report cuts to three.
    lines[2].単位 = QStringLiteral("ケース入");
    QVERIFY(WriteWorkLines(lines));
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A4白紙"), Source());
    QCOMPARE(r.name, QStringLiteral("rpt請求書"));
    QCOMPARE(r.paperSize, 9);
    // Positions below are margin plus designed offset; for instance the first name row's top is
    // 1000 + 3540 + 30.
    QCOMPARE(r.leftMargin, 900.0);
    QCOMPARE(r.topMargin, 1000.0);
    QCOMPARE(int(r.pages.size()), 2);
    const LaidOutPage& p1 = r.pages[0];
    const LaidOutPage& p2 = r.pages[1];

    // First page: the full header from the print values.
    QCOMPARE(Text(p1, "txt顧客名"), QStringLiteral("株式会社テスト商事"));
    QCOMPARE(Text(p1, "txt敬称"), QStringLiteral("御中"));
    QCOMPARE(Text(p1, "txt自社名"), QStringLiteral("画面の自社名"));  // the settings page as shown
    QCOMPARE(Text(p1, "txt件名"), QStringLiteral("五月分"));
    QCOMPARE(Text(p1, "txt請求金額"), QStringLiteral("\\1,234,567"));
    // With g年号 set to 和暦 the blank paper formats the date itself, spacing the era, rather than
    // using s.dateText.
    QCOMPARE(Text(p1, "txtCday"), QStringLiteral("平成 11年06月01日"));
    QCOMPARE(Text(p1, "txtメモ"), QStringLiteral("振込先 ○○銀行"));
    QCOMPARE(Text(p1, "txt税抜計"), QStringLiteral("12,000"));
    QCOMPARE(Text(p1, "txt消費税"), QStringLiteral("600"));
    QCOMPARE(Text(p1, "txt合計"), QStringLiteral("12,600"));
    QCOMPARE(p1.find("Lblタイトル")->rect.left(), 900.0 + 8745);  // no layout row: at the right
    QCOMPARE(p1.find("LblPage")->rect.top(), 1000.0 + 425);
    QCOMPARE(p1.find("Shape2")->rect, QRectF(900 + 71, 1000 + 3189, 10489, 354));  // ends on the rule at 10560
    QCOMPARE(p1.find("txt顧客名")->size, 14.0);
    QCOMPARE(p1.find("Line1")->lineStyle, LineStyle::Dot);

    // Detail rows: amounts "#,##0", subtotal bold with no quantity, unit or price.
    const auto names = p1.all("txt品名");
    QCOMPARE(int(names.size()), 30);
    QCOMPARE(names[0]->rect.top(), 1000.0 + 3540 + 30);
    // The 330 row pitch is rpt請求書's detail height in definitionsFitTheirSections.
    QCOMPARE(names[1]->rect.top() - names[0]->rect.top(), 330.0);
    QVERIFY(!names[0]->bold);
    QVERIFY(names[1]->bold);
    QVERIFY(!names[2]->bold);
    QCOMPARE(p1.texts("txt金額").mid(0, 2), (QStringList{"3,000", "6,000"}));
    QVERIFY(p1.all("txt金額")[1]->bold);
    // 30 rows on page 1, less the subtotal row, leave 29 quantities.
    QCOMPARE(p1.texts("txt数量").size(), 29);  // the subtotal row has none
    QCOMPARE(p1.texts("txt単位")[1], QStringLiteral("ケース"));  // row 3, cut to three; the subtotal row has none
    QCOMPARE(p1.texts("txt単位")[0], QStringLiteral("個"));

    // Continuation page: page block and headings only, no footer.
    for (const char* gone : {"Lblタイトル", "txt顧客名", "txt請求金額", "txtCday", "txt自社名", "Line41", "txtメモ",
                             "txt税抜計", "txt合計", "Lbl税抜計", "Shape3"})
        QVERIFY2(!p2.find(QString::fromUtf8(gone)), gone);
    QCOMPARE(p2.find("LblPage")->rect.topLeft(), QPointF(900 + 9149, 1000));
    QCOMPARE(p2.find("Lbl品名")->rect.top(), 1000.0 + 370);
    QCOMPARE(p2.find("Line36")->line, QLineF(900 + 5670, 1000 + 300, 900 + 5670, 1000 + 654));
    QCOMPARE(p2.texts("txt品名"), QStringList{QStringLiteral("品物31")});
    QCOMPARE(p2.all("txt品名")[0]->rect.top(), 1000.0 + 655 + 30);
    // The continuation page rules all 43 rows of its plan although it holds only one line.
    QCOMPARE(int(p2.all("Line25").size()), 43);
}

// 西暦 prints yyyy/MM/dd; 和暦 or an empty setting prints the era form; the switch off or an invalid
// date drop txtCday but keep its label.
void ReportsTest::blankPaperDate_data()
{
    QTest::addColumn<QString>("era");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");
    QTest::newRow("western") << "西暦" << true << QDate(1999, 6, 1) << "1999/06/01";
    QTest::newRow("era") << "和暦" << true << QDate(1999, 6, 1) << "平成 11年06月01日";
    QTest::newRow("no era setting") << "" << true << QDate(1999, 6, 1) << "平成 11年06月01日";
    QTest::newRow("switch off") << "西暦" << false << QDate(1999, 6, 1) << "<none>";
    QTest::newRow("no date") << "西暦" << true << QDate() << "<none>";
}

void ReportsTest::blankPaperDate()
{
    QFETCH(QString, era);
    QFETCH(bool, print);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    g年号 = era;
    Prn日付印刷 = print;
    QVERIFY(WriteWorkLines(Filled(1)));
    InvoicePrintSource s = Source();
    s.date = date;
    for (const char* paper : {"A4白紙", "B5白紙"}) {
        const LaidOutReport r = PreparePrintRun(*PaperNamed(QString::fromUtf8(paper)), s);
        QCOMPARE(Text(r.pages[0], "txtCday"), shown);
        QVERIFY(r.pages[0].find("Lbl日付"));
    }
    // Prn日付 is filled from the date text whenever the date is valid, even with printing of the
    // date switched off.
    QCOMPARE(Prn日付, date.isValid() ? s.dateText : QString());
}

// One row for each paper Papers() returns.
void ReportsTest::invoiceWithoutLines_data()
{
    QTest::addColumn<QString>("paper");
    for (const PaperDef& p : Papers())
        QTest::newRow(qPrintable(p.name)) << p.name;
}

void ReportsTest::invoiceWithoutLines()
{
    // An invoice that bills only an amount prints its first page as usual:
    // header, customer, totals and blank ruled rows, page 1 of 1.
    QFETCH(QString, paper);
    QVERIFY(WriteWorkLines({}));
    InvoicePrintSource s = Source();
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), s);
    QCOMPARE(int(Prn明細行数), 0);
    QCOMPARE(int(r.pages.size()), 1);
    const LaidOutPage& page = r.pages[0];
    const bool blank = !PaperNamed(paper)->setsNo;
    QCOMPARE(Text(page, "txt顧客名"), s.顧客名);
    QCOMPARE(Text(page, "txt請求金額"), QStringLiteral("\\1,234,567"));
    QCOMPARE(Text(page, "txt合計"), QStringLiteral("12,600"));
    QCOMPARE(Text(page, "cp"), QStringLiteral("1"));
    QCOMPARE(Text(page, "tcp"), QStringLiteral("1"));
    // The expected rule counts are each paper's first-page plan from pagePlan_data.
    QCOMPARE(int(page.all(blank ? "Line25" : "Line2").size()), int(blank ? (paper == "B5白紙" ? 12 : 30)
                                                                        : (paper == "A5白紙" ? 8 : paper == "A4 Type B" ? 34 : 17)));
    QVERIFY(page.texts(blank ? "txt品名" : "txt商品名").isEmpty());

    // Without a billed amount the amount field is empty or the prefix alone.
    s.請求金額 = QVariant();
    // Only the page count is checked here, since the amount field's text differs by paper.
    QCOMPARE(int(PreparePrintRun(*PaperNamed(paper), s).pages.size()), 1);
}

void ReportsTest::linesPrintInLineOrder()
{
    // Lines stored out of line order (an insert renumbers them) print by 行番号.
    QVERIFY(SqlExec(WorkDb(), "delete from w明細"));
    // Rows inserted out of order, 3, 1, 2; rows 4 to 99 carry no name or amount, so only three
    // lines count.
    for (int n : {3, 1, 2})
        QVERIFY(SqlExec(WorkDb(), "insert into w明細 (行番号, 品名, 金額, 非課税, 小計) values (?, ?, ?, 0, 0)",
                        {n, QStringLiteral("行%1").arg(n), n * 100}));
    for (int n = 4; n <= 99; ++n)
        QVERIFY(SqlExec(WorkDb(), "insert into w明細 (行番号, 非課税, 小計) values (?, 0, 0)", {n}));
    for (const PaperDef& p : Papers()) {
        const LaidOutReport r = PreparePrintRun(p, Source());
        QVERIFY(!r.pages.isEmpty());
        const QStringList names = r.pages[0].texts(p.setsNo ? "txt商品名" : "txt品名");
        QCOMPARE(names, (QStringList{"行1", "行2", "行3"}));
        QCOMPARE(r.pages[0].texts("txt金額").mid(0, 3), (QStringList{"100", "200", "300"}));
    }
}

void ReportsTest::typedInvoice()
{
    QVERIFY(WriteWorkLines(Filled(40)));
    InvoicePrintSource s = Source();
    // A zero amount prints the currency prefix alone, and a zero tax prints no item at all.
    s.請求金額 = 0;
    s.消費税 = 0;
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A4 Type B"), s);
    QCOMPARE(r.name, QStringLiteral("rpt請求書A401B"));
    QCOMPARE(int(r.pages.size()), 2);
    QCOMPARE(PrnNo, QStringLiteral("1024"));
    const LaidOutPage& p1 = r.pages[0];
    QCOMPARE(Text(p1, "txtNo"), QStringLiteral("1024"));
    // Typed papers print the date text exactly as the source gives it.
    QCOMPARE(Text(p1, "txtCday"), QStringLiteral("平成11年06月01日"));  // as the date box shows it
    // Typed papers take the stored company name, where blank A4 took the one from the source.
    QCOMPARE(Text(p1, "txt自社名"), QStringLiteral("保存済みの自社名"));  // the stored settings
    QCOMPARE(Text(p1, "txt請求金額"), QStringLiteral("\\"));            // 0: the prefix alone
    QCOMPARE(Text(p1, "txt消費税"), QStringLiteral("<none>"));          // 0 prints nothing
    QCOMPARE(Text(p1, "lblタイトル"), QStringLiteral("請求書"));
    QCOMPARE(p1.find("lblタイトル")->rect.left(), 800.0 + 8570);
    // Without a layout row: heading boxes in RGB(52, 80, 71), white text.
    for (const char* box : {"lblタイトル", "Lbl商品名", "Lbl件名", "Lbl税抜計"}) {
        const DrawItem* i = p1.find(QString::fromUtf8(box));
        QVERIFY2(i && i->filled, box);
        // Colours are packed as red + 256 × green + 65536 × blue, here 52, 80, 71.
        QCOMPARE(i->fill, 52u + 256u * 80 + 65536u * 71);
        QCOMPARE(i->color, 0xFFFFFFu);
    }
    QCOMPARE(p1.find("LblPage")->rect.top(), 700.0 + 580);
    QCOMPARE(p1.find("Line40")->color, 52u + 256u * 80 + 65536u * 71);
    // 34 rows fill page 1 of Type B, so 40 lines need a second page.
    QCOMPARE(int(p1.all("txt商品名").size()), 34);

    const LaidOutPage& p2 = r.pages[1];
    QVERIFY(!p2.find("txtNo"));
    QVERIFY(!p2.find("txt税抜計"));
    QCOMPARE(p2.find("LblPage")->rect.topLeft(), QPointF(800 + 8917, 700 + 30));
    QCOMPARE(p2.find("Lbl商品名")->rect.topLeft(), QPointF(800 + 90, 700 + 300));  // starts on the rule at 90
    QCOMPARE(p2.all("txt商品名")[0]->rect.top(), 700.0 + 680 + 10);
    QCOMPARE(int(p2.all("Line2").size()), 47);

    // Blank-paper reports leave PrnNo as it was.
    PrnNo = QStringLiteral("kept");
    PreparePrintRun(*PaperNamed("A4白紙"), s);
    QCOMPARE(PrnNo, QStringLiteral("kept"));
}

void ReportsTest::layoutRow()
{
    // 型番 SA4 applies to A4白紙 and SA5 to A5白紙; LM -50 and TM 50 move the A4 margins by 284 twips,
    // to 616 and 1284.
    QVERIFY(SqlExec(DataDb(),
                    "insert into 印刷フォーム (型番, タイトル1, タイトル位置, LM, TM, 白紙罫線色, 顧客名サイズ, 自社名フォント) "
                    "values ('SA4', '', '中央', -50, 50, 255, 20, ''), ('SA5', '御請求書', '左', 0, 0, 65280, 0, 'IPAGothic')"));
    QVERIFY(WriteWorkLines(Filled(2)));
    const LaidOutReport a4 = PreparePrintRun(*PaperNamed("A4白紙"), Source());
    QCOMPARE(a4.leftMargin, 900.0 - 284);
    QCOMPARE(a4.topMargin, 1284.0);
    const LaidOutPage& p = a4.pages[0];
    // 中央 places the title at 616 + 4530 from the shifted left margin.
    QCOMPARE(p.find("Lblタイトル")->rect.left(), 616.0 + 4530);
    QCOMPARE(p.find("Lblタイトル")->color, 255u);
    QCOMPARE(p.find("Line25")->color, 255u);
    QCOMPARE(p.find("txt顧客名")->size, 20.0);
    QCOMPARE(p.find("txt自社名")->face, QStringLiteral("ＭＳ Ｐ明朝"));  // empty face keeps the design

    const LaidOutReport a5 = PreparePrintRun(*PaperNamed("A5白紙"), Source());
    QCOMPARE(a5.paperSize, 256);
    const LaidOutPage& q = a5.pages[0];
    QCOMPARE(Text(q, "lblタイトル"), QStringLiteral("御請求書"));
    QCOMPARE(q.find("lblタイトル")->rect.left(), 800.0 + 140);
    // The row's 白紙罫線色 becomes the A5 title box fill.
    QCOMPARE(q.find("lblタイトル")->fill, 65280u);
    QCOMPARE(q.find("lblタイトル")->color, 16777215u);  // タイトル文字色 default
    QCOMPARE(q.find("txt自社名")->face, QStringLiteral("IPAGothic"));
    QCOMPARE(q.find("txt顧客名")->size, 16.0);  // a size of 0 is no size
}

// A4 blank paper takes only the company name's face from the layout; the
// other papers take all four faces.
void ReportsTest::layoutFaces_data()
{
    QTest::addColumn<QString>("paper");
    // The 型番 each paper's layout row is looked up by.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allFaces");
    QTest::newRow("A4白紙") << QStringLiteral("A4白紙") << "SA4" << false;
    QTest::newRow("B5白紙") << QStringLiteral("B5白紙") << "SB5" << true;
    QTest::newRow("A5白紙") << QStringLiteral("A5白紙") << "SA5" << true;
    QTest::newRow("A4 Type B") << QStringLiteral("A4 Type B") << "SA4B" << true;
}

void ReportsTest::layoutFaces()
{
    QFETCH(QString, paper);
    QFETCH(QString, key);
    QFETCH(bool, allFaces);
    QVERIFY(SqlExec(DataDb(),
                    "insert into 印刷フォーム (型番, 自社名フォント, 自社情報フォント, 顧客名フォント, 顧客情報フォント, "
                    "自社情報サイズ, 顧客情報サイズ) values (?, 'IPAGothic', 'IPAGothic', 'IPAGothic', 'IPAGothic', 9, 13)",
                    {key}));
    QVERIFY(WriteWorkLines(Filled(1)));
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), Source());
    QVERIFY(!r.pages.isEmpty());
    const LaidOutPage& p = r.pages[0];
    QCOMPARE(p.find("txt自社名")->face, QStringLiteral("IPAGothic"));
    for (const char* field : {"txt自社情報", "txt顧客名", "txt顧客情報"})
        QCOMPARE(p.find(field)->face == QStringLiteral("IPAGothic"), allFaces);
    // The information sizes apply on every paper, even where the faces do not.
    QCOMPARE(p.find("txt自社情報")->size, 9.0);
    QCOMPARE(p.find("txt顧客情報")->size, 13.0);
}

// g小数 chooses which of quantity and price show two decimals; zero prints empty under 使用しない, and
// whole values stay whole unless their column is chosen, so 3.0 prints "3" but 4500 prints
// "4,500.00".
void ReportsTest::detailFormats_data()
{
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("qtyText");
    QTest::addColumn<QString>("priceText");
    QTest::newRow("数量") << "数量" << QVariant(2.5) << QVariant(1500) << "2.50" << "1,500";
    QTest::newRow("単価") << "単価" << QVariant(1234) << QVariant(0.5) << "1,234" << "0.50";
    QTest::newRow("数量+単価") << "数量+単価" << QVariant(1234.5) << QVariant(-3) << "1,234.50" << "-3.00";
    QTest::newRow("使用しない zero") << "使用しない" << QVariant(0) << QVariant(1234) << "" << "1,234";
    // A value that holds more decimals than the setting shows prints them all.
    QTest::newRow("no setting, 2.5 held") << "" << QVariant(2.5) << QVariant() << "2.5" << "";
    QTest::newRow("使用しない, decimals held") << "使用しない" << QVariant(1.25) << QVariant(3333.3) << "1.25" << "3,333.3";
    QTest::newRow("数量, price decimals held") << "数量" << QVariant(1.5) << QVariant(-0.75) << "1.50" << "-0.75";
    QTest::newRow("単価, whole values") << "単価" << QVariant(3.0) << QVariant(4500) << "3" << "4,500.00";
}

void ReportsTest::detailFormats()
{
    QFETCH(QString, decimals);
    QFETCH(QVariant, qty);
    QFETCH(QVariant, price);
    QFETCH(QString, qtyText);
    QFETCH(QString, priceText);
    g小数 = decimals;
    QVERIFY(WriteWorkLines({WorkLine{QStringLiteral("a"), qty, QStringLiteral("個"), price, 100}}));
    for (const char* paper : {"A4白紙", "A5白紙"}) {
        const LaidOutReport r = PreparePrintRun(*PaperNamed(QString::fromUtf8(paper)), Source());
        const LaidOutPage& p = r.pages[0];
        // value(0) yields null when the field is absent, which then compares as an empty string.
        QCOMPARE(p.all("txt数量").value(0) ? p.all("txt数量")[0]->text : QString(), qtyText);
        QCOMPARE(p.all("txt単価").value(0) ? p.all("txt単価")[0]->text : QString(), priceText);
    }
}

void ReportsTest::figuresShareOneSize_data()
{
    // The widest figures in the face's own advances (IPAPMincho, 2048 units to
    // the em; digits 1266, comma and point 487): "1,234,567.89" is 12855
    // units = 6.277 em, "3,771,167,300" 14121 = 6.895 em. A figure takes the
    // largest half point at which it fits 0.98 of its box's width.
    QTest::addColumn<QString>("paper");
    QTest::addColumn<double>("priceSize");
    QTest::addColumn<double>("totalsSize");
    // Prices: 0.98 × 1455 = 1425.9 / 125.5 twips a point = 11.36 → 11.
    // Totals: 0.98 × 1425 = 1396.5 / 137.9 = 10.13 → 10.
    QTest::newRow("A4白紙") << "A4白紙" << 11.0 << 10.0;
    // Prices: 0.98 × 1029 = 1008.4 / 125.5 = 8.03 → 8. Totals: 0.98 × 1383 = 1355.3 / 137.9 = 9.83 → 9.5.
    QTest::newRow("B5白紙") << "B5白紙" << 8.0 << 9.5;
    // Prices: 0.98 × 1559 = 1527.8 / 125.5 = 12.17 → 12 (designed 12; Type C
    // 14.5). Totals: 0.98 × 1610 = 1577.8 / 137.9 = 11.44 → 11.
    QTest::newRow("A4 Type B") << "A4 Type B" << 12.0 << 11.0;
    QTest::newRow("A4 Type C") << "A4 Type C" << 12.0 << 11.0;
    QTest::newRow("A5白紙") << "A5白紙" << 12.0 << 11.0;
}

// The unit prices 1,480.00, 98,000.00 and 1,234,567.89 on one page print in
// one size, the size the widest of them takes; so do the totals 377,116,730,
// 37,711,673 and 3,771,167,300 of the totals block.
void ReportsTest::figuresShareOneSize()
{
    QFETCH(QString, paper);
    QFETCH(double, priceSize);
    QFETCH(double, totalsSize);
    g小数 = QStringLiteral("数量+単価");
    const PaperDef& def = *PaperNamed(paper);
    // Quantity 1 and an amount of the price cut to whole units.
    const auto line = [](double price) { return WorkLine{QStringLiteral("品物"), 1, QStringLiteral("個"), price, qint64(price)}; };
    const auto sizes = [](const LaidOutPage& page, const QStringList& names) {
        QList<double> out;
        for (const QString& name : names)
            for (const DrawItem* i : page.all(name))
                out << i->size;
        return out;
    };
    InvoicePrintSource s = Source();
    s.税抜計 = QVariant();
    s.消費税 = QVariant();
    s.合計 = qint64(3771167300);
    QVERIFY(WriteWorkLines({line(1234567.89)}));
    // Laid out alone, the widest price sets the size the shared page must match; the narrowest
    // alone may print larger.
    const LaidOutPage widest = PreparePrintRun(def, s).pages[0];
    QVERIFY(WriteWorkLines({line(1480)}));
    const LaidOutPage narrowest = PreparePrintRun(def, s).pages[0];

    s.税抜計 = qint64(377116730);
    s.消費税 = qint64(37711673);
    QVERIFY(WriteWorkLines({line(1480), line(98000), line(1234567.89)}));
    const LaidOutPage page = PreparePrintRun(def, s).pages[0];
    const QList<double> prices = sizes(page, {"txt単価"});
    QCOMPARE(prices.size(), 3);
    QCOMPARE(prices, QList<double>(3, priceSize));
    QCOMPARE(sizes(widest, {"txt単価"}).value(0), priceSize);
    // A lone narrow price is never smaller than the size the three prices share.
    QVERIFY(sizes(narrowest, {"txt単価"}).value(0) >= prices[0]);
    const QList<double> totals = sizes(page, {"txt税抜計", "txt消費税", "txt合計"});
    QCOMPARE(totals.size(), 3);
    QCOMPARE(totals, QList<double>(3, totalsSize));
    // 3,771,167,300 fits no paper's box at the designed 14.5 pt, so the
    // totals block is set smaller as a whole.
    QVERIFY(totals[0] < 14.5);
    // Where the price column is narrow, 1,480.00 alone would print larger.
    if (paper == "A4白紙" || paper == "B5白紙" || paper == "A4 Type C")
        QVERIFY(sizes(narrowest, {"txt単価"}).value(0) > prices[0]);
}

void ReportsTest::productNameFit_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<double>("size");
    // Byte counts treat each of these kana as two bytes and each ASCII letter as one.
    const QString w20 = QString(20, QChar(0x3042));  // 40 bytes
    const QString w18 = QString(18, QChar(0x3042));  // 36 bytes
    const QString b60 = QString(60, 'x');
    // Blank papers keep 40 bytes at 12 pt and go to 9 pt beyond that, cutting to 50 bytes; typed
    // papers keep 36 bytes at 12 pt, then 10 pt, cutting 52 bytes to 50.
    QTest::newRow("blank 40 bytes") << "A4白紙" << w20 << w20 << 12.0;
    QTest::newRow("blank 41 bytes") << "B5白紙" << w20 + "x" << w20 + "x" << 9.0;
    QTest::newRow("blank 60 bytes") << "A4白紙" << b60 << b60.left(50) << 9.0;
    QTest::newRow("typed 36 bytes") << "A4 Type C" << w18 << w18 << 12.0;
    QTest::newRow("typed 37 bytes") << "A5白紙" << w18 + "x" << w18 + "x" << 10.0;
    QTest::newRow("typed cut") << "A4 Type B" << QString(26, QChar(0x3042)) << QString(25, QChar(0x3042)) << 10.0;
}

void ReportsTest::productNameFit()
{
    QFETCH(QString, paper);
    QFETCH(QString, name);
    QFETCH(QString, printed);
    QFETCH(double, size);
    QVERIFY(WriteWorkLines({WorkLine{name, 1, QStringLiteral("個"), 1, 1}, WorkLine{QStringLiteral("next"), 1, QStringLiteral("個"), 1, 1}}));
    const PaperDef* def = PaperNamed(paper);
    const LaidOutReport r = PreparePrintRun(*def, Source());
    const LaidOutPage& p = r.pages[0];
    const auto names = p.all(def->setsNo ? QStringLiteral("txt商品名") : QStringLiteral("txt品名"));
    QCOMPARE(names[0]->text, printed);
    // The size the name rule gives, or smaller only where our face needs it.
    const DrawItem& n = *names[0];
    QVERIFY(n.size <= size);
    // The printed size must fit; when it is below the rule's size, the rule's size must not fit,
    // so names shrink only when the face needs it.
    QVERIFY(TextFits(n.text, n.face, n.size, n.bold, n.rect.size(), false));
    if (n.size < size)
        QVERIFY(!TextFits(n.text, n.face, size, n.bold, n.rect.size(), false));
    // The shrink applies to that row alone; the next name keeps 12 pt.
    QCOMPARE(names[1]->size, 12.0);
}

void ReportsTest::pdfReadsBack()
{
    QList<WorkLine> lines = Filled(35);
    lines[3] = WorkLine{QStringLiteral(" 小 計"), QVariant(), QVariant(), QVariant(), 12000, true};
    QVERIFY(WriteWorkLines(lines));
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A4白紙"), Source());
    QCOMPARE(int(r.pages.size()), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("invoice.pdf");
    QVERIFY(WritePdf(r, pdf));
    QProcess p;
    // Needs pdftotext on the PATH; -layout keeps lines in place, and its output separates pages
    // with form feeds.
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList pages = text.split(QChar('\f'));
    QVERIFY(pages.size() >= 2);
    QVERIFY2(pages[0].contains(QStringLiteral("株式会社テスト商事")), qPrintable(pages[0]));
    QVERIFY(pages[0].contains(QStringLiteral("1,234,567")));
    QVERIFY(pages[0].contains(QStringLiteral("12,600")));
    QVERIFY(pages[0].contains(QStringLiteral("品物1")));
    QVERIFY(!pages[1].contains(QStringLiteral("株式会社テスト商事")));
    QVERIFY(pages[1].contains(QStringLiteral("品物35")));
    // The page block "Page : n / of"; every row's quantity prints "2" as well.
    const QRegularExpression pageBlock(QStringLiteral("Page\\s*:\\s*(\\d+)\\s*/\\s*(\\d+)"));
    const QRegularExpressionMatch first = pageBlock.match(pages[0]);
    const QRegularExpressionMatch second = pageBlock.match(pages[1]);
    QVERIFY2(first.hasMatch(), qPrintable(pages[0]));
    QVERIFY2(second.hasMatch(), qPrintable(pages[1]));
    QCOMPARE(first.captured(1) + "/" + first.captured(2), QStringLiteral("1/2"));
    QCOMPARE(second.captured(1) + "/" + second.captured(2), QStringLiteral("2/2"));
}

void ReportsTest::linesAfterGapPrint()
{
    QList<WorkLine> lines = Filled(35);
    lines[30] = WorkLine{};
    QVERIFY(WriteWorkLines(lines));
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A4白紙"), Source());
    QCOMPARE(int(Prn明細行数), 30);
    QCOMPARE(int(r.pages.size()), 2);
    QCOMPARE(r.pages[1].texts("txt品名"), (QStringList{"品物32", "品物33", "品物34", "品物35"}));
    QCOMPARE(Text(r.pages[1], "tcp"), QStringLiteral("2"));
}

void ReportsTest::definitionsFitTheirSections()
{
    // The detail section is checked against each report's row pitch rather than its own height
    // field.
    const QMap<QString, double> detailHeight = {
        {"rpt請求書", 330}, {"rpt請求書B5", 610}, {"rpt請求書A5", 300}, {"rpt請求書A401B", 300}, {"rpt請求書A401C", 600}};
    for (const QString& name : ReportNames()) {
        ReportDefinition d = ReportDefinitionNamed(name);
        QCOMPARE(d.name, name);
        for (ReportSection* s : {&d.pageHeader, &d.detail, &d.pageFooter}) {
            const double height = s == &d.detail ? detailHeight.value(name) : s->height;
            for (ReportControl& c : s->controls) {
                if (!c.visible)
                    continue;
                const bool line = c.kind == ControlKind::Line;
                // A line is measured by its farther endpoint in each direction.
                const double right = line ? std::max(c.x1(), c.x2()) : c.left + c.width;
                const double bottom = line ? std::max(c.y1(), c.y2()) : c.top + c.height;
                QVERIFY2(right <= d.printWidth, qPrintable(name + " " + c.name));
                QVERIFY2(bottom <= height, qPrintable(name + " " + c.name));
            }
        }
        // Every field of the detail section, and only those, starts with "txt".
        for (const ReportControl& c : d.detail.controls)
            QCOMPARE(c.name.startsWith("txt"), c.kind == ControlKind::Field);
    }
}

// Without a layout row, A5 and Type C draw headings and rules in their own default colours.
void ReportsTest::typedDefaults_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<uint>("rule");
    QTest::addColumn<uint>("line40");
    QTest::newRow("A5") << "A5白紙" << uint(85 + 256 * 151 + 65536 * 118) << uint(0x769755);
    QTest::newRow("Type C") << "A4 Type C" << uint(119 + 256 * 156 + 65536 * 189) << uint(0xAC8253);
}

void ReportsTest::typedDefaults()
{
    QFETCH(QString, paper);
    QFETCH(uint, rule);
    QFETCH(uint, line40);
    QVERIFY(WriteWorkLines(Filled(1)));
    InvoicePrintSource s = Source();
    s.請求金額 = QVariant();
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), s);
    const LaidOutPage& p = r.pages[0];
    for (const char* box : {"lblタイトル", "Lbl件名", "Lbl番号", "Lbl合計"}) {
        QCOMPARE(p.find(QString::fromUtf8(box))->fill, rule);
        QCOMPARE(p.find(QString::fromUtf8(box))->color, 0xFFFFFFu);
    }
    QCOMPARE(p.find("Line2")->color, rule);
    QCOMPARE(p.find("Line40")->color, line40);  // keeps its designed colour
    QCOMPARE(p.find("lblタイトル")->rect.left(), 800.0 + 8570);
    // An invalid amount drops the field entirely, unlike 0, which prints the prefix.
    QVERIFY(!p.find("txt請求金額"));  // no amount: nothing prints
    QCOMPARE(p.find("txt顧客名")->size, 16.0);
    QCOMPARE(p.find("txt顧客情報")->size, 12.0);
    QCOMPARE(Text(p, "txtメモ"), QStringLiteral("振込先 ○○銀行"));
}

void ReportsTest::b5Header()
{
    QVERIFY(WriteWorkLines(Filled(13)));
    const LaidOutReport plain = PreparePrintRun(*PaperNamed("B5白紙"), Source());
    QCOMPARE(plain.paperSize, 13);
    const LaidOutPage& p = plain.pages[0];
    QCOMPARE(p.find("Lblタイトル")->rect.left(), 800.0 + 6870);
    QCOMPARE(p.find("txt顧客名")->size, 16.0);
    // Page 1 puts the page block below the top margin; continuation pages move it to the top at a
    // different left.
    QCOMPARE(p.find("LblPage")->rect.topLeft(), QPointF(800 + 4677, 900 + 450));
    QVERIFY(p.find("Lbl商品名"));
    QCOMPARE(plain.pages[1].find("LblPage")->rect.topLeft(), QPointF(800 + 7654, 900));

    // An empty タイトル1 keeps the designed title text, while 右 moves the title from 6870 to 7450.
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, タイトル1, タイトル位置, 顧客名フォント, 顧客名サイズ) "
                              "values ('SB5', '', '右', 'IPAGothic', 15)"));
    const LaidOutReport laid = PreparePrintRun(*PaperNamed("B5白紙"), Source());
    const LaidOutPage& q = laid.pages[0];
    QCOMPARE(Text(q, "Lblタイトル"), QStringLiteral("請求書"));
    QCOMPARE(q.find("Lblタイトル")->rect.left(), 800.0 + 7450);
    QCOMPARE(q.find("txt顧客名")->face, QStringLiteral("IPAGothic"));
    QCOMPARE(q.find("txt顧客名")->size, 15.0);
}

QTEST_MAIN(ReportsTest)
#include "test_reports.moc"
