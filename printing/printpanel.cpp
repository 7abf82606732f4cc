/*
 * Wires the invoice page's print panel to the print-data procedures. Opening the panel commits the
 * page's pending entries, then shows the panel with the date option checked and the paper text
 * reset to g印刷用紙. Running it commits the entries again and copies the date option into Prn日付印刷. It
 * then looks the paper up by the panel's text and hands it to SetPrnData, with the header data
 * ReadPrintSource takes from the invoice and settings pages. Last, it hides the panel and returns
 * focus to the detail grid. The five SetPrnData procedures skip the panel and run one named paper
 * directly.
 */
#include "printing/printpanel.h"

#include "app/ui/eradate.h"
#include "printing/printdispatch.h"
#include "printing/printvalues.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/workbenchstate.h"

#include <cmath>

namespace {
// An empty or null box gives an invalid QVariant, which the reports print as ""; any other value
// is rounded to whole yen, e.g. 1234.5 gives 1235, since llround rounds halves away from zero.
QVariant Amount(const NumberBox* box)
{
    if (box->text().isEmpty() || box->isNull())
        return QVariant();
    return QVariant(qint64(std::llround(box->value().toDouble())));
}

// A name with no PaperDef runs nothing and shows no message.
void RunPaper(InvoicePage* page, const QString& name, bool preview)
{
    if (const PaperDef* paper = PaperNamed(name))
        SetPrnData(*paper, ReadPrintSource(page), preview);
}

void ClosePanel(InvoicePage* page)
{
    page->Cn印刷選択->hide();
    page->Grid明細->setFocus();
}
}  // namespace

// The date text keeps the date box's own display format. The company name and information come
// from the settings page only when the page has a main window with settings; otherwise both stay
// empty.
InvoicePrintSource ReadPrintSource(InvoicePage* page)
{
    InvoicePrintSource s;
    s.date = page->dt日付->date();
    s.dateText = FormatDate(s.date, page->dt日付->format());
    s.顧客情報 = page->txt顧客情報->toPlainText();
    s.顧客名 = page->cmb顧客名->currentText();
    if (MainWindow* main = page->mainWindow(); main && main->settings) {
        s.自社名 = main->settings->txt自社名->text();
        s.自社情報 = main->settings->txt自社情報->toPlainText();
    }
    s.件名 = page->txt件名->text();
    s.メモ = page->txtメモ->text();
    s.敬称 = page->cmb敬称->currentText();
    s.No = page->txtNo->text();
    s.税抜計 = Amount(page->num税抜計);
    s.消費税 = Amount(page->num消費税);
    s.合計 = Amount(page->num合計);
    s.請求金額 = Amount(page->num請求金額);
    return s;
}

// A refused entry keeps the panel closed. Each opening checks the date option again and resets the
// paper text, so choices from an earlier run do not carry over.
void OpenPrintPanel(InvoicePage* page)
{
    if (!page->TakeEntries())
        return;
    page->Cn印刷選択->show();
    page->Cn印刷選択->raise();
    page->chk日付印刷->setChecked(true);
    page->cmb用紙選択->setText(g印刷用紙);
}

void RunPrintPanel(InvoicePage* page, bool preview)
{
    // What prints is what the page shows; a refused entry goes back to its box.
    if (!page->TakeEntries()) {
        page->Cn印刷選択->hide();
        return;
    }
    // Set before RunPaper, because the reports read Prn日付印刷 while the run lays the pages out.
    Prn日付印刷 = page->chk日付印刷->isChecked();
    RunPaper(page, page->cmb用紙選択->text(), preview);
    ClosePanel(page);
}

void CancelPrintPanel(InvoicePage* page) { ClosePanel(page); }

// These bypass the panel and TakeEntries and print the named paper with whatever the page's boxes
// hold.
void SetPrnData請求書A4(InvoicePage* page, bool preview) { RunPaper(page, QStringLiteral("A4白紙"), preview); }
void SetPrnDataA4B(InvoicePage* page, bool preview) { RunPaper(page, QStringLiteral("A4 Type B"), preview); }
void SetPrnDataA4C(InvoicePage* page, bool preview) { RunPaper(page, QStringLiteral("A4 Type C"), preview); }
void SetPrnDataA5(InvoicePage* page, bool preview) { RunPaper(page, QStringLiteral("A5白紙"), preview); }
void SetPrnData請求書B5(InvoicePage* page, bool preview) { RunPaper(page, QStringLiteral("B5白紙"), preview); }

void InstallPrintPanel(InvoicePage* page)
{
    // Each lambda holds the raw page pointer; page is also the connection's context object, so Qt
    // drops the connections when the page is destroyed.
    QObject::connect(page->cmd印刷, &QPushButton::clicked, page, [page] { OpenPrintPanel(page); });
    QObject::connect(page->cmdプレビュー, &QPushButton::clicked, page, [page] { RunPrintPanel(page, true); });
    QObject::connect(page->cmd印刷実行, &QPushButton::clicked, page, [page] { RunPrintPanel(page, false); });
    QObject::connect(page->cmd印刷選択キャンセル, &QPushButton::clicked, page, [page] { CancelPrintPanel(page); });
}
