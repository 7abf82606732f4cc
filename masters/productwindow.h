#pragma once
#include "app/ui/inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class MasterGrid;
class WorkTableModel;

// The product window "Frm商品情報": the list of w商品マスタ with its filters,
// the product detail panel and the product link import.
class ProductWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProductWindow(QWidget* parent = nullptr);

    QLabel* Label27;
    QLineEdit* txt品名;
    QLabel* Label1;
    QLineEdit* txtかな;
    QLabel* Label2;
    QComboBox* cmb商品区分;
    QLabel* Label11;
    QLabel* Lbl登録数;
    QPushButton* cmdHint;
    MasterGrid* Grid商品マスタ;
    QFrame* CnSyohinMsg;
    QLabel* LblSyohinMsg;
    QFrame* CnButtons;
    QPushButton* cmd閉じる;
    QPushButton* cmd読込;
    QPushButton* cmd登録;
    QPushButton* cmd削除;
    QPushButton* cmdクリア;
    QPushButton* cmd詳細;
    QPushButton* cmd新規;
    QPushButton* cmd商品参照;
    QPushButton* cmd選択;
    // Detail panel.
    QFrame* Cn商品詳細;
    QLineEdit* txt品名詳細;
    QComboBox* cmb単位;
    NumberBox* num単価;
    QCheckBox* Chk非課税;
    QLineEdit* txtふりがな詳細;
    QComboBox* cmb商品区分詳細;
    QPushButton* cmd閉じる詳細;
    QPushButton* cmd登録詳細;
    QPushButton* cmd削除詳細;
    QPushButton* cmdクリア詳細;

    WorkTableModel* model() const { return model_; }

    void FormInit();
    void Read商品マスタ();
    void Clear商品情報();
    void Entry商品情報();
    void Delete商品();
    void Read単位();
    void Read商品区分();
    // The current product into the invoice page's current line.
    void Select商品();
    // Detail panel.
    void Open商品詳細();
    void New商品詳細();
    void Close商品詳細();
    void Clear商品詳細();
    void Delete商品詳細();
    void Entry商品詳細();
    // Link import.
    void Read商品リンク();

private:
    void createControls();
    bool gridKey(QKeyEvent* e);
    void cellStored(int row, int column);
    void runCommand(const std::function<void()>& f);
    WorkTableModel* model_ = nullptr;
    QStringList units_;
    QStringList categories_;
};
using Frm商品情報 = ProductWindow;
