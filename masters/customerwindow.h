#pragma once
#include "app/ui/inputs.h"
#include "masters/masterwindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The customer window "Frm顧客情報": the list of w顧客マスタ with its filters,
// the customer detail panel and the customer link import.
class CustomerWindow : public MasterWindow {
    Q_OBJECT
public:
    explicit CustomerWindow(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* txt顧客名;
    QLabel* Label2;
    QLineEdit* txtかな;
    QLabel*& Label3 = countCaption;
    MasterGrid* Grid顧客マスタ;
    QFrame* CnKokyakuMsg;
    QLabel* LblKokyakuMsg;
    QPushButton*& cmdリンク参照 = linkButton;
    // Detail panel.
    QFrame* Cn顧客詳細;
    QLineEdit* txt顧客名詳細;
    QPlainTextEdit* txt顧客情報詳細;
    QLineEdit* txtふりがな詳細;
    PickCombo* cmb敬称;
    PickCombo* cmb税区分;
    QPushButton* cmd郵便;

    void FormInit();
    void Read顧客マスタ() { readList(); }
    void Entry顧客情報() { entryList(); }
    void Delete顧客() { deleteTicked(); }
    void Clear顧客情報();
    // The current row's name and block into the invoice page.
    void Select顧客() { handOver(Grid顧客マスタ->currentRow()); }
    // Detail panel.
    void Open顧客詳細() { openDetail(); }
    void New顧客詳細() { newDetail(); }
    void Clear顧客詳細() { emptyDetail(); }
    void Delete顧客詳細() { deleteDetail(); }
    void Entry顧客詳細() { entryDetail(); }
    void Close顧客詳細() { closeDetail(); }
    void Search郵便();
    // Link import.
    void Read顧客リンク() { readLink(); }

protected:
    bool readMaster(ReadCount* count, QString* error) override;
    void clearCommand() override { Clear顧客情報(); }
    void handOver(int row) override;
    void fillDetail(int row) override;
    void clearDetail() override;
    QVariantList detailValues() override;
};
using Frm顧客情報 = CustomerWindow;
