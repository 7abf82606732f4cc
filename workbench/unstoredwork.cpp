#include "workbench/unstoredwork.h"

#include "app/messages/msg.h"
#include "app/ui/windows.h"
#include "masters/worktablemodel.h"
#include "workbench/invoicepage.h"

namespace {
// A master window's place in the question, when its list holds unstored rows.
void AddUnstoredList(QStringList* where, const QWidget* window)
{
    if (window && HoldsUnstoredRows(window))
        *where << window->windowTitle() + QStringLiteral("画面");
}
}  // namespace

QStringList UnstoredWork(InvoicePage* page, bool masters)
{
    QStringList where;
    if (page && page->HasUnstoredChanges())
        where << QStringLiteral("請求書画面");
    if (!masters)
        return where;
    for (const char* name : {"Frm顧客情報", "Frm商品情報", "Frmコード"})
        AddUnstoredList(&where, LoadedWindow(QString::fromUtf8(name)));
    return where;
}

bool AskDropUnstored(const QStringList& where, const QString& then)
{
    if (where.isEmpty())
        return true;
    return ShowMsg(QStringLiteral("その他"), QStringLiteral("破棄確認"),
                   where.join(QStringLiteral("、")) + QStringLiteral("に登録されていない変更があります。変更を破棄して") + then);
}

bool MayDropUnstoredWork(InvoicePage* page, bool masters, const QString& then)
{
    return AskDropUnstored(UnstoredWork(page, masters), then);
}

bool MayCloseMasterWindow(QWidget* window)
{
    if (ClosedByProgram(window))
        return true;
    QStringList where;
    AddUnstoredList(&where, window);
    return AskDropUnstored(where, QStringLiteral("閉じます"));
}
