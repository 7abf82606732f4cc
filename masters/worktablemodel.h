#pragma once
#include "app/ui/cellgrid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class QItemSelectionModel;

// An editable list over a work table of WorkDb, keyed on its rowid: rows in
// the order they were added, every edit written through to the table at once.
// With an append row, an empty row stands after the last one; a value typed
// there adds a row (unmarked).
class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Check, Number };
    struct Column {
        QString field;   // empty: no field (a column that shows nothing)
        QString header;
        Kind kind = Kind::Text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };
    WorkTableModel(const QString& table, const QList<Column>& columns, bool appendRow, QObject* parent = nullptr);

    // Reads the table again.
    void refresh();
    // Number display of a column (default: the plain number).
    void setNumberFormat(std::function<QString(const QVariant&)> format) { numberFormat_ = std::move(format); }
    // Takes a typed number (value set) or refuses it (false, why set).
    using NumberParser = std::function<bool(const QString& text, QVariant* value, QString* why)>;
    void setNumberParser(NumberParser parse) { numberParser_ = std::move(parse); }
    // A rule for what is typed into a text column over before (what the cell
    // held): the text as stored, and what the user is told when it differs
    // from the typed one; nothing when the text is refused (notice says why).
    using TextRule = std::function<std::optional<QString>(const QString& typed, const QString& before, QString* notice)>;
    void setTextRule(int column, TextRule rule);
    // True once an entry has been refused since the last call.
    bool takeRefusal() { return std::exchange(refused_, false); }
    // Why the last entry was refused.
    const QString& lastRefusal() const { return lastRefusal_; }
    // Tells the user about an entry (entryTold, once the events of the moment
    // are done): why it is refused, when it is and again when a command or a
    // move waits for it, or how it was changed to fit. A text asked twice in
    // one go is told once.
    void tell(const QString& text);
    // Tells at once what is waiting to be told (before a command runs).
    void tellNow();
    // The list holds edits or new rows that are not stored: set by a typed
    // value or a tick (the deletion mark "チェック" is none); the window sets
    // and clears it as its commands fill the list or store it.
    bool unstored() const { return unstored_; }
    void setUnstored(bool on) { unstored_ = on; }
    // Stored value of a cell (Null past the last row).
    QVariant value(int row, int column) const;
    int storedRows() const { return int(rows_.size()); }
    Kind kind(int column) const { return column >= 0 && column < columns_.size() ? columns_[column].kind : Kind::Text; }
    const QString& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

signals:
    // A cell's new value has been written to the work table.
    void cellStored(int row, int column);
    // What the user is to hear about a typed value: why it was refused (the
    // cell keeps its value) or how it was changed to fit.
    void entryTold(const QString& text);

private:
    void refuse(const QString& why);
    QString table_;
    QList<Column> columns_;
    bool appendRow_;
    std::vector<std::pair<qint64, QVariantList>> rows_;
    std::function<QString(const QVariant&)> numberFormat_;
    NumberParser numberParser_;
    QHash<int, TextRule> textRules_;
    bool refused_ = false;
    QString lastRefusal_;
    QStringList toTell_;
    bool tellQueued_ = false;
    bool unstored_ = false;
};

// True when a window's lists hold edits or new rows not yet stored, or an
// edit is still open in one of them.
bool HoldsUnstoredRows(const QWidget* window);

// A cell editor with a drop-down of names that also takes typed text.
class NameListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    NameListDelegate(std::function<QStringList()> names, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<QStringList()> names_;
};

// A list view whose pending edit can be committed by the commands, with a
// hook for the Enter key (returns true when it consumed the key). Enter moves
// to the next cell on the right, in an editor too (after its edit is taken).
// An entry the model refuses keeps its editor open with the typed text,
// however the edit was ended (Enter, Tab, a click elsewhere, a command), and
// keeps the current cell: a command or a click that waits for it says why
// again. Escape drops it, wherever the focus is in the list.
class GridView : public CellGrid {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    // Commits an open edit; false (the editor keeps the focus, the user is
    // told why) when its entry is refused. What waits to be told about the
    // entries is told now, before the command that asked.
    bool commitPending();
    // The open editor whose entry was refused (null: none).
    QWidget* refusedEditor() const;
    // The view beside this one over the same rows (the other pane of a list).
    void setPartner(GridView* other) { partner_ = other; }
    bool editing() const { return state() == EditingState; }
    // Input method on or off; kept over the view's own switching on cell moves and focus.
    void setImeWanted(bool open);
    std::function<bool(QKeyEvent*)> keyHook;
    // Tab and Backtab leave the list (true: forward); an open edit is committed first.
    std::function<void(bool)> leaveHook;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // When an entry refused in the list (this view or its partner) is open:
    // gives it the focus back, tells why again (when asked) and returns true.
    bool holdRefused(bool tellAgain = true);
    // Drops the refused entries of the list; true when there was one.
    bool dropRefused();
    int imeWanted_ = -1;  // -1: the view's own choice
    QPointer<QWidget> refused_;
    QVariant refusedValue_;
    QString refusedWhy_;
    // The last commit, as the focus left the editor, was refused anew (and so told).
    bool justTold_ = false;
    GridView* partner_ = nullptr;
};

// The master lists: a fixed left pane with the check and name columns (no
// scroll bars, not resizable) and a right pane with the other columns, both
// over one model and one current cell. The panes share one vertical position:
// equal header and row heights, and under the left pane a strip as high as
// the right pane's horizontal bar, so both viewports show the same rows.
// Columns fit the list's width: a column of known values is as wide as its
// widest value, the others share the rest in the proportions of their widths.
class MasterGrid : public QWidget {
    Q_OBJECT
public:
    MasterGrid(WorkTableModel* model, QWidget* parent = nullptr);
    WorkTableModel* model() const { return model_; }
    GridView* leftPane() const { return left_; }
    GridView* rightPane() const { return right_; }
    // The pane that shows a column.
    GridView* paneOf(int column) const { return column <= 1 ? left_ : right_; }
    QModelIndex currentIndex() const;
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column, bool focus = true);
    // The column's width at the window's own size.
    void setColumnWidth(int column, int px);
    // The widest texts a column takes: it never gets narrower than they need.
    void setColumnValues(int column, const QStringList& texts);
    // Sets the delegate on the pane that shows the column (one view per delegate).
    void setItemDelegateForColumn(int column, QAbstractItemDelegate* d);
    // False when an open edit's entry was refused (it stays open for correction).
    bool commitPending();
    // Gives the focus back to an editor holding a refused entry.
    void focusRefused();
    void focusGrid();
    // Moves the focus to the control after (or before) the list.
    void leave(bool next);
    std::function<bool(QKeyEvent*)> keyHook;

signals:
    void doubleClicked();
    void currentCellChanged(int row, int column);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fitColumns();
    void alignPanes();
    int neededWidth(int column) const;
    bool enterAcrossPanes(QKeyEvent* e);
    WorkTableModel* model_;
    GridView* left_;
    GridView* right_;
    QWidget* strip_;
    QList<int> widths_;
    QList<QStringList> values_;
    bool fitting_ = false;
};
