#pragma once
#include "app/ui/inputs.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

class MainWindow;
class HistoryListModel;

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
    // Empties the list (the invoice page's full clear runs it too); the
    // criteria and the count stay.
    void Clear履歴();
    // The command of cmd履歴クリア: empty customer filter and date range, then Clear履歴.
    void cmd履歴クリア_Click();
    // Fills the list by the criteria and shows the count (cmd読込).
    void Read請求履歴();
    // Deletes the marked invoices after a confirmation (cmd履歴削除).
    void Delete履歴();
    // Shows the invoice of the grid's current row on the invoice page (cmd請求書).
    void Open請求書();
    HistoryListModel* listModel() const { return model_; }

private:
    void createControls();
    void setupBehaviour();
    HistoryListModel* model_ = nullptr;
    MainWindow* main_;
};
