// The blank-paper invoices: rpt請求書 (A4白紙) and rpt請求書B5 (B5白紙).
#include "app/ui/eradate.h"
#include "app/datastore/paths.h"
#include "printing/printform.h"
#include "printing/printvalues.h"
#include "printing/reports/reports.h"
#include "workbench/workbenchstate.h"

namespace {
class BlankReport : public InvoiceReport {
public:
    BlankReport(ReportDefinition d, bool b5)
        : InvoiceReport(std::move(d), {QStringLiteral("txt品名"), QStringLiteral("txt小計FL"), 40, 9, true}), b5_(b5)
    {
    }

protected:
    QString n(const char* name) { return QString::fromUtf8(name); }
    ReportControl& c(const char* name) { return ctl(n(name)); }

    // Margins add the layout's offsets to fixed paper offsets: with offsets 0 and 0, A4 gets left
    // 900 and top 1000, and B5 gets 800 and 900. imageTop takes the same top offset so the footer
    // moves with the image. Run calls this before the first page opens, so every setting here is
    // in place for page 1's header.
    void ActiveReport_ReportStart() override
    {
        const PrintFormRecord* f = Layout();
        const auto [left, top] = LayoutOffsets();
        def.databaseName = WorkFilePath;
        def.recordSource = n("w明細");
        def.orientation = 1;
        def.imageTop = top;
        def.leftMargin = left + (b5_ ? 800 : 900);
        def.topMargin = top + (b5_ ? 900 : 1000);
        def.rightMargin = b5_ ? 100 : 0;
        def.paperSize = b5_ ? 13 : 9;
        def.bottomMargin = 300;
        // A first page holds 30 rows on A4 and 12 on B5; each later page holds 43 or 19.
        RowsFirstPage = b5_ ? 12 : 30;
        RowsNextPage = b5_ ? 19 : 43;
        RowsThisPage = RowsFirstPage;
        SetTotalPages(Prn明細行数);
        Detail().height = b5_ ? 610 : 330;
        PageHeader().height = b5_ ? 3550 : 3540;
        PageFooter().height = 2000;
        // Without a layout row the rules and the three labels below take colour 0.
        RuleColor = f ? quint32(f->value(n("白紙罫線色")).toLongLong()) : 0;
        if (!f && !b5_)
            c("Lblタイトル").left = 8745;
        for (const char* line : {"Line1", "Line19", "Line40", "Line41", "Line36", "Line37", "Line38", "Line39", "Shape2",
                                 "Line25", "Line26", "Line29", "Line30", "Line31", "Line32", "Line33", "Shape3", "Line42",
                                 "Line43", "Line44"})
            c(line).lineColor = RuleColor;
        for (const char* label : {b5_ ? "Lbl商品名" : "Lbl品名", "Lbl数量", "Lblタイトル"})
            c(label).foreColor = RuleColor;
        RowsPrinted = 0;
        PageNo = 0;
        if (b5_) {
            c("Shape3").left = 6024;
            c("Shape3").top = 0;
        } else if (f) {
            const QString at = f->text(n("タイトル位置"));
            c("Lblタイトル").left = at == n("左") ? 280 : at == n("中央") ? 4530 : 8745;
        }
    }

    void PageHeader_Format() override
    {
        // The page is counted here, before the form is chosen, so the first header gets 1.
        ++PageNo;
        if (PageNo == 1)
            SetHeaderForm1();
        else
            SetHeaderForm2();
        if (!b5_) {
            // Reset on every page: 7470 + 3090 = 10560, the detail grid's right rule (Line33).
            c("Shape3").top = 0;
            c("Shape3").left = 7470;
            c("Shape3").width = 3090;  // ends on the grid's right rule
        }
    }

    // Column heading row: the frame, the four rules and the two labels.
    void PlaceHeadings(double frameTop, double ruleTop, double labelTop, double qtyLabelTop)
    {
        // Frame widths end on the grid's right rule: A4 71 + 10489 = 10560, and B5 10 + 9061 =
        // 9071. The four x values equal the detail's column rules, and each rule runs 354 down
        // from ruleTop, the frame's height.
        ReportControl& frame = c("Shape2");
        frame.left = b5_ ? 10 : 71;
        frame.top = frameTop;
        frame.width = b5_ ? 9061 : 10489;  // ends on the grid's right rule
        const double xs[4] = {b5_ ? 4606. : 5670., b5_ ? 5811. : 6840., b5_ ? 6449. : 7470., b5_ ? 7583. : 9030.};
        const char* lines[4] = {"Line36", "Line37", "Line38", "Line39"};
        for (int i = 0; i < 4; ++i) {
            ReportControl& l = c(lines[i]);
            l.x1() = l.x2() = xs[i];
            l.y1() = ruleTop;
            l.y2() = ruleTop + 354;
        }
        ReportControl& product = c(b5_ ? "Lbl商品名" : "Lbl品名");
        product.left = b5_ ? 1346 : 1772;
        product.top = labelTop;
        // Lbl数量's cells are drawn at its absolute cellStops, so only its top moves those words;
        // its left matters only when the stops are unusable.
        ReportControl& qty = c("Lbl数量");
        qty.left = b5_ ? 4680 : 5740;
        qty.top = qtyLabelTop;
    }

    // A size that is no font size is a failing step: the field keeps its size.
    void PlacePageBlock(double top, double page, double no, double slash, double count)
    {
        // The four page-number controls share one top; each gets its own left.
        for (const char* name : {"LblPage", "cp", "LblPageS", "tcp"})
            c(name).top = top;
        c("LblPage").left = page;
        c("cp").left = no;
        c("LblPageS").left = slash;
        c("tcp").left = count;
    }

    void SetHeaderForm1()
    {
        RowsThisPage = RowsFirstPage;
        // Prn日付値 is formatted by the report's own pattern, chosen by g年号. With the option off the
        // text is cleared, and an empty unboxed text is not drawn.
        if (Prn日付印刷)
            c("txtCday").text = FormatDate(Prn日付値, g年号 == n("西暦") ? n("yyyy/mm/dd") : n("ggg ee年mm月dd日"));
        else
            c("txtCday").text.clear();
        if (b5_)
            PlacePageBlock(450, 4677, 5244, 5598, 5811);
        else
            PlacePageBlock(425, 5740, 6307, 6661, 6874);
        PlaceHeadings(3189, 3189, 3260, b5_ ? 3255 : 3260);
        c("txt顧客名").text = Prn顧客名;
        c("txt顧客情報").text = Prn顧客情報;
        c("txt自社名").text = Prn自社名;
        c("txt自社情報").text = Prn自社情報;
        c("txtメモ").text = Prnメモ;
        c("txt件名").text = Prn件名;
        c("txt敬称").text = Prn敬称;
        // The amount is prefixed with a backslash; "#,###" gives "" for 0 or null, so only the
        // backslash prints then.
        c("txt請求金額").text = QStringLiteral("\\") + FormatReportNumber(Prn請求金額, n("#,###"));
        c("cp").text = QString::number(PageNo);
        // tcp is set only on page 1; the report's copy of the control keeps that text for every
        // later page.
        c("tcp").text = QString::number(TotalPages);

        const PrintFormRecord* f = Layout();
        if (b5_) {
            if (f) {
                const QString title = f->text(n("タイトル1"));
                // On B5 an empty タイトル1 in the layout row falls back to 請求書.
                c("Lblタイトル").text = title.isEmpty() ? n("請求書") : title;
                const QString at = f->text(n("タイトル位置"));
                c("Lblタイトル").left = at == n("左") ? 30 : at == n("中央") ? 3800 : 7450;
            } else {
                c("Lblタイトル").left = 6870;
            }
        }
        if (f) {
            ApplyLayoutFonts(*f, b5_);
        } else {
            // Font sizes without a layout row; with one, ApplyLayoutFonts decides.
            c("txt顧客情報").size = b5_ ? 12 : 11;
            c("txt顧客名").size = b5_ ? 16 : 14;
            c("txt自社名").size = b5_ ? 16 : 14;
            c("txt自社情報").size = 11;
        }
    }

    void SetHeaderForm2()
    {
        RowsThisPage = RowsNextPage;
        // The heading row (frame, rules, labels) ends at 655: the band holds it.
        PageHeader().height = 655;
        if (b5_)
            PlacePageBlock(0, 7654, 8220, 8575, 8787);
        else
            PlacePageBlock(0, 9149, 9709, 10063, 10276);
        c("cp").text = QString::number(PageNo);
        // Frame and rules at 300, ending at 654, with labels at 370, all inside the 655 band.
        PlaceHeadings(300, 300, 370, 370);
        // Hidden from page 2 on, and they stay hidden, since the definition copy is the report's
        // own. Page 1's footer is emitted before page 2's header runs, so page 1 keeps its totals
        // and memo.
        for (const char* name : {"Lblタイトル", "txt顧客情報", "txt顧客名", "txt敬称", b5_ ? "lbl請求金額" : "Lbl請求金額",
                                 "txt請求金額", "Lbl件名", "txt件名", "Lbl日付", "txtCday", "txt自社名", "txt自社情報",
                                 "Line1", "Line19", "Line40", "Line41", "txtメモ", "Shape3", "Line42", "Line43", "Line44",
                                 b5_ ? "lbl税抜計" : "Lbl税抜計", b5_ ? "lbl消費税" : "Lbl消費税",
                                 b5_ ? "lbl税込合計" : "Lbl税込合計", "txt税抜計", "txt消費税", "txt合計"})
            c(name).visible = false;
        // Applies to the footers of page 2 onward; page 1's footer closed at 2000.
        PageFooter().height = 600;
    }

    void PageFooter_Format() override
    {
        // Only B5 sets the memo text here, on every footer.
        if (b5_)
            c("txtメモ").text = Prnメモ;
        SetFooterTotals();
    }

private:
    bool b5_;
};
}  // namespace

std::unique_ptr<Report> CreateBlankReport(const QString& name)
{
    // Any name but rpt請求書B5 gets the A4 places; a name with no definition gets an empty
    // definition.
    const bool b5 = name == QStringLiteral("rpt請求書B5");
    return std::make_unique<BlankReport>(ReportDefinitionNamed(name), b5);
}
