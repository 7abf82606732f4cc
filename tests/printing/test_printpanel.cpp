/*
 * Drives the invoice page's print-selection panel through a fresh MainWindow per test and checks
 * what each button leaves behind. init resets services, scripts message boxes, creates data files
 * in a temporary directory and loads the window from it. It also swaps the print output service's
 * show and print hooks for lambdas that only record report names. Each test then clicks the page's
 * buttons and checks the panel's visibility, the global Prn… print values and the recorded names.
 * cleanup tears the windows, the data store and the output hooks down again, so no state reaches
 * the next test.
 */
#include "app/datastore/db.h"
#include "app/datastore/schema.h"
#include "app/services.h"
#include "app/ui/geometry.h"
#include "app/ui/windows.h"
#include "printing/printoutput.h"
#include "printing/printpanel.h"
#include "printing/printvalues.h"
#include "support/testsupport.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QtTest>

// Each private slot is run by QtTest between init and cleanup, so every test starts from a newly
// loaded window.
class PrintPanelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openResetsPanel();
    void panelPlaces_data();
    void panelPlaces();
    void paperListIsPickOnly();
    void eachPaperRunsItsReport_data();
    void eachPaperRunsItsReport();
    void unknownPaperOnlyCloses();
    void cancelKeepsPrintValues();
    void emptyBoxes();
    void cutTextIsToldFirst_data();
    void cutTextIsToldFirst();
    void previewWindowStaysOpen();

private:
    InvoicePage* page() { return main->invoice; }
    QTemporaryDir dir;
    // A QPointer turns null if the window is destroyed elsewhere, which is what cleanup's null
    // check relies on.
    QPointer<MainWindow> main;
    // Report names handed to the show and print hooks, in call order; tests compare them to see
    // which output path a run took.
    QStringList shown, printed;
};

void PrintPanelTest::init()
{
    ResetServices();
    ScriptMessages();
    // The data files must exist under the temporary directory before Load reads from it.
    QVERIFY(CreateMissingDataFiles(dir.path() + "/data"));
    main = new MainWindow;
    RegisterWindow(main);
    QVERIFY(main->Load(dir.path()));
    shown.clear();
    printed.clear();
    // With these hooks in place no preview window or printer is reached; print returns true so the
    // run counts as succeeded.
    PrintOutputService().show = [this](const LaidOutReport& r) { shown << r.name; };
    PrintOutputService().print = [this](const LaidOutReport& r) {
        printed << r.name;
        return true;
    };
}

void PrintPanelTest::cleanup()
{
    // Closing before deleting lets the window run its close handling; deleting a null pointer is a
    // no-op, so a window already gone is harmless.
    if (main)
        main->close();
    delete main.data();
    for (QWidget* w : LoadedWindows())
        delete w;
    CloseDataStore();
    ResetPrintOutput();
    ResetServices();
}

void PrintPanelTest::panelPlaces_data()
{
    QTest::addColumn<QString>("control");
    // Expected places in twips; TwipRect converts them to the pixel geometry the widgets actually
    // use.
    QTest::addColumn<QRect>("twips");
    QTest::newRow("panel") << "Cn印刷選択" << QRect(8520, 3420, 2235, 3315);
    QTest::newRow("print") << "cmd印刷実行" << QRect(180, 180, 915, 915);
    QTest::newRow("preview") << "cmdプレビュー" << QRect(1140, 180, 915, 915);
    QTest::newRow("date box") << "chk日付印刷" << QRect(300, 1200, 195, 255);
    QTest::newRow("date caption") << "lbl日付印刷" << QRect(600, 1200, 1215, 255);
    QTest::newRow("cancel") << "cmd印刷選択キャンセル" << QRect(420, 1500, 1455, 915);
    QTest::newRow("paper caption") << "lbl用紙選択" << QRect(600, 2460, 1035, 255);
    QTest::newRow("paper") << "cmb用紙選択" << QRect(360, 2760, 1515, 360);
}

void PrintPanelTest::panelPlaces()
{
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    // The "panel" row names the panel itself, which findChild would not return because it searches
    // only children.
    QWidget* w = page()->Cn印刷選択->objectName() == control ? page()->Cn印刷選択
                                                            : page()->Cn印刷選択->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(w->geometry(), TwipRect(twips));
    // Every control lies inside the panel.
    if (w != page()->Cn印刷選択)
        QVERIFY(QRect(QPoint(0, 0), page()->Cn印刷選択->size()).contains(w->geometry()));
    else if (qEnvironmentVariableIsSet("MARV_KEEP_SHOTS"))
        page()->Cn印刷選択->grab().save(qEnvironmentVariable("MARV_KEEP_SHOTS") + "/printpanel.png");
}

// Each click of cmd印刷 re-checks the date box and reselects the paper named in g印刷用紙, throwing away
// edits made while the panel was last open.
void PrintPanelTest::openResetsPanel()
{
    InvoicePage* p = page();
    QVERIFY(!p->Cn印刷選択->isVisible());
    g印刷用紙 = QStringLiteral("B5白紙");
    p->cmd印刷->click();
    QVERIFY(p->Cn印刷選択->isVisible());
    QVERIFY(p->chk日付印刷->isChecked());
    QCOMPARE(p->cmb用紙選択->text(), QStringLiteral("B5白紙"));
    p->chk日付印刷->setChecked(false);
    p->cmb用紙選択->setCurrentIndex(0);
    p->cmd印刷->click();
    QVERIFY(p->chk日付印刷->isChecked());
    QCOMPARE(p->cmb用紙選択->text(), QStringLiteral("B5白紙"));
}

void PrintPanelTest::paperListIsPickOnly()
{
    InvoicePage* p = page();
    p->cmd印刷->click();
    const QString before = p->cmb用紙選択->text();
    p->cmb用紙選択->setFocus();
    // Typed characters, Backspace and Delete must neither change the shown paper nor add an entry.
    QTest::keyClicks(p->cmb用紙選択, "xyz");
    QTest::keyClick(p->cmb用紙選択, Qt::Key_Backspace);
    QTest::keyClick(p->cmb用紙選択, Qt::Key_Delete);
    QCOMPARE(p->cmb用紙選択->text(), before);
    // Five entries, one for each paper that eachPaperRunsItsReport maps to a report.
    QCOMPARE(p->cmb用紙選択->count(), 5);
}

void PrintPanelTest::eachPaperRunsItsReport_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("report");
    // Each paper name is run by exactly one report definition.
    QTest::newRow("A4") << "A4白紙" << "rpt請求書";
    QTest::newRow("B") << "A4 Type B" << "rpt請求書A401B";
    QTest::newRow("C") << "A4 Type C" << "rpt請求書A401C";
    QTest::newRow("A5") << "A5白紙" << "rpt請求書A5";
    QTest::newRow("B5") << "B5白紙" << "rpt請求書B5";
}

void PrintPanelTest::eachPaperRunsItsReport()
{
    QFETCH(QString, paper);
    QFETCH(QString, report);
    InvoicePage* p = page();
    p->txtNo->setText("77");
    p->cmb顧客名->setEditText(QStringLiteral("顧客A"));
    // Unsaved settings-page text still reaches Prn自社名, so a run reads the screen and not the
    // stored setting.
    main->settings->txt自社名->setText(QStringLiteral("未保存の自社名"));
    // One preview run and one print run; shown and printed each ending with exactly one name
    // proves preview goes only to show and print only to print.
    for (bool preview : {true, false}) {
        // Reset before each run: only the Type B, Type C and A5 papers copy txtNo into PrnNo, so
        // A4白紙 leaves "old" while A5白紙 gives "77".
        PrnNo = QStringLiteral("old");
        p->cmd印刷->click();
        p->cmb用紙選択->setText(paper);
        p->chk日付印刷->setChecked(false);
        (preview ? p->cmdプレビュー : p->cmd印刷実行)->click();
        QVERIFY(!p->Cn印刷選択->isVisible());
        QVERIFY(!Prn日付印刷);
        QCOMPARE(Prn顧客名, QStringLiteral("顧客A"));
        QCOMPARE(Prn自社名, QStringLiteral("未保存の自社名"));
        QCOMPARE(PrnNo, paper.contains("Type") || paper == "A5白紙" ? QStringLiteral("77") : QStringLiteral("old"));
    }
    QCOMPARE(shown, QStringList{report});
    QCOMPARE(printed, QStringList{report});
}

// With no paper named, the panel still opens and closes, and Prn日付印刷 is still copied from the
// check box, but no report runs.
void PrintPanelTest::unknownPaperOnlyCloses()
{
    InvoicePage* p = page();
    g印刷用紙 = QString();
    p->cmd印刷->click();
    QVERIFY(p->Cn印刷選択->isVisible());
    Prn日付印刷 = false;
    p->cmdプレビュー->click();
    QVERIFY(!p->Cn印刷選択->isVisible());
    QVERIFY(Prn日付印刷);  // still taken from the check box
    QVERIFY(shown.isEmpty() && printed.isEmpty());
}

// Cancel hides the panel without copying any screen value into the print values.
void PrintPanelTest::cancelKeepsPrintValues()
{
    InvoicePage* p = page();
    Prn顧客名 = QStringLiteral("before");
    Prn日付印刷 = false;
    p->cmb顧客名->setEditText(QStringLiteral("after"));
    p->cmd印刷->click();
    p->cmd印刷選択キャンセル->click();
    QVERIFY(!p->Cn印刷選択->isVisible());
    QCOMPARE(Prn顧客名, QStringLiteral("before"));
    QVERIFY(!Prn日付印刷);
    QVERIFY(shown.isEmpty());
}

// Cleared boxes reach the print values as an empty but non-null date text and an invalid subtotal,
// while the entered amount passes through unchanged.
void PrintPanelTest::emptyBoxes()
{
    InvoicePage* p = page();
    p->dt日付->clearDate();
    p->num税抜計->clearValue();
    p->num請求金額->setValue(1500);
    p->cmd印刷->click();
    p->cmb用紙選択->setText(QStringLiteral("A4白紙"));
    p->cmdプレビュー->click();
    QCOMPARE(Prn日付, QString());
    // QCOMPARE against QString() also passes for "", so the null case is excluded separately.
    QVERIFY(!Prn日付.isNull());
    QVERIFY(!Prn税抜計.isValid());
    QCOMPARE(Prn請求金額.toLongLong(), 1500LL);
    QCOMPARE(int(Prn明細行数), 0);
    QCOMPARE(shown, QStringList{QStringLiteral("rpt請求書")});
}

void PrintPanelTest::cutTextIsToldFirst_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("told");  // empty: nothing
    const QString longSubject = QString(100, QChar(0x4EF6));  // 100 kanji: no paper's subject box holds them
    QTest::newRow("B5, 100 characters") << "B5白紙" << longSubject << "件名";
    QTest::newRow("A5, 100 characters") << "A5白紙" << longSubject << "件名";
    // 75 characters fit A4's subject box, so this row expects no message.
    QTest::newRow("A4, 75 characters") << "A4白紙" << longSubject.left(75) << "";
}

// A subject cut to fit its box is named to the user before the preview opens
// or the printer dialog comes, and the run goes on; one that fits is not told.
void PrintPanelTest::cutTextIsToldFirst()
{
    QFETCH(QString, paper);
    QFETCH(QString, subject);
    QFETCH(QString, told);
    ScriptedMessages* msgs = ScriptMessages();
    QList<int> toldBefore;
    // Each hook records how many messages had appeared when output started; the expected {1, 2}
    // means one warning before the preview and one more before printing.
    PrintOutputService().show = [&](const LaidOutReport&) { toldBefore << int(msgs->shown.size()); };
    PrintOutputService().print = [&](const LaidOutReport&) {
        toldBefore << int(msgs->shown.size());
        return true;
    };
    InvoicePage* p = page();
    p->txt件名->setText(subject);
    for (bool preview : {true, false}) {
        p->cmd印刷->click();
        p->cmb用紙選択->setText(paper);
        (preview ? p->cmdプレビュー : p->cmd印刷実行)->click();
    }
    if (told.isEmpty()) {
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(toldBefore, (QList<int>{0, 0}));
        return;
    }
    QCOMPARE(toldBefore, (QList<int>{1, 2}));
    for (const MsgBox& m : msgs->shown) {
        QCOMPARE(m.style, MsgWarning);
        // The warning names the field, "件名", followed by " は", and shows the cut-off mark 「…」.
        QVERIFY2(m.text.startsWith(told + " は") && m.text.contains(QStringLiteral("「…」")), qPrintable(m.text));
    }
}

void PrintPanelTest::previewWindowStaysOpen()
{
    // Removing init's hooks lets the real output path run, which opens a QPrintPreviewDialog found
    // below main.
    ResetPrintOutput();
    InvoicePage* p = page();
    p->cmb顧客名->setEditText(QStringLiteral("顧客A"));
    p->cmd印刷->click();
    p->cmb用紙選択->setText(QStringLiteral("A5白紙"));
    p->cmdプレビュー->click();
    // Processing events lets the dialog actually show before it is counted.
    QApplication::processEvents();
    const auto previews = main->findChildren<QPrintPreviewDialog*>();
    QCOMPARE(int(previews.size()), 1);
    QVERIFY(previews[0]->isVisible());
    QVERIFY(!p->Cn印刷選択->isVisible());
    // A second run while the first preview is open gets a window of its own.
    p->cmd印刷->click();
    p->cmdプレビュー->click();
    QApplication::processEvents();
    QCOMPARE(int(main->findChildren<QPrintPreviewDialog*>().size()), 2);
    // The preview dialogs are closed here before cleanup deletes the window.
    for (QPrintPreviewDialog* d : main->findChildren<QPrintPreviewDialog*>())
        d->close();
}

QTEST_MAIN(PrintPanelTest)
#include "test_printpanel.moc"
