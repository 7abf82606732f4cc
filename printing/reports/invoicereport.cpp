#include "printing/offsetlimits.h"
#include "printing/printform.h"
#include "printing/printvalues.h"
#include "printing/reports/reports.h"
#include "workbench/lines.h"
#include "workbench/workbenchstate.h"
#include "app/datastore/db.h"
#include "app/helpers.h"

#include <algorithm>

InvoiceReport::InvoiceReport(ReportDefinition d, DetailStyle style) : Report(std::move(d)), style_(std::move(style)) {}

const PrintFormRecord* InvoiceReport::Layout() const
{
    if (layoutSet_)
        return layout_;
    return PrintFormSlot > -1 ? PrintFormAt(PrintFormSlot) : nullptr;
}

std::pair<double, double> InvoiceReport::LayoutOffsets() const
{
    const PrintFormRecord* f = Layout();
    if (!f)
        return {0, 0};
    double lm = f->number(QStringLiteral("LM")), tm = f->number(QStringLiteral("TM"));
    // Measuring the paper runs it without offsets, so this does not recurse.
    if (lm != 0 || tm != 0) {
        const OffsetRange r = 印刷余白範囲(def.型番, *f);
        lm = std::clamp(lm, r.minLeft, std::max(r.minLeft, r.maxLeft));
        tm = std::clamp(tm, r.minTop, std::max(r.minTop, r.maxTop));
    }
    return {double(ConvTwip(lm, QStringLiteral("T"))), double(ConvTwip(tm, QStringLiteral("T")))};
}

void InvoiceReport::SetTotalPages(qint16 n)
{
    // The line count stops at the first empty line; lines after such a gap
    // would fall off the plan and go unprinted while the totals include them.
    n = qint16(std::max<int>(n, RowsWithData()));
    const qint16 first = RowsFirstPage, next = RowsNextPage;
    // An invoice without lines (one that bills only an amount) still prints
    // its first page with the header, the totals and blank ruled rows.
    if (n <= RowsThisPage) {
        TotalPages = 1;
        return;
    }
    const int rest = n - first;
    if (rest <= first)
        TotalPages = 2;
    else
        TotalPages = qint16(1 + rest / next + (rest % next ? 1 : 0));
}

void InvoiceReport::Detail_Format()
{
    // Decimals by the decimals setting; a value stored with more (under
    // another setting) prints every decimal it holds, as the page shows it.
    for (auto [field, decimals] : {std::pair{QStringLiteral("txt数量"), QuantityDecimals(g小数)},
                                   {QStringLiteral("txt単価"), PriceDecimals(g小数)}}) {
        ReportControl& c = ctl(field);
        if (c.text.isEmpty())
            continue;
        const int shown = ShownDecimals(c.dataValue.toDouble(), decimals);
        c.text = FormatReportNumber(c.dataValue, shown == 2   ? QStringLiteral("#,##0.00")
                                                 : shown == 1 ? QStringLiteral("#,##0.0")
                                                              : QStringLiteral("#,###"));
    }

    // A long product name is set smaller, and cut after its 50th byte.
    ReportControl& name = ctl(style_.nameField);
    name.size = 12;
    if (Cp932ByteCount(name.text) > style_.nameThreshold) {
        name.text = Cp932Cut(name.text, 50);
        name.size = style_.smallSize;
    }

    // Page by count: a full page sends the row to the next one while pages
    // are planned; past the plan the layout ends.
    if (RowsPrinted >= RowsThisPage) {
        if (TotalPages >= PageNo) {
            RowsPrinted = 0;
            BreakBefore();
        } else {
            Cancel();
            return;
        }
    }

    if (AtEof()) {
        ClearDetailFields();
        LayoutAction = 3;
        return;
    }
    if (style_.cutUnit) {
        ReportControl& unit = ctl(QStringLiteral("txt単位"));
        if (!unit.text.isEmpty())
            unit.text = unit.text.left(3);
    }
}

void InvoiceReport::Detail_BeforePrint()
{
    const bool subtotal = ctl(style_.flagField).dataValue.toBool();
    ctl(style_.nameField).bold = subtotal;
    ctl(QStringLiteral("txt金額")).bold = subtotal;
    if (subtotal) {
        for (const char* n : {"txt単価", "txt単位", "txt数量"})
            ctl(QString::fromUtf8(n)).text.clear();
    }
    ++RowsPrinted;
}

void InvoiceReport::ClearDetailFields()
{
    for (ReportControl& c : Detail().controls) {
        if (!c.name.startsWith(QStringLiteral("txt")))
            continue;
        c.dataValue = 0;
        c.text.clear();
    }
}

void InvoiceReport::SetFooterTotals()
{
    const bool first = PageNo == 1;
    const QString mask = QStringLiteral("*********");
    const QString pattern = QStringLiteral("#,###");
    ctl(QStringLiteral("txt税抜計")).text = first ? FormatReportNumber(Prn税抜計, pattern) : mask;
    ctl(QStringLiteral("txt消費税")).text = first ? FormatReportNumber(Prn消費税, pattern) : mask;
    ctl(QStringLiteral("txt合計")).text = first ? FormatReportNumber(Prn合計, pattern) : mask;
}

void InvoiceReport::ApplyLayoutFonts(const PrintFormRecord& f, bool allFaces)
{
    const auto size = [&](const QString& field, const QString& column) {
        const double v = f.number(column);
        if (v > 0)
            ctl(field).size = v;
    };
    size(QStringLiteral("txt顧客情報"), QStringLiteral("顧客情報サイズ"));
    size(QStringLiteral("txt顧客名"), QStringLiteral("顧客名サイズ"));
    size(QStringLiteral("txt自社名"), QStringLiteral("自社名サイズ"));
    size(QStringLiteral("txt自社情報"), QStringLiteral("自社情報サイズ"));
    const auto face = [&](const QString& field, const QString& column) {
        const QString v = f.text(column);
        if (!v.isEmpty())
            ctl(field).face = v;
    };
    face(QStringLiteral("txt自社名"), QStringLiteral("自社名フォント"));
    if (!allFaces)
        return;
    face(QStringLiteral("txt自社情報"), QStringLiteral("自社情報フォント"));
    face(QStringLiteral("txt顧客名"), QStringLiteral("顧客名フォント"));
    face(QStringLiteral("txt顧客情報"), QStringLiteral("顧客情報フォント"));
}
