#pragma once
#include <QDate>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Services that tests replace so that nothing blocks or leaves the process.
struct AppServices {
    // Open-file dialog: returns the chosen path, or an empty text when cancelled.
    std::function<QString(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                          const QString& selectedFilter)>
        chooseOpenFile;
    std::function<bool(const QUrl&)> openUrl;
    // Ends the process at once with the exit code, running no close handler.
    std::function<void(int exitCode)> endProcess;
    std::function<QDate()> today;
    // The bytes a user can still write on the disk that holds a folder; -1
    // when it can't be told.
    std::function<qint64(const QString& folder)> freeDiskBytes;
};

AppServices& Services();
// Restores the standard services (tests call it between cases).
void ResetServices();
