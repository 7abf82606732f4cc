#include "printing/printoutput.h"

#include "app/ui/geometry.h"
#include "printing/textfit.h"
#include "workbench/mainwindow.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

QPageSize ReportPageSize(const LaidOutReport& r)
{
    switch (r.paperSize) {
    case 9: return QPageSize(QPageSize::A4);
    case 13: return QPageSize(QPageSize::JisB5);  // paper code 13 is the 182 x 257 mm B5
    default: return QPageSize(QSizeF(r.paper.width() / 1440.0 * 25.4, r.paper.height() / 1440.0 * 25.4),
                              QPageSize::Millimeter, QStringLiteral("A5 (210 x 148.5 mm)"), QPageSize::ExactMatch);
    }
}

namespace {

int Flags(const DrawItem& i)
{
    // Blocks of lines wrap. A one-line text was set to fit its box when it was
    // laid out; it is never clipped, so a device's rounding cannot cut a glyph.
    int f = i.wrap ? Qt::TextWordWrap : Qt::TextDontClip;
    f |= i.hAlign == HAlign::Left ? Qt::AlignLeft : i.hAlign == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
    f |= i.vAlign == VAlign::Top ? Qt::AlignTop : i.vAlign == VAlign::Middle ? Qt::AlignVCenter : Qt::AlignBottom;
    return f;
}

void PaintPage(QPainter& p, double scale, const LaidOutPage& page)
{
    const auto R = [scale](const QRectF& r) {
        return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
    };
    const double penWidth = std::max(1.0, scale * 15);  // one screen pixel
    for (const DrawItem& i : page.items) {
        switch (i.kind) {
        case DrawItem::Line: {
            QPen pen(BgrColor(i.color), penWidth);
            pen.setStyle(i.lineStyle == LineStyle::Dot ? Qt::DotLine : i.lineStyle == LineStyle::Dash ? Qt::DashLine : Qt::SolidLine);
            p.setPen(pen);
            p.drawLine(QLineF(i.line.p1() * scale, i.line.p2() * scale));
            break;
        }
        case DrawItem::Rect:
            p.setPen(QPen(BgrColor(i.color), penWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(R(i.rect));
            break;
        case DrawItem::Text: {
            if (i.filled)
                p.fillRect(R(i.rect), BgrColor(i.fill));
            p.setFont(ReportFont(i.face, i.size, i.bold));
            p.setPen(BgrColor(i.color));
            p.drawText(R(i.rect), Flags(i), PrintedText(i.text));
            break;
        }
        }
    }
}
}  // namespace

void PaintReport(QPagedPaintDevice* device, double dpi, const LaidOutReport& report)
{
    QPainter p(device);
    if (!p.isActive())
        return;
    const double scale = dpi / 1440.0;
    for (int n = 0; n < report.pages.size(); ++n) {
        if (n > 0)
            device->newPage();
        PaintPage(p, scale, report.pages[n]);
    }
}

void SetupPrinter(QPrinter& printer, const LaidOutReport& report)
{
    printer.setDocName(report.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(ReportPageSize(report), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

bool WritePdf(const LaidOutReport& report, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setTitle(report.documentName);
    pdf.setPageLayout(QPageLayout(ReportPageSize(report), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (report.pages.isEmpty()) {
        // A report without pages still makes a readable file.
        QPainter p(&pdf);
        return p.isActive() && p.end();
    }
    PaintReport(&pdf, pdf.resolution(), report);
    return true;
}

namespace {
PrintOutput Standard()
{
    PrintOutput o;
    o.show = [](const LaidOutReport& report) {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        SetupPrinter(*printer, report);
        // A window of its own beside the main window, closed with it.
        auto* dialog = new QPrintPreviewDialog(printer, MarvSWindow(), Qt::Window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [report](QPrinter* p) {
            PaintReport(p, p->resolution(), report);
        });
        dialog->setWindowTitle(report.documentName);
        dialog->resize(900, 1000);
        dialog->show();
    };
    o.print = [](const LaidOutReport& report) {
        QPrinter printer(QPrinter::HighResolution);
        SetupPrinter(printer, report);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        PaintReport(&printer, printer.resolution(), report);
        return true;
    };
    return o;
}
}  // namespace

PrintOutput& PrintOutputService()
{
    static PrintOutput o = Standard();
    return o;
}

void ResetPrintOutput() { PrintOutputService() = Standard(); }
