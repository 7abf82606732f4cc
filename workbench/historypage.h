#pragma once
#include "app/ui/inputs.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

class MainWindow;

// Tab 1 of the main window: the list of stored invoices.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPage(MainWindow* main, QWidget* parent = nullptr);
    MainWindow* mainWindow() const { return main_; }

    QFrame* imContainer3D4;
    QLabel* Label27;
    QComboBox* cmb履歴顧客名;
    QLabel* Label29;
    DateBox* txt開始;
    QLabel* Lblから;
    DateBox* txt終了;
    QLabel* Label15;
    NumberBox* num登録件数;
    QTableView* Grid履歴リスト;
    QFrame* CnRirekiMsg;
    QLabel* lblRirekiMsg;
    QFrame* imContainer3D6;
    QPushButton* cmd読込;
    QPushButton* cmd履歴削除;
    QPushButton* cmd履歴クリア;
    QPushButton* cmd請求書;
    QPushButton* cmdHint2;

    // --- history behaviour ---
    // Grid履歴リスト columns and the date formats of the list by the settings (part of FormInit).
    void FormInit履歴();
    // The command of cmd履歴クリア: empty filter, date range and list.
    void Clear履歴();

private:
    void createControls();
    MainWindow* main_;
};
