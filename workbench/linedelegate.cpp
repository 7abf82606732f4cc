#include "workbench/linedelegate.h"

#include "app/helpers.h"
#include "app/ui/cellcombo.h"
#include "app/ui/inputs.h"
#include "app/ui/textguard.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

namespace {
constexpr const char* RowProperty = "editRow";
constexpr const char* ColumnProperty = "editColumn";
// The text a refused cell opened again with.
constexpr const char* RefusedTextProperty = "refusedText";

// The editor still holds the refused text it opened with.
bool RefusedAsOpened(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
    const QVariant refused = editor->property(RefusedTextProperty);
    return edit && refused.isValid() && edit->text() == refused.toString();
}

// "#,###" or "Standard": grouped digits, with the price decimals of the setting.
QString NumberText(const std::optional<double>& v, int decimals)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return v ? c.toString(*v, 'f', decimals) : QString();
}
}  // namespace

LineDelegate::LineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* LineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    if (index.column() == Col品名) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // What is typed is what counts; the list is picked from explicitly.
        KeepTypedText(combo);
        auto* list = new QStandardItemModel(0, 5, combo);
        list->setHorizontalHeaderLabels({QStringLiteral("品　　　　名"), QStringLiteral("単位"), QStringLiteral("単価"),
                                         QStringLiteral("非課税"), QStringLiteral("ふりがな")});
        for (const PickedProduct& p : products_) {
            QList<QStandardItem*> row;
            row << new QStandardItem(p.品名.value_or(QString())) << new QStandardItem(p.単位.value_or(QString()))
                << new QStandardItem(NumberText(p.単価, priceDecimals_))
                << new QStandardItem(p.非課税 ? QStringLiteral("○") : QString())
                << new QStandardItem(p.ふりがな.value_or(QString()));
            row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list->appendRow(row);
        }
        auto* view = new QTableView(combo);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setStretchLastSection(true);
        view->setWordWrap(false);
        view->setTextElideMode(Qt::ElideNone);
        combo->setModel(list);
        // A pick takes effect at once, as the product window's hand-over
        // does: the cell closes (nothing typed after it joins the name) and
        // the page applies the product and moves the cursor on. A name left
        // as it was picks nothing; one typed is looked up as the cell closes.
        auto* self = const_cast<LineDelegate*>(this);
        const int row = index.row();
        SetPickList(combo, view, [self, combo, row, products = products_](int i) {
            if (i >= int(products.size()))
                return;
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            if (self->onPick)
                self->onPick(row, products[size_t(i)]);
        });
        combo->setModelColumn(0);
        // The list as wide as its content: every name and price in full.
        view->resizeColumnsToContents();
        int width = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        for (int c = 0; c < list->columnCount(); ++c)
            width += view->columnWidth(c);
        view->setMinimumWidth(qMax(480, width));
        combo->setCurrentIndex(-1);
        SetImeOpen(combo, true);
        editor = combo;
    } else if (index.column() == Col単位) {
        QComboBox* combo = NewCellCombo(parent, units_);
        SetImeOpen(combo, true);
        editor = combo;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetImeOpen(edit, false);
        editor = edit;
    }
    Q_UNUSED(option);
    // What is typed or pasted into a cell keeps no control character.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        GuardText(combo);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        GuardText(edit);
    editor->setProperty(RowProperty, index.row());
    editor->setProperty(ColumnProperty, index.column());
    return editor;
}

void LineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A refused cell, or one that could not be written, opens again with
    // what was typed.
    const bool refused = kept_.row == index.row() && kept_.column == index.column();
    const QString text = refused ? kept_.text : index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        FillCellCombo(combo, text);
        if (refused && combo->lineEdit()) {
            // Committed again as typed, even when left unchanged.
            combo->lineEdit()->setModified(true);
            combo->setProperty(RefusedTextProperty, kept_.text);
            kept_ = Kept{};
        }
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (!editor->property("filled").toBool()) {
            edit->setText(text);
            // Committed again as typed, even when left unchanged.
            edit->setModified(refused);
            if (refused)
                edit->setProperty(RefusedTextProperty, kept_.text);
            kept_ = Kept{};
            editor->setProperty("filled", true);
        }
    }
}

void LineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = combo->currentText();
        // A cell typed into is an edit even when the text came out the same
        // (retyping a quantity recomputes the amount); one only opened is not.
        const bool typed = combo->lineEdit() && combo->lineEdit()->isModified();
        if (typed || text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->isModified() || edit->text() != index.data(Qt::EditRole).toString())
            model->setData(index, edit->text(), Qt::EditRole);
    }
}

void LineDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != Col数量 && index.column() != Col単価 && index.column() != Col金額)
        return;
    const QWidget* w = option->widget;
    const int margin = 2 * ((w ? w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) : 2) + 1);
    const int room = option->rect.width() - margin - 2;
    if (room <= 0 || option->fontMetrics.horizontalAdvance(option->text) <= room)
        return;
    // Font sizes step in whole pixels on screen: shrink until the text fits.
    QFont f = option->font;
    const qreal start = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
    for (qreal size = start - 0.5; size >= 4; size -= 0.5) {
        f.setPointSizeF(size);
        if (QFontMetrics(f).horizontalAdvance(option->text) <= room)
            break;
    }
    option->font = f;
    option->fontMetrics = QFontMetrics(f);
}

bool LineDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    // A message box or another window taking the focus is no leave: the
    // cell stays open (a refused cell would be refused again, without end).
    if (editor && event->type() == QEvent::FocusOut && !IsLeave(event))
        return false;
    // Nor is another page, or the program, taking the focus from a refused
    // cell left as it opened: its refusal was told once, and the cell waits.
    if (editor && event->type() == QEvent::FocusOut && RefusedAsOpened(editor) &&
        (!editor->isVisible() || static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason))
        return false;
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = editor->property(RowProperty).toInt();
            const int column = editor->property(ColumnProperty).toInt();
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (onEnter)
                onEnter(row, column);
            return true;
        }
        // Ctrl+Tab switches the page, as from outside a cell.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier))
            return false;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (onTab)
                onTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
