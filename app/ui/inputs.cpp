#include "app/ui/inputs.h"

#include "app/ui/eradate.h"

#include <QKeyEvent>
#include <QLocale>
#include <cmath>

namespace {
double RoundTo(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}
}  // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::returnPressed, this, [this] { commitText(); });
}

void NumberBox::setRange(double min, double max)
{
    min_ = min;
    max_ = max;
}

void NumberBox::setDecimals(int decimals)
{
    decimals_ = decimals;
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
    QLocale c = QLocale::c();
    if (grouping_)
        c.setNumberOptions(QLocale::DefaultNumberOptions);
    else
        c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(v.toDouble(), 'f', decimals_);
}

void NumberBox::setValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        value_ = QVariant();
    else
        value_ = RoundTo(v.toDouble(), decimals_);
    refused_ = false;
    showValue();
}

void NumberBox::showValue()
{
    if (hasFocus()) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator);
        setText(value_.isValid() ? c.toString(value_.toDouble(), 'f', decimals_) : QString());
    } else {
        setText(displayText(value_));
    }
}

void NumberBox::commitText()
{
    QString t = text().trimmed();
    t.remove(',');
    refused_ = false;
    if (t.isEmpty()) {
        const bool changed = value_.isValid();
        value_ = QVariant();
        if (changed)
            emit valueEdited();
        return;
    }
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min_ || v > max_) {
        emit invalidEntry(text());
        if (keepsRefused_)
            refused_ = true;
        else
            showValue();
        return;
    }
    v = RoundTo(v, decimals_);
    const bool changed = !value_.isValid() || value_.toDouble() != v;
    value_ = v;
    if (changed)
        emit valueEdited();
}

void NumberBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!refused_)
        showValue();
}

void NumberBox::focusOutEvent(QFocusEvent* e)
{
    commitText();
    QLineEdit::focusOutEvent(e);
    if (!refused_)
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
    date_ = d.isValid() ? d : QDate();
    setText(FormatDate(date_, format_));
}

void DateBox::commitText()
{
    const QString t = text().trimmed();
    if (t == FormatDate(date_, format_))
        return;
    if (t.isEmpty()) {
        date_ = QDate();
        emit dateEdited();
        return;
    }
    const QDate d = ParseDate(t, format_);
    if (!d.isValid()) {
        emit invalidEntry(t);
        setText(FormatDate(date_, format_));
        return;
    }
    date_ = d;
    setText(FormatDate(date_, format_));
    emit dateEdited();
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    commitText();
    QLineEdit::focusOutEvent(e);
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        commitText();
    QLineEdit::keyPressEvent(e);
}

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void PickCombo::setText(const QString& t)
{
    const int i = findText(t, Qt::MatchExactly);
    if (i >= 0)
        setCurrentIndex(i);
    else
        setCurrentIndex(-1);
    setEditText(t);
}

void PickCombo::clearList()
{
    clear();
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
    e->accept();
}
