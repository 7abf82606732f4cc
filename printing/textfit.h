#pragma once
#include <QFont>
#include <QSizeF>
#include <QString>

// Texts on the printed page fit their boxes: our faces are wider than the
// designed ones, so a text that would not fit is set smaller instead of being
// wrapped or cut. Lengths are twips, font sizes points.

// The font a report item prints in (no hinting, so measures scale exactly).
QFont ReportFont(const QString& face, double size, bool bold);
// The text as it is drawn: 0x5C is the yen mark in the designed fonts, and
// stored CR LF line ends are plain line ends.
QString PrintedText(const QString& text);

// Width of one line of text.
double TextWidth(const QString& text, const QString& face, double size, bool bold);
// Size of the text wrapped to a width.
QSizeF WrappedTextSize(const QString& text, const QString& face, double size, bool bold, double width);
// Whether the text fits the box at that size: one line (wrap false) within
// the width and no more than a little taller than the box, or wrapped lines
// within the box.
bool TextFits(const QString& text, const QString& face, double size, bool bold, const QSizeF& box, bool wrap);

struct FittedText {
    QString text;
    double size = 0;
};
// The largest size, in half points up to the given one, at which the text
// fits its box. Below the smallest legible size a one-line text keeps that
// size and loses its last characters (whole ones).
FittedText FitText(const QString& text, const QString& face, double size, bool bold, const QSizeF& box, bool wrap);
