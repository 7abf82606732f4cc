#include "masters/worktablemodel.h"

#include "app/datastore/db.h"
#include "app/helpers.h"
#include "app/ui/cellcombo.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QLocale>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

WorkTableModel::WorkTableModel(const QString& table, const QList<Column>& columns, bool appendRow, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(columns), appendRow_(appendRow)
{
}

void WorkTableModel::refresh()
{
    beginResetModel();
    rows_.clear();
    QStringList fields;
    for (const Column& c : columns_)
        fields << (c.field.isEmpty() ? QStringLiteral("null") : QuoteIdent(c.field));
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select rowid, %1 from %2 order by rowid").arg(fields.join(", "), QuoteIdent(table_)));
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < columns_.size(); ++i)
            values << q.value(i + 1);
        rows_.emplace_back(q.value(0).toLongLong(), values);
    }
    endResetModel();
}

void WorkTableModel::setTextRule(int column, TextRule rule) { textRules_[column] = std::move(rule); }

void WorkTableModel::refuse(const QString& why)
{
    refused_ = true;
    lastRefusal_ = why;
    tell(why);
}

void WorkTableModel::tell(const QString& text)
{
    // Told once the commit is over, not from inside it; asked twice in one
    // go (the focus leaving the cell, then the command), told once.
    if (!toTell_.contains(text))
        toTell_ << text;
    if (tellQueued_)
        return;
    tellQueued_ = true;
    QTimer::singleShot(0, this, [this] { tellNow(); });
}

void WorkTableModel::tellNow()
{
    tellQueued_ = false;
    const QStringList texts = std::exchange(toTell_, {});
    for (const QString& text : texts)
        emit entryTold(text);
}

QVariant WorkTableModel::value(int row, int column) const
{
    if (row < 0 || row >= storedRows() || column < 0 || column >= columns_.size())
        return NullValue();
    return rows_[size_t(row)].second[column];
}

int WorkTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : storedRows() + (appendRow_ ? 1 : 0);
}

int WorkTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant WorkTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Column& c = columns_[index.column()];
    const QVariant v = value(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.align);
    if (c.kind == Kind::Check) {
        if (role == Qt::CheckStateRole && index.row() < storedRows())
            return BoolFromDb(v) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::EditRole) {
        if (v.isNull())
            return QString();
        // Numbers are edited as text, all their digits shown, so a typed text is checked as typed.
        if (c.kind == Kind::Number)
            return QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        return v;
    }
    if (role == Qt::DisplayRole) {
        if (v.isNull())
            return {};
        if (c.kind == Kind::Number && numberFormat_)
            return numberFormat_(v);
        return v.toString();
    }
    return {};
}

bool WorkTableModel::setData(const QModelIndex& index, const QVariant& input, int role)
{
    if (!index.isValid())
        return false;
    const Column& c = columns_[index.column()];
    if (c.field.isEmpty())
        return false;
    QVariant stored;
    QString notice;
    if (c.kind == Kind::Check) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        stored = BoolToDb(role == Qt::CheckStateRole ? input.toInt() == Qt::Checked : BoolFromDb(input));
    } else {
        if (role != Qt::EditRole)
            return false;
        const QString text = input.toString();
        const QString before = data(index, Qt::EditRole).toString();
        // A cell left as it opened is no edit: nothing is written or marked,
        // a number keeps every stored digit and a stored long name is not cut.
        if (text == before)
            return true;
        if (c.kind == Kind::Number) {
            QString why;
            if (numberParser_) {
                if (!numberParser_(text, &stored, &why)) {
                    refuse(why);
                    return false;
                }
            } else {
                bool ok = true;
                const double d = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
                if (!text.isEmpty() && !ok)
                    return false;
                stored = text.isEmpty() ? NullValue() : QVariant(d);
            }
        } else {
            const TextRule rule = textRules_.value(index.column());
            const std::optional<QString> taken = rule ? rule(text, before, &notice) : text;
            if (!taken) {
                refuse(notice);
                return false;
            }
            stored = EmptyToNull(*taken);
        }
    }
    const int row = index.row();
    // A value the work file does not take is not dropped without a word.
    auto writeFailed = [&](const QString& error) {
        refuse(QStringLiteral("入力した「%1」を作業ファイルに書き込めませんでした。ディスクの空きを確かめてください。\n%2")
                   .arg(input.toString(), error));
        return false;
    };
    QString error;
    if (row < storedRows()) {
        if (!SqlExec(WorkDb(), QStringLiteral("update %1 set %2 = ? where rowid = ?").arg(QuoteIdent(table_), QuoteIdent(c.field)),
                     {stored, rows_[size_t(row)].first}, &error))
            return writeFailed(error);
        rows_[size_t(row)].second[index.column()] = stored;
        // The deletion mark only picks rows for 削除; every other value, a tick
        // such as 非課税 included, is an edit that waits for 登録.
        if (c.field != QStringLiteral("チェック"))
            unstored_ = true;
        emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
        emit cellStored(row, index.column());
        if (!notice.isEmpty())
            tell(notice);
        return true;
    }
    // The append row: a value typed there adds an unmarked row.
    if (c.kind == Kind::Check || (stored.isNull()))
        return false;
    QStringList fields{QuoteIdent(c.field)};
    QVariantList binds{stored};
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& o = columns_[i];
        if (i == index.column())
            values << stored;
        else if (o.kind == Kind::Check && !o.field.isEmpty()) {
            fields << QuoteIdent(o.field);
            binds << 0;
            values << 0;
        } else
            values << NullValue();
    }
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    if (!SqlExec(WorkDb(), QStringLiteral("insert into %1 (%2) values (%3)").arg(QuoteIdent(table_), fields.join(", "), marks.join(", ")),
                 binds, &error))
        return writeFailed(error);
    const qint64 rowid = SqlScalar(WorkDb(), QStringLiteral("select last_insert_rowid()")).toLongLong();
    beginInsertRows({}, row + 1, row + 1);
    rows_.emplace_back(rowid, values);
    endInsertRows();
    unstored_ = true;
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    emit cellStored(row, index.column());
    if (!notice.isEmpty())
        tell(notice);
    return true;
}

bool HoldsUnstoredRows(const QWidget* window)
{
    if (!window)
        return false;
    for (const WorkTableModel* m : window->findChildren<WorkTableModel*>())
        if (m->unstored())
            return true;
    for (const GridView* v : window->findChildren<GridView*>())
        if (v->editing())
            return true;
    return false;
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Column& c = columns_[index.column()];
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c.field.isEmpty())
        return f;
    if (c.kind == Kind::Check)
        return index.row() < storedRows() ? f | Qt::ItemIsUserCheckable : f;
    return f | Qt::ItemIsEditable;
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].header;
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section < storedRows() ? QString() : QStringLiteral("*");
    return {};
}

NameListDelegate::NameListDelegate(std::function<QStringList()> names, QObject* parent)
    : QStyledItemDelegate(parent), names_(std::move(names))
{
}

QWidget* NameListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return NewCellCombo(parent, names_ ? names_() : QStringList());
}

void NameListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    FillCellCombo(static_cast<QComboBox*>(editor), index.data(Qt::EditRole).toString());
}

void NameListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

GridView::GridView(QWidget* parent) : CellGrid(parent)
{
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(20);
}

QWidget* GridView::refusedEditor() const { return refused_ && refused_ == openEditor() ? refused_.data() : nullptr; }

bool GridView::commitPending()
{
    auto* m = qobject_cast<WorkTableModel*>(model());
    QWidget* w = openEditor();
    bool ok = true;
    if (w) {
        // A refusal told as the focus left the cell for this command is not told twice.
        const bool told = std::exchange(justTold_, false);
        commitData(w);
        ok = !holdRefused(!told);
        if (ok)
            closeEditor(w, QAbstractItemDelegate::NoHint);
    }
    // What the entry brought to be told comes before the command.
    if (m)
        m->tellNow();
    return ok;
}

bool GridView::holdRefused(bool tellAgain)
{
    for (GridView* v : {this, partner_}) {
        QWidget* e = v ? v->refusedEditor() : nullptr;
        if (!e)
            continue;
        e->setFocus();
        auto* m = qobject_cast<WorkTableModel*>(v->model());
        if (m && tellAgain)
            m->tell(v->refusedWhy_);
        return true;
    }
    return false;
}

bool GridView::dropRefused()
{
    bool dropped = false;
    for (GridView* v : {this, partner_}) {
        if (QWidget* e = v ? v->refusedEditor() : nullptr) {
            v->closeEditor(e, QAbstractItemDelegate::RevertModelCache);
            dropped = true;
        }
    }
    return dropped;
}

namespace {
QVariant EditorValue(QWidget* editor) { return editor->metaObject()->userProperty().read(editor); }

// A key the view moves the current cell or opens an editor with.
bool MovesOrEdits(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        return true;
    default:
        return !e->text().isEmpty() && e->text().at(0).isPrint();
    }
}
}  // namespace

void GridView::commitData(QWidget* editor)
{
    // An editor closed already (a command committed it before its own queued
    // commit after Enter came round) is done with.
    if (editor->isHidden())
        return;
    // A refused entry not changed since is refused still, and was told once.
    const QVariant typed = EditorValue(editor);
    if (editor == refused_ && typed == refusedValue_) {
        justTold_ = false;
        return;
    }
    auto* m = qobject_cast<WorkTableModel*>(model());
    if (m)
        m->takeRefusal();
    QTableView::commitData(editor);
    if (m && m->takeRefusal()) {
        refused_ = editor;
        refusedValue_ = typed;
        refusedWhy_ = m->lastRefusal();
        // Refused as the focus left it (for a command): that command says no more.
        QWidget* focus = QApplication::focusWidget();
        justTold_ = !focus || (focus != editor && !editor->isAncestorOf(focus));
    } else if (editor == refused_) {
        refused_ = nullptr;
    }
}

void GridView::keyPressEvent(QKeyEvent* e)
{
    // A refused entry open in the list: Escape drops it; a key that would
    // move or edit waits for it.
    if (e->key() == Qt::Key_Escape && dropRefused())
        return;
    if (MovesOrEdits(e) && holdRefused())
        return;
    if (keyHook && keyHook(e))
        return;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        // Enter moves to the next cell on the right, as the lists always did.
        const QModelIndex cur = currentIndex();
        if (cur.isValid()) {
            int col = cur.column() + 1;
            while (col < model()->columnCount() && isColumnHidden(col))
                ++col;
            if (col < model()->columnCount())
                setCurrentIndex(model()->index(cur.row(), col));
        }
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void GridView::mousePressEvent(QMouseEvent* e)
{
    // The current cell stays with a refused entry until it is corrected or dropped.
    if (holdRefused())
        return;
    QTableView::mousePressEvent(e);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (holdRefused())
        return;
    QTableView::mouseDoubleClickEvent(e);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!CellGrid::edit(index, trigger, event))
        return false;
    // Before the delegate's own filter: Enter in the editor is the list's Enter.
    if (QWidget* w = openEditor())
        w->installEventFilter(this);
    return true;
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == openEditor()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The edit is taken, then Enter moves on as outside an editor; a
            // refused entry stays where it is.
            auto* w = static_cast<QWidget*>(watched);
            commitData(w);
            if (holdRefused())
                return true;
            closeEditor(w, QAbstractItemDelegate::NoHint);
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            keyPressEvent(&again);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

bool GridView::focusNextPrevChild(bool next)
{
    // Tab leaves the list rather than walking its cells or panes.
    if (leaveHook) {
        if (commitPending())
            leaveHook(next);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor->isHidden())
        return;
    // A refused entry stays for correction, however the edit ended; Escape
    // drops it. A key in the editor that would end it (Tab) hears why again;
    // the focus leaving it (to a command, a message) does not.
    if (editor == refused_) {
        if (hint != QAbstractItemDelegate::RevertModelCache) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == editor || editor->isAncestorOf(focus)))
                holdRefused();
            return;
        }
        refused_ = nullptr;
    }
    // Tab in an open editor: the edit is committed already; close it and leave.
    if (leaveHook && (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        leaveHook(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void GridView::setImeWanted(bool open)
{
    imeWanted_ = open ? 1 : 0;
    SetImeOpen(this, open);
}

void GridView::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    if (imeWanted_ >= 0)
        SetImeOpen(this, imeWanted_ == 1);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (imeWanted_ >= 0)
        SetImeOpen(this, imeWanted_ == 1);
}

MasterGrid::MasterGrid(WorkTableModel* model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* leftBox = new QWidget(this);
    auto* leftLay = new QVBoxLayout(leftBox);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->setSpacing(0);
    left_ = new GridView(leftBox);
    left_->setObjectName(QStringLiteral("Split0"));
    // Stands where the right pane has its horizontal bar: both viewports are equally high.
    strip_ = new QWidget(leftBox);
    leftLay->addWidget(left_, 1);
    leftLay->addWidget(strip_);
    right_ = new GridView(this);
    right_->setObjectName(QStringLiteral("Split1"));
    left_->setModel(model);
    right_->setModel(model);
    left_->setPartner(right_);
    right_->setPartner(left_);
    right_->setSelectionModel(left_->selectionModel());
    for (int c = 0; c < model->columnCount(); ++c) {
        left_->setColumnHidden(c, c > 1);
        right_->setColumnHidden(c, c <= 1);
    }
    left_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    right_->verticalHeader()->hide();
    right_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    right_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows keep one height in both panes.
    left_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    right_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lay->addWidget(leftBox);
    lay->addWidget(right_, 1);
    connect(right_->verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(), &QScrollBar::setValue);
    connect(left_->verticalScrollBar(), &QScrollBar::valueChanged, right_->verticalScrollBar(), &QScrollBar::setValue);
    // A new range (rows read, the list resized) may have moved one pane alone.
    connect(right_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { left_->verticalScrollBar()->setValue(right_->verticalScrollBar()->value()); });
    connect(left_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { left_->verticalScrollBar()->setValue(right_->verticalScrollBar()->value()); });
    for (GridView* v : {left_, right_}) {
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
            // A double click on the check column only ticks.
            if (i.column() != 0)
                emit doubleClicked();
        });
        v->keyHook = [this](QKeyEvent* e) {
            if (keyHook && keyHook(e))
                return true;
            return enterAcrossPanes(e);
        };
        v->leaveHook = [this](bool next) { leave(next); };
    }
    connect(left_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) { emit currentCellChanged(cur.row(), cur.column()); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fitColumns(); });
    alignPanes();
    fitColumns();
}

QModelIndex MasterGrid::currentIndex() const { return left_->selectionModel()->currentIndex(); }

void MasterGrid::setCurrentCell(int row, int column, bool focus)
{
    GridView* v = paneOf(column);
    v->setCurrentIndex(model_->index(row, column));
    if (focus)
        v->setFocus();
}

void MasterGrid::setColumnWidth(int column, int px)
{
    while (widths_.size() <= column)
        widths_ << 0;
    widths_[column] = px;
    fitColumns();
}

void MasterGrid::setColumnValues(int column, const QStringList& texts)
{
    while (values_.size() <= column)
        values_ << QStringList();
    values_[column] = texts;
    fitColumns();
}

void MasterGrid::setItemDelegateForColumn(int column, QAbstractItemDelegate* d)
{
    // A delegate's commit and close signals reach every view it is set on; only
    // the pane that shows the column owns its editors.
    paneOf(column)->setItemDelegateForColumn(column, d);
}

bool MasterGrid::commitPending() { return left_->commitPending() && right_->commitPending(); }

void MasterGrid::focusRefused()
{
    for (GridView* v : {left_, right_})
        if (QWidget* e = v->refusedEditor())
            e->setFocus();
}
void MasterGrid::focusGrid()
{
    const QModelIndex cur = currentIndex();
    paneOf(cur.isValid() ? cur.column() : 1)->setFocus();
}

bool MasterGrid::enterAcrossPanes(QKeyEvent* e)
{
    // The list's own Enter walks right, from the left pane's last column on into the right pane.
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || left_->editing())
        return false;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || cur.column() != 1 || model_->columnCount() <= 2)
        return false;
    setCurrentCell(cur.row(), 2);
    return true;
}

void MasterGrid::leave(bool next)
{
    // The first control in the tab chain beyond the list's panes.
    QWidget* from = next ? static_cast<QWidget*>(right_) : static_cast<QWidget*>(left_);
    QWidget* w = from;
    for (int guard = 0; guard < 1000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (w == this || isAncestorOf(w))
            continue;
        if (w->window() == window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void MasterGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitColumns();
}

void MasterGrid::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    alignPanes();
    fitColumns();
}

void MasterGrid::alignPanes()
{
    const int header = qMax(left_->horizontalHeader()->sizeHint().height(), right_->horizontalHeader()->sizeHint().height());
    left_->horizontalHeader()->setFixedHeight(header);
    right_->horizontalHeader()->setFixedHeight(header);
    strip_->setFixedHeight(right_->horizontalScrollBar()->sizeHint().height());
}

int MasterGrid::neededWidth(int column) const
{
    // Text margins of a cell as the style draws them, the grid line and a little room.
    const int pad = 2 * (right_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, right_) + 1) + 4;
    int w = widths_.value(column);
    const QFontMetrics fm = right_->fontMetrics();
    for (const QString& t : values_.value(column))
        w = qMax(w, fm.horizontalAdvance(t) + pad);
    if (model_->kind(column) == WorkTableModel::Kind::Check)
        w = qMax(w, right_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, right_) + pad);
    const QHeaderView* h = paneOf(column)->horizontalHeader();
    const QString caption = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    w = qMax(w, h->fontMetrics().horizontalAdvance(caption) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + pad);
    return w;
}

void MasterGrid::fitColumns()
{
    const int n = model_->columnCount();
    if (fitting_ || widths_.size() < n)
        return;
    fitting_ = true;
    // Columns of known values take what they need; the others share the rest.
    QList<int> w(n, 0);
    int fixed = 0;
    int freeBase = 0;
    int lastFree = -1;
    for (int c = 0; c < n; ++c) {
        if ((c < values_.size() && !values_[c].isEmpty()) || model_->kind(c) == WorkTableModel::Kind::Check) {
            w[c] = neededWidth(c);
            fixed += w[c];
        } else {
            freeBase += widths_[c];
            lastFree = c;
        }
    }
    const int header = left_->verticalHeader()->sizeHint().width();
    const int room = width() - 2 * left_->frameWidth() - header - 2 * right_->frameWidth() -
                     right_->verticalScrollBar()->sizeHint().width();
    const double share = freeBase > 0 ? qMax(0.3, double(room - fixed) / freeBase) : 0.0;
    int used = fixed;
    for (int c = 0; c < n; ++c) {
        if (w[c] == 0) {
            w[c] = int(widths_[c] * share);
            used += w[c];
        }
    }
    // What rounding left over goes to the right pane's last free column.
    if (lastFree > 1 && used < room)
        w[lastFree] += room - used;
    for (int c = 0; c < n; ++c) {
        left_->setColumnWidth(c, w[c]);
        right_->setColumnWidth(c, w[c]);
    }
    left_->setFixedWidth(header + w[0] + w[1] + 2 * left_->frameWidth());
    fitting_ = false;
}
