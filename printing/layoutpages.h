#pragma once
#include "printing/reportdef.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// What a report run produces: pages of drawing items, places in twips from
// the paper's top-left corner. Painting turns them into QPainter calls.
struct DrawItem {
    enum Kind { Text, Line, Rect };
    Kind kind = Text;
    QString name;     // the control that made the item
    QString section;  // PageHeader, Detail or PageFooter
    QRectF rect;      // Text and Rect
    QLineF line;      // Line
    QString text;
    QString face;
    double size = 0;
    bool bold = false;
    bool wrap = false;  // set on lines within its box; every other text is one line
    bool block = false;   // a block of lines (addresses, memo)
    bool figure = false;  // a number: one line, every digit
    QString sizeGroup;    // texts that share one size on the page
    bool cut = false;     // shortened to fit, ending in "…"
    double textShift = 0; // the text is drawn this far below its box (above when negative), clear of a rule
    // A text set on more than one line: its lines, and where each starts down
    // from the box's top.
    QStringList lines;
    QList<double> lineTops;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    quint32 color = 0;  // text or outline colour, &HBBGGRR
    bool filled = false;
    quint32 fill = 0xFFFFFF;
    LineStyle lineStyle = LineStyle::Solid;
};

struct LaidOutPage {
    QList<DrawItem> items;
    // The first item of a control, nullptr when the page has none.
    const DrawItem* find(const QString& name) const;
    QList<const DrawItem*> all(const QString& name) const;
    // The texts of the detail rows' items of one control, top to bottom.
    QStringList texts(const QString& name) const;
};

struct LaidOutReport {
    QString name;
    QString documentName;
    int paperSize = 9;
    int orientation = 1;
    QSizeF paper;  // twips
    double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    QList<LaidOutPage> pages;
    // The controls whose text did not fit and was shortened, in page order.
    QStringList cutFields;
};

// Paper size in twips of a Windows paper code (9 A4, 13 B5); user sizes give
// their own.
QSizeF PaperTwips(int paperSize, double userWidth = 0, double userHeight = 0);
