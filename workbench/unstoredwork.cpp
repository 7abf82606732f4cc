/*
 * Finds where typed work waits unstored and asks about all of it in one question. UnstoredWork and
 * AddUnstoredWindow build a list of screen names; AskDropUnstored joins them into the question and
 * returns true at once on an empty list. The other functions combine these for the invoice page,
 * one master window, or a closing window.
 */
#include "workbench/unstoredwork.h"

#include "app/messages/msg.h"
#include "app/ui/windows.h"
#include "masters/masterwindow.h"
#include "masters/worktablemodel.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"

namespace {
// A master window's place in the question, when it holds the unstored work asked about.
void AddUnstoredWindow(QStringList* where, QWidget* window, MasterWork what = MasterWork::All)
{
    if (!window)
        return;
    // qobject_cast gives null for a window that is no MasterWindow, so such a window counts only
    // by its list rows.
    auto* master = qobject_cast<MasterWindow*>(window);
    const bool list = what != MasterWork::Panel && HoldsUnstoredRows(window);
    const bool panel = what != MasterWork::List && master && master->detailHoldsTyped();
    if (list || panel)
        *where << window->windowTitle() + QStringLiteral("画面");
}
}  // namespace

QStringList UnstoredWork(InvoicePage* page, bool everywhere)
{
    QStringList where;
    if (page && page->HasUnstoredChanges())
        where << QStringLiteral("請求書画面");
    if (!everywhere)
        return where;
    // A null page gives no main window, so with everywhere only the master windows are checked.
    if (MainWindow* main = page ? page->mainWindow() : nullptr; main && main->settings && main->settings->HasUnstoredValues())
        where << QStringLiteral("設定画面");
    for (const char* name : {"Frm顧客情報", "Frm商品情報", "Frmコード"})
        AddUnstoredWindow(&where, LoadedWindow(QString::fromUtf8(name)));
    return where;
}

bool AskDropUnstored(const QStringList& where, const QString& then)
{
    if (where.isEmpty())
        return true;
    return ShowMsg(QStringLiteral("その他"), QStringLiteral("破棄確認"),
                   where.join(QStringLiteral("、")) + QStringLiteral("に登録されていない変更があります。変更を破棄して") + then);
}

bool MayDropUnstoredWork(InvoicePage* page, bool everywhere, const QString& then)
{
    return AskDropUnstored(UnstoredWork(page, everywhere), then);
}

bool MayDropMasterWork(QWidget* window, MasterWork what, const QString& then)
{
    QStringList where;
    AddUnstoredWindow(&where, window, what);
    return AskDropUnstored(where, then);
}

bool MayCloseMasterWindow(QWidget* window)
{
    // A window closed by the program skips the question, as the || stops at true.
    return ClosedByProgram(window) || MayDropMasterWork(window, MasterWork::All, QStringLiteral("閉じます"));
}
