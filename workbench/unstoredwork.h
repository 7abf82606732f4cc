#pragma once
#include <QString>
#include <QStringList>

class InvoicePage;
class QWidget;

// Where typed work waits that is not stored: "請求書画面" when the invoice
// page holds changes, and with everywhere also "設定画面" when the settings
// page shows values not registered, and every open master window whose list
// holds edits or new rows not yet written by 登録, or whose detail panel
// holds typed values (its caption + "画面").
QStringList UnstoredWork(InvoicePage* page, bool everywhere);

// The question before a command that would drop that work: true when there
// is none or the user answers Yes (the default is No). then: what the
// command goes on to do, "終了します".
bool AskDropUnstored(const QStringList& where, const QString& then);

// Both in one: the check, then the question when there is work to drop.
bool MayDropUnstoredWork(InvoicePage* page, bool everywhere, const QString& then);

// What of a master window a command drops: the rows of its list, the values
// typed into its detail panel, or both.
enum class MasterWork { List, Panel, All };
// Before a master window's own command drops that work: the same question
// about the window, ending in then ("読込みます"). True when there is none or
// on Yes.
bool MayDropMasterWork(QWidget* window, MasterWork what, const QString& then);

// Before a master window closes by its own 閉じる or title bar: the same
// question about its list and panel, "閉じます". True when it may close:
// nothing unstored, Yes, or the program unloads it after asking already.
bool MayCloseMasterWindow(QWidget* window);
