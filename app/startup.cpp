/*
 * Keeps the program to one running copy per user and starts it. SingleInstance first takes a lock
 * file and then listens on a local socket named by the key. A later copy that cannot take the lock
 * connects to that socket and writes an activation line. Main calls start, wires activation to
 * raising a window and shows the title window. The helpers load Japanese Qt texts, map stored font
 * names and end the process after a data store checkpoint.
 */
#include "app/startup.h"

#include "app/datastore/db.h"
#include "app/services.h"
#include "app/titlewindow.h"
#include "app/ui/windows.h"
#include "workbench/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTranslator>
#include <unistd.h>

namespace {
const QByteArray ActivateMessage = "activate\n";
}

SingleInstance::SingleInstance(const QString& key, const QString& lockFolder, QObject* parent)
    : QObject(parent), key_(key)
{
    // An empty lockFolder falls back to the system temp folder; the lock file is the key plus
    // ".lock" there.
    const QString folder = lockFolder.isEmpty() ? QDir::tempPath() : lockFolder;
    lockPath_ = QDir(folder).filePath(key + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

bool SingleInstance::start()
{
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock whose process is gone is stale at once; a live one never is.
    lock_->setStaleLockTime(0);
    // tryLock(0) does not wait; on failure lock_ is dropped so this object holds nothing.
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    // The socket of a copy that was ended at once may still be there.
    QLocalServer::removeServer(key_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is already held, so a failed listen still makes this the only copy; a later copy
    // then finds the lock taken but cannot connect.
    if (!server_->listen(key_))
        return true;  // still the only copy; it just cannot be called forward
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Any read containing the word raises the signal; the socket is then disconnected
                // and deletes itself through its disconnected connection.
                if (s->readAll().contains("activate"))
                    emit activationRequested();
                s->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::activateRunningCopy(int timeoutMs)
{
    // The running copy may be between taking the lock and listening.
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        QLocalSocket s;
        s.connectToServer(key_);
        if (s.waitForConnected(100)) {
            s.write(ActivateMessage);
            const bool ok = s.waitForBytesWritten(timeoutMs);
            s.waitForDisconnected(500);
            return ok;
        }
        QThread::msleep(100);
    }
    return false;
}

// getuid makes the key per user, so copies run by different users use different locks and sockets.
QString ProgramInstanceKey() { return QStringLiteral("PrjMarvS-%1").arg(::getuid()); }

void InstallTranslations(QApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}

void InstallFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}

void EndWindowProcess(quintptr windowHandle)
{
    if (windowHandle == 0)
        return;
    // The checkpoint comes first because endProcess returns to nothing: nothing else runs after
    // it.
    CheckpointDataStore();
    if (Services().endProcess)
        Services().endProcess(0);
}

bool Main(SingleInstance& instance)
{
    if (!instance.start()) {
        // The answer of the running copy is not checked; this copy reports false and ends either
        // way.
        instance.activateRunningCopy();
        return false;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        // The main window is raised when there is one, otherwise the title window if it is still
        // loaded.
        if (QWidget* w = MarvSWindow())
            BringToFront(w);
        else if (QWidget* t = LoadedWindow(QStringLiteral("FrmTitle")))
            BringToFront(t);
    });
    ShowWindow(QStringLiteral("FrmTitle"), [] { return new TitleWindow; });
    return true;
}
