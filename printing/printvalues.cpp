/*
 * Defines the print values with their starting values: empty strings and variants, false, 0, and
 * slot -1.
 */
#include "printing/printvalues.h"

QString Prn日付;
QDate Prn日付値;
QString Prn顧客名;
QString Prn顧客情報;
QString Prn自社名;
QString Prn自社情報;
QString Prn件名;
QString Prnメモ;
QString Prn敬称;
QString PrnNo;
QVariant Prn税抜計;
QVariant Prn消費税;
QVariant Prn合計;
QVariant Prn請求金額;
bool Prn日付印刷 = false;
qint16 Prn明細行数 = 0;
int PrintFormSlot = -1;
