#pragma once
#include "app/ui/inputs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class MasterGrid;
class WorkTableModel;

// The customer window "Frm顧客情報": the list of w顧客マスタ with its filters,
// the customer detail panel and the customer link import.
class CustomerWindow : public QWidget {
    Q_OBJECT
public:
    explicit CustomerWindow(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* txt顧客名;
    QLabel* Label2;
    QLineEdit* txtかな;
    QLabel* Label3;
    QLabel* Lbl登録数;
    QPushButton* cmdHint;
    MasterGrid* Grid顧客マスタ;
    QFrame* CnKokyakuMsg;
    QLabel* LblKokyakuMsg;
    QFrame* CnButtons;
    QPushButton* cmd閉じる;
    QPushButton* cmd読込;
    QPushButton* cmd登録;
    QPushButton* cmd削除;
    QPushButton* cmdクリア;
    QPushButton* cmd詳細;
    QPushButton* cmd新規;
    QPushButton* cmdリンク参照;
    QPushButton* cmd選択;
    // Detail panel.
    QFrame* Cn顧客詳細;
    QLineEdit* txt顧客名詳細;
    QPlainTextEdit* txt顧客情報詳細;
    QLineEdit* txtふりがな詳細;
    PickCombo* cmb敬称;
    PickCombo* cmb税区分;
    QPushButton* cmd閉じる詳細;
    QPushButton* cmd登録詳細;
    QPushButton* cmdクリア詳細;
    QPushButton* cmd削除詳細;
    QPushButton* cmd郵便;

    WorkTableModel* model() const { return model_; }

    void FormInit();
    void Read顧客マスタ();
    void Entry顧客情報();
    void Delete顧客();
    void Clear顧客情報();
    // The current row's name and block into the invoice page.
    void Select顧客();
    // Detail panel.
    void Open顧客詳細();
    void New顧客詳細();
    void Clear顧客詳細();
    void Delete顧客詳細();
    void Entry顧客詳細();
    void Close顧客詳細();
    void Search郵便();
    // Link import.
    void Read顧客リンク();

private:
    void createControls();
    bool gridKey(QKeyEvent* e);
    void runCommand(const std::function<void()>& f);
    WorkTableModel* model_ = nullptr;
};
using Frm顧客情報 = CustomerWindow;
