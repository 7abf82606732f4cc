#pragma once
#include "app/ui/inputs.h"
#include "masters/masterwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

// The product window "Frm商品情報": the list of w商品マスタ with its filters,
// the product detail panel and the product link import.
class ProductWindow : public MasterWindow {
    Q_OBJECT
public:
    explicit ProductWindow(QWidget* parent = nullptr);

    QLabel* Label27;
    QLineEdit* txt品名;
    QLabel* Label1;
    QLineEdit* txtかな;
    QLabel* Label2;
    QComboBox* cmb商品区分;
    QLabel*& Label11 = countCaption;
    MasterGrid* Grid商品マスタ;
    QFrame* CnSyohinMsg;
    QLabel* LblSyohinMsg;
    QPushButton*& cmd商品参照 = linkButton;
    // Detail panel.
    QFrame* Cn商品詳細;
    QLineEdit* txt品名詳細;
    QComboBox* cmb単位;
    NumberBox* num単価;
    QCheckBox* Chk非課税;
    QLineEdit* txtふりがな詳細;
    QComboBox* cmb商品区分詳細;

    void FormInit();
    void Read商品マスタ() { readList(); }
    void Clear商品情報();
    void Entry商品情報() { entryList(); }
    void Delete商品() { deleteTicked(); }
    void Read単位();
    void Read商品区分();
    // The current product into the invoice page's current line.
    void Select商品() { handOver(Grid商品マスタ->currentRow()); }
    // Detail panel.
    void Open商品詳細() { openDetail(); }
    void New商品詳細() { newDetail(); }
    void Close商品詳細() { closeDetail(); }
    void Clear商品詳細() { emptyDetail(); }
    void Delete商品詳細() { deleteDetail(); }
    void Entry商品詳細() { entryDetail(); }
    // Link import.
    void Read商品リンク() { readLink(); }

protected:
    bool readMaster(ReadCount* count, QString* error) override;
    void clearCommand() override;
    void handOver(int row) override;
    void fillDetail(int row) override;
    void clearDetail() override;
    QVariantList detailValues() override;
    bool takeDetailRefusal() override { return std::exchange(priceRefused_, false); }

private:
    void cellStored(int row, int column);
    QStringList units_;
    QStringList categories_;
    // The price as the panel was filled; stored back unless the box was edited.
    QVariant priceShown_;
    bool priceEdited_ = false;
    bool priceRefused_ = false;
};
using Frm商品情報 = ProductWindow;
