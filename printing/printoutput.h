#pragma once
#include "printing/layoutpages.h"

#include <QPageLayout>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrintDialog;
class QPrinter;

// The pen of rules and frames, in twips: 0.26 mm, one screen pixel. A rule
// reaches half of it beyond its centre line, at its ends too (square caps).
constexpr double RulePen = 15;

// Paints one laid-out page with the painter: twips times scale give the
// device's units.
void PaintPage(QPainter& p, double scale, const LaidOutPage& page);
// Paints the laid-out pages, one device page per report page; the device's
// page size must already be the report's. False when the painter cannot start.
bool PaintReport(QPagedPaintDevice* device, double dpi, const LaidOutReport& report);
// The same for the report's pages in the order given (indexes from 0).
bool PaintReport(QPagedPaintDevice* device, double dpi, const LaidOutReport& report, const QList<int>& pages);
// The pages (indexes from 0) a printer gets, in order: pages from..to
// (counted from 1; 0 and 0 for all) of count, last first when asked, and
// the copies, one whole set after another when collated.
QList<int> PrintedPages(int count, int from, int to, bool lastFirst, int copies, bool collate);
// The report's sheet, no margins: its size as a paper is named (portrait) and
// its orientation, so that A5 on its side reaches a printer as A5 landscape.
QPageLayout ReportPageLayout(const LaidOutReport& report);
// Sets a printer to the report's sheet, full page, and names the job after
// the invoice.
void SetupPrinter(QPrinter& printer, const LaidOutReport& report);
// The printer set-up of every path to a printer (the printer dialog, the
// preview's print button): the report's own sheet whatever paper the dialog
// left, then the pages. False, after telling the user, when the printer
// cannot be started.
bool PrintOnPrinter(QPrinter& printer, const LaidOutReport& report);
// Offers the invoice's file name ("請求書_1001.pdf") as the dialog's output file.
void OfferFileName(QPrintDialog& dialog, const LaidOutReport& report);
// The document's name: "請求書 1001", "請求書" without a number.
QString InvoiceDocumentName(const QString& no);
// Its file name: "請求書_1001.pdf".
QString ReportFileName(const LaidOutReport& report);
// Writes the report as a PDF file; false when the file cannot be written.
bool WritePdf(const LaidOutReport& report, const QString& path);

// Where a print run's pages go. Tests replace it so that no dialog opens.
struct PrintOutput {
    // The preview window: shown modeless, keeps its own copy of the pages.
    std::function<void(const LaidOutReport&)> show;
    // The printer dialog, then the pages; false when cancelled or failed.
    std::function<bool(const LaidOutReport&)> print;
};
PrintOutput& PrintOutputService();
void ResetPrintOutput();
