/*
 * Implements the entry boxes and focus rules the windows share. A NumberBox or DateBox keeps a
 * typed text apart from its value until commitText takes it: on a leave, on Return, or through
 * CommitEntries. A refused text sets refusal_, and tellLater shows it from a zero-delay timer once
 * the focus has settled. FocusRefused brings the focus back with focusReturning set, so IsLeave
 * reports no leave and the control the user went to does not act. ChangeOnLeave filters a box's
 * focus events and runs its action only when the text differs from the one held on entry.
 * PickCombo is an editable combo box whose text only a pick from the list can change.
 */
#include "app/ui/inputs.h"

#include "app/helpers.h"
#include "app/ui/eradate.h"

#include "app/messages/msg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cmath>
#include <utility>

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Return takes the text at once; a refused text is told after the event has been handled,
    // through tellLater.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (!commitText())
            tellLater(this);
    });
}

void NumberBox::setRange(double min, double max)
{
    // The current value is not checked against the new range; only the next commit is.
    min_ = min;
    max_ = max;
}

void NumberBox::setDecimals(int decimals)
{
    decimals_ = decimals;
    // While the box has the focus the text being edited is left alone; the new decimals show on
    // the next showValue.
    if (!hasFocus())
        showValue();
}

void NumberBox::setGrouping(bool on)
{
    grouping_ = on;
    if (!hasFocus())
        showValue();
}

QString NumberBox::displayText(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    // The C locale leaves out group separators by default, so grouping has to switch them on:
    // 1234567.8 with 0 decimals shows as 1,234,568 with grouping and as 1234568 without.
    QLocale c = QLocale::c();
    if (grouping_)
        c.setNumberOptions(QLocale::DefaultNumberOptions);
    else
        c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(v.toDouble(), 'f', decimals_);
}

void NumberBox::setValue(const QVariant& v)
{
    // An empty string counts as Null, not as zero.
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        value_ = QVariant();
    else
        value_ = RoundToDecimals(v.toDouble(), decimals_);
    // A value set by the program ends any refused state. With refusal_ empty, a pending tellLater
    // timer finds nothing to tell and returns.
    refused_ = false;
    refusal_.clear();
    showValue();
}

void NumberBox::showValue()
{
    // While edited the box shows the plain number without separators, so the user edits digits
    // only; otherwise it shows the display format.
    if (hasFocus()) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator);
        setText(value_.isValid() ? c.toString(value_.toDouble(), 'f', decimals_) : QString());
    } else {
        setText(displayText(value_));
    }
}

bool NumberBox::showsValue() const
{
    // Text in either format counts as the value, so a box that switched formats on a focus change
    // still counts as untouched. For a Null value both forms are empty.
    if (text() == displayText(value_))
        return true;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return text() == (value_.isValid() ? c.toString(value_.toDouble(), 'f', decimals_) : QString());
}

bool NumberBox::commitText()
{
    refused_ = false;
    refusal_.clear();
    // Blank or whitespace-only text makes the value Null, and valueEdited is emitted only when
    // there was a value before.
    if (text().trimmed().isEmpty()) {
        const bool changed = value_.isValid();
        value_ = QVariant();
        if (changed)
            emit valueEdited();
        return true;
    }
    const std::optional<double> typed = ParseTypedNumber(text());
    // The range is checked after rounding, so with 0 decimals and a maximum of 100 a typed 100.4
    // is taken once it rounds to 100. The 0 is never used, since !typed is tested first.
    const double v = typed ? RoundToDecimals(*typed, decimals_) : 0;
    if (!typed || !std::isfinite(v) || v < min_ || v > max_) {
        // The default message names both bounds in the box's own display format.
        refusal_ = !refusalText_.isEmpty() ? refusalText_
                                           : QStringLiteral("%1 から %2 までの数で入力してください。")
                                                 .arg(displayText(min_), displayText(max_));
        emit invalidEntry(text());
        // A kept refused text stays in the box and refused_ marks it, so the focus handlers and
        // commit do not overwrite it; otherwise the old value is shown again and the typed text is
        // gone.
        if (keepsRefused_)
            refused_ = true;
        else
            showValue();
        return false;
    }
    // Going from Null to any number always counts as a change.
    const bool changed = !value_.isValid() || value_.toDouble() != v;
    value_ = v;
    if (changed)
        emit valueEdited();
    return true;
}

bool NumberBox::commit()
{
    // A box that still shows its value is not parsed again, so a command neither re-rounds it nor
    // emits valueEdited.
    if (!refused_ && showsValue())
        return true;
    const bool taken = commitText();
    // The box shows what the command goes on with (12.7 taken into a box of
    // whole numbers shows 13), also while it keeps the focus.
    if (taken)
        showValue();
    return taken;
}

void NumberBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // A typed text that was not taken yet stays as it is.
    if (!refused_ && text() == displayText(value_))
        showValue();
}

void NumberBox::focusOutEvent(QFocusEvent* e)
{
    // A message box or another window taking the focus is no leave: the
    // typed text stays until the user leaves the box or a command takes it.
    const bool leave = IsLeave(e->reason());
    // Only a leave commits. A focus move that is not a leave keeps the typed text for a later
    // leave or command.
    const bool taken = leave && commitText();
    if (leave && !taken && !refusal_.isEmpty())
        tellLater(this);
    QLineEdit::focusOutEvent(e);
    // After the base class handles the event, a taken or untouched box switches to the display
    // format; a kept refused text stays as typed.
    if (taken || (!refused_ && showsValue()))
        showValue();
}

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void DateBox::setFormat(const QString& format)
{
    format_ = format;
    setText(FormatDate(date_, format_));
}

void DateBox::setDate(const QDate& d)
{
    // Any invalid date is stored as a null QDate, the box's Null.
    date_ = d.isValid() ? d : QDate();
    refusal_.clear();
    setText(FormatDate(date_, format_));
}

bool DateBox::showsValue() const { return text().trimmed() == FormatDate(date_, format_); }

bool DateBox::commitText()
{
    // Unchanged text is taken as it stands, with no dateEdited.
    if (showsValue())
        return true;
    const QString t = text().trimmed();
    refusal_.clear();
    QDate d;
    // DateRefusal gives an empty reason when it accepts the text, and only then is d used as the
    // new date.
    const QString why = DateRefusal(t, format_, &d);
    if (!why.isEmpty()) {
        // The text stays to be corrected; the date is what it was.
        refusal_ = !refusalText_.isEmpty() ? refusalText_ : why;
        emit invalidEntry(t);
        return false;
    }
    date_ = d;
    // The accepted text is rewritten in the box's format, so the next showsValue compares equal.
    setText(FormatDate(date_, format_));
    emit dateEdited();
    return true;
}

bool DateBox::commit() { return commitText(); }

void DateBox::focusOutEvent(QFocusEvent* e)
{
    const bool leave = IsLeave(e->reason());
    if (leave && !commitText())
        tellLater(this);
    QLineEdit::focusOutEvent(e);
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    // The date is taken before the base handler emits returnPressed, so a handler connected to
    // returnPressed already sees it.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !commitText())
        tellLater(this);
    QLineEdit::keyPressEvent(e);
}

namespace {
// True while the focus goes back to a refused box.
bool focusReturning = false;
}  // namespace

bool IsLeave(Qt::FocusReason reason)
{
    // A focus move caused by FocusRefused, by another window becoming active, or by a popup is
    // never a leave.
    return !focusReturning && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool IsLeave(const QEvent* e)
{
    return e->type() == QEvent::FocusOut && IsLeave(static_cast<const QFocusEvent*>(e)->reason());
}

ChangeOnLeave::ChangeOnLeave(QWidget* box, std::function<void()> act)
    : QObject(box), box_(box), act_(std::move(act)), kept_(text())
{
    box->installEventFilter(this);
}

ChangeOnLeave* ChangeOnLeave::of(const QWidget* box)
{
    // Looks only at direct children and returns one filter, even if several watch the box.
    return box ? box->findChild<ChangeOnLeave*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString ChangeOnLeave::text() const
{
    if (auto* combo = qobject_cast<QComboBox*>(box_))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(box_))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box_))
        return plain->toPlainText();
    return QString();
}

void ChangeOnLeave::keep()
{
    kept_ = text();
    marked_ = false;
}

void ChangeOnLeave::take()
{
    // The baseline is updated before act_ runs, so a second take or leave with the same text does
    // nothing.
    if (!marked_ && text() == kept_)
        return;
    keep();
    act_();
}

bool ChangeOnLeave::eventFilter(QObject* watched, QEvent* e)
{
    // inside_ stays true through a focus move that is not a leave, so coming back from a message
    // box does not reset the baseline to the text typed since.
    if (e->type() == QEvent::FocusIn && !inside_) {
        // Entered (not the focus coming back from a message box or popup):
        // what the user changes from here on is measured against this text.
        inside_ = true;
        kept_ = text();
    } else if (IsLeave(e)) {
        inside_ = false;
        take();
    }
    return QObject::eventFilter(watched, e);
}

void FocusRefused(QWidget* box)
{
    // A box hidden within its window gets no focus and keeps its text.
    if (!box || !box->isVisibleTo(box->window()))
        return;
    {
        // The flag is set only for this setFocus. The FocusOut that the focused control gets then
        // is no leave, so its own commit and its ChangeOnLeave do not run.
        const QScopedValueRollback<bool> back(focusReturning, true);
        box->setFocus(Qt::OtherFocusReason);
    }
    // An editable combo box selects the text of its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        text->selectAll();
}

void EntryBox::tellLater(QWidget* self)
{
    // Several refusals before the timer fires give one message.
    if (tellPending_)
        return;
    tellPending_ = true;
    // Not from inside the focus move: the message box would take the focus
    // while it is being moved.
    QTimer::singleShot(0, self, [this, self] {
        // CommitEntries or DropPendingTells clearing the flag, or a later setValue or setDate
        // emptying refusal_, cancels the message.
        if (!std::exchange(tellPending_, false) || refusal_.isEmpty())
            return;
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), refusal_);
        FocusRefused(self);
    });
}

bool CommitEntries(QWidget* window)
{
    if (!window)
        return true;
    // Text still being composed belongs to what the user typed.
    QWidget* focus = QApplication::focusWidget();
    // Text still being composed goes into the box before it is read.
    if (focus && (focus == window || window->isAncestorOf(focus)))
        QGuiApplication::inputMethod()->commit();
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // EntryBox is not a QObject, so dynamic_cast finds the boxes among the line edits.
        auto* box = dynamic_cast<EntryBox*>(edit);
        if (!box || !edit->isVisibleTo(window) || !edit->isEnabled() || edit->isReadOnly())
            continue;
        if (box->commit())
            continue;
        // The message is shown here at once, so any timer set by the same box finds its flag
        // cleared and shows nothing.
        box->tellPending_ = false;
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), box->refusal());
        FocusRefused(edit);
        return false;
    }
    return true;
}

void DropPendingTells(QWidget* window)
{
    // Timers already set still fire but find their flag cleared.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (auto* box = dynamic_cast<EntryBox*>(edit))
            box->tellPending_ = false;
}

void ShowComputed(QLineEdit* box)
{
    box->setReadOnly(true);
    QPalette pal = box->palette();
    // The box's background takes the window colour, as read-only boxes are shaded.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    box->setPalette(pal);
}

void KeepTypedText(QComboBox* box)
{
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
}

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent)
{
    // The combo box is editable only so that setEditText can show a text that is not in the list;
    // the read-only line edit takes no typing.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    // A shown text outside the list stays as it is.
    KeepTypedText(this);
    lineEdit()->installEventFilter(this);
}

bool PickCombo::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Pressed as on the arrow, so the list opens the way it does there
        // (and the release that follows does not close it again).
        const auto* press = static_cast<QMouseEvent*>(e);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The press is sent at the centre of the arrow's rectangle in combo box coordinates, with
        // the original buttons and modifiers. Returning true keeps the line edit from getting the
        // click.
        const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent onArrow(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, press->buttons(),
                            press->modifiers());
        QApplication::sendEvent(this, &onArrow);
        return true;
    }
    return QComboBox::eventFilter(watched, e);
}

void PickCombo::setText(const QString& t)
{
    // When the text is not in the list, the index is set to -1 first and the text is then shown
    // anyway.
    const int i = findText(t, Qt::MatchExactly);
    if (i >= 0)
        setCurrentIndex(i);
    else
        setCurrentIndex(-1);
    // setEditText comes last, because changing the current index replaces the shown text.
    setEditText(t);
}

void PickCombo::clearList()
{
    clear();
    // The shown text is emptied explicitly.
    setEditText(QString());
}

void PickCombo::keyPressEvent(QKeyEvent* e)
{
    // Only choosing from the list changes the text.
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_F4 ||
        e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Return ||
        e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape ||
        (e->modifiers() & Qt::AltModifier)) {
        QComboBox::keyPressEvent(e);
        return;
    }
    // Any other key, Delete included, is accepted here: it reaches neither the base class nor the
    // parent.
    e->accept();
}
