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
    bool wrap = false;  // a block of lines; every other text is one line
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
};

// Paper size in twips of a Windows paper code (9 A4, 13 B5); user sizes give
// their own.
QSizeF PaperTwips(int paperSize, double userWidth = 0, double userHeight = 0);
