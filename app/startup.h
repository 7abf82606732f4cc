#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QApplication;
class QLocalServer;

// One running copy per user. The first copy holds a lock file and listens on a
// local socket; a later copy finds the lock held, asks the first copy through
// the socket to come to the front and ends. A lock or socket left behind by a
// copy that was ended at once counts as free.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the instance (per user); lockFolder holds the lock file.
    explicit SingleInstance(const QString& key, const QString& lockFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;
    // True when this is the only copy: the lock is taken and the socket listens.
    bool start();
    // Asks the running copy to come to the front; false when it did not answer.
    bool activateRunningCopy(int timeoutMs = 3000);
    QString serverName() const { return key_; }
    QString lockPath() const { return lockPath_; }

signals:
    void activationRequested();

private:
    QString key_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// The per-user name of the program's instance.
QString ProgramInstanceKey();

// Loads the standard Qt texts in Japanese and the font substitutions for the
// stored Windows font names.
void InstallTranslations(QApplication& app);
void InstallFontSubstitutions();

// Ends the program at once with exit code 0 through Services().endProcess,
// running no close handler; a handle of 0 does nothing.
void EndWindowProcess(quintptr windowHandle);

// The start-up: false when another copy runs (it has been brought to the
// front and this copy should end with exit code 0); otherwise the title window
// is shown.
bool Main(SingleInstance& instance);
