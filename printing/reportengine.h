#pragma once
#include "printing/layoutpages.h"
#include "printing/reportdef.h"

#include <QVariant>
#include <QVector>
#include <memory>

// One row of the report's row source (w明細), by column name.
using ReportRow = QVariantMap;
// The rows of w明細 in line order (行番号); empty when the table cannot be read.
QVector<ReportRow> ReadInvoiceLines();

// A running report: its own copy of a definition, the module state that its
// event procedures share, and the engine that lays the pages out. The run is
// driven by row count: a row that Detail_Format marks as opening a page goes
// to a new page, and Cancel ends the layout; the room left on a page never
// decides anything.
class Report {
public:
    explicit Report(ReportDefinition definition);
    virtual ~Report();

    // Raises the events and lays out every page from the rows given.
    LaidOutReport Run(const QVector<ReportRow>& rows);

    ReportDefinition def;
    // Lays out empty labels and fields too (to measure where a paper prints).
    bool keepEmptyTexts = false;
    // A control by name; a detached dummy when the report has none, so that a
    // step on a missing control changes nothing.
    ReportControl& ctl(const QString& name);
    ReportSection& PageHeader() { return def.pageHeader; }
    ReportSection& Detail() { return def.detail; }
    ReportSection& PageFooter() { return def.pageFooter; }

    // Module state.
    qint16 RowsFirstPage = 0;
    qint16 RowsNextPage = 0;
    qint16 RowsThisPage = 0;
    qint16 RowsPrinted = 0;
    qint16 TotalPages = 0;
    qint16 PageNo = 0;
    quint32 RuleColor = 0;
    quint32 TitleTextColor = 0;

protected:
    virtual void ActiveReport_ReportStart() = 0;
    virtual void PageHeader_Format() = 0;
    virtual void Detail_Format() = 0;
    virtual void Detail_BeforePrint() = 0;
    virtual void PageFooter_Format() = 0;

    // For Detail_Format.
    bool AtEof() const { return eof_; }
    void Cancel() { cancelled_ = true; }
    // The row being formatted opens the next page (its page is full by count).
    void BreakBefore() { breakBefore_ = true; }
    int LayoutAction = 0;
    // Rows up to the last one that holds a product name or a non-zero amount.
    int RowsWithData() const;

private:
    QVector<ReportRow> rows_;
    void openPage();
    void closePage();
    void emitSection(ReportSection& s, double top);
    void bindRow(const ReportRow& row);

    LaidOutReport out_;
    LaidOutPage page_;
    bool pageOpen_ = false;
    double cursor_ = 0;
    bool eof_ = false;
    bool cancelled_ = false;
    bool breakBefore_ = false;
    ReportControl dummy_;
};

// Number patterns of the reports: "#,###" (no digit for 0), "#,##0",
// "#,##0.0", "#,##0.00". Null gives "".
QString FormatReportNumber(const QVariant& value, const QString& pattern);
