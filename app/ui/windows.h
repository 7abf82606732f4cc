#pragma once
#include <QString>
#include <QWidget>
#include <functional>

// The program's single-instance windows, found by their form name (objectName).
// A window that is shown the first time is constructed (its constructor or the
// make function runs its load handler) and is deleted when it closes; showing
// it again while it is open only brings it to the front.

// The loaded window of that form name, or nullptr.
QWidget* LoadedWindow(const QString& formName);
// Every loaded window in the order they were loaded.
QList<QWidget*> LoadedWindows();
// Records a window made elsewhere (the main window): deleted on close.
void RegisterWindow(QWidget* window);
// Shows the window of that form name, loading it with make() first when it is
// not loaded. Returns the window (nullptr when make gave none).
QWidget* ShowWindow(const QString& formName, const std::function<QWidget*()>& make);

template <class W>
W* ShowWindow(const QString& formName)
{
    return qobject_cast<W*>(ShowWindow(formName, [] { return new W(); }));
}

// Closes and deletes the window of that form name, when it is loaded.
void UnloadWindow(const QString& formName);
// Unloads every loaded top-level window but the one named keep, from the last
// loaded down to the first, letting pending events run after each.
void UnloadOtherWindows(const QString& keep);
// True while the window closes because the program unloads it (the two
// calls above): whoever unloads it has asked the user already, so its close
// handler asks nothing.
bool ClosedByProgram(const QWidget* window);
// Brings a window to the front (restoring it when minimised).
void BringToFront(QWidget* window);
