#pragma once
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <type_traits>

// Creates a child control whose objectName is its name on the window.
template <class W>
W* MakeControl(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    // Labels show names, captions and stored texts: plain, never markup.
    if constexpr (std::is_base_of_v<QLabel, W>)
        w->setTextFormat(Qt::PlainText);
    return w;
}

// The same, placed at a rectangle (TwipRect gives the pixels of a place in twips).
template <class W>
W* MakeControl(QWidget* parent, const QString& name, const QRect& place)
{
    W* w = MakeControl<W>(parent, name);
    w->setGeometry(place);
    return w;
}
