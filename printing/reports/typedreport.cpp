// The typed invoices: rpt請求書A5 (A5白紙), rpt請求書A401B (A4 Type B) and
// rpt請求書A401C (A4 Type C).
#include "app/datastore/paths.h"
#include "printing/printform.h"
#include "printing/printvalues.h"
#include "printing/reports/reports.h"
#include "workbench/workbenchstate.h"

namespace {
// Chooses the paper: A5 blank, A4 Type B or A4 Type C, as listed at the top of the file.
enum class Typed { A5, B, C };

// Packs red into the low byte, green into the middle byte and blue into the high byte. For
// example, Rgb(52, 80, 71) = 52 + 20480 + 4653056 = 4673588.
constexpr quint32 Rgb(int r, int g, int b) { return quint32(r) + 256u * quint32(g) + 65536u * quint32(b); }

class TypedReport : public InvoiceReport {
public:
    // Every typed paper uses the same detail style. It reads names from txt商品名 and the subtotal
    // flag from txt小計Fl. A name longer than 36 CP932 bytes is set at size 10, and the unit is
    // never cut.
    TypedReport(ReportDefinition d, Typed paper)
        : InvoiceReport(std::move(d), {QStringLiteral("txt商品名"), QStringLiteral("txt小計Fl"), 36, 10, false}),
          paper_(paper)
    {
    }

protected:
    QString n(const char* name) { return QString::fromUtf8(name); }
    ReportControl& c(const char* name) { return ctl(n(name)); }
    // The separator label between the page number and the page total is spelled with a lower-case
    // l only on Type B.
    const char* slash() const { return paper_ == Typed::B ? "lblから" : "Lblから"; }
    // Sets up paper, margins and row counts before any band is formatted. The layout offsets are
    // added to fixed margins, so with no layout row the left margin is 800 and the top margin is
    // 700.
    void ActiveReport_ReportStart() override
    {
        const PrintFormRecord* f = Layout();
        const auto [left, top] = LayoutOffsets();
        def.databaseName = WorkFilePath;
        def.recordSource = n("select * from w明細");
        def.orientation = 1;
        def.imageTop = top;
        if (paper_ == Typed::A5) {
            def.paperSize = 256;
            def.paperWidth = 11905.5;
            def.paperHeight = 8418.9;
        } else {
            def.paperSize = 9;
        }
        def.leftMargin = left + 800;
        def.topMargin = top + 700;
        def.rightMargin = 200;
        def.bottomMargin = 500;
        // Type C with 50 lines gives rest = 33, which is more than 17, so TotalPages = 1 + 33/24 +
        // 1 = 3.
        RowsFirstPage = paper_ == Typed::A5 ? 8 : paper_ == Typed::B ? 34 : 17;
        RowsNextPage = paper_ == Typed::A5 ? 19 : paper_ == Typed::B ? 47 : 24;
        RowsThisPage = RowsFirstPage;
        // SetTotalPages compares against RowsThisPage, so the assignment above must come first.
        SetTotalPages(Prn明細行数);
        Detail().height = paper_ == Typed::C ? 600 : 300;
        // A5: the designed band, which holds the heading boxes (they end at 3254).
        PageHeader().height = paper_ == Typed::A5 ? 3255 : 3825;
        RowsPrinted = 0;
        // Starts at 0 because PageHeader_Format increments the page number before choosing a form,
        // which makes the first page 1.
        PageNo = 0;
        ReportControl& frame = c("Shape4");
        frame.left = 7299;
        frame.width = 3101;  // ends on the grid's right rule
        frame.top = 0;
        frame.height = paper_ == Typed::A5 ? 1100 : 1130;
        ReportControl& block = c("Shape3");
        block.left = 7441;
        block.top = 580;
        block.height = 630;
        // Only Type B colours its rules and headings here. The other papers do this in
        // SetHeaderForm1.
        if (paper_ == Typed::B) {
            // The stored colour is read as a packed integer in the same byte order that Rgb
            // builds.
            RuleColor = f ? quint32(f->value(n("白紙罫線色")).toLongLong()) : Rgb(52, 80, 71);
            TitleTextColor = f ? quint32(f->value(n("タイトル文字色")).toLongLong()) : Rgb(255, 255, 255);
            for (const char* label : {"lblタイトル", "Lbl商品名", "Lbl単価", "Lbl単位", "Lbl金額", "Lbl数量", "Lbl件名",
                                      "Lbl税抜計", "Lbl税", "Lbl合計", "Lbl日付", "Lbl番号"})
                Paint(label);
            for (const char* line : {"Shape3", "Line1", "Line19", "Line40", "Line2", "Line13", "Line21", "Line3", "Line14",
                                     "Line15", "Line16", "Line17", "Shape4", "Line42", "Line43"})
                c(line).lineColor = RuleColor;
        }
    }

    // A heading label becomes a box in the rule colour with the title colour's text.
    void Paint(const char* label)
    {
        ReportControl& l = c(label);
        l.boxed = true;
        l.backColor = RuleColor;
        l.foreColor = TitleTextColor;
    }

    // Page 1 gets the full header and every later page gets the short one.
    void PageHeader_Format() override
    {
        ++PageNo;
        if (PageNo == 1)
            SetHeaderForm1();
        else
            SetHeaderForm2();
    }

    // Restores the first-page row count, which Detail_Format checks to decide when to break the
    // page. It then fills the header from the print values.
    void SetHeaderForm1()
    {
        RowsThisPage = RowsFirstPage;
        if (paper_ == Typed::B) {
            PageHeader().height = 3825;
            PageFooter().height = 1350;
            for (const char* name : {"LblPage", "cp", slash(), "tcp"})
                c(name).top = 580;
            c("LblPage").left = 5740;
            c("cp").left = 6307;
            c(slash()).left = 6620;
            c("tcp").left = 6830;
            c("Shape3").top = 575;
            c("Shape3").left = 7441;
            for (const char* name : {"Lbl商品名", "Lbl単位", "Lbl単価", "Lbl金額"})
                c(name).top = 3450;
            c("Lbl商品名").left = 90;
            c("Lbl単位").left = 6378;
            c("Lbl単価").left = 7200;
            c("Lbl金額").left = 8920;
        }
        c("txtNo").text = PrnNo;
        c("txtCday").text = Prn日付;
        c("txt自社情報").text = g自社情報;
        c("txt自社名").text = g自社名;
        c("txt顧客名").text = Prn顧客名;
        c("txt顧客情報").text = Prn顧客情報;
        c("txt件名").text = Prn件名;
        // A null or invalid amount leaves the field blank. Otherwise the amount is formatted with
        // thousands separators after a backslash.
        c("txt請求金額").text = Prn請求金額.isNull() || !Prn請求金額.isValid()
                                    ? QString()
                                    : QStringLiteral("\\") + FormatReportNumber(Prn請求金額, n("#,###"));
        c("txt敬称").text = Prn敬称;

        const PrintFormRecord* f = Layout();
        ReportControl& title = c("lblタイトル");
        if (f) {
            const QString t = f->text(n("タイトル1"));
            title.text = t.isEmpty() ? n("請求書") : t;
            const QString at = f->text(n("タイトル位置"));
            // 左 puts the title at 140 and 中央 at 3900. Any other value, including an empty one,
            // puts it at 8580.
            title.left = at == n("左") ? 140 : at == n("中央") ? 3900 : 8580;
            ApplyLayoutFonts(*f, true);
        } else {
            title.text = n("請求書");
            title.left = 8570;
            // Without a layout row the header keeps fixed sizes and faces, and the title stays at
            // 8570.
            c("txt顧客名").size = 16;
            c("txt顧客情報").size = 12;
            c("txt自社名").size = 16;
            c("txt自社情報").size = 10;
        }

        // RuleColor and TitleTextColor must be set before Paint runs, because Paint copies them
        // onto each label.
        if (paper_ != Typed::B) {
            if (f) {
                RuleColor = quint32(f->value(n("白紙罫線色")).toLongLong());
                TitleTextColor = quint32(f->value(n("タイトル文字色")).toLongLong());
            } else {
                RuleColor = paper_ == Typed::A5 ? Rgb(85, 151, 118) : Rgb(119, 156, 189);
                TitleTextColor = Rgb(255, 255, 255);
            }
            for (const char* label : {"lblタイトル", "Lbl商品名", "Lbl単価", "Lbl単位", "Lbl金額", "Lbl数量", "Lbl件名",
                                      "Lbl税抜計", "Lbl税", "Lbl合計", "Lbl日付", "Lbl番号"})
                Paint(label);
            for (const char* line : {"Line1", "Line19", "Line21", "Line2", "Line3", "Line13", "Line14", "Line15", "Line16",
                                     "Line17", "Shape3"})
                c(line).lineColor = RuleColor;
        }
        // The page total is written only on page 1. Later pages set only the current page number.
        c("tcp").text = QString::number(TotalPages);
        c("cp").text = QString::number(PageNo);
    }

    // Later pages switch to the next-page row count and get a short header and footer. The page
    // counter moves to the right edge, and the column headings move up to 300.
    void SetHeaderForm2()
    {
        RowsThisPage = RowsNextPage;
        // Type B and C heading boxes are 370 high from 300: the band holds them.
        PageHeader().height = paper_ == Typed::A5 ? 660 : 680;
        PageFooter().height = 500;
        for (const char* name : {"LblPage", "cp", slash(), "tcp"})
            c(name).top = 30;
        c("LblPage").left = 8917;
        c("cp").left = 9483;
        c(slash()).left = 9767;
        c("tcp").left = 9980;
        c("cp").text = QString::number(PageNo);
        for (const char* name : {"Lbl商品名", "Lbl数量", "Lbl単位", "Lbl単価", "Lbl金額"})
            c(name).top = 300;
        c("Lbl商品名").left = 90;
        c("Lbl数量").left = 5240;
        c("Lbl単位").left = 6378;
        c("Lbl単価").left = 7200;
        c("Lbl金額").left = 8920;
        // The company, customer, subject, amount and footer total fields are all hidden.
        // SetFooterTotals still writes the mask into the total fields, but it does not show.
        for (const char* name : {"Line1", "lblタイトル", "Lbl日付", "Lbl番号", "Line21", "txtCday", "txtNo", "Shape3",
                                 "txt自社名", "txt自社情報", "txt顧客情報", "txt顧客名", "txt敬称", "Line19",
                                 paper_ == Typed::A5 ? "lbl請求金額" : "Lbl請求金額", "txt請求金額", "Line40", "Lbl件名",
                                 "txt件名", "txtメモ", "Shape4", "Line42", "Line43", "Lbl税抜計", "Lbl税", "Lbl合計",
                                 "txt税抜計", "txt消費税", "txt合計"})
            c(name).visible = false;
    }

    // Runs for every page, so the memo and the totals, or their mask on later pages, are refreshed
    // on each page.
    void PageFooter_Format() override
    {
        c("txtメモ").text = Prnメモ;
        SetFooterTotals();
    }

private:
    Typed paper_;
};
}  // namespace

std::unique_ptr<Report> CreateBlankReport(const QString& name);

std::unique_ptr<Report> CreateReport(const QString& reportName)
{
    // Both blank-paper invoices are built by CreateBlankReport. Only the three typed names create
    // a TypedReport, each from the definition of the same name.
    if (reportName == QStringLiteral("rpt請求書") || reportName == QStringLiteral("rpt請求書B5"))
        return CreateBlankReport(reportName);
    if (reportName == QStringLiteral("rpt請求書A5"))
        return std::make_unique<TypedReport>(ReportDefinitionNamed(reportName), Typed::A5);
    if (reportName == QStringLiteral("rpt請求書A401B"))
        return std::make_unique<TypedReport>(ReportDefinitionNamed(reportName), Typed::B);
    if (reportName == QStringLiteral("rpt請求書A401C"))
        return std::make_unique<TypedReport>(ReportDefinitionNamed(reportName), Typed::C);
    return nullptr;
}
