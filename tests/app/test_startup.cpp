/*
 * Tests the program's start-up: that a second copy hands over to the first, that a killed copy's
 * leftovers don't block the next one, the end-of-process hook, the title window, the start of the
 * main window, and the Japanese button texts and font substitutions. main doubles as the copy that
 * the single-instance tests start. Given "--copy KEY FOLDER" it runs RunCopy, which reports its
 * outcome as one line on stdout, and startCopy reads that line. init calls ResetServices before
 * each test, so an endProcess hook set in one test does not carry into the next.
 */
#include "app/datastore/db.h"
#include "app/datastore/schema.h"
#include "support/testsupport.h"
#include "workbench/mainwindow.h"
#include "app/services.h"
#include "app/startup.h"
#include "app/titlewindow.h"
#include "app/ui/windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdio>

// Run as "test_startup --copy KEY FOLDER", the executable is one copy of the
// program's start-up: it prints "first" and waits, printing "activated" each
// time a later copy calls it forward, or prints "second" and ends.
static int RunCopy(int argc, char** argv)
{
    QApplication app(argc, argv);
    SingleInstance instance(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // Flushed at once because stdout reaches the parent through a pipe, and stdio holds piped
    // output back until its buffer fills or the process ends.
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    // Main returns false in a copy that is not the first. " with files" would show that such a
    // copy opened the data store; secondCopyCallsFirstForward rules that out by expecting the bare
    // "second".
    if (!Main(instance)) {
        std::printf("second%s\n", IsDataStoreOpen() ? " with files" : "");
        return 0;
    }
    // " title" tells the test that Main left the FrmTitle window loaded.
    std::printf("first%s\n", LoadedWindow("FrmTitle") ? " title" : "");
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);  // never outlives a broken test
    return app.exec();
}

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetServices(); }
    void secondCopyCallsFirstForward();
    void copyEndedAtOnceDoesNotBlock();
    void endWindowProcess();
    void titleWindow();
    void startLoadsOneMainWindow();
    void japaneseTextsAndFonts();

private:
    QTemporaryDir folder;
    QString key(const char* name) const
    {
        // The test process's id and the test name keep the keys of separate runs and of separate
        // tests apart.
        return QStringLiteral("MarvTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(name));
    }
    // Starts a copy and waits for its first line.
    QString startCopy(QProcess& p, const QString& k)
    {
        // Its socket in the test's own folder: a copy the test kills leaves it behind.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {"--copy", k, folder.path()});
        // An empty result makes the caller's QCOMPARE fail instead of waiting any longer.
        if (!p.waitForStarted(5000))
            return {};
        if (!p.waitForReadyRead(10000))
            return {};
        // Only the first line is read here; later lines, such as "activated", are left for the
        // caller.
        return QString::fromLocal8Bit(p.readLine()).trimmed();
    }
};

void StartupTest::secondCopyCallsFirstForward()
{
    const QString k = key("forward");
    QProcess first, second;
    // The first copy must print its line, and so hold the key, before the second copy starts.
    QCOMPARE(startCopy(first, k), QStringLiteral("first title"));
    QCOMPARE(startCopy(second, k), QStringLiteral("second"));
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The second copy's call forward makes the first print "activated".
    QVERIFY(first.waitForReadyRead(5000));
    QCOMPARE(QString::fromLocal8Bit(first.readLine()).trimmed(), QStringLiteral("activated"));
    // Without the kill, the first copy keeps running until its 60-second timer quits it.
    first.kill();
    QVERIFY(first.waitForFinished(5000));
}

void StartupTest::copyEndedAtOnceDoesNotBlock()
{
    const QString k = key("stale");
    QProcess first;
    QCOMPARE(startCopy(first, k), QStringLiteral("first title"));
    ::kill(pid_t(first.processId()), SIGKILL);  // leaves its lock file and socket behind
    QVERIFY(first.waitForFinished(5000));
    // The lock file, named by the key plus ".lock" in the folder, survives SIGKILL; the next copy
    // must still start as the first.
    QVERIFY(QFile::exists(folder.filePath(k + ".lock")));
    QProcess next;
    QCOMPARE(startCopy(next, k), QStringLiteral("first title"));
    next.kill();
    QVERIFY(next.waitForFinished(5000));
}

void StartupTest::endWindowProcess()
{
    QList<int> codes;
    // The hook records the codes instead of ending the process, so the test keeps running.
    Services().endProcess = [&](int code) { codes << code; };
    EndWindowProcess(0);
    QVERIFY(codes.isEmpty());
    // Zero ends nothing, while 1234 ends the process with code 0, not with the value passed.
    EndWindowProcess(1234);
    QCOMPARE(codes, QList<int>{0});
}

void StartupTest::titleWindow()
{
    QList<int> codes;
    Services().endProcess = [&](int code) { codes << code; };
    TitleWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("FrmTitle"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.size(), QSize(526, 190));
    QCOMPARE(w.Image7->geometry(), QRect(388, 104, 69, 71));
    QVERIFY(!w.Image6->pixmap().isNull());
    QVERIFY(!w.CSCmdBtn1->icon().isNull());
    // The second button ends the process with code 0 and leaves no data store open.
    w.CSCmdBtn2->click();
    QCOMPARE(codes, QList<int>{0});
    QVERIFY(!IsDataStoreOpen());
}

void StartupTest::startLoadsOneMainWindow()
{
    // Any message shown during the start is recorded instead of shown.
    ScriptMessages();
    QTemporaryDir dir;
    // programFolder points at dir, and dir's data folder holds freshly created data files for the
    // start to open.
    QVERIFY(CreateMissingDataFiles(dir.path() + "/data"));
    TitleWindow w;
    w.programFolder = dir.path();
    // A second click arrives while the main window loads.
    QTimer::singleShot(0, &w, [&w] { w.start(); });
    // This direct call runs first. The queued call runs when events are next processed, possibly
    // while this start is still loading, and it must not open a second main window.
    w.start();
    QApplication::processEvents();
    int mains = 0;
    // Each visible top-level window named MarvS adds 1, because the bool converts to 0 or 1.
    for (QWidget* t : QApplication::topLevelWidgets())
        mains += t->objectName() == QStringLiteral("MarvS") && t->isVisible();
    QCOMPARE(mains, 1);
    QVERIFY(MarvSWindow());
    QVERIFY(MarvSWindow()->isVisible());
    // Closing the main window closes the data store, as the last check expects.
    MarvSWindow()->close();
    QApplication::processEvents();
    QVERIFY(!IsDataStoreOpen());
}

void StartupTest::japaneseTextsAndFonts()
{
    InstallTranslations(*qApp);
    InstallFontSubstitutions();
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Using contains rather than equality leaves room for other characters around the Japanese
    // word.
    QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")), qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
    QVERIFY(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    // The full-width font names must map to the IPA families; toLower makes the family name's
    // letter case irrelevant.
    QCOMPARE(QFont::substitute(QStringLiteral("ＭＳ Ｐ明朝")).toLower(), QStringLiteral("ipapmincho"));
    QCOMPARE(QFont::substitute(QStringLiteral("ＭＳ ゴシック")).toLower(), QStringLiteral("ipagothic"));
}

int main(int argc, char** argv)
{
    // Three arguments must follow the program name: "--copy", the key and the folder.
    if (argc >= 4 && qstrcmp(argv[1], "--copy") == 0)
        return RunCopy(argc, argv);
    // A QApplication, not a core application, because the tests build widgets.
    QApplication app(argc, argv);
    StartupTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_startup.moc"
