// The way to a printer: whatever paper the printer dialog leaves, each paper
// prints on its own sheet; the document carries the invoice's name; a printer
// that cannot start is reported, not counted as printed.
#include "app/datastore/db.h"
#include "app/startup.h"
#include "printing/printdispatch.h"
#include "printing/printform.h"
#include "printing/printoutput.h"
#include "printing/printvalues.h"
#include "support/testsupport.h"
#include "workbench/workbenchstate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QtTest>

namespace {
constexpr double PointsPerMm = 72 / 25.4;

InvoicePrintSource Source(const QString& no = QStringLiteral("1001"))
{
    InvoicePrintSource s;
    s.date = QDate(2026, 12, 17);
    s.dateText = QStringLiteral("令和08年12月17日");
    s.顧客名 = QStringLiteral("株式会社テスト商事");
    s.顧客情報 = QStringLiteral("東京都千代田区1-1");
    s.件名 = QStringLiteral("十二月分");
    s.敬称 = QStringLiteral("御中");
    s.No = no;
    s.税抜計 = 450;
    s.消費税 = 45;
    s.合計 = 495;
    s.請求金額 = 495;
    return s;
}

struct PdfPage {
    double width = 0, height = 0;  // points
    int rotation = -1;
    int pages = 0;
};

PdfPage PdfInfo(const QString& path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfPage info;
    if (const auto m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(out); m.hasMatch())
        info.width = m.captured(1).toDouble(), info.height = m.captured(2).toDouble();
    if (const auto m = QRegularExpression("Page rot:\\s+(\\d+)").match(out); m.hasMatch())
        info.rotation = m.captured(1).toInt();
    if (const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(out); m.hasMatch())
        info.pages = m.captured(1).toInt();
    return info;
}

// The bottom of a word on the first page, in points from the top.
double WordBottom(const QString& pdf, const QString& word)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    p.waitForFinished(20000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression("yMax=\"([\\d.]+)\">" + QRegularExpression::escape(word) + "<").match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The sheet a paper must print on, in millimetres, as the papers are named.
QSizeF SheetOf(const QString& paper)
{
    if (paper == "A5白紙")
        return {210, 148};  // A5 on its side: the named A5 that 210 x 148.5 mm all but is
    if (paper == "B5白紙")
        return {182, 257};  // JIS B5
    return {210, 297};
}

// Shows the report in the preview window; the window, nullptr when none shows.
QPrintPreviewDialog* ShowPreview(const LaidOutReport& r)
{
    PrintOutputService().show(r);
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible())
            preview = p;
    return preview;
}

// The paper a printer dialog offers, as its properties show it: the paper's
// name and "landscape" or "portrait". The dialog is left open.
QString PaperOffered(QDialog* printDialog)
{
    auto* properties = printDialog->findChild<QPushButton*>("properties");
    if (!properties || !properties->isEnabled())
        return QStringLiteral("no properties");
    QString offered = QStringLiteral("no paper");
    WhenDialogShows([&offered](QDialog* d) {
        auto* size = d->findChild<QComboBox*>("pageSizeCombo");
        auto* landscape = d->findChild<QRadioButton*>("landscape");
        if (size && landscape)
            offered = size->currentText() + (landscape->isChecked() ? " landscape" : " portrait");
        d->reject();
    });
    properties->click();
    return offered;
}

// Answers the program's printer dialog: remembers the file it offers, prints
// to a PDF file.
void PrintToFileWhenAsked(const QString& path, QString* offered)
{
    WhenDialogShows([path, offered](QDialog* d) {
        auto* printers = d->findChild<QComboBox*>("printers");
        auto* file = d->findChild<QLineEdit*>("filename");
        if (!qobject_cast<QPrintDialog*>(d) || !printers || !file)
            return d->reject();
        printers->setCurrentIndex(printers->count() - 1);  // the PDF file entry, never a real printer
        *offered = file->text();
        file->setText(path);
        d->accept();
    });
}
}  // namespace

class PrintOutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();
    void sheetWhateverTheDialogLeft_data();
    void sheetWhateverTheDialogLeft();
    void printerDialog();
    void previewPrintButton();
    void dialogOffersTheReportsPaper_data();
    void dialogOffersTheReportsPaper();
    void documentName_data();
    void documentName();
    void printerThatCannotStart();
    void printedPages_data();
    void printedPages();
    void rangeOrderAndCopies_data();
    void rangeOrderAndCopies();

private:
    std::unique_ptr<TempDataStore> store_;
    ScriptedMessages* msgs_ = nullptr;
    QTemporaryDir dir_;
};

void PrintOutputTest::init()
{
    ResetPrintFormCache();
    store_ = std::make_unique<TempDataStore>();
    QVERIFY(store_->ok());
    msgs_ = ScriptMessages();
    g小数 = QStringLiteral("使用しない");
    g年号 = QStringLiteral("和暦");
    Prn日付印刷 = true;
    QVERIFY(WriteWorkLines(FilledWorkLines(3, 3, 150, 450)));
}

void PrintOutputTest::cleanup()
{
    ResetPrintOutput();
    store_.reset();
}

void PrintOutputTest::sheetWhateverTheDialogLeft_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("dialogPaper");
    QTest::addColumn<int>("dialogOrientation");
    for (const PaperDef& p : Papers()) {
        QTest::addRow("%s after Letter portrait", qPrintable(p.name)) << p.name << int(QPageSize::Letter) << int(QPageLayout::Portrait);
        QTest::addRow("%s after A4 landscape", qPrintable(p.name)) << p.name << int(QPageSize::A4) << int(QPageLayout::Landscape);
    }
}

// The set-up that the printer dialog and the preview's print button share,
// printing to a PDF file: the report's sheet and orientation, the image over
// the whole sheet.
void PrintOutputTest::sheetWhateverTheDialogLeft()
{
    QFETCH(QString, paper);
    QFETCH(int, dialogPaper);
    QFETCH(int, dialogOrientation);
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), Source());
    QVERIFY(!r.pages.isEmpty());
    const QString pdf = dir_.filePath(paper + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(dialogPaper)), QPageLayout::Orientation(dialogOrientation),
                                      QMarginsF(10, 10, 10, 10)));
    QVERIFY(PrintOnPrinter(printer, r));
    QVERIFY(msgs_->shown.isEmpty());

    const PdfPage info = PdfInfo(pdf);
    const QSizeF sheet = SheetOf(paper) * PointsPerMm;
    QVERIFY2(qAbs(info.width - sheet.width()) < 1 && qAbs(info.height - sheet.height()) < 1,
             qPrintable(QString("%1 x %2 pt").arg(info.width).arg(info.height)));
    QCOMPARE(info.rotation, 0);
    QCOMPARE(info.pages, int(r.pages.size()));
    // The totals print where the layout puts them on the sheet, not scaled
    // into a part of another paper.
    const DrawItem* total = r.pages[0].find(QStringLiteral("txt合計"));
    QVERIFY(total);
    const double want = total->rect.bottom() / 20.0;  // twips to points
    const double got = WordBottom(pdf, total->text);
    QVERIFY2(got > 0 && qAbs(got - want) < 12, qPrintable(QString("%1 at %2 pt, laid out at %3 pt").arg(total->text).arg(got).arg(want)));
}

// Print: the printer dialog offers the invoice's file, and the sheet survives it.
void PrintOutputTest::printerDialog()
{
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A5白紙"), Source());
    const QString pdf = dir_.filePath("printed.pdf");
    QString offered;
    PrintToFileWhenAsked(pdf, &offered);
    QVERIFY(PrintOutputService().print(r));
    QVERIFY2(offered.endsWith("/請求書_1001.pdf"), qPrintable(offered));
    const PdfPage info = PdfInfo(pdf);
    QVERIFY2(qAbs(info.width - 210 * PointsPerMm) < 1 && qAbs(info.height - 148 * PointsPerMm) < 1,
             qPrintable(QString("%1 x %2 pt").arg(info.width).arg(info.height)));
}

// The preview is titled after the invoice; its print button takes the same way.
void PrintOutputTest::previewPrintButton()
{
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A5白紙"), Source());
    QPrintPreviewDialog* preview = ShowPreview(r);
    QVERIFY(preview);
    QPointer<QPrintPreviewDialog> alive(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("請求書 1001"));

    auto* bar = preview->findChild<QToolBar*>();
    QVERIFY(bar && !bar->actions().isEmpty());
    const QString pdf = dir_.filePath("from-preview.pdf");
    QString offered;
    PrintToFileWhenAsked(pdf, &offered);
    bar->actions().last()->trigger();  // the print button
    QVERIFY2(offered.endsWith("/請求書_1001.pdf"), qPrintable(offered));
    const PdfPage info = PdfInfo(pdf);
    QVERIFY2(qAbs(info.width - 210 * PointsPerMm) < 1 && qAbs(info.height - 148 * PointsPerMm) < 1,
             qPrintable(QString("%1 x %2 pt").arg(info.width).arg(info.height)));
    QCOMPARE(info.pages, 1);
    if (alive)
        delete alive.data();
}

void PrintOutputTest::dialogOffersTheReportsPaper_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("preview");  // the preview's print button, else 印刷
    QTest::addColumn<QString>("offered");
    // Paper codes 9 and 13 (A4, the 182 x 257 mm B5) upright; the user size
    // 210 x 148.5 mm on its side.
    const QString a4 = QPageSize(QPageSize::A4).name(), b5 = QPageSize(QPageSize::JisB5).name(), a5 = QPageSize(QPageSize::A5).name();
    for (bool preview : {false, true}) {
        const char* way = preview ? "preview" : "print";
        QTest::addRow("A4白紙, %s", way) << "A4白紙" << preview << a4 + " portrait";
        QTest::addRow("A4 Type B, %s", way) << "A4 Type B" << preview << a4 + " portrait";
        QTest::addRow("A4 Type C, %s", way) << "A4 Type C" << preview << a4 + " portrait";
        QTest::addRow("A5白紙, %s", way) << "A5白紙" << preview << a5 + " landscape";
        QTest::addRow("B5白紙, %s", way) << "B5白紙" << preview << b5 + " portrait";
    }
}

// The printer dialog opens on the paper and orientation that will print: its
// printer is set before it shows, and its properties show that paper.
void PrintOutputTest::dialogOffersTheReportsPaper()
{
    QFETCH(QString, paper);
    QFETCH(bool, preview);
    QFETCH(QString, offered);
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), Source());
    QString before, shown;
    WhenDialogShows([&](QDialog* d) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(d)) {
            const QPageLayout l = dialog->printer()->pageLayout();
            before = l.pageSize().name() + (l.orientation() == QPageLayout::Landscape ? " landscape" : " portrait");
            shown = PaperOffered(d);
        }
        d->reject();
    });
    if (preview) {
        QPrintPreviewDialog* window = ShowPreview(r);
        QVERIFY(window);
        QPointer<QPrintPreviewDialog> alive(window);
        window->findChild<QToolBar*>()->actions().last()->trigger();  // the print button
        if (alive)
            delete alive.data();
    } else {
        QVERIFY(!PrintOutputService().print(r));
    }
    QCOMPARE(before, offered);
    QCOMPARE(shown, offered);
}

void PrintOutputTest::documentName_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("numbered") << "A4 Type B" << "1001" << "請求書 1001" << "請求書_1001.pdf";
    QTest::newRow("blank paper, numbered") << "A4白紙" << "1001" << "請求書 1001" << "請求書_1001.pdf";
    QTest::newRow("no number") << "B5白紙" << "" << "請求書" << "請求書.pdf";
    QTest::newRow("blanks only") << "A5白紙" << "  " << "請求書" << "請求書.pdf";
}

// The job carries the invoice's name; nothing is named after another maker's engine.
void PrintOutputTest::documentName()
{
    QFETCH(QString, paper);
    QFETCH(QString, no);
    const LaidOutReport r = PreparePrintRun(*PaperNamed(paper), Source(no));
    QTEST(r.documentName, "name");
    QTEST(ReportFileName(r), "file");
    QPrinter printer(QPrinter::HighResolution);
    SetupPrinter(printer, r);
    QTEST(printer.docName(), "name");
}

// A printer that cannot open its output: false, and the user is told.
void PrintOutputTest::printerThatCannotStart()
{
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A4白紙"), Source());
    const QString pdf = dir_.filePath("no such folder/invoice.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(!PrintOnPrinter(printer, r));
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    QVERIFY2(msgs_->lastText().contains("プリンタを開始できませんでした"), qPrintable(msgs_->lastText()));
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(PrintOutputTest)

void PrintOutputTest::printedPages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all") << 3 << 0 << 0 << false << 1 << true << QList<int>{0, 1, 2};
    QTest::newRow("range") << 5 << 2 << 4 << false << 1 << true << QList<int>{1, 2, 3};
    QTest::newRow("range past the end") << 3 << 2 << 9 << false << 1 << true << QList<int>{1, 2};
    QTest::newRow("last first") << 3 << 0 << 0 << true << 1 << true << QList<int>{2, 1, 0};
    QTest::newRow("collated copies") << 2 << 0 << 0 << false << 2 << true << QList<int>{0, 1, 0, 1};
    QTest::newRow("uncollated copies") << 2 << 0 << 0 << false << 3 << false << QList<int>{0, 0, 0, 1, 1, 1};
    QTest::newRow("range, last first, copies") << 4 << 2 << 3 << true << 2 << true << QList<int>{2, 1, 2, 1};
    QTest::newRow("no copies asked") << 2 << 0 << 0 << false << 0 << true << QList<int>{0, 1};
}

void PrintOutputTest::printedPages()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, lastFirst);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, pages);
    QCOMPARE(PrintedPages(count, from, to, lastFirst, copies, collate), pages);
}

// What the printer dialog chose reaches the output: a three-page invoice.
void PrintOutputTest::rangeOrderAndCopies_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("printed");  // "page / of" of every printed page
    QTest::newRow("all") << 0 << 0 << false << 1 << QStringList{"1/3", "2/3", "3/3"};
    QTest::newRow("page 2 only") << 2 << 2 << false << 1 << QStringList{"2/3"};
    QTest::newRow("2 to 3, last first") << 2 << 3 << true << 1 << QStringList{"3/3", "2/3"};
    QTest::newRow("two copies of page 1") << 1 << 1 << false << 2 << QStringList{"1/3", "1/3"};
}

void PrintOutputTest::rangeOrderAndCopies()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, lastFirst);
    QFETCH(int, copies);
    QFETCH(QStringList, printed);
    QVERIFY(WriteWorkLines(FilledWorkLines(90, 3, 150, 450)));
    const LaidOutReport r = PreparePrintRun(*PaperNamed("A4白紙"), Source());
    QCOMPARE(r.pages.size(), 3);
    const QString pdf = dir_.filePath(QString("range-%1-%2-%3-%4.pdf").arg(from).arg(to).arg(lastFirst).arg(copies));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setCopyCount(copies);
    // A PDF file makes no copies of its own: they are pages of the file.
    QVERIFY(!printer.supportsMultipleCopies());
    QVERIFY(PrintOnPrinter(printer, r));
    QCOMPARE(PdfInfo(pdf).pages, int(printed.size()));
    const QRegularExpression pageBlock(QStringLiteral("Page\\s*:\\s*(\\d+)\\s*/\\s*(\\d+)"));
    for (qsizetype i = 0; i < printed.size(); ++i) {
        QProcess p;
        p.start("pdftotext", {"-layout", "-f", QString::number(i + 1), "-l", QString::number(i + 1), pdf, "-"});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = pageBlock.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        QCOMPARE(m.captured(1) + "/" + m.captured(2), printed[i]);
    }
}
#include "test_printoutput.moc"
