#include "app/ui/controls.h"
#include "workbench/historypage.h"

HistoryPage::HistoryPage(MainWindow* main, QWidget* parent) : QWidget(parent), main_(main)
{
    createControls();
    setupBehaviour();
}

void HistoryPage::createControls()
{
    imContainer3D4 = MakeControl<QFrame>(this, "imContainer3D4");
    QWidget* p = imContainer3D4;
    Label27 = MakeControl<QLabel>(p, "Label27");
    cmb履歴顧客名 = MakeControl<QComboBox>(p, "cmb履歴顧客名");
    cmb履歴顧客名->setEditable(true);
    // The filter is the whole name as typed; its list holds customers only.
    KeepTypedText(cmb履歴顧客名);
    Label29 = MakeControl<QLabel>(p, "Label29");
    txt開始 = MakeControl<DateBox>(p, "txt開始");
    Lblから = MakeControl<QLabel>(p, "Lblから");
    txt終了 = MakeControl<DateBox>(p, "txt終了");
    Label15 = MakeControl<QLabel>(p, "Label15");
    num登録件数 = MakeControl<NumberBox>(p, "num登録件数");
    // The count is the list's, never typed.
    ShowComputed(num登録件数);
    Grid履歴リスト = MakeControl<QTableView>(p, "Grid履歴リスト");
    // Tab hands the focus on rather than walking the cells.
    Grid履歴リスト->setTabKeyNavigation(false);
    CnRirekiMsg = MakeControl<QFrame>(p, "CnRirekiMsg");
    lblRirekiMsg = MakeControl<QLabel>(CnRirekiMsg, "lblRirekiMsg");
    CnRirekiMsg->hide();
    imContainer3D6 = MakeControl<QFrame>(p, "imContainer3D6");
    cmd読込 = MakeControl<QPushButton>(imContainer3D6, "cmd読込");
    cmd履歴削除 = MakeControl<QPushButton>(imContainer3D6, "cmd履歴削除");
    cmd履歴クリア = MakeControl<QPushButton>(imContainer3D6, "cmd履歴クリア");
    cmd請求書 = MakeControl<QPushButton>(imContainer3D6, "cmd請求書");
    cmdHint2 = MakeControl<QPushButton>(p, "cmdHint2");
}
