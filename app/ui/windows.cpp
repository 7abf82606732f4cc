/*
 * Keeps a process-wide list of guarded pointers to single-instance windows and finds them by
 * objectName. Registering a window sets WA_DeleteOnClose and appends it. Each lookup first prunes
 * the pointers that deletion has nulled, and counts a hidden window as not loaded. Unloading first
 * marks the window with a dynamic property, so its close handler can test ClosedByProgram. It then
 * closes the window, hides it and defers its deletion.
 */
#include "app/ui/windows.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

namespace {
QList<QPointer<QWidget>>& Registry()
{
    // The list lives for the whole process. Its order is registration order, which
    // UnloadOtherWindows reverses.
    static QList<QPointer<QWidget>> list;
    return list;
}
// A QPointer becomes null when its widget is deleted. The loops below dereference every entry, so
// the null ones must be dropped first.
void Prune() { Registry().removeIf([](const QPointer<QWidget>& p) { return p.isNull(); }); }

constexpr const char* ClosedByProgramProperty = "closedByProgram";

// The property is set before close(), so the window's close handler already sees it.
void CloseByProgram(QWidget* w)
{
    w->setProperty(ClosedByProgramProperty, true);
    w->close();
}
}  // namespace

// A null window yields false.
bool ClosedByProgram(const QWidget* window) { return window && window->property(ClosedByProgramProperty).toBool(); }

QWidget* LoadedWindow(const QString& formName)
{
    Prune();
    // A closed window waits for its deletion; it no longer counts as loaded.
    for (const QPointer<QWidget>& w : Registry())
        if (w->objectName() == formName && !w->isHidden())
            return w.data();
    return nullptr;
}

QList<QWidget*> LoadedWindows()
{
    Prune();
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : Registry())
        if (!w->isHidden())
            out << w.data();
    return out;
}

void RegisterWindow(QWidget* window)
{
    if (!window)
        return;
    // Deleted on close, so a closed window drops out of the registry by way of Prune.
    window->setAttribute(Qt::WA_DeleteOnClose);
    Prune();
    // Registering a window twice keeps only one entry.
    if (!Registry().contains(window))
        Registry().append(window);
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QWidget* ShowWindow(const QString& formName, const std::function<QWidget*()>& make)
{
    QWidget* w = LoadedWindow(formName);
    if (!w) {
        // An empty make function yields no window rather than a call through an empty
        // std::function.
        w = make ? make() : nullptr;
        if (!w)
            return nullptr;
        // A name set by make is kept; otherwise formName is used so that later lookups find this
        // window.
        if (w->objectName().isEmpty())
            w->setObjectName(formName);
        RegisterWindow(w);
    }
    BringToFront(w);
    return w;
}

void UnloadWindow(const QString& formName)
{
    if (QWidget* w = LoadedWindow(formName)) {
        CloseByProgram(w);
        w->hide();  // also when a close handler refused
        // Deferred deletion lets the close and hide events finish before the object goes.
        w->deleteLater();
    }
}

void UnloadOtherWindows(const QString& keep)
{
    // Registered windows first (last loaded first), then any other top-level
    // window that is still shown, such as a stray dialog.
    const QList<QWidget*> loaded = LoadedWindows();
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
        // The guarded pointer is checked again after close(), since a window may already be gone
        // by then.
        QPointer<QWidget> w = *it;
        if (!w || w->objectName() == keep)
            continue;
        CloseByProgram(w);
        if (w) {
            w->hide();
            w->deleteLater();
        }
        // Pending events, including deferred deletions, run before the next window is closed.
        QCoreApplication::processEvents();
    }
    // Second pass: visible top-level widgets outside the registry, apart from popups and tooltips.
    // These are only closed, not hidden or deleted here.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == keep || !w->isVisible() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        CloseByProgram(w);
    }
}
