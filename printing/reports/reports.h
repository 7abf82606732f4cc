#pragma once
#include "printing/reportengine.h"

#include <memory>
#include <utility>

// A new report object of a definition, by report name (rpt請求書 ...) —
// nullptr for an unknown name.
std::unique_ptr<Report> CreateReport(const QString& reportName);

// The detail procedures shared by the five reports; the papers differ in the
// names and limits given here.
struct DetailStyle {
    QString nameField;   // txt品名 / txt商品名
    QString flagField;   // txt小計FL / txt小計Fl
    int nameThreshold;   // bytes (CP932) above which the name is set small
    double smallSize;
    bool cutUnit;        // unit cut to three characters
};

class InvoiceReport : public Report {
public:
    InvoiceReport(ReportDefinition d, DetailStyle style);
    // Runs on this layout instead of the cache's record for PrintFormSlot
    // (nullptr: as without a layout row).
    void UseLayout(const struct PrintFormRecord* f)
    {
        layoutSet_ = true;
        layout_ = f;
    }

protected:
    void Detail_Format() override;
    void Detail_BeforePrint() override;
    void ClearDetailFields();
    // The footer's totals: figures on the first page, a mask on the others.
    void SetFooterTotals();
    // Header sizes from the layout (a size of 0 or less keeps the designed one),
    // the company name's face, and with allFaces the other three faces.
    void ApplyLayoutFonts(const struct PrintFormRecord& f, bool allFaces);
    // Layout of the paper being printed, nullptr without a layout row.
    const struct PrintFormRecord* Layout() const;
    void SetTotalPages(qint16 n);
    // The layout's left and top offsets in twips (0 without a layout row).
    // A stored offset that would move printed content off the paper is held
    // at the nearest one that keeps it on.
    std::pair<double, double> LayoutOffsets() const;
    DetailStyle style_;

private:
    bool layoutSet_ = false;
    const struct PrintFormRecord* layout_ = nullptr;
};
