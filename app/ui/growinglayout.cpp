/*
 * Keeps a window's layout as designed while letting it grow: the window's size at construction
 * becomes its minimum, and each resize of it calls place. That moves every registered widget from
 * its recorded place by the window's surplus over that size.
 */
#include "app/ui/growinglayout.h"

#include <QEvent>

GrowingLayout::GrowingLayout(QWidget* window) : QObject(window), window_(window), design_(window->size())
{
    window->setMinimumSize(design_);
    window->installEventFilter(this);
}

void GrowingLayout::grow(QWidget* w)
{
    // The geometry recorded here counts as the widget's place at the design size, so widgets are
    // registered before the window is resized.
    growing_.append({w, w->geometry()});
    place();
}

void GrowingLayout::keepRight(QWidget* w)
{
    right_.append({w, w->geometry()});
    place();
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::place()
{
    // Only growth counts: a window at 900×580 against a 800×600 design gives (100, -20), clamped
    // to (100, 0).
    const QSize more = (window_->size() - design_).expandedTo(QSize(0, 0));
    for (const auto& [w, at] : growing_)
        if (w)
            w->setGeometry(at.adjusted(0, 0, more.width(), more.height()));
    for (const auto& [w, at] : right_)
        if (w)
            w->move(at.topLeft() + QPoint(more.width(), 0));
}
