#pragma once
#include <QFont>
#include <QLabel>

// A label that shows its whole text: in its own font when the text fits its
// rectangle, else in the largest smaller size that does. Lines are kept as
// given (CR LF included), never wrapped.
class FitLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The font the text is drawn in.
    QFont shownFont() const;
    // The text as drawn, one line per stored line.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
