/*
 * Draws a label's text in the largest point size that fits its contents rectangle, stepping down
 * half a point at a time from its font and stopping at 4 points.
 */
#include "app/ui/fitlabel.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal SmallestPoints = 4;
}

QString FitLabel::shownText() const
{
    QString t = text();
    // CRLF is replaced before lone CR, so it becomes a single line break, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QFont FitLabel::shownFont() const
{
    QFont f = font();
    const QString t = shownText();
    const QRectF room = contentsRect();
    if (t.isEmpty() || f.pointSizeF() <= 0)
        return f;
    // From 12 pt it tries 12, 11.5, … 4.5; if none fits, 4 pt is used and the text may overflow.
    for (qreal size = f.pointSizeF(); size > SmallestPoints; size -= 0.5) {
        f.setPointSizeF(size);
        const QRectF need = QFontMetricsF(f).boundingRect(room, int(alignment()), t);
        if (need.width() <= room.width() && need.height() <= room.height())
            return f;
    }
    f.setPointSizeF(SmallestPoints);
    return f;
}

void FitLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(shownFont());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.drawText(contentsRect(), int(alignment()), shownText());
}
