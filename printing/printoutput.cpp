#include "printing/printoutput.h"

#include "app/messages/msg.h"
#include "app/ui/geometry.h"
#include "printing/textfit.h"
#include "workbench/mainwindow.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

QPageLayout ReportPageLayout(const LaidOutReport& r)
{
    QPageSize size;
    switch (r.paperSize) {
    case 9: size = QPageSize(QPageSize::A4); break;
    case 13: size = QPageSize(QPageSize::JisB5); break;  // paper code 13 is the 182 x 257 mm B5
    default: {
        // A user size is the named paper it all but is (210 x 148.5 mm is A5,
        // 148 mm deep): printers and the printer dialog offer named papers,
        // and the dialog shows any other size as Letter.
        const double w = r.paper.width() / 1440.0 * 25.4, h = r.paper.height() / 1440.0 * 25.4;
        size = QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    }
    }
    const bool wide = r.paper.width() > r.paper.height();
    return QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString InvoiceDocumentName(const QString& no)
{
    const QString n = no.trimmed();
    return n.isEmpty() ? QStringLiteral("請求書") : QStringLiteral("請求書 ") + n;
}

QString ReportFileName(const LaidOutReport& report)
{
    QString name = report.documentName.trimmed();
    if (name.isEmpty())
        name = InvoiceDocumentName(QString());
    // One word, and nothing a folder name could take.
    name.replace(QRegularExpression(QStringLiteral("[\\s/\\\\:*?\"<>|]+")), QStringLiteral("_"));
    return name + QStringLiteral(".pdf");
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

}  // namespace

void PaintPage(QPainter& p, double scale, const LaidOutPage& page)
{
    const auto R = [scale](const QRectF& r) {
        return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
    };
    const double penWidth = std::max(1.0, scale * RulePen);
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
            const QRectF box = i.rect.translated(0, i.textShift);
            if (i.lines.size() > 1 && i.lines.size() == i.lineTops.size()) {
                // Line by line where they were measured, so that no device's
                // rounding moves a later line nearer a rule.
                const int flags = (Flags(i) & ~(Qt::AlignVertical_Mask | Qt::TextWordWrap)) | Qt::AlignTop | Qt::TextDontClip;
                for (qsizetype k = 0; k < i.lines.size(); ++k)
                    p.drawText(R(QRectF(box.left(), box.top() + i.lineTops[k], box.width(), box.height())), flags,
                               PrintedText(i.lines[k]));
            } else {
                p.drawText(R(box), Flags(i), PrintedText(i.text));
            }
            break;
        }
        }
    }
}

bool PaintReport(QPagedPaintDevice* device, double dpi, const LaidOutReport& report)
{
    return PaintReport(device, dpi, report, PrintedPages(int(report.pages.size()), 0, 0, false, 1, true));
}

bool PaintReport(QPagedPaintDevice* device, double dpi, const LaidOutReport& report, const QList<int>& pages)
{
    QPainter p(device);
    if (!p.isActive())
        return false;
    const double scale = dpi / 1440.0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device->newPage();
        PaintPage(p, scale, report.pages[pages[i]]);
    }
    return p.end();
}

QList<int> PrintedPages(int count, int from, int to, bool lastFirst, int copies, bool collate)
{
    QList<int> set;
    const int first = from > 0 ? std::max(from, 1) : 1;
    const int last = to > 0 ? std::min(to, count) : count;
    for (int n = first; n <= last; ++n)
        set << n - 1;
    if (lastFirst)
        std::reverse(set.begin(), set.end());
    QList<int> pages;
    copies = std::max(copies, 1);
    if (collate) {
        for (int c = 0; c < copies; ++c)
            pages << set;
    } else {
        for (int n : set)
            for (int c = 0; c < copies; ++c)
                pages << n;
    }
    return pages;
}

void SetupPrinter(QPrinter& printer, const LaidOutReport& report)
{
    printer.setDocName(report.documentName);
    printer.setFullPage(true);
    const QPageLayout sheet = ReportPageLayout(report);
    if (printer.setPageLayout(sheet))
        return;
    // A printer that takes no size of its own gets the named paper nearest to it.
    const QPageSize named(sheet.pageSize().size(QPageSize::Millimeter), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(named, sheet.orientation(), sheet.margins()));
}

bool PrintOnPrinter(QPrinter& printer, const LaidOutReport& report)
{
    // The printer dialog leaves its own paper (often Letter portrait); the
    // pages are laid out for the report's sheet.
    SetupPrinter(printer, report);
    // The range, order and copies chosen in the dialog; copies only where the
    // printer does not make them itself.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    const QList<int> pages = PrintedPages(int(report.pages.size()), range ? printer.fromPage() : 0, range ? printer.toPage() : 0,
                                          printer.pageOrder() == QPrinter::LastPageFirst, copies, printer.collateCopies());
    if (PaintReport(&printer, printer.resolution(), report, pages))
        return true;
    ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
            QStringLiteral("プリンタを開始できませんでした。\nプリンタと出力先を確かめてください。"));
    return false;
}

void OfferFileName(QPrintDialog& dialog, const LaidOutReport& report)
{
    // Qt's dialog offers a folder, or on X11 the document name as it stands.
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!box)
        return;
    const QFileInfo now(box->text());
    const QString folder = box->text().isEmpty() ? QDir::homePath() : now.isDir() ? now.absoluteFilePath() : now.absolutePath();
    box->setText(QDir(folder).filePath(ReportFileName(report)));
}

bool WritePdf(const LaidOutReport& report, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setTitle(report.documentName);
    pdf.setPageLayout(ReportPageLayout(report));
    if (report.pages.isEmpty()) {
        // A report without pages still makes a readable file.
        QPainter p(&pdf);
        return p.isActive() && p.end();
    }
    return PaintReport(&pdf, pdf.resolution(), report);
}

namespace {
// Offers the invoice's file name in the printer dialog that the preview's
// print button opens (the preview makes that dialog itself).
class PreviewPrintDialogNamer : public QObject {
public:
    PreviewPrintDialogNamer(QObject* preview, LaidOutReport report) : QObject(preview), report_(std::move(report))
    {
        preview->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            // Not built yet: wait for it to show.
            if (QObject* child = static_cast<QChildEvent*>(e)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
        } else if (e->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(watched))
                OfferFileName(*dialog, report_);
        }
        return false;
    }

private:
    LaidOutReport report_;
};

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
        // The pages on screen, and on the printer the print button chose.
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [report](QPrinter* p) {
            PrintOnPrinter(*p, report);
        });
        new PreviewPrintDialogNamer(dialog, report);
        dialog->setWindowTitle(report.documentName);
        // The whole window on the screen, title bar included.
        QSize size(900, 1000);
        if (const QScreen* screen = MarvSWindow() ? MarvSWindow()->screen() : QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
        dialog->resize(size);
        dialog->show();
    };
    o.print = [](const LaidOutReport& report) {
        QPrinter printer(QPrinter::HighResolution);
        SetupPrinter(printer, report);
        QPrintDialog dialog(&printer);
        dialog.setMinMax(1, std::max(1, int(report.pages.size())));
        OfferFileName(dialog, report);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        return PrintOnPrinter(printer, report);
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
