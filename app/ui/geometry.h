#pragma once
#include <QColor>
#include <QRect>

// Places and sizes of the windows are given in twips (1/1440 inch): 15 twips
// are one pixel at 96 dpi.
constexpr int Twip(int twips) { return twips / 15; }
inline QRect TwipRect(int left, int top, int width, int height)
{
    return QRect(Twip(left), Twip(top), Twip(width), Twip(height));
}
inline QRect TwipRect(const QRect& twips) { return TwipRect(twips.x(), twips.y(), twips.width(), twips.height()); }
// Colours are stored as &HBBGGRR.
inline QColor BgrColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
inline quint32 ToBgr(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }
