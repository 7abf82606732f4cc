#pragma once
#include "printing/layoutpages.h"

#include <QPageSize>
#include <functional>

class QPagedPaintDevice;
class QPrinter;

// Paints the laid-out pages, one device page per report page; the device's
// page size must already be the report's.
void PaintReport(QPagedPaintDevice* device, double dpi, const LaidOutReport& report);
// The device page size of the report's paper.
QPageSize ReportPageSize(const LaidOutReport& report);
// Sets a printer to the report's paper, full page, no margins of its own.
void SetupPrinter(QPrinter& printer, const LaidOutReport& report);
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
