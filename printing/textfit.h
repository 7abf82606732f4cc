#pragma once
#include "printing/reportdef.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

// Texts on the printed page fit their boxes: our faces are wider than the
// designed ones, so a text that would not fit on one line takes more lines
// where its box holds them, or is set smaller, never below a legible size;
// what still does not fit is shortened and ends in "…". Lengths are twips,
// font sizes points.

// The smallest size a word prints in.
constexpr double SmallestTextSize = 6;
// What a text keeps clear of the rules around it (0.8 mm), upright and across.
constexpr double RuleClearance = 45;
// The mark that ends a shortened text.
inline const QString CutMark = QStringLiteral("…");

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

// Where a text lies when it is drawn in a box as the painter draws it: its
// lines, the widest of them, their height, and how far down the page its ink
// reaches up and down.
struct TextPlacement {
    QStringList lines;       // the text of each line
    QList<double> lineTops;  // where each line starts, down from the box's top
    double width = 0;
    double height = 0;
    double inkTop = 0, inkBottom = 0;
};
TextPlacement PlaceText(const QString& text, const QString& face, double size, bool bold, const QRectF& box, VAlign vAlign,
                        bool wrap);

// A text to set in its box.
struct TextToFit {
    QString text;
    QString face;
    double size = 0;  // the designed size: the largest it prints in
    bool bold = false;
    QRectF box;
    VAlign vAlign = VAlign::Top;
    bool block = false;    // a block of lines: always wraps
    bool mayWrap = false;  // a one-line text that takes more lines where one does not hold it
    bool figure = false;   // a number: one line, and never shortened
    // Where its ink may lie, clear of the rules above and below it.
    double inkTop = -std::numeric_limits<double>::infinity();
    double inkBottom = std::numeric_limits<double>::infinity();
};
struct FittedText {
    QString text;
    double size = 0;
    bool wrapped = false;  // set on more than one line
    bool cut = false;      // shortened, ending in CutMark
    double shift = 0;      // down the page (up when negative), clear of a rule
    // Set on more than one line: the lines and where each starts in its box.
    QStringList lines;
    QList<double> lineTops;
};
// The largest size, in half points up to the designed one, at which the text
// fits: on one line, or on the lines its box holds. A single word (no space
// or line end) that fits on one line at SmallestTextSize is set smaller on
// one line rather than split over two. A word never goes below
// SmallestTextSize; there it loses its last characters to CutMark. A figure
// keeps every digit and is set as small as it needs.
FittedText FitText(const TextToFit& t);
// Whether the text fits at a size, on one line or wrapped: how far it moves
// up or down to keep its ink clear of the rules; nothing when it does not fit.
std::optional<double> FitAt(const TextToFit& t, const QString& text, double size, bool wrap);
