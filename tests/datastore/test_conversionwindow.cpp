/*
 * Tests drive the data-conversion window through ShowFrmデータ変換 and OpenFrmデータ変換. They click 実行 and
 * 閉じる, then check the messages given by a scripted presenter, the explanation label, the button
 * states and the rows in the data file. init gives each test a fresh TempDataStore and a
 * WatchingMessages presenter. cleanup deletes any open window, unsets the presenter and drops the
 * store, in that order. The two longer tests drop the store and load a MainWindow over a temporary
 * program folder, so a run meets live invoice, settings and customer screens. Those tests check
 * what is kept, asked about or reloaded.
 */
#include "app/datastore/conversionwindow.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/ui/windows.h"
#include "masters/customerwindow.h"
#include "masters/worktablemodel.h"
#include "support/testsupport.h"
#include "workbench/invoicepage.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/workbenchstate.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// Notes whether the window's buttons were live while a message was up.
class WatchingMessages : public ScriptedMessages {
public:
    // Gets one entry for each message shown while a conversion window is open: true when either
    // button was enabled at that moment. With no window open nothing is added, so the list can be
    // shorter than shown.
    QList<bool> buttonsLive;
    bool present(const MsgBox& box) override
    {
        if (ConversionWindow* w = OpenFrmデータ変換())
            buttonsLive << (w->cmd実行->isEnabled() || w->cmd閉じる->isEnabled());
        // The scripted answers still decide what the box returns; watching only records.
        return ScriptedMessages::present(box);
    }
};

// Every row of a data-file table as text, the named columns only (all when none).
QSet<QString> Rows(const QString& table, const QStringList& columns = {})
{
    // An empty column list selects every column, and a caller may pass expressions such as
    // coalesce(...) as columns. The set drops row order and collapses identical rows, so
    // comparisons here ignore both.
    const QStringList rows = RowTexts(SqlQuery(
        DataDb(), QStringLiteral("select %1 from %2").arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(", "), QuoteIdent(table))));
    return QSet<QString>(rows.begin(), rows.end());
}
}  // namespace

// Each slot runs between init and cleanup; the _data slot feeds one row at a time to its test.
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
    void convertedRowsStayWhenStoringAfterwards();
    void runAsksBeforeDroppingTypedWork_data();
    void runAsksBeforeDroppingTypedWork();

private:
    // Reset early by the tests that load their own MainWindow; cleanup's later reset of an empty
    // pointer does nothing.
    std::unique_ptr<TempDataStore> store_;
    // Installed as the message presenter in init and unset in cleanup; the test never deletes it.
    WatchingMessages* messages_ = nullptr;
};

void ConversionWindowTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    // A store that fails to open fails the test with the store's own error text.
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    messages_ = new WatchingMessages;
    SetMessagePresenter(messages_);
}

void ConversionWindowTest::cleanup()
{
    // Deleting the open window makes the next test's ShowFrmデータ変換 build a fresh one, not reuse
    // this one.
    if (ConversionWindow* w = OpenFrmデータ変換())
        delete w;
    // The presenter is unset before the store goes, so nothing later reaches the destroyed
    // messages.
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
    // Split on '\n' so each of the four explanation lines is compared on its own.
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
    // Though parented to owner, the window stays a top-level window.
    QVERIFY(w->isWindow());
    // A second show with the same owner returns the same window, and owner holds exactly one.
    QCOMPARE(ShowFrmデータ変換(&owner), w);
    QCOMPARE(owner.findChildren<ConversionWindow*>().size(), 1);
}

void ConversionWindowTest::runWithoutEarlierFile()
{
    ConversionWindow* w = ShowFrmデータ変換();
    const QString explanation = w->Lbl説明->text();
    // The data folder has no earlier file here, so the run gives one message and leaves the label
    // and 実行 as they were.
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY(messages_->lastText().startsWith(QStringLiteral("Access97のデータは見つかりませんでした。\n")));
    QCOMPARE(w->Lbl説明->text(), explanation);
    QVERIFY(w->cmd実行->isEnabled());
}

void ConversionWindowTest::runConvertsAndEmptiesTheNotice()
{
    // CopyFixture returns an empty path when the copy fails.
    QVERIFY(!CopyFixture(MARV_FIXTURES_DIR "/access/MarvSData.mdb", DataFolder).isEmpty());
    ConversionWindow* w = ShowFrmデータ変換();
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました"));
    // Both buttons were disabled while the completion message was up.
    QCOMPARE(messages_->buttonsLive, QList<bool>({false}));
    QCOMPARE(w->Lbl説明->text(), QString());
    QVERIFY(w->cmd実行->isEnabled() && w->cmd閉じる->isEnabled());
    // The fixture converts into six invoice lines.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書").toInt(), 6);
}

void ConversionWindowTest::closeButton()
{
    // QPointer turns null once the window is destroyed; QTRY_VERIFY polls, so a deferred deletion
    // is waited for.
    QPointer<ConversionWindow> w = ShowFrmデータ変換();
    QTest::mouseClick(w->cmd閉じる, Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QVERIFY(!OpenFrmデータ変換());
}

void ConversionWindowTest::convertedRowsStayWhenStoringAfterwards()
{
    // The program running over a data file whose counter stands at 1000,
    // with the customer window open.
    store_.reset();
    QTemporaryDir program;
    CreateMissingDataFiles(program.path() + "/data");
    auto main = std::make_unique<MainWindow>();
    QVERIFY(main->Load(program.path()));
    // With the counter at 1000 the next proposed number is 1001.
    QVERIFY(SqlExec(DataDb(), "update 自社情報 set 最大請求書番号 = 1000"));
    InvoicePage* page = main->invoice;
    SettingsPage* settings = main->settings;
    page->Clear請求書(true);
    QCOMPARE(page->txtNo->text(), QStringLiteral("1001"));
    // Opened so the test can check that the run refills its list.
    ShowWindow<CustomerWindow>(QStringLiteral("Frm顧客情報"));

    // A run that writes nothing leaves the screen as it is.
    const QString empty = CopyFixture(MARV_FIXTURES_DIR "/access/MarvSData-empty-tables.mdb", DataFolder);
    // Renamed to EarlierDataFileName so the run finds it as the earlier file.
    QVERIFY(QFile::rename(empty, DataFolder + EarlierDataFileName));
    // Unstored text on the invoice page; 164's yes lets the run go on past the question about it.
    page->cmb顧客名->setEditText(QStringLiteral("書きかけ"));
    settings->cmdデータ変換->click();
    ConversionWindow* w = OpenFrmデータ変換();
    QVERIFY(w);
    messages_->answers = {true};
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    // A run over empty tables writes nothing, so the typed customer name survives it.
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました"));
    QCOMPARE(page->cmb顧客名->currentText(), QStringLiteral("書きかけ"));

    // The full fixture this time, so the run writes rows and reloads the screens.
    QVERIFY(!CopyFixture(MARV_FIXTURES_DIR "/access/MarvSData.mdb", DataFolder).isEmpty());
    messages_->answers = {true};
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました"));

    // As a restart leaves them: the converted settings on the page and in the
    // values, the next number after the converted counter, the lists refilled.
    QCOMPARE(settings->txt自社名->text(), QStringLiteral("株式会社テスト商事"));
    QCOMPARE(settings->cmb税区分->text(), QStringLiteral("外税"));
    QCOMPARE(settings->cmb税端数->text(), QStringLiteral("切り捨て"));
    QCOMPARE(settings->cmb小数->text(), QStringLiteral("数量"));
    QCOMPARE(g自社名, QStringLiteral("株式会社テスト商事"));
    QCOMPARE(g税区分, QStringLiteral("外税"));
    QCOMPARE(g小数, QStringLiteral("数量"));
    QCOMPARE(page->lbl自社名->text(), QStringLiteral("株式会社テスト商事"));
    // 1006 is one past the converted counter, 1005, not the 1000 set before the run.
    QCOMPARE(page->txtNo->text(), QStringLiteral("1006"));
    QVERIFY(page->cmb顧客名->findText(QStringLiteral("O'Brien商会")) >= 0);
    auto* customers = qobject_cast<CustomerWindow*>(LoadedWindow(QStringLiteral("Frm顧客情報")));
    QVERIFY(customers);
    // The open customer window now lists the five converted customers.
    QCOMPARE(customers->model()->storedRows(), 5);

    // Invoice 1002 reads with the converted rounding and decimals.
    page->txtNo->setText("1002");
    page->Read請求書();
    // A tax of 112 on a total of 2362 leaves 2250 before tax.
    QCOMPARE(page->num消費税->value().toLongLong(), 112);
    QCOMPARE(page->num合計->value().toLongLong(), 2362);
    // The converted 小数 setting is 数量, so quantities show two decimals: 0.50.
    QCOMPARE(page->linesModel()->index(0, Col数量).data().toString(), QStringLiteral("0.50"));

    // The settings store keeps an empty link text as Null, which reads the same.
    const QStringList settingsColumns = {"自社名", "自社情報", "年号", "税区分", "税端数", "行端数", "小数", "印刷用紙",
                                         "coalesce(商品リンクアプリ, '')", "coalesce(商品リンクパス, '')",
                                         "coalesce(顧客リンクアプリ, '')", "coalesce(顧客リンクパス, '')", "商品表示順",
                                         "Version", "LastUpdate", "白紙罫線色"};
    // Snapshots taken before anything is stored, to compare with afterwards.
    const QSet<QString> settingsRow = Rows("自社情報", settingsColumns);
    QMap<QString, QSet<QString>> converted;
    for (const char* t : {"顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"})
        converted.insert(QString::fromUtf8(t), Rows(QString::fromUtf8(t)));

    // A new invoice under the proposed number, then the settings page stored.
    page->Clear請求書(true);
    page->cmb顧客名->setEditText(QStringLiteral("新規商店"));
    EntryLine line;
    line.品名 = QStringLiteral("新しい品");
    line.数量 = 2;
    line.単価 = 500;
    line.金額 = 1000;
    // The new invoice's single line: 2 × 500 = 1000.
    QVERIFY(WriteLines({line}));
    messages_->answers = {true};
    page->cmd登録->click();
    QCOMPARE(messages_->lastText(), QStringLiteral(" 新規商店 を登録しました。"));
    // The new invoice took the proposed number 1006.
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 1006").toString(), QStringLiteral("新規商店"));
    messages_->answers = {true};
    settings->cmd設定登録->click();
    QCOMPARE(messages_->lastText(), QStringLiteral("設定 を登録しました。"));

    // Every converted row is as the conversion wrote it; the counter rose.
    QCOMPARE(Rows("自社情報", settingsColumns), settingsRow);
    // Storing the invoice raised the counter from 1005 to 1006.
    QCOMPARE(SqlScalar(DataDb(), "select 最大請求書番号 from 自社情報").toLongLong(), 1006LL);
    for (auto it = converted.cbegin(); it != converted.cend(); ++it) {
        const QSet<QString> now = Rows(it.key());
        // Containment, not equality: the stored invoice may add rows, but no converted row may
        // change or go.
        QVERIFY2(now.contains(it.value()), qPrintable(it.key()));
    }
    // Three converted headers plus the one just stored.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書ヘッダ").toInt(), 4);
    main->close();
    // Windows opened outside main are deleted so none outlives the test.
    for (QWidget* other : LoadedWindows())
        delete other;
}

// The reload after a run would drop what is typed and not stored: on the
// invoice page, or a new row of an open customer window. 実行 asks first
// (No by default); No runs nothing and keeps the typed work.
void ConversionWindowTest::runAsksBeforeDroppingTypedWork_data()
{
    // typed chooses which screen gets unstored input; yes is the answer to the question, if one is
    // asked.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");  // empty: none is asked
    const QString tail = QStringLiteral("に登録されていない変更があります。変更を破棄してデータ変換を実行します、よろしいですか");
    QTest::newRow("invoice typed, No") << "invoice" << false << QStringLiteral("請求書画面") + tail;
    QTest::newRow("invoice typed, Yes") << "invoice" << true << QStringLiteral("請求書画面") + tail;
    QTest::newRow("new customer row, No") << "customer row" << false << QStringLiteral("顧客情報画面") + tail;
    QTest::newRow("new customer row, Yes") << "customer row" << true << QStringLiteral("顧客情報画面") + tail;
    // After 登録 the new customer row is stored, so nothing is left to drop.
    QTest::newRow("new customer row registered") << "customer row stored" << false << QString();
    QTest::newRow("nothing typed, a customer window open") << "" << false << QString();
    QTest::newRow("customer panel typed, No") << "panel" << false << QStringLiteral("顧客情報画面") + tail;
    QTest::newRow("customer panel typed, Yes") << "panel" << true << QStringLiteral("顧客情報画面") + tail;
    QTest::newRow("customer panel opened, nothing typed") << "panel opened" << false << QString();
    QTest::newRow("settings link path typed, No") << "settings" << false << QStringLiteral("設定画面") + tail;
    QTest::newRow("settings link path typed, Yes") << "settings" << true << QStringLiteral("設定画面") + tail;
    QTest::newRow("settings company name typed, not left") << "company name" << false << QStringLiteral("設定画面") + tail;
    // Leaving the box stores it at once: nothing is left to drop.
    QTest::newRow("settings company name typed and left") << "company name left" << false << QString();
    QTest::newRow("settings company information typed and left") << "company information left" << false << QString();
    QTest::newRow("settings typed and registered") << "settings stored" << false << QString();
    // With two screens holding unstored work, the question names both, joined by 、.
    QTest::newRow("invoice and settings typed") << "invoice settings" << false << QStringLiteral("請求書画面、設定画面") + tail;
}

void ConversionWindowTest::runAsksBeforeDroppingTypedWork()
{
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    store_.reset();
    QTemporaryDir program;
    CreateMissingDataFiles(program.path() + "/data");
    auto main = std::make_unique<MainWindow>();
    QVERIFY(main->Load(program.path()));
    QVERIFY(!CopyFixture(MARV_FIXTURES_DIR "/access/MarvSData.mdb", DataFolder).isEmpty());
    InvoicePage* page = main->invoice;
    auto* customers = ShowWindow<CustomerWindow>(QStringLiteral("Frm顧客情報"));
    QVERIFY(customers);
    SettingsPage* settings = main->settings;
    if (typed.startsWith("invoice")) {
        page->cmb顧客名->setEditText(QStringLiteral("書きかけ"));
        if (typed.endsWith("settings"))
            settings->txt顧客リンクパス->setText(QStringLiteral("/typed/norvdata.mdb"));
    } else if (typed.startsWith("panel")) {
        customers->cmd新規->click();
        if (typed == "panel")
            customers->txt顧客名詳細->setText(QStringLiteral("PANELTYPED"));
    } else if (typed.startsWith("settings")) {
        settings->txt顧客リンクパス->setText(QStringLiteral("/typed/norvdata.mdb"));
        if (typed.endsWith("stored")) {
            messages_->answers = {true};
            settings->cmd設定登録->click();
        }
    } else if (typed == "company name") {
        settings->txt自社名->setText(QStringLiteral("書きかけ商店"));
    } else if (typed.startsWith("company") && typed.endsWith("left")) {
        // Focus moves only count in an active window, so the main window is shown and activated
        // first.
        main->show();
        main->SSTab1->setCurrentIndex(2);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        const bool name = typed.contains("name");
        QWidget* box = name ? static_cast<QWidget*>(settings->txt自社名) : settings->txt自社情報;
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // Typed key by key, then focus is moved away, because leaving the box is what stores it.
        QTest::keyClicks(box, QStringLiteral("Kakikake Shoten"));
        settings->txt顧客リンクパス->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!box->hasFocus());
        // The typed text must already be in the data file before the run starts.
        QVERIFY(SqlScalar(DataDb(), name ? "select 自社名 from 自社情報 order by rowid limit 1"
                                         : "select 自社情報 from 自社情報 order by rowid limit 1")
                    .toString()
                    .endsWith(QStringLiteral("Kakikake Shoten")));
    } else if (typed.startsWith("customer row")) {
        WorkTableModel* list = customers->model();
        // Row storedRows() is the first row past the stored ones, so this types into a new,
        // unstored row.
        QVERIFY(list->setData(list->index(list->storedRows(), 1), QStringLiteral("新しい顧客"), Qt::EditRole));
        if (typed.endsWith("stored")) {
            messages_->answers = {true};
            customers->cmd登録->click();
        }
    }
    // Cleared so only the run's own messages are compared below.
    messages_->shown.clear();
    main->settings->cmdデータ変換->click();
    ConversionWindow* w = OpenFrmデータ変換();
    QVERIFY(w);
    // The single scripted answer goes to the question when one is asked.
    messages_->answers = {yes};
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);

    // A run goes ahead when nothing needs asking or the question is answered yes.
    const bool runs = question.isEmpty() || yes;
    QStringList texts;
    for (const MsgBox& box : messages_->shown)
        texts << box.text;
    QStringList expected;
    if (!question.isEmpty())
        expected << question;
    if (runs)
        expected << QStringLiteral("コンバートが終了しました");
    QCOMPARE(texts, expected);
    // The fresh data file holds no lines, so 0 means nothing was converted.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書").toInt(), runs ? 6 : 0);
    // Looked up again rather than reusing the earlier pointer.
    customers = qobject_cast<CustomerWindow*>(LoadedWindow(QStringLiteral("Frm顧客情報")));
    QVERIFY(customers);
    if (runs) {
        // As a restart leaves them.
        QCOMPARE(page->cmb顧客名->currentText(), QString());
        // The list shows as many rows as the data file has customer names.
        QCOMPARE(customers->model()->storedRows(), int(Rows("顧客マスタ", {"顧客名"}).size()));
        QCOMPARE(customers->txt顧客名詳細->text(), QString());
        QVERIFY(settings->txt顧客リンクパス->text() != QStringLiteral("/typed/norvdata.mdb"));
        // After a run, the typed settings text is gone, replaced by what the reload shows.
        QVERIFY(settings->txt自社名->text() != QStringLiteral("書きかけ商店"));
    } else {
        // Kept as typed.
        QCOMPARE(page->cmb顧客名->currentText(), typed.startsWith("invoice") ? QStringLiteral("書きかけ") : QString());
        if (typed.startsWith("customer row"))
            QCOMPARE(customers->model()->value(customers->model()->storedRows() - 1, 1).toString(),
                     QStringLiteral("新しい顧客"));
        if (typed == "panel")
            QCOMPARE(customers->txt顧客名詳細->text(), QStringLiteral("PANELTYPED"));
        if (typed == "settings" || typed == "invoice settings")
            QCOMPARE(settings->txt顧客リンクパス->text(), QStringLiteral("/typed/norvdata.mdb"));
        if (typed == "company name")
            QCOMPARE(settings->txt自社名->text(), QStringLiteral("書きかけ商店"));
    }
    // main goes first; any remaining loaded windows are deleted after it.
    main.reset();
    for (QWidget* other : LoadedWindows())
        delete other;
}

QTEST_MAIN(ConversionWindowTest)
#include "test_conversionwindow.moc"
