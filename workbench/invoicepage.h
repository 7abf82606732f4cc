#pragma once
#include "app/ui/fitlabel.h"
#include "app/ui/inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <optional>

class MainWindow;
class LinesModel;
struct InvoiceHeader;
struct PickedProduct;

// Tab 0 of the main window: the invoice page and its button column.
class InvoicePage : public QWidget {
    Q_OBJECT
public:
    explicit InvoicePage(MainWindow* main, QWidget* parent = nullptr);
    MainWindow* mainWindow() const { return main_; }

    // What the master windows hand over. The customer's name and address block
    // (each only when not empty), the focus to the customer name.
    void ApplyCustomer(const QString& 顧客名, const QString& 顧客情報);
    // A product into the current line (nullptr: nothing chosen), its name cut
    // as typing cuts it; Put商品 makes the totals follow; the cursor goes to 数量.
    void ApplyProduct(const PickedProduct* product, const QString& 商品区分);

    // Invoice page and button column containers.
    QFrame* imContainer3D2;
    QFrame* imContainer3D3;

    // Button column.
    QPushButton* cmd閉じる;
    QPushButton* cmd登録;
    QPushButton* cmd削除;
    QPushButton* cmdクリア;
    QPushButton* cmd印刷;
    QPushButton* cmd顧客マスタ;
    QPushButton* cmd商品;
    QPushButton* cmd単位;
    QPushButton* cmd行挿入;
    QPushButton* cmd行削除;

    // Header and customer fields.
    QLabel* Label13;
    QLineEdit* txtNo;
    QPushButton* cmd前伝票;
    QPushButton* cmd次伝票;
    DateBox* dt日付;
    QPlainTextEdit* txt顧客情報;
    QPushButton* cmd顧客参照;
    QPushButton* cmd郵便;
    QComboBox* cmb顧客名;
    QComboBox* cmb敬称;
    QLabel* lbl合計;
    NumberBox* num請求金額;
    QLabel* Label16;
    QLineEdit* txt件名;
    QLabel* Label23;
    PickCombo* cmb顧客税区分;
    FitLabel* lbl自社名;
    FitLabel* lbl自社情報;

    // Detail lines.
    QTableView* Grid明細;
    QFrame* imContainer3D9;
    QPushButton* cmd小計;
    QPushButton* cmdHint;

    // Memo and totals.
    QLabel* Label11;
    QLineEdit* txtメモ;
    QLabel* Label9;
    NumberBox* num税抜計;
    QLabel* Label10;
    NumberBox* num消費税;
    QLabel* Label12;
    NumberBox* num合計;

    // Busy notice while an invoice is stored or read.
    QFrame* CnEntryMsg;
    QLabel* EntryMsg;

    // Print panel (hidden until the print button opens it).
    QFrame* Cn印刷選択;
    QLabel* lbl印刷選択背景;  // the panel's white ground, behind its controls
    QPushButton* cmd印刷実行;
    QPushButton* cmdプレビュー;
    QPushButton* cmd印刷選択キャンセル;
    QCheckBox* chk日付印刷;
    QLabel* lbl日付印刷;
    PickCombo* cmb用紙選択;
    QLabel* lbl用紙選択;

    QFrame* Line1;
    QFrame* Line2;
    QFrame* Line3;
    QFrame* Line4;

    // --- invoice entry: fields, grid, totals, subtotals, line moves ---
    // Grid明細 and DD商品参照 columns and number formats by the settings (part of FormInit).
    void FormInit明細();
    // The amount boxes take and show amounts up to the line limit in full.
    void FitAmountBoxes();
    // Empties the page; full also refills the lists and proposes the next number.
    void Clear請求書(bool full);
    // Totals, tax and subtotal amounts from the lines. A stored invoice read
    // back shows those it was stored with while what they stand on (amounts,
    // non-taxable marks, subtotal lines, tax class, tax rounding, the rate of
    // the date) is as it was read; any other ground computes them. The billed
    // amount takes the total after an edit of the lines, and follows a total
    // it billed.
    void Calc明細();
    // The page follows the line rounding, decimals, tax rounding and class in
    // effect: amounts that are quantity × price take a new line rounding, the
    // figures follow (Calc明細), so page, paper and store agree. The decimals
    // change how values show, never a value the lines hold.
    void FollowSettings();
    // Before storing: the total boxes show the figures Calc明細 gives
    // (recomputed where they do not); false, the user told, when the figures
    // pass the limit.
    bool CheckTotals();
    // Makes w明細 99 empty lines and shows them.
    void Clear明細ワーク();
    // Refills the product and unit drop-downs from the masters.
    void SetDD品名();
    void Read単位();
    // Refills the customer lists of this page and of the history filter.
    void AddCmb顧客名();
    // Leaving cmb顧客名: the address block and honorific of the master's customer.
    void Seek顧客情報();
    // The subtotal, line delete and line insert commands at the grid's current line.
    void Create小計();
    void LineDelete();
    void InsertLine();
    // The product window's select command: the product into the grid's current
    // line (each value only when not empty), then the cursor to 数量.
    void Put商品(const QString& 品名, const QString& 単位, const QVariant& 単価, bool 非課税,
                 const QString& ふりがな, const QString& 商品区分);
    // Commits a cell being edited in Grid明細 (commands call it first); false
    // while a refused number waits in its cell.
    bool CommitGridEdit();
    // Before a command: the grid's open cell and every box of the page as the
    // user sees them; false when an entry was refused (the user is told).
    bool TakeEntries();
    // The grid's model over w明細 (refreshed by Calc明細).
    LinesModel* linesModel();
    struct EntryState;
    EntryState* entry_ = nullptr;
    void setupGridEntry();
    void setupHeaderEntry();

    // --- storing, reading, stepping and deleting ---
    // Connects the register, delete and step buttons and the leave of txtNo.
    void SetupStore();
    // The register button: check, confirm, store, clear the page.
    void cmd登録_Click();
    // Number, date and customer given, and the number a valid one.
    bool EntryCheck();
    // Stores the page; false (page kept, user told) when the store failed.
    bool Entry請求書();
    // Leaving txtNo: refuses a number that is not one, else loads its invoice.
    void txtNo_Leave();
    // Loads the invoice of the number in txtNo onto the page.
    void Read請求書();
    // Puts a header that was read into the page's fields.
    void Read請求書ヘッダ(const InvoiceHeader& h);
    // cmd次伝票 (+1) and cmd前伝票 (-1): step the number and load.
    void Step伝票(int delta);
    // The delete button: deletes the stored invoice of the shown number.
    void Delete請求書();
    // True while a store or read runs; the leave of txtNo does nothing then.
    bool storeBusy = false;
    // The number of the stored invoice the page shows, read with its lines;
    // none for a new invoice. Only such an invoice replaces a stored one.
    std::optional<qint32> 読込番号;
    // The number the history opens while it loads: its list showed it stored.
    std::optional<qint32> listedNo;

    // Whether the page holds anything typed or changed since it was cleared,
    // read or stored, an entry still open or refused included.
    bool HasUnstoredChanges();
    // Before another invoice replaces the page (another number, a step):
    // true when nothing typed would be lost, or the user agrees to lose it.
    // A number without a stored invoice only renumbers a new one.
    bool MayReplacePage(qint32 number);

    // The business's name and block beside the customer: the name as high as
    // a line of its font, the block below it down to the subtotal buttons;
    // each shows whole, smaller where its font would not fit.
    void PlaceCompanyLabels();

    // The page's tab order: every control that takes the focus, once round.
    QList<QWidget*> TabOrder() const;
    // Moves the focus from a control of the page's tab order to the next (or
    // previous) one that can take it, round from the last to the first; false
    // when from is not in it.
    bool TabFrom(QWidget* from, bool next);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    // Notes the page as it stands as one with nothing to store.
    void KeepAsStored();
    MainWindow* main_;
    // The number the page's contents belong to (proposed or read): a failed
    // read puts it back into txtNo, so the page is never a mix.
    QString shownNo_;
};
