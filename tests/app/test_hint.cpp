/*
 * Tests the hint store (ReadHint, EntryHint and DeleteHint over the VexHint table) and the
 * HintWindow that ShowHint opens for a form and control name. Each test builds its own
 * TempDataStore. The window tests get a ScriptedMessages object from ScriptMessages and set its
 * answers before the click that asks a question, because the answers are consumed as the questions
 * come. cleanup deletes every loaded window after each test, and LoadedWindow("Hint") finds the
 * one open hint window, which ShowHint reuses for a second control.
 */
#include "app/datastore/db.h"
#include "app/hint/hintstore.h"
#include "app/hint/hintwindow.h"
#include "app/ui/windows.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

namespace {
// Counts the VexHint rows for one form and control pair; this shows that storing twice replaces a
// row rather than adding one, and that a refused store writes nothing.
int Rows(const QString& form, const QString& ctl)
{
    return SqlScalar(WorkDb(), "select count(*) from VexHint where FormName = ? and CtlName = ?", {form, ctl}).toInt();
}
}  // namespace

class HintTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so the next ShowHint builds a new Hint window instead of
    // finding one left open by an earlier test.
    void cleanup()
    {
        for (QWidget* w : LoadedWindows())
            delete w;
    }
    void storeReplacesAndDeletes();
    void incompleteKeyStoresNothing();
    void shippedHintsCoverEveryButton();
    void windowRegisterAndDelete();
    void windowFailureNotReportedAsDone();
    void secondButtonShowsItsHint();
    void secondButtonKeepsTypedText_data();
    void secondButtonKeepsTypedText();
    void hintTextKeys();
};

// Two stores under one key leave one row with the later text, and deleting that key leaves the
// other form's hint in place.
void HintTest::storeReplacesAndDeletes()
{
    TempDataStore store;
    // Emptying the table first makes the absence check and the row count of 1 depend only on the
    // stores below.
    QVERIFY(SqlExec(WorkDb(), "delete from VexHint"));
    QVERIFY(!ReadHint("Frm顧客情報", "cmdHint").has_value());
    QVERIFY(EntryHint("Frm顧客情報", "cmdHint", "顧客情報", "一つ目"));
    QVERIFY(EntryHint("Frm顧客情報", "cmdHint", "顧客情報", "二つ目"));
    QVERIFY(EntryHint("Frm商品情報", "cmdHint", "商品情報", "商品"));
    QCOMPARE(Rows("Frm顧客情報", "cmdHint"), 1);
    QCOMPARE(*ReadHint("Frm顧客情報", "cmdHint"), QStringLiteral("二つ目"));
    QCOMPARE(*ReadHint("Frm商品情報", "cmdHint"), QStringLiteral("商品"));
    QVERIFY(DeleteHint("Frm顧客情報", "cmdHint"));
    QVERIFY(!ReadHint("Frm顧客情報", "cmdHint").has_value());
    QCOMPARE(*ReadHint("Frm商品情報", "cmdHint"), QStringLiteral("商品"));
    // The insert gives no text column, and ReadHint must report no value for that row, just as for
    // a missing row.
    QVERIFY(SqlExec(WorkDb(), "insert into VexHint (FormName, CtlName) values ('X', 'cmdHint')"));
    QVERIFY(!ReadHint("X", "cmdHint").has_value());  // Null text leaves the box as it is
}

// A key with an empty form or control name is refused, and the row count taken before and after
// shows nothing was written.
void HintTest::incompleteKeyStoresNothing()
{
    TempDataStore store;
    const int before = SqlScalar(WorkDb(), "select count(*) from VexHint").toInt();
    QString error;
    // On refusal the optional error out-parameter must be filled.
    QVERIFY(!EntryHint("", "cmdHint", "", "text", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!DeleteHint("MarvS", ""));
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from VexHint").toInt(), before);
}

// The two lists are read pairwise by index, so they must keep the same length. Every pair must
// already have a hint in a fresh TempDataStore, with no store made by the test.
void HintTest::shippedHintsCoverEveryButton()
{
    TempDataStore store;
    const QStringList forms = {"MarvS", "MarvS", "MarvS", "Frm顧客情報", "Frm商品情報", "SetPrnSA4",
                               "SetPrnSA4B", "SetPrnSA4C", "SetPrnSA5", "SetPrnSB5"};
    const QStringList ctls = {"cmdHint", "cmdHint2", "cmdHint3", "cmdHint", "cmdHint", "cmdHint",
                              "cmdHint", "cmdHint", "cmdHint", "cmdHint"};
    // The failure message names the pair whose hint is missing.
    for (int i = 0; i < forms.size(); ++i)
        QVERIFY2(ReadHint(forms[i], ctls[i]).has_value(), qPrintable(forms[i] + " " + ctls[i]));
}

// Takes the window through view, switch to edit, a store answered No and then Yes, clear, close
// and reopen, then delete, and checks the table after each step.
void HintTest::windowRegisterAndDelete()
{
    TempDataStore store;
    ScriptedMessages* msgs = ScriptMessages();
    QWidget form;
    form.setObjectName("Frm顧客情報");
    form.setWindowTitle("顧客情報");
    // With no stored hint the box shows the placeholder text "Contents".
    QVERIFY(SqlExec(WorkDb(), "delete from VexHint"));
    ShowHint(&form, "cmdHint");
    auto* w = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("ヒント        "));
    QCOMPARE(w->windowType(), Qt::Tool);  // not in the task bar
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("Contents"));
    QCOMPARE(w->lblFormTitle->text(), QStringLiteral("顧客情報"));
    // The window opens read-only, and 編集 switches it to editable.
    QVERIFY(!w->editable());
    w->cmd編集->click();
    QVERIFY(w->editable());
    w->txtContents->setPlainText("顧客の説明");

    // Answering No to the store question must leave the table empty and keep the typed text in the
    // box.
    msgs->answers = {false};
    w->cmd登録->click();
    QCOMPARE(Rows("Frm顧客情報", "cmdHint"), 0);
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("顧客の説明"));
    msgs->answers = {true};
    w->cmd登録->click();
    QCOMPARE(msgs->lastText(), QStringLiteral("ヒント を登録しました。"));
    QCOMPARE(*ReadHint("Frm顧客情報", "cmdHint"), QStringLiteral("顧客の説明"));

    // クリア empties only the box; the stored row stays, as the reopened window shows.
    w->cmdクリア->click();
    QCOMPARE(w->txtContents->toPlainText(), QString());
    // 閉じる unloads the window, so the next ShowHint builds a new one that reads the stored text and
    // starts read-only.
    w->cmd閉じる->click();
    QVERIFY(!LoadedWindow("Hint"));
    ShowHint(&form, "cmdHint");
    w = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("顧客の説明"));
    QVERIFY(!w->editable());

    msgs->answers = {true};
    w->cmd削除->click();
    QCOMPARE(msgs->lastText(), QStringLiteral("データ ヒント を削除しました。"));
    QCOMPARE(w->txtContents->toPlainText(), QString());
    QCOMPARE(Rows("Frm顧客情報", "cmdHint"), 0);
}

// A trigger aborts every insert into VexHint, so storing fails.
void HintTest::windowFailureNotReportedAsDone()
{
    TempDataStore store;
    ScriptedMessages* msgs = ScriptMessages();
    QWidget form;
    form.setObjectName("MarvS");
    ShowHint(&form, "cmdHint");
    auto* w = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    const QString before = *ReadHint("MarvS", "cmdHint");
    QVERIFY(SqlExec(WorkDb(), "create trigger noinsert before insert on VexHint begin select raise(abort, 'locked'); end"));
    w->txtContents->setPlainText("新しい説明");
    msgs->answers = {true};
    w->cmd登録->click();
    // The store question answered Yes and the warning make two messages, with no completion notice
    // after them.
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(msgs->shown.last().title, QStringLiteral("注意"));
    QCOMPARE(*ReadHint("MarvS", "cmdHint"), before);  // the delete was rolled back
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("新しい説明"));
}

// A second help button on the same form reuses the open window and switches its control label and
// text. HintFormTitle is left as the form's window title.
void HintTest::secondButtonShowsItsHint()
{
    TempDataStore store;
    ScriptMessages();
    QWidget form;
    form.setObjectName("MarvS");
    form.setWindowTitle("MarvS請求書 Pro Ver 2.40");
    QVERIFY(EntryHint("MarvS", "cmdHint", "", "請求書のヒント"));
    QVERIFY(EntryHint("MarvS", "cmdHint2", "", "履歴のヒント"));
    ShowHint(&form, "cmdHint");
    auto* w = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("請求書のヒント"));
    ShowHint(&form, "cmdHint2");
    QCOMPARE(LoadedWindow("Hint"), w);
    QCOMPARE(w->lblCtlName->text(), QStringLiteral("cmdHint2"));
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("履歴のヒント"));
    QCOMPARE(HintFormTitle, QStringLiteral("MarvS請求書 Pro Ver 2.40"));
}

// Text typed and not stored is never dropped by another help button without
// a question; the answer No keeps the window as it is.
void HintTest::secondButtonKeepsTypedText_data()
{
    QTest::addColumn<bool>("edit");         // switch to the editable state
    QTest::addColumn<QString>("typed");     // typed into the box; empty: nothing typed
    QTest::addColumn<bool>("store");        // stored with 登録 before the second button
    // Scripted answers to the questions, in order; the list is empty when no question is expected.
    QTest::addColumn<QList<bool>>("answers");
    // Whether the second button shows exactly one question box.
    QTest::addColumn<bool>("asked");
    // The control label and text expected in the window after the second button.
    QTest::addColumn<QString>("shownCtl");
    QTest::addColumn<QString>("shownText");
    // No keeps the first hint. The typed text follows the stored text because typing starts at the
    // end of the box.
    QTest::newRow("typed, No keeps the edit") << true << "draft" << false << QList<bool>{false} << true
                                              << "cmdHint" << "請求書のヒントdraft";
    QTest::newRow("typed, Yes shows the other hint") << true << "draft" << false << QList<bool>{true} << true
                                                     << "cmdHint2" << "履歴のヒント";
    // Edit is switched off again after typing, and the unstored text still causes the question.
    QTest::newRow("typed, then locked: still asked") << false << "draft" << false << QList<bool>{false} << true
                                                     << "cmdHint" << "請求書のヒントdraft";
    // The window is editable but its text is unchanged, so the other hint is shown without a
    // question.
    QTest::newRow("edit state, nothing typed") << true << "" << false << QList<bool>{} << false << "cmdHint2"
                                               << "履歴のヒント";
    // The Yes answers the store question, and the stored text lets the second button switch
    // without asking.
    QTest::newRow("typed and stored") << true << "done" << true << QList<bool>{true} << false << "cmdHint2"
                                      << "履歴のヒント";
}

// Types at the end of the first hint, then may switch edit off and may store. It clears the
// messages and presses the second help button, checking the question, the text shown and the edit
// state.
void HintTest::secondButtonKeepsTypedText()
{
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(bool, store);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asked);
    QFETCH(QString, shownCtl);
    QFETCH(QString, shownText);
    TempDataStore store_;
    ScriptedMessages* msgs = ScriptMessages();
    QWidget form;
    form.setObjectName("MarvS");
    QVERIFY(EntryHint("MarvS", "cmdHint", "", "請求書のヒント"));
    QVERIFY(EntryHint("MarvS", "cmdHint2", "", "履歴のヒント"));
    ShowHint(&form, "cmdHint");
    auto* w = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QVERIFY(w);
    w->cmd編集->click();
    // Moving the cursor to the end puts the typed text after the stored text, giving 請求書のヒントdraft.
    w->txtContents->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtContents, typed);
    if (!edit)
        w->cmd編集->click();
    msgs->answers = answers;
    if (store)
        w->cmd登録->click();
    // Clearing drops the store step's messages, so the count below covers only the second button.
    msgs->shown.clear();
    ShowHint(&form, "cmdHint2");
    QCOMPARE(LoadedWindow("Hint"), w);
    QCOMPARE(msgs->shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(msgs->shown[0].title, QStringLiteral("確認"));
        QVERIFY(msgs->shown[0].question());
        // Yes throws the typed text away: Enter alone must not.
        QCOMPARE(msgs->shown[0].style, MsgQuestionNoDefault);
    }
    QCOMPARE(w->lblCtlName->text(), shownCtl);
    QCOMPARE(w->txtContents->toPlainText(), shownText);
    // The edit state is kept only when No keeps the first hint and edit was left on; showing the
    // other hint leaves the window read-only.
    QCOMPARE(w->editable(), shownCtl == "cmdHint" && edit);
}

// The hint text takes Tab as text, and no other control character; Ctrl+Tab
// and Ctrl+Shift+Tab leave it for the buttons, so the keyboard reaches them
// while the text is edited.
void HintTest::hintTextKeys()
{
    TempDataStore store;
    ScriptMessages();
    QWidget form;
    form.setObjectName("MarvS");
    ShowHint(&form, "cmdHint");
    auto* w = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QVERIFY(w);
    // Makes the hint window active, so focus moves can be read from QApplication::focusWidget.
    QApplication::setActiveWindow(w);
    w->cmd編集->click();
    QCOMPARE(QApplication::focusWidget(), w->txtContents);
    QTest::keyClick(w->txtContents, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->txtContents);
    QVERIFY(w->txtContents->toPlainText().contains('\t'));
    w->txtContents->clear();
    // The clipboard text holds NUL and ESC. Only the Tab and the newline come through the paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\n") + QChar(0x1b));
    QTest::keyClick(w->txtContents, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->txtContents->toPlainText(), QStringLiteral("ab\tc\n"));
    QTest::keyClick(w->txtContents, Qt::Key_Tab, Qt::ControlModifier);
    // Focus moving forward to 編集 and back to 閉じる shows that these are the text box's neighbours in
    // the tab order.
    QCOMPARE(QApplication::focusWidget(), w->cmd編集);
    w->txtContents->setFocus();
    QTest::keyClick(w->txtContents, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->cmd閉じる);
}

// QTEST_MAIN creates the QApplication these widget tests need and runs the private slots as test
// functions.
QTEST_MAIN(HintTest)
#include "test_hint.moc"
