/*
 * Lays out an invoice report from the rows of w明細. Run copies paper and margins from the
 * definition and opens a page, which raises the header event and places the header controls. It
 * then loops once per row, and keeps looping past the last row. Each pass binds the row into the
 * detail controls and raises Detail_Format, which may cancel or move the row to a new page. It
 * then raises Detail_BeforePrint and emits the detail band at the cursor. Closing a page raises
 * the footer event, places the footer at the page bottom, fits the texts and records cut fields.
 */
#include "printing/reportengine.h"

#include "app/datastore/db.h"
#include "printing/pagefit.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

// Values go in by column name in 行番号 order. A query that never becomes active yields no rows.
QVector<ReportRow> ReadInvoiceLines()
{
    QVector<ReportRow> rows;
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select 品名, 数量, 単位, 単価, 金額, 小計 from w明細 order by 行番号"));
    while (q.isActive() && q.next()) {
        ReportRow r;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i), q.value(i));
        rows << r;
    }
    return rows;
}

namespace {
// Inserts a comma every three digits from the right. For 1234567, i runs 4 then 1, giving
// "1,234,567"; -1234 gives "-1,234".
QString Grouped(qint64 whole)
{
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return (whole < 0 ? QStringLiteral("-") : QString()) + digits;
}
}  // namespace

// Null or invalid gives "" and non-numbers print as their own text. Decimal patterns round to the
// last shown place before splitting: 1234.567 with "#,##0.00" gives scaled 123457, whole 1234 and
// frac 57, so "1,234.57". Every other pattern rounds to whole numbers, and "#,###" prints nothing
// for 0.
QString FormatReportNumber(const QVariant& value, const QString& pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    if (pattern == QStringLiteral("#,##0.00") || pattern == QStringLiteral("#,##0.0")) {
        const int decimals = pattern == QStringLiteral("#,##0.00") ? 2 : 1;
        const qint64 unit = decimals == 2 ? 100 : 10;
        const qint64 scaled = qint64(std::llround(v * unit));
        const qint64 whole = scaled / unit;
        const qint64 frac = std::llabs(scaled % unit);
        QString s = Grouped(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
        // A whole part of 0 loses the sign. -0.25 with "#,##0.0" gives scaled llround(-2.5) = -3,
        // whole 0 and frac 3, which needs this "-" to print "-0.3".
        if (scaled < 0 && whole == 0)
            s.prepend(QLatin1Char('-'));
        return s;
    }
    const qint64 whole = qint64(std::llround(v));
    if (pattern == QStringLiteral("#,###") && whole == 0)
        return QString();
    return Grouped(whole);
}

Report::Report(ReportDefinition definition) : def(std::move(definition)) {}
Report::~Report() = default;

// The dummy is reset on each miss, so writes made through an earlier missing name never show. The
// same object serves every missing lookup.
ReportControl& Report::ctl(const QString& name)
{
    if (ReportControl* c = def.find(name))
        return *c;
    dummy_ = ReportControl{};
    return dummy_;
}

// Only detail controls with a dataField are bound; a column missing from the row gives an invalid
// value and "". 小計 goes through BoolFromDb before its text is set. Without a format, a null value
// prints "" and any other value prints via toString.
void Report::bindRow(const ReportRow& row)
{
    for (ReportControl& c : def.detail.controls) {
        if (c.dataField.isEmpty())
            continue;
        c.dataValue = row.value(c.dataField);
        if (c.dataField == QStringLiteral("小計"))
            c.dataValue = BoolFromDb(c.dataValue);
        c.text = c.format.isEmpty() ? (c.dataValue.isNull() ? QString() : c.dataValue.toString())
                                    : FormatReportNumber(c.dataValue, c.format);
    }
}

// Every item gets page coordinates: x plus leftMargin, y plus the band's top. Hidden controls and
// Data controls are skipped.
void Report::emitSection(ReportSection& s, double top)
{
    const double left = def.leftMargin;
    for (const ReportControl& c : s.controls) {
        if (!c.visible || c.kind == ControlKind::Data)
            continue;
        DrawItem i;
        i.name = c.name;
        i.section = s.name;
        switch (c.kind) {
        case ControlKind::Line:
            i.kind = DrawItem::Line;
            // For a line, width and height hold X2 and Y2, so both ends are offset like points,
            // not taken as a size.
            i.line = QLineF(left + c.left, top + c.top, left + c.width, top + c.height);
            i.color = c.lineColor;
            i.lineStyle = c.lineStyle;
            break;
        case ControlKind::Shape:
            i.kind = DrawItem::Rect;
            i.rect = QRectF(left + c.left, top + c.top, c.width, c.height);
            i.color = c.lineColor;
            break;
        default:
            // An empty text without a box draws nothing unless keepEmptyTexts asks for every
            // text's place.
            if (c.text.isEmpty() && !c.boxed && !keepEmptyTexts)
                continue;
            i.kind = DrawItem::Text;
            i.rect = QRectF(left + c.left, top + c.top, c.width, c.height);
            i.text = c.text;
            i.face = c.face;
            i.size = c.size;
            i.bold = c.bold;
            i.hAlign = c.hAlign;
            i.vAlign = c.vAlign;
            i.wrap = c.multiLine;
            i.block = c.multiLine;
            i.figure = c.figure;
            i.sizeGroup = c.sizeGroup;
            i.color = c.foreColor;
            i.filled = c.boxed;
            i.fill = c.backColor;
            // Cells are used only when there is one more stop than texts. Each cell becomes its
            // own centred item spanning two stops, and the control's own text is not emitted. E.g.
            // the A4 stops 5670 and 6840 give a first cell 1170 wide at leftMargin + 5670.
            if (!c.cellTexts.isEmpty() && c.cellStops.size() == c.cellTexts.size() + 1) {
                for (int k = 0; k < c.cellTexts.size(); ++k) {
                    DrawItem cell = i;
                    cell.rect = QRectF(left + c.cellStops[k], top + c.top, c.cellStops[k + 1] - c.cellStops[k], c.height);
                    cell.hAlign = HAlign::Center;
                    cell.text = c.cellTexts[k];
                    page_.items << cell;
                }
                continue;
            }
            break;
        }
        page_.items << i;
    }
}

// The header event runs before the header is emitted, so its changes show on this page. The cursor
// starts below the header band at the height the event leaves it.
void Report::openPage()
{
    page_ = LaidOutPage{};
    pageOpen_ = true;
    PageHeader_Format();
    emitSection(def.pageHeader, def.topMargin);
    cursor_ = def.topMargin + def.pageHeader.height;
}

void Report::closePage()
{
    PageFooter_Format();
    // The footer ends bottomMargin above the paper's bottom edge, moved down by imageTop. E.g.
    // with a 2000 footer and a 300 margin, it starts 2300 above the bottom plus imageTop.
    emitSection(def.pageFooter, out_.paper.height() - def.bottomMargin - def.pageFooter.height + def.imageTop);
    // Texts are set once the page holds every rule they keep clear of.
    FitPageTexts(page_);
    // Each cut field name is recorded once for the whole report.
    for (const DrawItem& i : page_.items)
        if (i.cut && !out_.cutFields.contains(i.name))
            out_.cutFields << i.name;
    out_.pages << page_;
    pageOpen_ = false;
}

// Scans from the last row backwards. A row counts when 品名 is not null or 金額 is non-zero, so with
// data up to row index 6 of 10 rows the result is 7.
int Report::RowsWithData() const
{
    for (int i = rows_.size() - 1; i >= 0; --i) {
        const QVariant name = rows_[i].value(QStringLiteral("品名")), amount = rows_[i].value(QStringLiteral("金額"));
        if (!name.isNull() || (!amount.isNull() && amount.toDouble() != 0))
            return i + 1;
    }
    return 0;
}

// Output and rows are reset at each run; the module state is left to ActiveReport_ReportStart.
// Pages reach the output only through closePage, which only a break calls. A plan must therefore
// break after its last filled page before it cancels.
LaidOutReport Report::Run(const QVector<ReportRow>& rows)
{
    out_ = LaidOutReport{};
    rows_ = rows;
    ActiveReport_ReportStart();
    out_.name = def.name;
    out_.documentName = def.documentName;
    out_.paperSize = def.paperSize;
    out_.orientation = def.orientation;
    out_.paper = PaperTwips(def.paperSize, def.paperWidth, def.paperHeight);
    out_.leftMargin = def.leftMargin;
    out_.topMargin = def.topMargin;
    out_.rightMargin = def.rightMargin;
    out_.bottomMargin = def.bottomMargin;

    openPage();
    int next = 0;
    // Every planned page holds at most 99 rows; the limit only guards against
    // a plan that never cancels.
    for (int guard = 0; guard < 100000; ++guard) {
        // After the last row no row is bound, so detail controls keep the last row's values on
        // every further pass.
        eof_ = next >= rows.size();
        if (!eof_)
            bindRow(rows[next]);
        // Both are cleared before each Detail_Format, so a break or layout action applies to one
        // row only.
        breakBefore_ = false;
        LayoutAction = 0;
        Detail_Format();
        if (cancelled_)
            break;  // the open page is not part of the report
        if (breakBefore_) {
            closePage();
            openPage();
        }
        Detail_BeforePrint();  // placed: styles the row before it is drawn
        emitSection(def.detail, cursor_);
        cursor_ += def.detail.height;
        if (!eof_)
            ++next;
    }
    pageOpen_ = false;
    return out_;
}
