#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// Print values: what the print dispatch copies from the invoice page before a
// run, and the only way the reports learn the invoice's header data. Written
// only by the dispatch; the reports only read them.
extern QString Prn日付;        // the date as the date box shows it, "" without a date
extern QDate Prn日付値;        // the same date as a date (invalid without one), for the reports' own patterns
extern QString Prn顧客名;
extern QString Prn顧客情報;
extern QString Prn自社名;
extern QString Prn自社情報;
extern QString Prn件名;
extern QString Prnメモ;
extern QString Prn敬称;
extern QString PrnNo;
extern QVariant Prn税抜計;     // whole yen, or Null when the box was empty
extern QVariant Prn消費税;
extern QVariant Prn合計;
extern QVariant Prn請求金額;
extern bool Prn日付印刷;
extern qint16 Prn明細行数;
// Slot of PrintFormCache of the paper being printed; -1 without a layout row.
extern int PrintFormSlot;
