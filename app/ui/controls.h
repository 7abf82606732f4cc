#pragma once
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
