// The tests' dialog helper: a dialog that its act leaves open is closed and
// the test fails, rather than waiting for the CTest timeout.
#include "support/testsupport.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

class DialogHelperTest : public QObject {
    Q_OBJECT
private slots:
    void closedByTheAct();
    void leftOpenByTheAct();
};

void DialogHelperTest::closedByTheAct()
{
    QDialog dialog;
    const auto acted = WhenDialogShows([](QDialog* d) { d->accept(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(*acted);
    QVERIFY(RunQueuedCalls());
}

void DialogHelperTest::leftOpenByTheAct()
{
    QDialog dialog;
    auto* button = new QPushButton(QStringLiteral("何もしない"), &dialog);
    const auto acted = WhenDialogShows([button](QDialog*) { button->click(); });
    // Should the helper leave it open, this ends the wait, and the test fails:
    // the helper closes the dialog at once, not this timer.
    bool closedByTimer = false;
    QTimer::singleShot(30000, &dialog, [&] {
        closedByTimer = true;
        dialog.reject();
    });
    QEXPECT_FAIL("", "the act leaves the dialog open", Continue);
    const int result = dialog.exec();
    QVERIFY(*acted);
    QVERIFY2(!closedByTimer, "the helper left the dialog open");
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(DialogHelperTest)
#include "test_dialoghelper.moc"
