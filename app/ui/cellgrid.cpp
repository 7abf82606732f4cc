#include "app/ui/cellgrid.h"

#include <QCoreApplication>
#include <QEvent>

CellGrid::CellGrid(QWidget* parent) : QTableView(parent) {}

QWidget* CellGrid::openEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    // The open editor is the viewport's shown child.
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            return w;
    return nullptr;
}

bool CellGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (QTableView::edit(index, trigger, event))
        return true;
    // Refused for a click still waiting for its double click: the double
    // click trigger ends that wait and opens the cell, and the key goes to
    // the editor as a key that opens a cell always does.
    if (trigger != AnyKeyPressed || !(editTriggers() & AnyKeyPressed) || !(editTriggers() & DoubleClicked) || !event ||
        event->type() != QEvent::KeyPress || state() == EditingState)
        return false;
    if (!QTableView::edit(index, DoubleClicked, nullptr))
        return false;
    if (QWidget* editor = openEditor())
        QCoreApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, event);
    return true;
}
