#pragma once
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QVariant>

// Number box: empty means Null. Shows the display format when it has no focus
// and the plain number while it is edited.
class NumberBox : public QLineEdit {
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

signals:
    void valueEdited();        // the user changed the value
    void invalidEntry(const QString& text);  // not a number, or out of range; the value stays

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void commitText();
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
class DateBox : public QLineEdit {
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

signals:
    void dateEdited();
    void invalidEntry(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void commitText();
    QString format_ = QStringLiteral("yyyy/mm/dd");
    QString calendarFormat_;
    QDate date_;
};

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
};
