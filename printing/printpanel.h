#pragma once

class InvoicePage;
struct InvoicePrintSource;

// Connects the invoice page's print button and print panel.
void InstallPrintPanel(InvoicePage* page);

// The panel's handlers (the buttons call them; tests may too).
void OpenPrintPanel(InvoicePage* page);        // cmd印刷
void RunPrintPanel(InvoicePage* page, bool preview);  // cmdプレビュー / cmd印刷実行
void CancelPrintPanel(InvoicePage* page);      // cmd印刷選択キャンセル
// What the print-data procedures read of the invoice and settings pages.
InvoicePrintSource ReadPrintSource(InvoicePage* page);

// The print-data procedures of the five papers.
void SetPrnData請求書A4(InvoicePage* page, bool preview);
void SetPrnDataA4B(InvoicePage* page, bool preview);
void SetPrnDataA4C(InvoicePage* page, bool preview);
void SetPrnDataA5(InvoicePage* page, bool preview);
void SetPrnData請求書B5(InvoicePage* page, bool preview);
