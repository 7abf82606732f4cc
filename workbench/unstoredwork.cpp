#include "workbench/unstoredwork.h"

#include "app/messages/msg.h"
#include "app/ui/windows.h"
#include "masters/worktablemodel.h"
#include "workbench/invoicepage.h"

QStringList UnstoredWork(InvoicePage* page, bool masters)
{
    QStringList where;
    if (page && page->HasUnstoredChanges())
        where << QStringLiteral("請求書画面");
    if (!masters)
        return where;
    for (const char* name : {"Frm顧客情報", "Frm商品情報", "Frmコード"}) {
        const QWidget* w = LoadedWindow(QString::fromUtf8(name));
        if (w && HoldsUnstoredRows(w))
            where << w->windowTitle() + QStringLiteral("画面");
    }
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
