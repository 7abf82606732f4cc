/*
 * Draws the program's pictures in code with QPainter: the banner, six round emblems, the tall
 * start and quit button faces, and 32-pixel button icons. Each picture starts as a transparent
 * pixmap from Blank with antialiasing on. The icons go through IconOf, which hands a drawing
 * function a 26-pixel square. Several pictures reuse DrawSheet's ruled page as the program's mark.
 * Colours come from the four shared constants or are given in place.
 */
#include "app/ui/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
const QColor Navy(0x1f, 0x3a, 0x68);
const QColor Leaf(0x32, 0x5f, 0x4a);
const QColor Paper(0xfb, 0xf8, 0xef);
const QColor Accent(0xd9, 0x6c, 0x2c);

QPixmap Blank(QSize size)
{
    QPixmap pm(size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
    pm.fill(Qt::transparent);
    return pm;
}

QFont Font(int px, bool bold = true)
{
    QFont f(QStringLiteral("IPAPGothic"));
    // A pixel size below 1 is not accepted by QFont, so small sizes are raised to 6. A
    // 10-pixel-high banner asks for 1 pixel for its subtitle and gets 6.
    f.setPixelSize(qMax(6, px));
    f.setBold(bold);
    return f;
}

// A sheet of paper with ruled lines, the program's mark.
void DrawSheet(QPainter& p, const QRectF& r, const QColor& ink)
{
    // Pen width and corner radius scale with the sheet: a 26-pixel sheet gets a pen of about 1.08
    // and corners of 2.6.
    p.setPen(QPen(ink, qMax(1.0, r.width() / 24)));
    p.setBrush(Paper);
    p.drawRoundedRect(r, r.width() / 10, r.width() / 10);
    const qreal x0 = r.left() + r.width() * 0.2, x1 = r.right() - r.width() * 0.2;
    for (int i = 1; i <= 4; ++i) {
        // Four rules at 32, 49, 66 and 83 percent of the height, spanning the middle 60 percent of
        // the width; the last stops half way, as at a paragraph's end.
        const qreal y = r.top() + r.height() * (0.15 + 0.17 * i);
        p.drawLine(QPointF(x0, y), QPointF(i == 4 ? (x0 + x1) / 2 : x1, y));
    }
}

QIcon IconOf(const std::function<void(QPainter&, const QRectF&)>& draw)
{
    QPixmap pm = Blank(QSize(32, 32));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A 3-pixel margin on each side of the 32-pixel pixmap gives a 26-pixel square.
    draw(p, QRectF(3, 3, 26, 26));
    return QIcon(pm);
}
}  // namespace

QPixmap BannerPicture(QSize size)
{
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, Navy);
    g.setColorAt(1, Leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 8, 8);
    const qreal h = size.height();
    // Everything scales with the height h. For h = 60 the sheet is at (12, 7.2) with size 36×45.6,
    // the title font is 25 px and the subtitle font 10 px.
    DrawSheet(p, QRectF(h * 0.2, h * 0.12, h * 0.6, h * 0.76), Accent);
    p.setPen(Qt::white);
    p.setFont(Font(int(h * 0.42)));
    // The text starts at x = h, right of the sheet. The title sits on the line at 68 percent of
    // the height and the subtitle hangs from it.
    p.drawText(QRectF(h, 0, size.width() - h, h * 0.68), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("MarvS請求書 Pro"));
    p.setFont(Font(int(h * 0.18), false));
    p.drawText(QRectF(h, h * 0.68, size.width() - h, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("請求書の作成・保存・印刷"));
    return pm;
}

QPixmap EmblemPicture(int index, QSize size)
{
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0x2e, 0x6b, 0xb0), QColor(0x3b, 0x8c, 0x5a), QColor(0xc2, 0x8a, 0x1e),
                              QColor(0xb0, 0x3a, 0x48), QColor(0x6a, 0x4c, 0x9c), QColor(0x2a, 0x8a, 0x8c)};
    // The index is clamped only for the colour: an index above 5 uses the last colour and a
    // negative one the first, and both draw the product box in the switch's default case.
    const QColor c = colours[qBound(0, index, 5)];
    const QRectF r(2, 2, size.width() - 4, size.height() - 4);
    p.setPen(QPen(c.darker(130), 2));
    p.setBrush(c.lighter(170));
    p.drawEllipse(r);
    // Insets of 22 percent on each side leave a 56-percent square for the figure.
    const QRectF in = r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22);
    // The figure's line width follows the emblem's size but is at least 2.
    p.setPen(QPen(c.darker(140), qMax(2.0, r.width() / 18)));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0:  // invoice
        DrawSheet(p, in, c.darker(140));
        break;
    case 1:  // yen
        p.setFont(Font(int(in.height() * 0.95)));
        p.drawText(in, Qt::AlignCenter, QStringLiteral("¥"));
        break;
    case 2: {  // calendar
        p.drawRect(in);
        // Header line at 28 percent of the height, then a 3×2 grid of day dots at 25, 50 and 75
        // percent across and 55 and 80 percent down.
        p.drawLine(in.topLeft() + QPointF(0, in.height() * 0.28), in.topRight() + QPointF(0, in.height() * 0.28));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                p.drawPoint(QPointF(in.left() + in.width() * (0.25 + 0.25 * i), in.top() + in.height() * (0.55 + 0.25 * j)));
        break;
    }
    case 3: {  // printer
        // Body from 35 to 75 percent of the height; paper above and an output tray below, each 60
        // percent wide and centred.
        p.drawRect(QRectF(in.left(), in.top() + in.height() * 0.35, in.width(), in.height() * 0.4));
        p.drawRect(QRectF(in.left() + in.width() * 0.2, in.top(), in.width() * 0.6, in.height() * 0.35));
        p.drawRect(QRectF(in.left() + in.width() * 0.2, in.top() + in.height() * 0.75, in.width() * 0.6, in.height() * 0.25));
        break;
    }
    case 4: {  // customer
        p.drawEllipse(QRectF(in.left() + in.width() * 0.3, in.top(), in.width() * 0.4, in.height() * 0.4));
        QPainterPath body;
        body.moveTo(in.left(), in.bottom());
        // The control point at 20 percent from the top pulls the curve up into shoulders between
        // the bottom corners.
        body.quadTo(in.center().x(), in.top() + in.height() * 0.2, in.right(), in.bottom());
        p.drawPath(body);
        break;
    }
    default: {  // product box
        p.drawRect(QRectF(in.left(), in.top() + in.height() * 0.25, in.width(), in.height() * 0.75));
        p.drawLine(QPointF(in.left(), in.top() + in.height() * 0.25), QPointF(in.left() + in.width() * 0.2, in.top()));
        p.drawLine(QPointF(in.right(), in.top() + in.height() * 0.25), QPointF(in.right() - in.width() * 0.2, in.top()));
        p.drawLine(QPointF(in.left() + in.width() * 0.2, in.top()), QPointF(in.right() - in.width() * 0.2, in.top()));
        break;
    }
    }
    return pm;
}

namespace {
QPixmap ButtonFace(QSize size, const QColor& c, const QString& text, bool start)
{
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 6, 6);
    const qreal w = size.width();
    // The mark is a square from the width alone, at the top of the face; the text goes below it.
    const QRectF mark(w * 0.2, w * 0.2, w * 0.6, w * 0.6);
    p.setBrush(Qt::white);
    if (start) {
        QPolygonF tri;
        // A right-pointing triangle for start; otherwise a cross of two round-capped strokes w/9
        // wide.
        tri << mark.topLeft() << QPointF(mark.right(), mark.center().y()) << mark.bottomLeft();
        p.drawPolygon(tri);
    } else {
        p.setPen(QPen(Qt::white, w / 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(mark.topLeft(), mark.bottomRight());
        p.drawLine(mark.topRight(), mark.bottomLeft());
    }
    p.setPen(Qt::white);
    p.setFont(Font(int(w * 0.32)));
    // The text area begins at y = w and leaves 4 pixels at the bottom, so the face must be taller
    // than w + 4 for the text to have room.
    QRectF textRect(0, w, w, size.height() - w - 4);
    QString vertical;
    // One character per line stacks the text vertically: two characters give one, a newline, and
    // the other, after chop removes the trailing newline.
    for (QChar ch : text)
        vertical += QString(ch) + '\n';
    vertical.chop(1);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, vertical);
    return pm;
}
}  // namespace

QPixmap StartButtonPicture(QSize size) { return ButtonFace(size, Leaf, QStringLiteral("開始"), true); }
QPixmap QuitButtonPicture(QSize size) { return ButtonFace(size, QColor(0x9c, 0x34, 0x34), QStringLiteral("終了"), false); }

QIcon ProgramIcon()
{
    // Narrowing by 3 pixels on each side gives a 20×26 sheet, taller than wide.
    return IconOf([](QPainter& p, const QRectF& r) { DrawSheet(p, r.adjusted(3, 0, -3, 0), Navy); });
}

QIcon HelpButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x6b, 0xb0));
        p.drawEllipse(r);
        p.setPen(Qt::white);
        // A 20-pixel question mark centred in the 26-pixel circle.
        p.setFont(Font(20));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    });
}

QIcon FolderButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        p.setPen(QPen(QColor(0x8a, 0x60, 0x10), 1.5));
        p.setBrush(QColor(0xf2, 0xc0, 0x4a));
        QPainterPath path;
        // The tab runs 9 pixels along y + 5 and slopes down to y + 8, where the folder's body
        // starts.
        path.moveTo(r.left(), r.top() + 5);
        path.lineTo(r.left() + 9, r.top() + 5);
        path.lineTo(r.left() + 12, r.top() + 8);
        path.lineTo(r.right(), r.top() + 8);
        path.lineTo(r.right(), r.bottom() - 2);
        path.lineTo(r.left(), r.bottom() - 2);
        path.closeSubpath();
        p.drawPath(path);
    });
}

QIcon SearchButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        p.setPen(QPen(Navy, 3));
        // A 17-pixel lens at the top left; the handle runs from just inside its lower right to the
        // square's corner.
        p.drawEllipse(QRectF(r.left(), r.top(), 17, 17));
        p.drawLine(QPointF(r.left() + 15, r.top() + 15), r.bottomRight());
    });
}

QIcon PostalButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        p.setPen(QColor(0xc0, 0x20, 0x20));
        p.setFont(Font(22));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("〒"));
    });
}

QIcon PreviousButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Navy);
        // A left-pointing triangle inset 4 pixels horizontally and 2 vertically; the next icon
        // mirrors it.
        p.drawPolygon(QPolygonF() << QPointF(r.right() - 4, r.top() + 2) << QPointF(r.left() + 4, r.center().y())
                                  << QPointF(r.right() - 4, r.bottom() - 2));
    });
}

QIcon NextButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Navy);
        p.drawPolygon(QPolygonF() << QPointF(r.left() + 4, r.top() + 2) << QPointF(r.right() - 4, r.center().y())
                                  << QPointF(r.left() + 4, r.bottom() - 2));
    });
}

QIcon PaperButtonIcon(const QString& 型番)
{
    return IconOf([型番](QPainter& p, const QRectF& r) {
        const bool landscape = 型番 == QStringLiteral("SA5");
        // B5 is the smaller sheet of the two portrait sizes.
        const qreal scale = 型番 == QStringLiteral("SB5") ? 0.86 : 1.0;
        // 1.414 is about √2, the side ratio of A and B sheets. In a 26-pixel square a portrait
        // sheet is about 18.4×26 and a landscape one 26×18.4; SB5 is scaled to about 15.8×22.4.
        QSizeF size = landscape ? QSizeF(r.width(), r.width() / 1.414) : QSizeF(r.height() / 1.414, r.height());
        size *= scale;
        const QRectF sheet(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(), size.height());
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        const qreal w = sheet.width(), h = sheet.height();
        // An invalid colour means no band: a small navy block stands in the title's place, and the
        // rules are drawn in grey.
        const QColor band = 型番 == QStringLiteral("SA4C") ? QColor(0x77, 0x9c, 0xbd)
                           : (型番 == QStringLiteral("SA4B") || landscape) ? QColor(0x34, 0x50, 0x47)
                                                                            : QColor();
        const QRectF title(sheet.left() + w * 0.12, sheet.top() + h * 0.08, w * 0.76, h * 0.13);
        if (band.isValid())
            p.fillRect(title, band);
        else
            p.fillRect(QRectF(title.left() + w * 0.2, title.top() + title.height() * 0.3, w * 0.36, title.height() * 0.5), Navy);
        // The rows of the invoice.
        p.setPen(QPen(band.isValid() ? band : QColor(0x90, 0x90, 0x90), 1));
        const int rows = landscape ? 3 : 5;
        for (int i = 0; i < rows; ++i) {
            // Rules start at 34 percent of the height and share the next 56 percent: with 5 rows
            // they lie at 34, 45.2, 56.4, 67.6 and 78.8 percent.
            const qreal y = sheet.top() + h * (0.34 + 0.56 * i / rows);
            p.drawLine(QPointF(sheet.left() + w * 0.12, y), QPointF(sheet.right() - w * 0.12, y));
        }
    });
}

QIcon ClearButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        // An eraser over a sheet.
        DrawSheet(p, r.adjusted(2, 0, -8, -2), QColor(0x80, 0x80, 0x80));
        // save and restore confine the translation and rotation to the eraser.
        p.save();
        // The eraser is drawn centred on the origin after a move to 5 pixels right of and 6 below
        // the centre, then turned 35 degrees counterclockwise.
        p.translate(r.center() + QPointF(5, 6));
        p.rotate(-35);
        p.setPen(QPen(QColor(0x80, 0x30, 0x30), 1.2));
        p.setBrush(QColor(0xe8, 0x8a, 0x8a));
        p.drawRoundedRect(QRectF(-9, -4.5, 18, 9), 2, 2);
        p.setBrush(QColor(0x4a, 0x6f, 0xb0));
        // A 7-pixel band over the eraser's left end, drawn in a second colour.
        p.drawRoundedRect(QRectF(-9, -4.5, 7, 9), 2, 2);
        p.restore();
    });
}

namespace {
// A sheet over a tray, with an arrow into it (storing) or out of it (reading).
QIcon TrayIcon(const QColor& colour, bool down)
{
    return IconOf([colour, down](QPainter& p, const QRectF& r) {
        // The sheet leaves the bottom 9 pixels for the tray and 6 pixels on each side.
        DrawSheet(p, r.adjusted(6, 0, -6, -9), Navy);
        p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath tray;
        tray.moveTo(r.left() + 1, r.bottom() - 9);
        tray.lineTo(r.left() + 1, r.bottom());
        tray.lineTo(r.right() - 1, r.bottom());
        tray.lineTo(r.right() - 1, r.bottom() - 9);
        p.drawPath(tray);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        // Storing points the arrow down from the tray's top edge to near its floor; reading
        // reverses base and tip.
        const double base = down ? r.bottom() - 9 : r.bottom() - 2, tip = down ? r.bottom() - 2 : r.bottom() - 9;
        p.drawPolygon(QPolygonF() << QPointF(r.center().x() - 6, base) << QPointF(r.center().x() + 6, base)
                                  << QPointF(r.center().x(), tip));
    });
}
}  // namespace

QIcon StoreButtonIcon()
{
    return TrayIcon(Leaf, true);
}

QIcon ReadButtonIcon()
{
    return TrayIcon(Accent, false);
}

QIcon CloseButtonIcon()
{
    return IconOf([](QPainter& p, const QRectF& r) {
        // A door left open.
        p.setPen(QPen(QColor(0x6a, 0x4a, 0x2a), 1.5));
        p.setBrush(QColor(0xf0, 0xe6, 0xd2));
        // A frame inset 4 pixels on each side. The door polygon hinges on its left edge and is 4
        // pixels lower at its free edge, so it looks swung open.
        p.drawRect(QRectF(r.left() + 4, r.top(), r.width() - 8, r.height()));
        p.setBrush(QColor(0xb0, 0x7a, 0x40));
        QPolygonF door;
        door << QPointF(r.left() + 4, r.top()) << QPointF(r.left() + 15, r.top() + 4) << QPointF(r.left() + 15, r.bottom() + 0)
             << QPointF(r.left() + 4, r.bottom());
        p.drawPolygon(door);
        p.setBrush(QColor(0xf2, 0xc0, 0x4a));
        // The knob sits near the door's free edge, 2 pixels below the middle.
        p.drawEllipse(QPointF(r.left() + 12.5, r.center().y() + 2), 1.5, 1.5);
    });
}
