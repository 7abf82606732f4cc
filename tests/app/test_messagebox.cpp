/*
 * Checks ShowMsg with no presenter set, so the standard presenter shows a real QMessageBox. A
 * zero-delay timer fires once the box's modal loop runs, reads the box's default button or label,
 * then presses Return so ShowMsg returns. ShowMsg's result then shows which button Enter chose.
 */
#include "app/messages/msg.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The standard presenter shows a real box: Enter takes its default button.
class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void enterTakesDefault_data();
    void enterTakesDefault();
    void subjectShownAsPlainText();
};

void MessageBoxTest::enterTakesDefault_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("defaultText");
    // Store and general questions default to Yes, and delete and discard questions default to No.
    // A notice has only OK, for which ShowMsg returns false.
    QTest::newRow("store asks, Yes default") << "登録" << "確認" << true << QStringLiteral("はい(&Y)");
    QTest::newRow("general asks, Yes default") << "その他" << "確認" << true << QStringLiteral("はい(&Y)");
    QTest::newRow("delete asks, No default") << "削除" << "伝票確認" << false << QStringLiteral("いいえ(&N)");
    QTest::newRow("discard asks, No default") << "その他" << "破棄確認" << false << QStringLiteral("いいえ(&N)");
    QTest::newRow("notice") << "登録" << "完了" << false << QStringLiteral("OK");
}

void MessageBoxTest::enterTakesDefault()
{
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    QFETCH(bool, result);
    QFETCH(QString, defaultText);
    SetMessagePresenter(nullptr);
    QString seenDefault;
    QTimer::singleShot(0, [&] {
        // activeModalWidget finds the box because the timer runs inside its modal loop.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (box->defaultButton())
            seenDefault = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(ShowMsg(kind, detail, "1001"), result);
    QCOMPARE(seenDefault, defaultText);
}

// A subject is stored or typed text: markup in it shows literally.
void MessageBoxTest::subjectShownAsPlainText()
{
    SetMessagePresenter(nullptr);
    const QString subject = QStringLiteral("<b>太字</b><br>改行 &amp;");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        format = box->textFormat();
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            shown = label->text();
            // A label format other than plain replaces the box's format, so rich text in either
            // place fails the test.
            if (label->textFormat() != Qt::PlainText)
                format = label->textFormat();
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(ShowMsg("登録", "確認", subject));
    QCOMPARE(format, Qt::PlainText);
    // The shown text is the subject followed by the fixed question for a 登録 confirmation.
    QCOMPARE(shown, subject + " を登録します。よろしいですか");
}

QTEST_MAIN(MessageBoxTest)
#include "test_messagebox.moc"
