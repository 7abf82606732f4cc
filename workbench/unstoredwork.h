#pragma once
#include <QString>
#include <QStringList>

class InvoicePage;

// Where typed work waits that is not stored: "請求書画面" when the invoice
// page holds changes, and with masters every open master window whose list
// holds edits or new rows not yet written by 登録 (its caption + "画面").
QStringList UnstoredWork(InvoicePage* page, bool masters);

// The question before a command that would drop that work: true when there
// is none or the user answers Yes (the default is No). then: what the
// command goes on to do, "終了します".
bool AskDropUnstored(const QStringList& where, const QString& then);

// Both in one: the check, then the question when there is work to drop.
bool MayDropUnstoredWork(InvoicePage* page, bool masters, const QString& then);
