#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A report definition is data: three sections of controls with places in
// twips (from the section's top-left corner), fonts, colours and alignment.
// A run works on its own copy, so every run starts from the design values.

enum class ControlKind { Label, Field, Line, Shape, Data };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class LineStyle { Solid, Dash, Dot };

struct ReportControl {
    QString name;
    ControlKind kind = ControlKind::Label;
    // Label, field, shape: Left, Top, Width, Height. Line: X1, Y1, X2, Y2.
    double left = 0, top = 0, width = 0, height = 0;
    QString text;  // a label's Caption, a field's Text
    QString face;
    double size = 0;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    quint32 foreColor = 0x000000;
    quint32 backColor = 0xFFFFFF;
    bool boxed = false;  // a filled box in backColor behind the text
    bool multiLine = false;  // a block of lines (addresses, memo); other texts take one line where it holds them
    bool figure = false;     // a number: kept on one line and whole
    // Texts of one group share one size on a page: the figures of a column,
    // the totals.
    QString sizeGroup;
    // A heading over ruled columns: each text centred between two stops, so the
    // words stay over their columns whatever the face's width.
    QStringList cellTexts;
    QList<double> cellStops;
    quint32 lineColor = 0x000000;
    LineStyle lineStyle = LineStyle::Solid;
    bool visible = true;
    QString dataField;  // detail fields: the bound column of w明細
    QString format;     // output format of the bound value
    QVariant dataValue;

    double& x1() { return left; }
    double& y1() { return top; }
    double& x2() { return width; }
    double& y2() { return height; }
};

struct ReportSection {
    QString name;
    double height = 0;
    QList<ReportControl> controls;
    ReportControl* find(const QString& name);
};

struct ReportDefinition {
    QString name;
    QString 型番;
    double printWidth = 0;
    ReportSection pageHeader{QStringLiteral("PageHeader"), 0, {}};
    ReportSection detail{QStringLiteral("Detail"), 0, {}};
    ReportSection pageFooter{QStringLiteral("PageFooter"), 0, {}};
    double leftMargin = 1440, rightMargin = 1440, topMargin = 1440, bottomMargin = 1440;
    // The layout's top offset, already in topMargin: the page footer moves
    // down with it too, so the whole printed image shifts as one.
    double imageTop = 0;
    int paperSize = 9;  // 9 A4, 13 B5, 256 user size
    double paperWidth = 0, paperHeight = 0;  // with 256
    int orientation = 1;
    QString documentName = QStringLiteral("請求書");
    QString recordSource = QStringLiteral("w明細");
    QString databaseName;  // the work file, set at report start (rows come from WorkDb)

    ReportControl* find(const QString& name);
};

// The five built-in definitions, by report name: rpt請求書, rpt請求書B5,
// rpt請求書A5, rpt請求書A401B, rpt請求書A401C.
ReportDefinition ReportDefinitionNamed(const QString& name);
QStringList ReportNames();
