#include "app/messages/msg.h"

#include <QApplication>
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
};

void MessageBoxTest::enterTakesDefault_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("defaultText");
    QTest::newRow("store asks, Yes default") << "登録" << "確認" << true << QStringLiteral("はい(&Y)");
    QTest::newRow("general asks, Yes default") << "その他" << "確認" << true << QStringLiteral("はい(&Y)");
    QTest::newRow("delete asks, No default") << "削除" << "伝票確認" << false << QStringLiteral("いいえ(&N)");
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
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (box->defaultButton())
            seenDefault = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(ShowMsg(kind, detail, "1001"), result);
    QCOMPARE(seenDefault, defaultText);
}

QTEST_MAIN(MessageBoxTest)
#include "test_messagebox.moc"
