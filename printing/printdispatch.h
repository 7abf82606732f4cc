#pragma once
#include "printing/layoutpages.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The five papers of the print panel.
struct PaperDef {
    QString name;       // text of cmb用紙選択
    QString procedure;  // the print-data procedure's name
    QString 型番;       // key of the layout row in 印刷フォーム
    QString report;     // report definition
    bool setsNo;        // the typed papers print the invoice number
};
const QList<PaperDef>& Papers();
// The paper of an exact name, nullptr for any other text.
const PaperDef* PaperNamed(const QString& name);

// What the print-data procedures read of the invoice and settings pages.
struct InvoicePrintSource {
    QDate date;         // invalid: no date entered
    QString dateText;   // the date as the date box shows it
    QString 顧客名, 顧客情報, 自社名, 自社情報, 件名, メモ, 敬称, No;
    QVariant 税抜計, 消費税, 合計, 請求金額;  // Null when the box is empty
};

// Number of invoice lines to print: the rows of w明細 in line order before
// the first one with neither a product name nor a non-zero amount.
qint16 GetLineNum請求明細();

// Copies the source into the print values, counts the lines, loads the
// paper's layout and lays the paper's report out. The pages of the run.
LaidOutReport PreparePrintRun(const PaperDef& paper, const InvoicePrintSource& source);
// What the user is told of texts shortened to fit their boxes, naming them
// as the invoice page does ("件名、顧客名"); empty when none was.
QString CutFieldsMessage(const QStringList& controls);
// A whole print-data procedure: PreparePrintRun, then the preview window
// (preview) or the printer dialog and printer. Texts shortened to fit are
// told first.
void SetPrnData(const PaperDef& paper, const InvoicePrintSource& source, bool preview);
