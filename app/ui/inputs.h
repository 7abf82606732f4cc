#pragma once
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QVariant>
#include <functional>

// The user left the control (Tab, mouse, shortcut): not a message box or
// another window taking the focus, which leaves what was typed alone.
bool IsLeave(Qt::FocusReason reason);
// The same for an event: a FocusOut that is a leave.
bool IsLeave(const QEvent* e);

// After a refusal has been told: the focus back to the refused box (a box,
// combo box or text box), its text selected to be corrected. The control the
// user went to is not left by this, so its own leave does not run. A box
// whose page is no longer shown keeps its text and waits there.
void FocusRefused(QWidget* box);

// A leave handler that acts only on what the user changed: act runs when the
// user leaves box (a line edit, combo box or plain text box) with a text
// other than the one it held when it got the focus. A visit changes nothing;
// a message box or popup taking the focus meanwhile is no leave.
class ChangeOnLeave : public QObject {
    Q_OBJECT
public:
    ChangeOnLeave(QWidget* box, std::function<void()> act);
    // The one watching box, if any.
    static ChangeOnLeave* of(const QWidget* box);
    // The program set the box's text: the next leave compares with it.
    void keep();
    // A text handed over from elsewhere: the next leave acts on it as typed.
    void markChanged() { marked_ = true; }
    // A command taken while the box still has the focus: acts as leaving
    // would, once.
    void take();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString text() const;
    QWidget* box_;
    std::function<void()> act_;
    QString kept_;
    bool inside_ = false;
    bool marked_ = false;
};

// What the number and date boxes share. A typed text becomes the box's value
// when the user leaves the box, presses Return, or a command takes the
// window's entries (CommitEntries). A refused text is told to the user.
class EntryBox {
public:
    virtual ~EntryBox() = default;
    // Takes the text into the value; false when it is refused (the user has
    // not been told yet).
    virtual bool commit() = 0;
    // Why the text was last refused.
    QString refusal() const { return refusal_; }
    // The message for a refused text, in place of the box's own.
    void setRefusalText(const QString& text) { refusalText_ = text; }

protected:
    // A refusal on leaving the box or on Return: told once the focus has
    // settled, unless a command tells it first.
    void tellLater(QWidget* self);
    QString refusal_;
    QString refusalText_;

private:
    bool tellPending_ = false;
    friend bool CommitEntries(QWidget* window);
    friend void DropPendingTells(QWidget* window);
};

// The one path of a window's commands: takes the text of every number and
// date box shown in window (and what the input method still composes) into
// its value. False after the first refused entry was told; that box keeps
// the text and gets the focus.
bool CommitEntries(QWidget* window);
// A window that told a refusal of its own: the boxes' own messages go.
void DropPendingTells(QWidget* window);

// Number box: empty means Null. Shows the display format when it has no focus
// and the plain number while it is edited.
class NumberBox : public QLineEdit, public EntryBox {
    Q_OBJECT
public:
    explicit NumberBox(QWidget* parent = nullptr);
    void setRange(double min, double max);
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    // Decimals shown and kept (the value is rounded to them on entry).
    void setDecimals(int decimals);
    int decimals() const { return decimals_; }
    void setGrouping(bool on);
    // A refused entry stays in the box to be corrected (the value is kept)
    // instead of the value being shown again.
    void setKeepsRefusedText(bool on) { keepsRefused_ = on; }
    // Null (invalid QVariant) when empty, else a double.
    QVariant value() const { return value_; }
    bool isNull() const { return !value_.isValid(); }
    void setValue(const QVariant& v);
    void clearValue() { setValue(QVariant()); }
    // Text of a value in this box's display format.
    QString displayText(const QVariant& v) const;
    // The box shows its value (in either format), not a typed text.
    bool showsValue() const;
    bool commit() override;

signals:
    void valueEdited();        // the user changed the value
    void invalidEntry(const QString& text);  // not a number, or out of range; the value stays

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool commitText();
    void showValue();
    double min_ = -1e15;
    double max_ = 1e15;
    int decimals_ = 0;
    bool grouping_ = true;
    bool keepsRefused_ = false;
    bool refused_ = false;  // the box shows a refused entry
    QVariant value_;
};

// Date box: empty means Null. Display and input format as in the settings.
// Takes the dates from 明治 on (FirstEntryDate); a refused text stays.
class DateBox : public QLineEdit, public EntryBox {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    void setFormat(const QString& format);
    QString format() const { return format_; }
    void setCalendarFormat(const QString& format) { calendarFormat_ = format; }
    QDate date() const { return date_; }
    bool isNull() const { return !date_.isValid(); }
    void setDate(const QDate& d);
    void clearDate() { setDate(QDate()); }
    // The box shows its date, not a typed text.
    bool showsValue() const;
    bool commit() override;

signals:
    void dateEdited();
    void invalidEntry(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool commitText();
    QString format_ = QStringLiteral("yyyy/mm/dd");
    QString calendarFormat_;
    QDate date_;
};

// A box that shows a computed figure: it takes no typing (it keeps the focus
// for copying) and is shaded as read-only boxes are.
void ShowComputed(QLineEdit* box);

// An editable combo box keeps exactly what was typed: no inline completion
// (which also folds letter case to a list entry's, on leaving or on Enter),
// and Enter adds nothing to the list. A list entry is taken only when picked.
void KeepTypedText(QComboBox* box);

// Combo box that offers a fixed choice: typing and Delete change nothing, a
// text outside the list can still be shown, and a refill empties the text.
class PickCombo : public QComboBox {
    Q_OBJECT
public:
    explicit PickCombo(QWidget* parent = nullptr);
    QString text() const { return currentText(); }
    void setText(const QString& t);
    // Empties the list and the shown text.
    void clearList();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // A click on the text opens the list, as one on the arrow does.
    bool eventFilter(QObject* watched, QEvent* e) override;
};
