#pragma once
#include "custsearch/customersearchcore.h"

#include <QDialog>
#include <QList>
#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The modal dialog "顧客参照": searches the customer master of one data file
// by kana row (the pad cmd50(0..49)) or by the four boxes, and ends either
// with a chosen name (選択, double click) or without one (閉じる, Esc, the
// close box). It shows no message box.
class CustomerSearchDialog : public QDialog {
    Q_OBJECT
public:
    // Opens dataFile for the life of the dialog; a file that cannot be opened
    // leaves the dialog usable with empty lists.
    explicit CustomerSearchDialog(const QString& dataFile, QWidget* parent = nullptr);
    ~CustomerSearchDialog() override;

    // The name taken by Select顧客名; null while none was taken.
    QString chosenName() const { return chosen_; }
    bool hasChoice() const { return hasChoice_; }

    void ReadSansyo(const QString& kana);
    void Exec顧客検索();
    void Select顧客名();

    static const QStringList& PadCaptions();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillGrid(const QList<CustomerRow>& rows);

    std::unique_ptr<CustomerSearchStore> store_;
    QString chosen_;
    bool hasChoice_ = false;

    QList<QPushButton*> cmd50;
    QTableWidget* Grid参照;
    QFrame* Msg検索中;
    QPushButton* cmd閉じる;
    QPushButton* cmd選択;
    QPushButton* cmd検索;
    QLineEdit* txt電話番号;
    QLineEdit* txtかな;
    QLineEdit* txt顧客名;
    QLineEdit* txt住所1;
    QPushButton* cmdクリア;
};
