// Design values of the five invoice reports.
#include "printing/reportdef.h"

#include <functional>

namespace {
// Face names of the controls: M for most texts, PG for page-number fields, G for the A4 title.
const QString M = QStringLiteral("ＭＳ Ｐ明朝");
const QString PG = QStringLiteral("ＭＳ Ｐゴシック");
const QString G = QStringLiteral("ＭＳ ゴシック");
constexpr auto L_ = HAlign::Left;
constexpr auto C_ = HAlign::Center;
constexpr auto R_ = HAlign::Right;
constexpr auto T_ = VAlign::Top;
constexpr auto Mi = VAlign::Middle;
constexpr auto B_ = VAlign::Bottom;

// Shared builder of labels and fields; the members it leaves unset keep ReportControl's defaults:
// black on white, visible, one line, unbound.
ReportControl Text(ControlKind kind, const char* name, double l, double t, double w, double h, const QString& text,
                   const QString& face, double size, bool bold, HAlign ha, VAlign va)
{
    ReportControl c;
    c.name = QString::fromUtf8(name);
    c.kind = kind;
    c.left = l, c.top = t, c.width = w, c.height = h;
    c.text = text;
    c.face = face;
    c.size = size;
    c.bold = bold;
    c.hAlign = ha;
    c.vAlign = va;
    return c;
}
ReportControl Lbl(const char* name, double l, double t, double w, double h, const QString& text, const QString& face,
                  double size, bool bold, HAlign ha, VAlign va)
{
    return Text(ControlKind::Label, name, l, t, w, h, text, face, size, bold, ha, va);
}
// Centred both ways in white on back. Being boxed, it is drawn even when its text is empty.
ReportControl Box(const char* name, double l, double t, double w, double h, const QString& text, const QString& face,
                  double size, bool bold, quint32 back)
{
    ReportControl c = Text(ControlKind::Label, name, l, t, w, h, text, face, size, bold, C_, Mi);
    c.boxed = true;
    c.backColor = back;
    c.foreColor = 0xFFFFFF;
    return c;
}
// dataField makes bindRow fill the text from that w明細 column for each row. format is a
// FormatReportNumber pattern; without one the value prints as its plain text.
ReportControl Fld(const char* name, double l, double t, double w, double h, const QString& text, const QString& face,
                  double size, bool bold, HAlign ha, VAlign va, const char* dataField = nullptr,
                  const char* format = nullptr)
{
    ReportControl c = Text(ControlKind::Field, name, l, t, w, h, text, face, size, bold, ha, va);
    if (dataField)
        c.dataField = QString::fromUtf8(dataField);
    if (format)
        c.format = QString::fromUtf8(format);
    return c;
}
// The four place fields hold the two end points within the section, not a size.
ReportControl Ln(const char* name, double x1, double y1, double x2, double y2, quint32 color = 0,
                 LineStyle style = LineStyle::Solid)
{
    ReportControl c;
    c.name = QString::fromUtf8(name);
    c.kind = ControlKind::Line;
    c.left = x1, c.top = y1, c.width = x2, c.height = y2;
    c.lineColor = color;
    c.lineStyle = style;
    return c;
}
// A frame drawn in lineColor, default 0.
ReportControl Shp(const char* name, double l, double t, double w, double h, quint32 color = 0)
{
    ReportControl c;
    c.name = QString::fromUtf8(name);
    c.kind = ControlKind::Shape;
    c.left = l, c.top = t, c.width = w, c.height = h;
    c.lineColor = color;
    return c;
}
// Invisible and skipped by emitSection; it binds nothing.
ReportControl DataControl()
{
    ReportControl c;
    c.name = QStringLiteral("DAODataControl1");
    c.kind = ControlKind::Data;
    c.visible = false;
    return c;
}
// A block of lines that wraps within its box.
ReportControl Block(ReportControl c)
{
    // Such a text wraps within its box and is laid out as a block.
    c.multiLine = true;
    return c;
}
// The blank papers' one heading label over the number columns: its words,
// each over the column between two rules.
ReportControl Columns(ReportControl c, QList<double> stops)
{
    c.cellTexts = {QStringLiteral("数　量"), QStringLiteral("単位"), QStringLiteral("単　価"), QStringLiteral("金　額")};
    c.cellStops = std::move(stops);
    return c;
}
// A number: one line and every digit. Figures of one group (a column, the
// totals) print in one size on a page.
ReportControl Figure(ReportControl c, const QString& group = QString())
{
    c.figure = true;
    c.sizeGroup = group;
    return c;
}
// Each column's own name is its size group, so all rows of one column share one size on a page.
ReportControl Column(ReportControl c) { return Figure(c, c.name); }
const QString Totals = QStringLiteral("合計欄");
ReportControl Hidden(ReportControl c)
{
    c.visible = false;
    return c;
}

// Applies changes to named controls of a copied definition.
using Change = std::function<void(ReportControl&)>;
// A name the definition lacks is ignored, so an edit of a control a base does not have changes
// nothing. Only the first match, in header, detail, footer order, is changed.
void Edit(ReportDefinition& d, const char* name, const Change& change)
{
    if (ReportControl* c = d.find(QString::fromUtf8(name)))
        change(*c);
}
// Later edits must use the new name; B5 places Lbl品名 first, then renames it to the Lbl商品名 that
// BlankReport reads on B5.
void Rename(ReportDefinition& d, const char* from, const char* to)
{
    Edit(d, from, [to](ReportControl& c) { c.name = QString::fromUtf8(to); });
}
// A negative value keeps the place field, so Place can never set a place below 0.
void Place(ReportDefinition& d, const char* name, double l, double t, double w, double h)
{
    Edit(d, name, [=](ReportControl& c) {
        if (l >= 0) c.left = l;
        if (t >= 0) c.top = t;
        if (w >= 0) c.width = w;
        if (h >= 0) c.height = h;
    });
}
constexpr double _ = -1;  // leaves a place value as it is

// Margins keep the definition's 1440 defaults; the blank report's start event replaces them and
// the band heights. The 数量 caption only shows when the cell stops are unusable. The five stops
// equal Line36 to Line39 and Line33, so each word centres over its column.
ReportDefinition A4()
{
    ReportDefinition d;
    d.name = QStringLiteral("rpt請求書");
    d.型番 = QStringLiteral("SA4");
    d.printWidth = 10860;
    d.pageHeader.height = 3555;
    d.detail.height = 720;
    d.pageFooter.height = 2235;
    const QString 数量 = QStringLiteral("  数　量    単位     　単　価　 　　 　金　 額　");
    const QString 品名 = QStringLiteral("　品　　    　名");
    d.pageHeader.controls = {
        Lbl("Lblタイトル", 283, 0, 1276, 354, QStringLiteral("請求書"), G, 18, true, L_, T_),
        Fld("txt自社名", 6094, 992, 4465, 425, QStringLiteral("自社名"), M, 14, false, L_, T_),
        Block(Fld("txt自社情報", 6165, 1500, 4394, 1276, QStringLiteral("自社情報"), M, 10, false, L_, T_)),
        // Ends a space (160) before the honorific, so a long name never meets it.
        Fld("txt顧客名", 283, 1417, 4659, 426, QStringLiteral("  "), M, 16, false, L_, T_),
        Ln("Line1", 0, 380, 10530, 380, 0, LineStyle::Dot),
        Lbl("Lbl日付", 7560, 450, 630, 270, QStringLiteral("日付"), M, 11.5, false, L_, T_),
        Fld("txtCday", 8280, 450, 2250, 270, QString(), M, 11.5, false, L_, T_),
        Ln("Line19", 283, 1843, 5900, 1843),
        Columns(Lbl("Lbl数量", 5740, 3260, 4819, 283, 数量, M, 12, true, L_, T_), {5670, 6840, 7470, 9030, 10560}),
        Ln("Line36", 5670, 3189, 5670, 3543),
        Ln("Line37", 6840, 3189, 6840, 3543),
        Ln("Line38", 7470, 3189, 7470, 3543),
        Ln("Line39", 9030, 3189, 9030, 3543),
        Fld("txt敬称", 5102, 1417, 780, 355, QStringLiteral("敬称"), M, 16, false, L_, T_),
        Block(Fld("txt顧客情報", 285, 495, 5325, 855, QStringLiteral("住所"), M, 12, false, L_, T_)),
        Lbl("Lbl品名", 1772, 3260, 1700, 283, 品名, M, 12, true, C_, T_),
        Lbl("Lbl請求金額", 283, 1984, 1560, 355, QStringLiteral("ご請求金額"), M, 14.5, false, L_, T_),
        Figure(Fld("txt請求金額", 2055, 1960, 3260, 360, QStringLiteral("Field1"), M, 16, false, L_, T_)),
        Ln("Line40", 283, 2339, 5900, 2339),
        Lbl("Lbl件名", 250, 2450, 637, 355, QStringLiteral("件名"), M, 14.5, false, L_, T_),
        Fld("txt件名", 992, 2440, 4961, 300, QStringLiteral("Field1"), M, 12, false, L_, Mi),
        Ln("Line41", 283, 2764, 5900, 2764),
        Shp("Shape2", 71, 2764, 10488, 354),
        Lbl("LblPage", 9142, 71, 567, 283, QStringLiteral("Page :"), M, 11.5, false, L_, T_),
        Lbl("LblPageS", 10063, 71, 213, 212, QStringLiteral("/"), PG, 11.5, false, L_, T_),
        Figure(Fld("cp", 9709, 71, 283, 212, QString(), PG, 11.5, false, R_, T_)),
        Figure(Fld("tcp", 10276, 71, 354, 212, QString(), PG, 11.5, false, L_, T_)),
    };
    // The worked gaps: txt品名 starts at 116 = 71 + 45; txt数量 runs 5715 to 6780 = 6840 − 60; txt単価
    // ends 8970 = 9030 − 60; txt金額 ends 10500 = 10560 − 60. Row rules run 0 to 320, with the
    // bottom rule at 315.
    d.detail.controls = {
        DataControl(),
        // Texts keep 45 twips from the rules beside them, figures 60 from
        // the rule on their right, so nothing prints against a rule.
        Fld("txt品名", 116, 30, 5494, 260, QStringLiteral("品名"), M, 11.5, false, L_, Mi, "品名"),
        Column(Fld("txt数量", 5715, 30, 1065, 255, QStringLiteral("数量"), M, 12, false, R_, Mi, "数量", "#,##0.00")),
        Fld("txt単位", 6885, 30, 540, 255, QStringLiteral("単位"), M, 12, false, C_, T_, "単位"),
        Column(Fld("txt単価", 7515, 30, 1455, 255, QStringLiteral("単価"), M, 12, false, R_, Mi, "単価", "#,##0.00")),
        Column(Fld("txt金額", 9075, 30, 1425, 255, QStringLiteral("金額"), M, 12, false, R_, Mi, "金額", "#,##0")),
        Ln("Line26", 71, 0, 71, 320),
        Ln("Line29", 5670, 0, 5670, 320),
        Ln("Line30", 6840, 0, 6840, 320),
        Ln("Line31", 7470, 0, 7470, 320),
        Ln("Line32", 9030, 0, 9030, 320),
        Ln("Line33", 10560, 0, 10560, 320),
        Ln("Line25", 71, 315, 10560, 315),
        Hidden(Fld("txt小計FL", 2126, 425, 567, 284, QStringLiteral("小計"), PG, 9, false, L_, T_, "小計")),
    };
    // Line42 and Line43 part the three total rows at 354 and 780, and Line44 at 9030 splits labels
    // from amounts. The blank report moves Shape3 to 7470 with width 3090 on every page.
    d.pageFooter.controls = {
        Lbl("Lbl税抜計", 7654, 30, 992, 354, QStringLiteral("税抜計"), M, 14.5, false, L_, T_),
        Lbl("Lbl消費税", 7654, 440, 992, 300, QStringLiteral("消費税"), M, 14.5, false, L_, T_),
        Lbl("Lbl税込合計", 7650, 855, 1350, 360, QStringLiteral("税込合計"), M, 14.5, false, L_, T_),
        Block(Fld("txtメモ", 135, 75, 7125, 1125, QStringLiteral("Field1"), M, 12, false, L_, T_)),
        // The amounts lie between the rule at 9030 (designed from 8925) and the
        // frame's right side, clear of both.
        Figure(Fld("txt税抜計", 9075, 30, 1425, 300, QStringLiteral("Field1"), M, 14.5, false, R_, T_), Totals),
        Figure(Fld("txt消費税", 9075, 440, 1425, 300, QStringLiteral("Field1"), M, 14.5, false, R_, T_), Totals),
        Figure(Fld("txt合計", 9075, 850, 1425, 340, QStringLiteral("Field1"), M, 14.5, false, R_, T_), Totals),
        Shp("Shape3", 4110, 0, 3118, 1205),
        Ln("Line42", 7470, 354, 10560, 354),
        Ln("Line43", 7470, 780, 10560, 780),
        Ln("Line44", 9030, 0, 9030, 1205),
    };
    return d;
}

ReportDefinition B5()
{
    // Starts from a full A4 copy, so every control not edited here keeps its A4 values, e.g. the
    // totals labels' 992 width and 14.5 size. The header and footer heights stay 3555 and 2235.
    ReportDefinition d = A4();
    d.name = QStringLiteral("rpt請求書B5");
    d.型番 = QStringLiteral("SB5");
    d.printWidth = 9270;
    d.detail.height = 885;
    Edit(d, "Lblタイトル", [](ReportControl& c) { c.left = 0, c.width = 1488, c.hAlign = HAlign::Center; });
    Place(d, "txt自社名", 5244, 850, 3898, 496);
    Place(d, "txt自社情報", 5315, 1417, 3898, _);
    Place(d, "txt顧客名", 71, 1320, 4329, 460);
    Edit(d, "txt顧客名", [](ReportControl& c) { c.size = 14.5; });
    Edit(d, "Line1", [](ReportControl& c) { c.x2() = 9135; });
    Place(d, "Lbl日付", 6307, _, 638, 284);
    Place(d, "txtCday", 7016, _, 2055, 284);
    Place(d, "Line19", 75, 1800, 5205, 1800);
    Place(d, "Lbl数量", 4680, 3255, 4425, 285);
    Edit(d, "Lbl数量", [](ReportControl& c) {
        c.text = QStringLiteral("  数　量     単位    単　価　  　  金   額　");
        // B5 stops again equal its column rules (Line36 to Line39) and the right rule Line33 at
        // 9071.
        c.cellStops = {4606, 5811, 6449, 7583, 9071};
    });
    // Only the x ends move; the rules keep A4's 3189 to 3543.
    Place(d, "Line36", 4606, _, 4606, _);
    Place(d, "Line37", 5811, _, 5811, _);
    Place(d, "Line38", 6449, _, 6449, _);
    Place(d, "Line39", 7583, _, 7583, _);
    Place(d, "txt敬称", 4560, 1440, 700, 360);
    Edit(d, "txt敬称", [](ReportControl& c) { c.size = 14.5; });
    Place(d, "txt顧客情報", 71, 480, 4606, 800);
    Edit(d, "txt顧客情報", [](ReportControl& c) { c.size = 11.5; });
    Place(d, "Lbl品名", 1346, _, 1701, _);
    Rename(d, "Lbl品名", "Lbl商品名");
    Place(d, "Lbl請求金額", 71, _, 1559, _);
    Rename(d, "Lbl請求金額", "lbl請求金額");
    Place(d, "txt請求金額", 1843, 1984, 3259, 355);
    Place(d, "Line40", 75, 2340, 5205, 2340);
    Place(d, "Lbl件名", 71, _, 638, _);
    Place(d, "txt件名", 780, 2430, 4245, 360);
    Place(d, "Line41", 75, 2760, 5205, 2760);
    Place(d, "Shape2", 0, 2976, 9071, 355);
    Place(d, "LblPage", 7654, _, 566, _);
    Place(d, "LblPageS", 8575, _, 212, _);
    Place(d, "cp", 8220, _, 284, _);
    Place(d, "tcp", 8787, _, 355, _);
    for (const char* n : {"LblPageS", "cp", "tcp"})
        Edit(d, n, [](ReportControl& c) { c.face = M; });
    // Detail texts fill rows 600 tall from the top; the bottom rule Line25 lies at 600, while the
    // band is 885 high.
    Place(d, "txt品名", 55, 0, 4506, 567);
    Place(d, "txt数量", 4651, 0, 1100, 600);
    Place(d, "txt単位", 5856, 0, 548, 600);
    Edit(d, "txt単位", [](ReportControl& c) { c.vAlign = VAlign::Middle; });
    Place(d, "txt単価", 6494, 0, 1029, 600);
    Place(d, "txt金額", 7628, 0, 1383, 600);
    Place(d, "Line26", 10, _, 10, 600);
    Place(d, "Line29", 4606, _, 4606, 600);
    Place(d, "Line30", 5811, _, 5811, 600);
    Place(d, "Line31", 6449, _, 6449, 600);
    Place(d, "Line32", 7583, _, 7583, 600);
    Place(d, "Line33", 9071, _, 9071, 600);
    Place(d, "Line25", 10, 600, 9071, 600);
    Place(d, "txt小計FL", 1488, 780, 496, 212);
    Place(d, "Lbl税抜計", 6165, _, _, _);
    Rename(d, "Lbl税抜計", "lbl税抜計");
    Place(d, "Lbl消費税", 6165, 425, _, 284);
    Rename(d, "Lbl消費税", "lbl消費税");
    Place(d, "Lbl税込合計", 6165, _, _, _);
    Rename(d, "Lbl税込合計", "lbl税込合計");
    Place(d, "txtメモ", 0, 71, 5953, 1134);
    Edit(d, "txtメモ", [](ReportControl& c) { c.size = 11.5; });
    // Between the rule at 7583 and the frame's right side, as on A4.
    Place(d, "txt税抜計", 7628, _, 1383, 354);
    // 7628 = 7583 + 45 and 7628 + 1383 = 9011 = 9071 − 60, as for the A4 totals.
    Place(d, "txt消費税", 7628, 425, 1383, 284);
    Place(d, "txt合計", 7628, _, 1383, 355);
    Place(d, "Shape3", 6024, _, 3047, _);
    Place(d, "Line42", 6024, _, 9071, _);
    Place(d, "Line43", 6024, _, 9071, _);
    Place(d, "Line44", 7583, _, 7583, _);
    return d;
}

// One colour c fills every box and draws every rule and frame.
ReportDefinition A5()
{
    const quint32 c = 0x769755;
    ReportDefinition d;
    d.name = QStringLiteral("rpt請求書A5");
    d.型番 = QStringLiteral("SA5");
    d.printWidth = 10635;
    d.pageHeader.height = 3255;
    d.detail.height = 705;
    d.pageFooter.height = 1260;
    // lblタイトル is the box name here, unlike A4's Lblタイトル, so code that looks up one name does not
    // reach the other.
    d.pageHeader.controls = {
        Box("lblタイトル", 8575, 0, 1842, 425, QStringLiteral("請求書"), PG, 18, true, c),
        Box("Lbl商品名", 90, 2900, 5225, 354, QStringLiteral("商　　品　　名"), M, 12, true, c),
        Block(Fld("txt自社情報", 6240, 1780, 4185, 1000, QStringLiteral("自社情報"), M, 10, false, L_, T_)),
        Fld("txt自社名", 6030, 1300, 4425, 450, QStringLiteral("自社名"), M, 14, true, L_, T_),
        Fld("txt顧客名", 283, 1417, 4659, 426, QStringLiteral("顧客名"), M, 16, false, L_, T_),
        Ln("Line1", 71, 420, 10400, 420, c, LineStyle::Dash),
        Box("Lbl日付", 7441, 567, 620, 354, QStringLiteral("日付"), M, 11.5, false, c),
        Box("Lbl番号", 7441, 921, 620, 284, QStringLiteral("番号"), M, 11.5, false, c),
        Box("Lbl数量", 5244, 2900, 1134, 354, QStringLiteral("数　量"), M, 12, true, c),
        Box("Lbl単位", 6378, 2900, 850, 354, QStringLiteral("単位"), M, 12, true, c),
        Box("Lbl単価", 7228, 2900, 1740, 354, QStringLiteral("単　　価"), M, 12, true, c),
        // Where the continuation pages put it (8920), ending on the grid's right rule.
        Box("Lbl金額", 8920, 2900, 1480, 354, QStringLiteral("金　  額"), M, 12, true, c),
        Fld("txtCday", 8120, 620, 2235, 270, QString(), M, 11.5, false, L_, Mi),
        Fld("txtNo", 8220, 950, 1560, 250, QString(), M, 11.5, false, L_, T_),
        Ln("Line19", 283, 1772, 5882, 1772, c),
        Fld("txt敬称", 5102, 1417, 780, 355, QStringLiteral("敬称"), M, 16, false, L_, T_),
        Ln("Line21", 7441, 921, 10420, 921, c),
        Block(Fld("txt顧客情報", 285, 495, 5310, 885, QString(), M, 10, false, L_, T_)),
        Shp("Shape3", 7441, 1205, 2980, 638, c),
        Lbl("lbl請求金額", 283, 2000, 1560, 355, QStringLiteral("ご請求金額"), M, 14.5, false, L_, T_),
        Figure(Fld("txt請求金額", 2055, 2000, 3260, 355, QStringLiteral("Field1"), M, 16, false, L_, T_)),
        Ln("Line40", 283, 2350, 5528, 2350, c),
        Lbl("Lbl件名", 283, 2460, 638, 355, QStringLiteral("件名"), M, 14.5, false, L_, T_),
        Fld("txt件名", 992, 2460, 4961, 355, QStringLiteral("Field1"), M, 12, false, L_, Mi),
        Lbl("LblPage", 5740, 580, 567, 283, QStringLiteral("Page :"), M, 11.5, false, L_, T_),
        Lbl("Lblから", 6620, 580, 213, 212, QStringLiteral("/"), PG, 11.5, false, L_, T_),
        Figure(Fld("cp", 6307, 580, 284, 212, QString(), PG, 11.5, false, R_, T_)),
        Figure(Fld("tcp", 6830, 580, 354, 212, QString(), PG, 11.5, false, L_, T_)),
    };
    // Rules run 0 to 300 with the row's bottom rule at 295. Column rules sit at 5240, 6460, 7157,
    // 8858 and 10400.
    d.detail.controls = {
        DataControl(),
        Fld("txt商品名", 180, 10, 5010, 290, QString(), M, 12, false, L_, Mi, "品名"),
        Column(Fld("txt数量", 5285, 0, 1129, 283, QStringLiteral("数量"), M, 12, false, R_, Mi, "数量", "#,##0.00")),
        Fld("txt単位", 6505, 0, 607, 283, QStringLiteral("単位"), M, 12, false, C_, Mi, "単位"),
        Column(Fld("txt単価", 7240, 0, 1559, 283, QStringLiteral("単価"), M, 12, false, R_, Mi, "単価", "#,##0.00")),
        // With the other figures (designed 10 lower), mid-way between the rules.
        Column(Fld("txt金額", 8920, 0, 1418, 283, QStringLiteral("金額"), M, 12, false, R_, Mi, "金額", "#,##0")),
        Ln("Line2", 90, 295, 10400, 295, c),
        Ln("Line3", 5240, 0, 5240, 300, c),
        Ln("Line13", 90, 0, 90, 300, c),
        Ln("Line14", 6460, 0, 6460, 300, c),
        Ln("Line15", 7157, 0, 7157, 300, c),
        Ln("Line16", 8858, 0, 8858, 300, c),
        Ln("Line17", 10400, 0, 10400, 300, c),
        Hidden(Fld("txt小計Fl", 3331, 354, 425, 213, QStringLiteral("小計"), PG, 9, false, L_, T_, "小計")),
    };
    // The boxes span 7300 to 8650 and the dividing lines reach the right rule at 10400.
    d.pageFooter.controls = {
        Box("Lbl税抜計", 7300, 0, 1350, 354, QStringLiteral("税抜計"), M, 14.5, false, c),
        Box("Lbl税", 7300, 360, 1350, 390, QStringLiteral("消費税"), M, 14.5, false, c),
        Box("Lbl合計", 7300, 750, 1350, 360, QStringLiteral("税込合計"), M, 14.5, false, c),
        Block(Fld("txtメモ", 135, 75, 6945, 1125, QString(), M, 12, false, L_, T_)),
        Figure(Fld("txt税抜計", 8717, 0, 1610, 340, QString(), M, 14.5, false, R_, B_), Totals),
        Figure(Fld("txt消費税", 8717, 425, 1610, 300, QString(), M, 14.5, false, R_, B_), Totals),
        Figure(Fld("txt合計", 8717, 780, 1610, 330, QString(), M, 14.5, false, R_, Mi), Totals),
        Shp("Shape4", 4535, 0, 3101, 1134, c),
        Ln("Line42", 7300, 354, 10400, 354, c),
        Ln("Line43", 7300, 740, 10400, 740, c),
    };
    return d;
}

// Type B and Type C: the A5 controls with their own places and colours.
ReportDefinition TypeBC(bool typeC)
{
    // A5's copy, so controls not placed here keep A5's places, and every control not recoloured
    // below keeps A5's colour c.
    ReportDefinition d = A5();
    d.name = typeC ? QStringLiteral("rpt請求書A401C") : QStringLiteral("rpt請求書A401B");
    d.型番 = typeC ? QStringLiteral("SA4C") : QStringLiteral("SA4B");
    d.printWidth = typeC ? 10665 : 10635;
    d.pageHeader.height = 3825;
    d.detail.height = 705;
    d.pageFooter.height = 1350;
    Place(d, "Lbl商品名", 90, 3450, typeC ? 5220 : 5210, 370);
    Place(d, "txt自社情報", _, 1980, _, 1320);
    Place(d, "txt自社名", _, 1410, _, 510);
    // Only Type B moves these; Type C keeps A5's places for them.
    if (!typeC) {
        // Name, a space, the honorific, a space, the company name on one line.
        Place(d, "txt顧客名", 285, 1410, 4785, 420);
        Place(d, "Lbl日付", _, 575, _, _);
        Place(d, "Line19", _, 1820, _, 1820);
        Place(d, "txt敬称", 5230, _, 640, _);
        Place(d, "LblPage", 8717, 50, 566, _);
        Place(d, "Lblから", 9567, 50, _, 213);
        Rename(d, "Lblから", "lblから");
        Place(d, "cp", 9283, 50, _, 213);
        Place(d, "tcp", 9780, 50, _, 213);
    }
    Place(d, "Lbl数量", 5240, 3450, 1140, 370);
    Place(d, "Lbl単位", _, 3450, _, 370);
    Place(d, "Lbl単価", 7200, 3450, _, 370);
    Place(d, "Lbl金額", 8920, 3450, 1480, 370);
    // The rename must come first: the Place calls below use the new name, and under the old one
    // they would find nothing.
    Rename(d, "lbl請求金額", "Lbl請求金額");
    Place(d, "Lbl請求金額", _, 2300, _, _);
    Place(d, "txt請求金額", _, 2280, _, 354);
    Place(d, "Line40", 285, 2660, 5520, 2660);
    Place(d, "Lbl件名", _, 2835, _, 354);
    Place(d, "txt件名", _, 2835, _, 320);
    // Type C detail texts are 590 high at size 14.5. Only y2 of each vertical rule moves to 595,
    // meeting the bottom rule Line2 at 595.
    if (typeC) {
        for (const char* n : {"txt商品名", "txt数量", "txt単位", "txt単価", "txt金額"})
            Edit(d, n, [](ReportControl& c) { c.height = 590, c.size = 14.5; });
        Place(d, "Line2", _, 595, _, 595);
        for (const char* n : {"Line3", "Line13", "Line14", "Line15", "Line16", "Line17"})
            Edit(d, n, [](ReportControl& c) { c.y2() = 595; });
    }
    // Both types align the total to the bottom, where A5 centres it.
    Edit(d, "txt合計", [](ReportControl& c) { c.vAlign = VAlign::Bottom; });

    // Design colours.
    const quint32 box = typeC ? 0xAC8253 : 0x475034;
    // One box colour per type fills every boxed label.
    for (const char* n : {"lblタイトル", "Lbl商品名", "Lbl日付", "Lbl番号", "Lbl数量", "Lbl単位", "Lbl単価", "Lbl金額",
                          "Lbl税抜計", "Lbl税", "Lbl合計"})
        Edit(d, n, [box](ReportControl& c) { c.backColor = box; });
    Edit(d, "Line1", [typeC](ReportControl& c) { c.lineColor = typeC ? 0xAC8253 : 0x5F6A44; });
    for (const char* n : {"Line19", "Line21", "Shape3"})
        Edit(d, n, [box](ReportControl& c) { c.lineColor = box; });
    Edit(d, "Line40", [typeC](ReportControl& c) { c.lineColor = typeC ? 0xAC8253 : 0x000000; });
    for (const char* n : {"Line2", "Line3", "Line13", "Line14", "Line15", "Line16", "Line17", "Line42", "Line43", "Shape4"})
        Edit(d, n, [typeC](ReportControl& c) { c.lineColor = typeC ? 0xAC8253 : 0x004000; });
    return d;
}
}  // namespace

// Exact name match only. Any other name gives a default definition with no controls, an empty
// name, 1440 margins and paper size 9.
ReportDefinition ReportDefinitionNamed(const QString& name)
{
    if (name == QStringLiteral("rpt請求書"))
        return A4();
    if (name == QStringLiteral("rpt請求書B5"))
        return B5();
    if (name == QStringLiteral("rpt請求書A5"))
        return A5();
    if (name == QStringLiteral("rpt請求書A401B"))
        return TypeBC(false);
    if (name == QStringLiteral("rpt請求書A401C"))
        return TypeBC(true);
    return {};
}

QStringList ReportNames()
{
    // Lists the five names ReportDefinitionNamed accepts, in the same order.
    return {QStringLiteral("rpt請求書"), QStringLiteral("rpt請求書B5"), QStringLiteral("rpt請求書A5"),
            QStringLiteral("rpt請求書A401B"), QStringLiteral("rpt請求書A401C")};
}
