#pragma once
#include "masters/linkimport.h"
#include "masters/masterstore.h"
#include "masters/worktablemodel.h"
#include "workbench/unstoredwork.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QWidget>

// A control of a master window: its name, text, tool-tip and place in twips.
struct ControlDef {
    const char* name;
    const char* text;
    const char* tip;
    QRect at;
};

// What the customer and product windows differ in, as data. The windows
// build the rest from it and override only their filters, their detail
// fields and the hand-over of a row.
struct MasterWindowDef {
    const MasterTable* table;
    const char* formName;
    const char* caption;
    QSize size;  // twips
    // Top row: the count caption and label, the hint button.
    ControlDef countCaption;
    QRect countAt;
    QRect hintAt;
    // The list.
    const char* gridName;
    QRect gridAt;
    QList<WorkTableModel::Column> columns;
    QList<int> widths;  // twips
    QList<int> imeOffColumns;
    int enterWrapColumn;  // Enter here goes on to the name of the next row
    // The notice over the list while it is read or registered.
    const char* noticePanel;
    const char* noticeLabel;
    QRect noticeAt;
    // The button column: 閉じる, 読込, 登録, 削除, クリア, 詳細, 新規, 参照, 選択.
    QRect buttonsAt;
    QList<ControlDef> buttons;
    // The detail panel: frame, inner frame, title band and text, labels, and
    // its buttons 閉じる, 登録, クリア, 削除.
    const char* detailName;
    QRect detailAt;
    QRect detailInnerAt;
    QRect detailBandAt;
    ControlDef detailTitle;
    QList<ControlDef> detailLabels;
    QList<ControlDef> detailButtons;
    // 登録 of the panel with an empty name: this notice ("": nothing is shown).
    const char* emptyNameNotice;
    // After the panel's 登録, the focus goes back to the name box.
    bool focusAfterEntry;
    // Fields of pick-only boxes: the user cannot choose "none" there, so an
    // empty box (an imported row's) keeps what the master holds.
    QStringList detailKeepsWhenEmpty;
    // Names typed into the list or the panel: the name as stored, and what
    // the user is told when it differs, or nothing when it is refused and
    // why (nullptr: taken as typed).
    std::optional<QString> (*fitName)(const QString& typed, const QString& own, QString* notice);
    // The link import.
    const QString* linkApp;
    const QString* linkPath;
    const char* linkSubject;
    LinkResult (*importLink)(const QString& app, const QString& path, int* rows, QString* error, QString* notice);
};

// One master list window: the list of a work table with its count and
// notice, the nine commands, the detail panel and the link import.
class MasterWindow : public QWidget {
    Q_OBJECT
public:
    QLabel* countCaption;
    QLabel* Lbl登録数;
    QPushButton* cmdHint;
    QFrame* CnButtons;
    QPushButton* cmd閉じる;
    QPushButton* cmd読込;
    QPushButton* cmd登録;
    QPushButton* cmd削除;
    QPushButton* cmdクリア;
    QPushButton* cmd詳細;
    QPushButton* cmd新規;
    QPushButton* linkButton;
    QPushButton* cmd選択;
    QPushButton* cmd閉じる詳細;
    QPushButton* cmd登録詳細;
    QPushButton* cmdクリア詳細;
    QPushButton* cmd削除詳細;

    WorkTableModel* model() const { return model_; }
    MasterGrid* grid() const { return grid_; }
    QFrame* noticePanel() const { return notice_; }
    QLabel* noticeLabel() const { return noticeLabel_; }
    QFrame* detailPanel() const { return detail_; }

    // The list's procedures.
    void readList();
    void entryList();
    void deleteTicked();
    void readLink();
    // The detail panel's procedures.
    void openDetail();
    void newDetail();
    void closeDetail();
    void deleteDetail();
    void entryDetail();
    // The panel holds values typed since it was last filled or emptied, or
    // a number box of it still holds a typed text (shown or not).
    bool detailHoldsTyped();

protected:
    explicit MasterWindow(const MasterWindowDef& def, QWidget* parent = nullptr);
    // 閉じる and the title bar ask before unstored rows of the list go.
    void closeEvent(QCloseEvent* event) override;
    // The count, hint, list, notice, buttons and the detail panel's frame and
    // buttons; a window makes its filters before and its detail fields after.
    void buildControls();
    // Widths, the count and the list bound to its table.
    void initList();
    // Empties the list (not the master).
    void clearList();
    // Buttons run with the list's pending edit committed first; an entry the
    // list refused stops the command.
    void runCommand(const std::function<void()>& f);
    // The same for a command that drops what the list or the panel holds
    // unstored: the question first (then: "読込みます"), and No stops it.
    void runDropping(MasterWork drops, const QString& then, const std::function<void()>& f);
    // The panel filled from a row of the list, or emptied; what it then
    // shows is no typed work.
    void putDetail(int row);
    void emptyDetail();
    QFrame* detailInner() const { return detailInner_; }
    // The panel's name box, which 詳細 fills, 登録 and 削除 read.
    QLineEdit* detailNameBox = nullptr;
    QFont detailFont() const;

    // What the windows differ in beyond data.
    virtual bool readMaster(ReadCount* count, QString* error) = 0;
    virtual void clearCommand() = 0;
    virtual void handOver(int row) = 0;
    virtual void fillDetail(int row) = 0;
    virtual void clearDetail() = 0;
    // The panel's fields in the order of the table's fields.
    virtual QVariantList detailValues() = 0;
    // True once a box of the panel has refused an entry since the last call:
    // the panel's 登録 then waits for a valid one.
    virtual bool takeDetailRefusal() { return false; }

private:
    bool enterKey(QKeyEvent* e);
    const MasterWindowDef& def_;
    WorkTableModel* model_ = nullptr;
    MasterGrid* grid_ = nullptr;
    QFrame* notice_ = nullptr;
    QLabel* noticeLabel_ = nullptr;
    QFrame* detail_ = nullptr;
    QFrame* detailInner_ = nullptr;
    QVariantList detailShown_;
};

// Shows a warning of a master window ("注意").
void WarnMaster(const QString& text);
