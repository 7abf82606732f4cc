#include "printing/offsetlimits.h"

#include "printing/printdispatch.h"
#include "printing/printform.h"
#include "printing/printoutput.h"
#include "printing/reports/reports.h"

#include <algorithm>
#include <cmath>

namespace {
QString ReportOf(const QString& 型番)
{
    for (const PaperDef& p : Papers())
        if (p.型番 == 型番)
            return p.report;
    return {};
}

QRectF Extent(const DrawItem& i)
{
    // Rules and frames count their pen, not just their centre lines.
    const double pen = RulePen / 2;
    if (i.kind == DrawItem::Line)
        return QRectF(i.line.p1(), i.line.p2()).normalized().adjusted(-pen, -pen, pen, pen);
    if (i.kind == DrawItem::Rect)
        return i.rect.normalized().adjusted(-pen, -pen, pen, pen);
    // A text moved off a rule prints a little above or below its box.
    return i.rect.normalized().united(i.rect.normalized().translated(0, i.textShift));
}

// The largest whole offset v (tenths of a millimetre) with ConvTwip(v) <= twips.
double MaxUnits(double twips)
{
    double v = std::floor(twips / 5.67) + 1;
    while (ConvTwip(v, QStringLiteral("T")) > twips)
        --v;
    return v;
}

// Office printers leave the outer 4 to 5 mm of a sheet blank: every mark
// keeps this far inside the sheet.
constexpr double EdgeBand = 5 * 1440 / 25.4;
}  // namespace

PrintedExtent 印刷範囲(const QString& 型番, const PrintFormRecord& layout)
{
    PrintedExtent e;
    std::unique_ptr<Report> report = CreateReport(ReportOf(型番));
    auto* invoice = dynamic_cast<InvoiceReport*>(report.get());
    if (!invoice)
        return e;
    PrintFormRecord f = layout;
    f.setValue(QStringLiteral("LM"), 0);
    f.setValue(QStringLiteral("TM"), 0);
    invoice->UseLayout(&f);
    invoice->keepEmptyTexts = true;  // a box prints whatever its text is
    // Lines enough for a first page, full continuation pages and a last page.
    QVector<ReportRow> rows;
    for (int n = 0; n < 99; ++n)
        rows << ReportRow{{QStringLiteral("品名"), QStringLiteral("x")}, {QStringLiteral("金額"), 1}};
    const LaidOutReport out = invoice->Run(rows);
    e.paper = out.paper;
    // Lines have no width or no height, so the extent is gathered by hand.
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    for (const LaidOutPage& page : out.pages) {
        for (const DrawItem& i : page.items) {
            const QRectF x = Extent(i);
            l = any ? std::min(l, x.left()) : x.left();
            t = any ? std::min(t, x.top()) : x.top();
            r = any ? std::max(r, x.right()) : x.right();
            b = any ? std::max(b, x.bottom()) : x.bottom();
            any = true;
        }
    }
    if (any)
        e.content = QRectF(QPointF(l, t), QPointF(r, b));
    return e;
}

OffsetRange 印刷余白範囲(const QString& 型番, const PrintFormRecord& layout)
{
    const PrintedExtent e = 印刷範囲(型番, layout);
    OffsetRange r;
    if (e.paper.isEmpty())
        return r;
    r.minTop = -MaxUnits(e.content.top() - EdgeBand);
    r.maxTop = MaxUnits(e.paper.height() - EdgeBand - e.content.bottom());
    r.minLeft = -MaxUnits(e.content.left() - EdgeBand);
    r.maxLeft = MaxUnits(e.paper.width() - EdgeBand - e.content.right());
    return r;
}
