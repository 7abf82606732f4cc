#include "app/datastore/conversionwindow.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "support/testsupport.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// Notes whether the window's buttons were live while a message was up.
class WatchingMessages : public ScriptedMessages {
public:
    QList<bool> buttonsLive;
    bool present(const MsgBox& box) override
    {
        if (ConversionWindow* w = OpenFrmデータ変換())
            buttonsLive << (w->cmd実行->isEnabled() || w->cmd閉じる->isEnabled());
        return ScriptedMessages::present(box);
    }
};
}  // namespace

class ConversionWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controls();
    void singleInstance();
    void runWithoutEarlierFile();
    void runConvertsAndEmptiesTheNotice();
    void closeButton();

private:
    std::unique_ptr<TempDataStore> store_;
    WatchingMessages* messages_ = nullptr;
};

void ConversionWindowTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    messages_ = new WatchingMessages;
    SetMessagePresenter(messages_);
}

void ConversionWindowTest::cleanup()
{
    if (ConversionWindow* w = OpenFrmデータ変換())
        delete w;
    SetMessagePresenter(nullptr);
    store_.reset();
}

void ConversionWindowTest::controls()
{
    ConversionWindow* w = ShowFrmデータ変換();
    QCOMPARE(w->objectName(), QStringLiteral("Frmデータ変換"));
    QCOMPARE(w->windowTitle(), QStringLiteral("データ変換"));
    QCOMPARE(w->size(), QSize(470, 234));
    QCOMPARE(w->findChild<QLabel*>("Label1")->text(), QStringLiteral("データ変換  Access97 →Access2000"));
    QCOMPARE(w->Lbl説明->text().split('\n'),
             QStringList({"アクセス97からアクセス2000へのデータ変換を行います。",
                          "旧形式のアクセス97のデータはアクセス2000と同じデータフォルダに置いてください。",
                          "　MarvN Ver 1.30より以前から使用している場合は「実行」ボタンを押してデータ変換を行ってください。",
                          "　MarvN を新規で使用する場合はデータ変換の必要はありません。"}));
    QCOMPARE(w->findChild<QPushButton*>("cmd実行")->text(), QStringLiteral("実　行"));
    auto* close = w->findChild<QPushButton*>("cmd閉じる");
    QCOMPARE(close->text(), QStringLiteral("閉じる"));
    QCOMPARE(close->toolTip(), QStringLiteral("データ変換フォームを閉じます。"));
    QVERIFY(w->findChild<QFrame*>("imContainer3D1"));
    QVERIFY(w->findChild<QFrame*>("imContainer3D2"));
}

void ConversionWindowTest::singleInstance()
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    ConversionWindow* w = ShowFrmデータ変換(&owner);
    QVERIFY(w->isWindow());
    QCOMPARE(ShowFrmデータ変換(&owner), w);
    QCOMPARE(owner.findChildren<ConversionWindow*>().size(), 1);
}

void ConversionWindowTest::runWithoutEarlierFile()
{
    ConversionWindow* w = ShowFrmデータ変換();
    const QString explanation = w->Lbl説明->text();
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->lastText(), QStringLiteral("Access97のデータは見つかりませんでした。"));
    QCOMPARE(w->Lbl説明->text(), explanation);
    QVERIFY(w->cmd実行->isEnabled());
}

void ConversionWindowTest::runConvertsAndEmptiesTheNotice()
{
    QVERIFY(!CopyFixture(MARV_FIXTURES_DIR "/access/MarvSData.mdb", DataFolder).isEmpty());
    ConversionWindow* w = ShowFrmデータ変換();
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました"));
    QCOMPARE(messages_->buttonsLive, QList<bool>({false}));
    QCOMPARE(w->Lbl説明->text(), QString());
    QVERIFY(w->cmd実行->isEnabled() && w->cmd閉じる->isEnabled());
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書").toInt(), 6);
}

void ConversionWindowTest::closeButton()
{
    QPointer<ConversionWindow> w = ShowFrmデータ変換();
    QTest::mouseClick(w->cmd閉じる, Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QVERIFY(!OpenFrmデータ変換());
}

QTEST_MAIN(ConversionWindowTest)
#include "test_conversionwindow.moc"
