/*
 * Builds the standard services from Qt and POSIX calls and keeps one process-wide copy, created on
 * first use; ResetServices() writes a fresh standard set over it, dropping any member a test
 * replaced.
 */
#include "app/services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QStorageInfo>
#include <cstdlib>
#include <unistd.h>

namespace {
AppServices Standard()
{
    AppServices s;
    s.chooseOpenFile = [](QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                          const QString& selectedFilter) {
        // getOpenFileName takes the filter through a non-const pointer, so a local copy is passed;
        // the filter the user ends on is not returned.
        QString selected = selectedFilter;
        return QFileDialog::getOpenFileName(owner, title, folder, filter, &selected);
    };
    s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // _exit skips atexit handlers and static destructors.
    s.endProcess = [](int code) { ::_exit(code); };
    s.today = [] { return QDate::currentDate(); };
    s.freeDiskBytes = [](const QString& folder) -> qint64 {
        const QStorageInfo disk(folder);
        return disk.isValid() && disk.isReady() ? disk.bytesAvailable() : -1;
    };
    return s;
}
}  // namespace

AppServices& Services()
{
    static AppServices s = Standard();
    return s;
}

void ResetServices() { Services() = Standard(); }
