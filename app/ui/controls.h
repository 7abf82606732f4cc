#pragma once
#include <QRect>
#include <QString>
#include <QWidget>

// Creates a child control whose objectName is its name on the window.
template <class W>
W* MakeControl(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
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
