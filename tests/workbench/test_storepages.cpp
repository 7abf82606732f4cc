#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/services.h"
#include "support/testsupport.h"
#include "workbench/historylistmodel.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/totals.h"
#include "workbench/workbenchstate.h"

#include <QFile>
#include <QSqlQuery>
#include <QScrollBar>
#include <QtTest>

namespace {

EntryLine Line(const QString& name, double qty, double price)
{
    EntryLine l;
    l.品名 = name;
    l.数量 = qty;
    l.単価 = price;
    l.金額 = qint64(qty * price);
    return l;
}

void StoreDirect(qint32 no, const QString& customer, const QDate& date, const QString& product)
{
    InvoiceHeader h;
    h.伝票番号 = no;
    h.日付 = date;
    h.顧客名 = customer;
    h.敬称 = QStringLiteral("御中");
    h.件名 = QStringLiteral("件名%1").arg(no);
    h.請求金額 = 999;
    EntryLines lines{Line(product, 1, 100)};
    lines.resize(LineCount);
    QVERIFY(StoreInvoice(h, lines));
}

int Count(const QString& sql) { return SqlScalar(DataDb(), sql).toInt(); }

// The history's list read, the invoice of number chosen and opened by 請求書.
void OpenFromHistory(HistoryPage* h, const QString& number)
{
    h->cmd読込->click();
    int row = 0;
    while (row < h->listModel()->rowCount() && h->listModel()->numberText(row) != number)
        ++row;
    h->Grid履歴リスト->setCurrentIndex(h->listModel()->index(row, 3));
    h->cmd請求書->click();
}

// Writes bytes over the first page of a table in the data file, as a failing
// disk would, and opens the data connection on it again.
bool DamageTable(const QString& table)
{
    CheckpointDataStore();
    CloseDatabase("DataDb");
    return DamageTableRoot(DataFilePath, table) && ReopenDataDb();
}

// An invoice of 99 lines, line k of 100 + k yen, with a subtotal line in the
// middle, stored with the figures the page shows.
void StoreFullInvoice(qint32 no, const QString& taxClass)
{
    EntryLines lines;
    for (int k = 0; k < LineCount; ++k)
        lines.push_back(k == 49 ? AmountLine(QStringLiteral("小 計"), 0, true)
                                : AmountLine(QStringLiteral("品%1").arg(k), 100 + k));
    InvoiceHeader h;
    h.伝票番号 = no;
    h.日付 = QDate(2024, 5, 1);
    h.顧客名 = QStringLiteral("顧客%1").arg(no);
    h.税区分 = taxClass;
    const InvoiceTotals t = ComputeTotals(lines, taxClass, QStringLiteral("四捨五入"), h.日付);
    h.税抜計 = QVariant::fromValue(*t.税抜計);
    h.消費税 = QVariant::fromValue(*t.消費税);
    h.合計 = QVariant::fromValue(*t.合計);
    h.請求金額 = h.合計;
    QVERIFY(StoreInvoice(h, lines));
}

// Flips one bit of the invoice number in an entry of an index of the data
// file, as a failing disk would: the entry of key (the invoice number first)
// and rowid.
bool FlipIndexNumber(const QString& index, QList<qint64> key, qint64 rowid, char bit)
{
    CheckpointDataStore();
    CloseDatabase("DataDb");
    return FlipIndexKey(DataFilePath, index, key, rowid, bit) && ReopenDataDb();
}

// The entry of the lines index for line k of an invoice: it reads as one of
// the larger number no ^ bit, so a read through the index stops at that
// entry, without an error.
bool FlipIndexEntry(qint32 no, int k, char bit = 0x04)
{
    const qint64 rowid =
        SqlScalar(DataDb(), "select rowid from 請求書 where 伝票番号 = ? and 行番号 = ?", {no, k}).toLongLong();
    return (no ^ bit) > no && FlipIndexNumber(QStringLiteral("請求書_伝票"), {no, 1, k}, rowid, bit);
}

// The entry of the header's number index for invoice no: it then reads as
// the entry of no ^ bit.
bool FlipHeaderIndexEntry(qint32 no, char bit)
{
    const qint64 rowid = SqlScalar(DataDb(), "select rowid from 請求書ヘッダ where 伝票番号 = ?", {no}).toLongLong();
    return FlipIndexNumber(QStringLiteral("請求書ヘッダ_伝票番号"), {no}, rowid, bit);
}

}  // namespace

class StorePagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registerStores();
    void registerRefuses_data();
    void registerRefuses();
    void failedStoreKeepsThePage();
    void newInvoiceNeverReplacesAStoredOne();
    void readAndStep();
    void newPageStartsOnLineOne_data();
    void newPageStartsOnLineOne();
    void failedReadKeepsThePage_data();
    void failedReadKeepsThePage();
    void damagedIndexNeverShowsHalfAnInvoice_data();
    void damagedIndexNeverShowsHalfAnInvoice();
    void badNumberOnLeave();
    void damagedHeaderIndexNeverMixesInvoices_data();
    void damagedHeaderIndexNeverMixesInvoices();
    void headerMissingFromIndexIsTold_data();
    void headerMissingFromIndexIsTold();
    void partOfAnInvoiceIsNeverDeleted_data();
    void partOfAnInvoiceIsNeverDeleted();
    void invoiceWithoutHeaderAsBefore();
    void deleteInvoice();
    void historyPage();
    void addressBlockRoundTrip();
    void historyEndDayKeepsInvoicesWithATime();
    void typedWorkAsksFirst_data();
    void typedWorkAsksFirst();
    void visitedNameKeepsTheAddress_data();
    void visitedNameKeepsTheAddress();

private:
    void fillPage(const QString& no, const QString& customer);
    std::unique_ptr<TempDataStore> store_;
    std::unique_ptr<MainWindow> main_;
    ScriptedMessages* msgs_ = nullptr;
    InvoicePage* page() { return main_->invoice; }
};

void StorePagesTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    msgs_ = ScriptMessages();
    g税区分 = QStringLiteral("外税");
    g年号 = QStringLiteral("西暦");
    main_ = std::make_unique<MainWindow>();
    main_->history->FormInit履歴();
    WriteLines({});
}

void StorePagesTest::cleanup()
{
    SetStoreStepHook({});
    main_.reset();
    store_.reset();
    SetMessagePresenter(nullptr);
}

void StorePagesTest::fillPage(const QString& no, const QString& customer)
{
    page()->txtNo->setText(no);
    page()->dt日付->setDate(QDate(2024, 5, 1));
    page()->cmb顧客名->setEditText(customer);
    page()->txt件名->setText(QStringLiteral("工事"));
    page()->num請求金額->setValue(1100);
    WriteLines({Line(QStringLiteral("ねじ"), 10, 100), EntryLine{}, Line(QStringLiteral("釘"), 1, 100)});
}

void StorePagesTest::registerStores()
{
    fillPage("12", QStringLiteral("O'Hara"));
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名, 年号) values ('保存済みの社名', '西暦')"));
    // A value typed on the settings page and not registered survives the store.
    main_->settings->txt顧客リンクパス->setText(QStringLiteral("/typed/norvdata.mdb"));
    msgs_->answers = {true};
    // While the store runs, no command of the window can be pressed.
    QList<bool> enabledDuringStore;
    SetStoreStepHook([&](const QString&) {
        enabledDuringStore << page()->cmd登録->isEnabled() << page()->cmd削除->isEnabled()
                           << main_->history->cmd履歴削除->isEnabled() << page()->CnEntryMsg->isVisibleTo(page());
        return true;
    });
    page()->cmd登録->click();
    SetStoreStepHook({});
    QVERIFY(!enabledDuringStore.isEmpty());
    for (int i = 0; i < enabledDuringStore.size(); i += 4) {
        QVERIFY(!enabledDuringStore[i] && !enabledDuringStore[i + 1] && !enabledDuringStore[i + 2]);
        QVERIFY(enabledDuringStore[i + 3]);  // the busy notice is up
    }
    QCOMPARE(msgs_->shown.size(), 2);
    QCOMPARE(msgs_->shown[0].text, QStringLiteral(" O'Hara を登録します。よろしいですか"));
    QCOMPARE(msgs_->shown[1].text, QStringLiteral(" O'Hara を登録しました。"));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 || 件名 || 請求金額 from 請求書ヘッダ where 伝票番号 = 12").toString(),
             QStringLiteral("O'Hara工事1100"));
    QCOMPARE(Count("select count(*) from 請求書 where 伝票番号 = 12"), 3);
    QCOMPARE(Proc管理("最大請求書番号", "Get", 0).toInt(), 13);
    // The page is cleared for the next invoice and the settings are read again.
    QCOMPARE(page()->txtNo->text(), QStringLiteral("13"));
    QCOMPARE(page()->cmb顧客名->currentText(), QString());
    QVERIFY(!ReadLines().lines[0].hasData());
    QCOMPARE(g自社名, QStringLiteral("保存済みの社名"));
    QCOMPARE(main_->settings->txt顧客リンクパス->text(), QStringLiteral("/typed/norvdata.mdb"));
    QVERIFY(main_->settings->HasUnstoredValues());
    QVERIFY(page()->cmd登録->isEnabled());
    QVERIFY(!page()->CnEntryMsg->isVisible());
}

void StorePagesTest::registerRefuses_data()
{
    QTest::addColumn<QString>("no");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");  // the field that has the focus afterwards
    QTest::newRow("no number") << "" << true << "A" << "入力必須項目が空白です。伝票番号を入力してください。" << "txtNo";
    QTest::newRow("no date") << "3" << false << "A" << "入力必須項目が空白です。日付を入力してください。" << "dt日付";
    QTest::newRow("no customer") << "3" << true << "" << "入力必須項目が空白です。顧客名を入力してください。"
                                 << "cmb顧客名";
    QTest::newRow("exponent") << "1e3" << true << "A" << "伝票番号には数字以外使用できません" << "txtNo";
    QTest::newRow("grouping") << "1,000" << true << "A" << "伝票番号には数字以外使用できません" << "txtNo";
    QTest::newRow("decimals") << "12.5" << true << "A" << "伝票番号には数字以外使用できません" << "txtNo";
    QTest::newRow("injection") << "1 or 1=1" << true << "A" << "伝票番号には数字以外使用できません" << "txtNo";
    QTest::newRow("answered No") << "3" << true << "A" << " A を登録します。よろしいですか" << "cmd登録";
}

void StorePagesTest::registerRefuses()
{
    QFETCH(QString, no);
    QFETCH(bool, date);
    QFETCH(QString, customer);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    main_->show();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    fillPage(no, customer);
    if (!date)
        page()->dt日付->clearDate();
    msgs_->answers = {false};
    page()->cmd登録->setFocus();
    QTest::keyClick(page()->cmd登録, Qt::Key_Space);
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->lastText(), message);
    QWidget* field = page()->findChild<QWidget*>(focus);
    QVERIFY(field);
    QVERIFY(field->hasFocus());
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 0);
    QCOMPARE(Count("select count(*) from 顧客マスタ"), 0);
    QCOMPARE(page()->txtNo->text(), no);
}

void StorePagesTest::failedStoreKeepsThePage()
{
    StoreDirect(4, QStringLiteral("前の顧客"), QDate(2024, 1, 1), QStringLiteral("前の品"));
    // Invoice 4 read and changed: its store replaces the stored one.
    page()->txtNo->setText("4");
    page()->Read請求書();
    fillPage("4", QStringLiteral("新しい顧客"));
    SetStoreStepHook([](const QString& step) { return step != QStringLiteral("伝票ヘッダの登録"); });
    msgs_->answers = {true};
    page()->cmd登録->click();
    QCOMPARE(msgs_->shown.size(), 2);
    QCOMPARE(msgs_->shown[1].title, QStringLiteral("注意"));
    QVERIFY(msgs_->shown[1].text.contains(QStringLiteral("登録できませんでした")));
    // The page is as it was, the stored invoice and the counter too.
    QCOMPARE(page()->txtNo->text(), QStringLiteral("4"));
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("新しい顧客"));
    QCOMPARE(ReadLines().lines[0].品名.value_or(QString()), QStringLiteral("ねじ"));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 4").toString(), QStringLiteral("前の顧客"));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(品名) from 請求書 where 伝票番号 = 4").toString(),
             QStringLiteral("前の品"));
    QCOMPARE(Proc管理("最大請求書番号", "Get", 0).toInt(), 5);
    QVERIFY(page()->cmd登録->isEnabled());
    QVERIFY(!page()->storeBusy);
}

void StorePagesTest::newInvoiceNeverReplacesAStoredOne()
{
    StoreDirect(5, QStringLiteral("前の顧客"), QDate(2024, 1, 1), QStringLiteral("前の品"));
    QVERIFY(SqlExec(DataDb(), "insert into 請求書 (伝票番号, 伝票区分, 行番号, 品名) values (6, 1, 0, '線だけ')"));
    auto storedUnder = [](int no) {
        return SqlScalar(DataDb(), "select coalesce((select 顧客名 from 請求書ヘッダ where 伝票番号 = ?), '') || '/' || "
                                   "(select group_concat(品名) from 請求書 where 伝票番号 = ?)",
                         {no, no})
            .toString();
    };
    // A new page under a stored number, and an invoice read under 5 whose
    // number was then changed to one that holds lines only: both refused,
    // nothing asked or stored, the page as typed.
    for (const char* no : {"5", "6"}) {
        if (QByteArray(no) == "6") {
            page()->txtNo->setText("5");
            page()->Read請求書();
        }
        fillPage(no, QStringLiteral("新しい顧客"));
        msgs_->shown.clear();
        msgs_->answers = {true};
        page()->cmd登録->click();
        QCOMPARE(msgs_->shown.size(), 1);
        QCOMPARE(msgs_->shown[0].title, QStringLiteral("注意"));
        QVERIFY2(msgs_->lastText().startsWith(QStringLiteral("伝票番号 %1 は登録済みです。").arg(no)), qPrintable(msgs_->lastText()));
        QCOMPARE(storedUnder(5), QStringLiteral("前の顧客/前の品"));
        QCOMPARE(storedUnder(6), QStringLiteral("/線だけ"));
        QCOMPARE(Count("select count(*) from 顧客マスタ where 顧客名 = '新しい顧客'"), 0);
        QCOMPARE(page()->txtNo->text(), QString::fromLatin1(no));
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("新しい顧客"));
        QCOMPARE(page()->txt件名->text(), QStringLiteral("工事"));
        QCOMPARE(page()->num請求金額->value().toLongLong(), 1100);
        QCOMPARE(ReadLines().lines[2].品名.value_or(QString()), QStringLiteral("釘"));
    }

    // Read from the file, the invoice replaces the stored one.
    page()->txtNo->setText("5");
    page()->Read請求書();
    page()->cmb顧客名->setEditText(QStringLiteral("直した顧客"));
    msgs_->shown.clear();
    msgs_->answers = {true};
    page()->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 直した顧客 を登録しました。"));
    QCOMPARE(storedUnder(5), QStringLiteral("直した顧客/前の品"));

    // After the store the page holds a new invoice again: storing it under 5 is refused.
    fillPage("5", QStringLiteral("三番目"));
    msgs_->shown.clear();
    msgs_->answers = {true};
    page()->cmd登録->click();
    QVERIFY(msgs_->lastText().startsWith(QStringLiteral("伝票番号 5 は登録済みです。")));
    QCOMPARE(storedUnder(5), QStringLiteral("直した顧客/前の品"));

    // Another number that holds nothing takes the typed page as it stands, so
    // the refused invoice can be stored under it.
    page()->txtNo->setText("7");
    page()->txtNo_Leave();
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("三番目"));
    QCOMPARE(page()->txt件名->text(), QStringLiteral("工事"));
    QCOMPARE(ReadLines().lines[2].品名.value_or(QString()), QStringLiteral("釘"));
    msgs_->shown.clear();
    msgs_->answers = {true};
    page()->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 三番目 を登録しました。"));
    QVERIFY(storedUnder(7).startsWith(QStringLiteral("三番目/")));
    QVERIFY(storedUnder(7).contains(QStringLiteral("釘")));
    QCOMPARE(storedUnder(5), QStringLiteral("直した顧客/前の品"));
}

void StorePagesTest::readAndStep()
{
    StoreDirect(1, QStringLiteral("一番"), QDate(2024, 1, 1), QStringLiteral("品1"));
    StoreDirect(2, QStringLiteral("二番"), QDate(2024, 2, 2), QStringLiteral("品2"));
    SqlExec(DataDb(), "update 請求書ヘッダ set 税区分 = null, 敬称 = null where 伝票番号 = 2");
    // Typing the number and leaving the box with Tab loads the invoice.
    main_->show();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page()->txtNo->setFocus();
    page()->txtNo->clear();
    QTest::keyClicks(page()->txtNo, "2");
    QTest::keyClick(page()->txtNo, Qt::Key_Tab);
    QVERIFY(!page()->txtNo->hasFocus());
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("二番"));
    QCOMPARE(page()->dt日付->date(), QDate(2024, 2, 2));
    QCOMPARE(page()->txt件名->text(), QStringLiteral("件名2"));
    QCOMPARE(page()->cmb敬称->currentText(), QString());
    QCOMPARE(page()->cmb顧客税区分->text(), QStringLiteral("外税"));
    QCOMPARE(page()->num請求金額->value().toLongLong(), 999);
    QCOMPARE(ReadLines().lines[0].品名.value_or(QString()), QStringLiteral("品2"));
    QVERIFY(!g明細変更);

    page()->cmd前伝票->click();
    QCOMPARE(page()->txtNo->text(), QStringLiteral("1"));
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("一番"));
    QCOMPARE(page()->cmb敬称->currentText(), QStringLiteral("御中"));
    // At 1 the step back stays at 1.
    page()->cmd前伝票->click();
    QCOMPARE(page()->txtNo->text(), QStringLiteral("1"));
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("一番"));
    QVERIFY(page()->cmd前伝票->isEnabled());

    // Beyond the last stored number: an empty page under the new number.
    page()->txtNo->setText("2");
    page()->cmd次伝票->click();
    QCOMPARE(page()->txtNo->text(), QStringLiteral("3"));
    QCOMPARE(page()->cmb顧客名->currentText(), QString());
    QVERIFY(!ReadLines().lines[0].hasData());
    QVERIFY(msgs_->shown.isEmpty());
}

// Whatever line the grid was on, a cleared, stored, deleted, read or stepped
// page starts on line 1's 品名 with line 1 in view.
void StorePagesTest::newPageStartsOnLineOne_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("クリア") << "クリア";
    QTest::newRow("登録") << "登録";
    QTest::newRow("削除") << "削除";
    QTest::newRow("number typed") << "read";
    QTest::newRow("▶") << "▶";
    QTest::newRow("◀") << "◀";
}

void StorePagesTest::newPageStartsOnLineOne()
{
    QFETCH(QString, command);
    StoreDirect(1, QStringLiteral("一番"), QDate(2024, 1, 1), QStringLiteral("品1"));
    StoreDirect(2, QStringLiteral("二番"), QDate(2024, 2, 2), QStringLiteral("品2"));
    main_->show();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page()->txtNo->setText("2");
    page()->Read請求書();
    if (command == "登録")
        fillPage("3", QStringLiteral("三番"));
    QTableView* grid = page()->Grid明細;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, Col金額));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().row(), LineCount - 1);
    QVERIFY(grid->verticalScrollBar()->value() > 0);

    msgs_->answers = {true};
    if (command == "クリア") {
        page()->cmdクリア->click();
    } else if (command == "登録") {
        page()->cmd登録->click();
        QCOMPARE(Count("select count(*) from 請求書ヘッダ where 伝票番号 = 3"), 1);
    } else if (command == "削除") {
        page()->cmd削除->click();
        QCOMPARE(Count("select count(*) from 請求書ヘッダ where 伝票番号 = 2"), 0);
    } else if (command == "read") {
        page()->txtNo->setFocus();
        page()->txtNo->clear();
        QTest::keyClicks(page()->txtNo, "1");
        QTest::keyClick(page()->txtNo, Qt::Key_Tab);
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("一番"));
    } else {
        (command == "▶" ? page()->cmd次伝票 : page()->cmd前伝票)->click();
        QCOMPARE(page()->txtNo->text(), command == "▶" ? QStringLiteral("3") : QStringLiteral("1"));
    }
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, Col品名));
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
    QCOMPARE(grid->rowAt(0), 0);
}

// A read that fails half way shows nothing of the invoice it read: the page,
// its number included, stays as it was, and the message says why.
void StorePagesTest::failedReadKeepsThePage_data()
{
    QTest::addColumn<bool>("readFirst");
    QTest::newRow("a stored invoice shown") << true;
    QTest::newRow("a new invoice typed") << false;
}

void StorePagesTest::failedReadKeepsThePage()
{
    QFETCH(bool, readFirst);
    StoreDirect(5, QStringLiteral("五番"), QDate(2024, 5, 5), QStringLiteral("品5"));
    StoreDirect(7, QStringLiteral("七番"), QDate(2024, 7, 7), QStringLiteral("品7"));
    page()->Clear請求書(true);
    QCOMPARE(page()->txtNo->text(), QStringLiteral("8"));
    if (readFirst) {
        page()->txtNo->setText("5");
        page()->Read請求書();
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("五番"));
    } else {
        fillPage("8", QStringLiteral("新しい顧客"));
    }
    const QString number = page()->txtNo->text();
    const QString customer = page()->cmb顧客名->currentText();
    const QString subject = page()->txt件名->text();
    const QDate date = page()->dt日付->date();
    const QVariant billed = page()->num請求金額->value();
    const EntryLines lines = ReadLines().lines;
    QVERIFY(lines[0].hasData());
    QVERIFY(DamageTable(QStringLiteral("請求書")));

    page()->txtNo->setText("7");
    page()->Read請求書();
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].title, QStringLiteral("注意"));
    const QString text = msgs_->lastText();
    QVERIFY2(text.contains(QStringLiteral("請求書 7 を読み込めませんでした")) && text.contains(QStringLiteral("壊れています")) &&
                 text.contains(DataFilePath) && text.contains(QStringLiteral("malformed")),
             qPrintable(text));
    QCOMPARE(page()->txtNo->text(), number);
    QCOMPARE(page()->cmb顧客名->currentText(), customer);
    QCOMPARE(page()->txt件名->text(), subject);
    QCOMPARE(page()->dt日付->date(), date);
    QCOMPARE(page()->num請求金額->value(), billed);
    QVERIFY(ReadLines().lines == lines);
    QVERIFY(!page()->storeBusy && page()->cmd登録->isEnabled());
}

// Lines read through a damaged index miss some of the invoice: the page
// says the file is damaged and stays as it was, never showing the rest as
// the whole invoice under its stored figures.
void StorePagesTest::damagedIndexNeverShowsHalfAnInvoice_data()
{
    QTest::addColumn<QString>("taxClass");
    QTest::addColumn<int>("flippedLine");
    QTest::addColumn<QString>("read");
    // Through the index: lines 0 to 13 (1,491 yen), or line 0 alone.
    QTest::newRow("外税, 14 lines") << "外税" << 14 << "索引からは 14 行 1,491 円、表からは 99 行 14,602 円";
    QTest::newRow("内税, 1 line") << "内税" << 1 << "索引からは 1 行 100 円、表からは 99 行 14,602 円";
}

void StorePagesTest::damagedIndexNeverShowsHalfAnInvoice()
{
    QFETCH(QString, taxClass);
    QFETCH(int, flippedLine);
    QFETCH(QString, read);
    for (qint32 no = 1; no <= 30; ++no)
        StoreFullInvoice(no, taxClass);
    QVERIFY(FlipIndexEntry(11, flippedLine));

    page()->txtNo->setText("5");
    page()->Read請求書();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastText()));
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客5"));
    const EntryLines shown = ReadLines().lines;
    QCOMPARE(shown[98].金額, std::optional<qint64>(198));

    page()->txtNo->setText("11");
    page()->Read請求書();
    QCOMPARE(msgs_->shown.size(), 1);
    const QString text = msgs_->lastText();
    QVERIFY2(text.contains(QStringLiteral("請求書 11 を読み込めませんでした")) &&
                 text.contains(DataFilePath + QStringLiteral(" は壊れています")) &&
                 text.contains(QStringLiteral("保存しておいたコピーから戻してください")) && text.contains(read),
             qPrintable(text));
    QCOMPARE(page()->txtNo->text(), QStringLiteral("5"));
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客5"));
    QVERIFY(ReadLines().lines == shown);
}

// One flipped bit in the header's number index makes the entry of another
// invoice read as 38's: 34's (0x22 → 0x26, out of order: the index then leads
// from there through 35, 36 and 37 too) or 39's (0x27 → 0x26, beside 38's
// own). Invoice 38 was read before. A store of it, and a delete, refuse with
// the damaged file named and leave every invoice's rows; a read that gets
// another invoice's header refuses and keeps the page.
void StorePagesTest::damagedHeaderIndexNeverMixesInvoices_data()
{
    QTest::addColumn<int>("flipped");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("readRefused");
    QTest::newRow("34 reads as 38") << 34 << 0x04 << true;
    QTest::newRow("39 reads as 38") << 39 << 0x01 << false;
}

void StorePagesTest::damagedHeaderIndexNeverMixesInvoices()
{
    QFETCH(int, flipped);
    QFETCH(int, bit);
    QFETCH(bool, readRefused);
    // As many as make the search through the index meet the flipped entry.
    const int stored = 110;
    for (qint32 no = 1; no <= stored; ++no)
        StoreDirect(no, QStringLiteral("顧客%1").arg(no), QDate(2024, 1, 1), QStringLiteral("品%1").arg(no));
    page()->txtNo->setText("38");
    page()->Read請求書();
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客38"));
    QVERIFY(FlipHeaderIndexEntry(flipped, char(bit)));
    // Through the index, 38 now leads to the other invoice's header too.
    QVERIFY(Count("select count(*) from 請求書ヘッダ where 伝票番号 = 38") > 1);
    const auto damaged = [&](const QString& text) {
        return text.contains(DataFilePath + QStringLiteral(" は壊れています")) &&
               text.contains(QStringLiteral("請求書ヘッダ の索引が請求書 38 の行として示す行に"));
    };
    const auto bothKept = [&] {
        QCOMPARE(Count("select count(*) from 請求書ヘッダ not indexed"), stored);
        QCOMPARE(Count("select count(*) from 請求書 not indexed"), stored);
        for (int no : {flipped, 38}) {
            QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ not indexed where 伝票番号 = ?", {no}).toString(),
                     QStringLiteral("顧客%1").arg(no));
            QCOMPARE(SqlScalar(DataDb(), "select 品名 from 請求書 not indexed where 伝票番号 = ?", {no}).toString(),
                     QStringLiteral("品%1").arg(no));
        }
    };

    // The store: refused, rolled back, no completion.
    page()->txtメモ->setText(QStringLiteral("控え"));
    msgs_->answers = {true};
    page()->cmd登録->click();
    QCOMPARE(msgs_->shown.size(), 2);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("請求書 38 を登録できませんでした")) && damaged(msgs_->lastText()),
             qPrintable(msgs_->lastText()));
    QCOMPARE(page()->txtNo->text(), QStringLiteral("38"));
    QCOMPARE(page()->txtメモ->text(), QStringLiteral("控え"));
    bothKept();
    QString error;
    QVERIFY(!DeleteInvoices({38}, &error));
    QVERIFY2(damaged(error), qPrintable(error));
    bothKept();

    // The read.
    page()->txtNo->setText("5");
    page()->Read請求書();
    msgs_->shown.clear();
    page()->txtNo->setText("38");
    page()->Read請求書();
    if (readRefused) {
        QCOMPARE(msgs_->shown.size(), 1);
        QVERIFY2(msgs_->lastText().contains(QStringLiteral("請求書 38 を読み込めませんでした")) && damaged(msgs_->lastText()),
                 qPrintable(msgs_->lastText()));
        QCOMPARE(page()->txtNo->text(), QStringLiteral("5"));
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客5"));
        QCOMPARE(*ReadLines().lines[0].品名, QStringLiteral("品5"));
    } else {
        QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastText()));
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客38"));
        QCOMPARE(*ReadLines().lines[0].品名, QStringLiteral("品38"));
    }
}

// One flipped bit in the header's number index takes invoice 21's header
// out of it (its entry reads as 20's, 0x15 → 0x14); the engine's quick check
// still finds nothing. Asked for 21 by its number, a step or the history,
// the page tells the file damaged and stays as it was, never showing an
// empty new invoice. Without lines, only the history's list says it is stored.
void StorePagesTest::headerMissingFromIndexIsTold_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withLines");
    QTest::newRow("typed") << "typed" << true;
    QTest::newRow("▶ from 20") << "▶" << true;
    QTest::newRow("◀ from 22") << "◀" << true;
    QTest::newRow("history") << "history" << true;
    QTest::newRow("history, no lines") << "history" << false;
}

void StorePagesTest::headerMissingFromIndexIsTold()
{
    QFETCH(QString, how);
    QFETCH(bool, withLines);
    for (qint32 no = 1; no <= 30; ++no)
        StoreDirect(no, QStringLiteral("顧客%1").arg(no), QDate(2024, 1, no), QStringLiteral("品%1").arg(no));
    if (!withLines)
        QVERIFY(SqlExec(DataDb(), "delete from 請求書 where 伝票番号 = 21"));
    QVERIFY(FlipHeaderIndexEntry(21, 0x01));
    QCOMPARE(SqlScalar(DataDb(), "pragma quick_check").toString(), QStringLiteral("ok"));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ where 伝票番号 = 21"), 0);
    QCOMPARE(Count("select count(*) from 請求書ヘッダ not indexed where 伝票番号 = 21"), 1);
    const QString before = how == "▶" ? "20" : how == "◀" ? "22" : "5";
    page()->txtNo->setText(before);
    page()->Read請求書();
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客") + before);
    msgs_->shown.clear();

    if (how == "typed") {
        page()->txtNo->setText("21");
        page()->txtNo_Leave();
    } else if (how == "▶") {
        page()->cmd次伝票->click();
    } else if (how == "◀") {
        page()->cmd前伝票->click();
    } else {
        OpenFromHistory(main_->history, "21");
    }
    QCOMPARE(msgs_->shown.size(), 1);
    const QString text = msgs_->lastText();
    QVERIFY2(text.contains(QStringLiteral("請求書 21 を読み込めませんでした")) &&
                 text.contains(DataFilePath + QStringLiteral(" は壊れています。保存しておいたコピーから戻してください。")) &&
                 text.contains(QStringLiteral("請求書ヘッダ の索引に、表にある請求書 21 の行がありません")),
             qPrintable(text));
    QCOMPARE(page()->txtNo->text(), before);
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客") + before);
    QCOMPARE(ReadLines().lines[0].品名.value_or(QString()), QStringLiteral("品") + before);
}

// A delete that finds only part of an invoice through the indexes (lines
// whose header the number index misses, a header whose lines the lines
// index partly misses while its figures count all 99), or a store that
// replaces such an invoice, refuses with the file named damaged and removes
// nothing. Invoice 21's header entry reads as 20's; its line 14's entry as
// 29's, so a read through the index stops there: lines 0 to 13, 1,491 yen.
void StorePagesTest::partOfAnInvoiceIsNeverDeleted_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<QString>("why");
    const QString header = QStringLiteral("請求書ヘッダ の索引に、表にある請求書 21 の行がありません");
    const QString lines = QStringLiteral("請求書 21 の明細が、索引からは 14 行 1,491 円、表からは 99 行 14,602 円です");
    QTest::newRow("page, header entry") << "page" << "header" << true << header;
    QTest::newRow("history, header entry") << "history" << "header" << true << header;
    QTest::newRow("history, header entry, no lines") << "history" << "header" << false << header;
    QTest::newRow("page, line entry") << "page" << "line" << true << lines;
    QTest::newRow("history, line entry") << "history" << "line" << true << lines;
    QTest::newRow("store over it, header entry, no lines") << "store" << "header" << false << header;
}

void StorePagesTest::partOfAnInvoiceIsNeverDeleted()
{
    QFETCH(QString, from);
    QFETCH(QString, damage);
    QFETCH(bool, withLines);
    QFETCH(QString, why);
    for (qint32 no = 1; no <= 30; ++no)
        StoreFullInvoice(no, QStringLiteral("外税"));
    if (!withLines) {
        InvoiceHeader h;
        h.伝票番号 = 21;
        h.日付 = QDate(2024, 5, 1);
        h.顧客名 = QStringLiteral("顧客21");
        QVERIFY(StoreInvoice(h, EntryLines(LineCount)));
    }
    const int lines21 = withLines ? 99 : 0;
    QCOMPARE(Count("select count(*) from 請求書 where 伝票番号 = 21"), lines21);
    if (from == "store") {
        page()->txtNo->setText("21");
        page()->Read請求書();
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客21"));
    }
    QVERIFY(damage == "header" ? FlipHeaderIndexEntry(21, 0x01) : FlipIndexEntry(21, 14, 0x08));
    QCOMPARE(SqlScalar(DataDb(), "pragma quick_check").toString(), QStringLiteral("ok"));

    msgs_->answers = {true};
    QString refused;
    if (from == "page") {
        page()->txtNo->setText("21");
        page()->cmd削除->click();
        refused = QStringLiteral("請求書 21 を削除できませんでした");
    } else if (from == "history") {
        HistoryPage* h = main_->history;
        h->cmd読込->click();
        const int rows = h->listModel()->rowCount();
        for (int row = 0; row < rows; ++row)
            if (h->listModel()->numberText(row) == "21")
                QVERIFY(h->listModel()->setMarked(row, true));
        QCOMPARE(MarkedHistoryNumbers(), QList<qint32>{21});
        h->cmd履歴削除->click();
        refused = QStringLiteral("請求書を削除できませんでした");
        QCOMPARE(h->listModel()->rowCount(), rows);
    } else {
        page()->txtメモ->setText(QStringLiteral("控え"));
        page()->cmd登録->click();
        refused = QStringLiteral("請求書 21 を登録できませんでした");
    }
    QCOMPARE(msgs_->shown.size(), 2);
    const QString text = msgs_->lastText();
    QVERIFY2(text.contains(refused) && text.contains(DataFilePath + QStringLiteral(" は壊れています")) && text.contains(why),
             qPrintable(text));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ not indexed where 伝票番号 = 21"), 1);
    QCOMPARE(Count("select count(*) from 請求書 not indexed where 伝票番号 = 21"), lines21);
    QCOMPARE(Count("select count(*) from 請求書ヘッダ not indexed"), 30);
    QCOMPARE(Count("select count(*) from 請求書 not indexed"), 29 * 99 + lines21);
}

// Lines stored without a header (as an earlier release's file can hold them)
// with sound indexes are no damage: the number reads as an empty new page
// and deletes with its lines, without a word.
void StorePagesTest::invoiceWithoutHeaderAsBefore()
{
    StoreDirect(5, QStringLiteral("五番"), QDate(2024, 5, 5), QStringLiteral("品5"));
    StoreDirect(7, QStringLiteral("七番"), QDate(2024, 7, 7), QStringLiteral("品7"));
    for (int k = 0; k < 3; ++k)
        QVERIFY(SqlExec(DataDb(), "insert into 請求書 (伝票番号, 伝票区分, 行番号, 品名, 金額) values (40, 1, ?, '残り', 100)", {k}));
    page()->txtNo->setText("5");
    page()->Read請求書();
    page()->txtNo->setText("40");
    page()->txtNo_Leave();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastText()));
    QCOMPARE(page()->txtNo->text(), QStringLiteral("40"));
    QCOMPARE(page()->cmb顧客名->currentText(), QString());
    QVERIFY(!ReadLines().lines[0].hasData());
    msgs_->answers = {true};
    page()->cmd削除->click();
    QCOMPARE(msgs_->shown.size(), 1);  // the question
    QCOMPARE(Count("select count(*) from 請求書 not indexed where 伝票番号 = 40"), 0);

}

void StorePagesTest::badNumberOnLeave()
{
    StoreDirect(1, QStringLiteral("一番"), QDate(2024, 1, 1), QStringLiteral("品1"));
    page()->txtNo->setText("1");
    page()->txtNo_Leave();
    for (const char* bad : {"12a", "1e3", "1 or 1=1"}) {
        msgs_->shown.clear();
        page()->txtNo->setText(bad);
        page()->txtNo_Leave();
        QCOMPARE(msgs_->lastText(), QStringLiteral("伝票番号には数字以外使用できません"));
        QCOMPARE(page()->txtNo->text(), QString());
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("一番"));
        // The step buttons do nothing while the box is empty.
        page()->cmd次伝票->click();
        QCOMPARE(page()->txtNo->text(), QString());
    }
}

void StorePagesTest::deleteInvoice()
{
    StoreDirect(7, QStringLiteral("七"), QDate(2024, 1, 1), QStringLiteral("品"));
    page()->txtNo->setText("7");
    msgs_->answers = {false};
    page()->cmd削除->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("伝票 7 を削除します。よろしいですか"));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 1);

    // A failing delete is reported and deletes nothing.
    SetStoreStepHook([](const QString&) { return false; });
    msgs_->answers = {true};
    page()->cmd削除->click();
    QVERIFY(msgs_->lastText().contains(QStringLiteral("削除できませんでした")));
    QCOMPARE(page()->txtNo->text(), QStringLiteral("7"));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 1);
    SetStoreStepHook({});

    msgs_->answers = {true};
    page()->cmd削除->click();
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 0);
    QCOMPARE(Count("select count(*) from 請求書"), 0);
    QCOMPARE(Proc管理("最大請求書番号", "Get", 0).toInt(), 8);
    QCOMPARE(page()->txtNo->text(), QStringLiteral("8"));
    QCOMPARE(page()->cmb顧客名->currentText(), QString());

    // A number with nothing stored: asked, nothing deleted, the page cleared.
    StoreDirect(3, QStringLiteral("三"), QDate(2024, 1, 1), QStringLiteral("品"));
    page()->txtNo->setText("5");
    page()->cmb顧客名->setEditText(QStringLiteral("書きかけ"));
    msgs_->answers = {true};
    page()->cmd削除->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("伝票 5 を削除します。よろしいですか"));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 1);
    QCOMPARE(page()->cmb顧客名->currentText(), QString());
    QCOMPARE(page()->txtNo->text(), QStringLiteral("8"));

    // A number that is not one is refused before anything is asked.
    page()->txtNo->setText("3 or 1=1");
    page()->cmd削除->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("伝票番号には数字以外使用できません"));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 1);

    // An empty box does nothing.
    msgs_->shown.clear();
    page()->txtNo->clear();
    page()->cmd削除->click();
    QVERIFY(msgs_->shown.isEmpty());
}

void StorePagesTest::historyPage()
{
    HistoryPage* h = main_->history;
    StoreDirect(1, QStringLiteral("O'Brien"), QDate(2024, 1, 10), QStringLiteral("A"));
    StoreDirect(2, QStringLiteral("鈴木"), QDate(2024, 2, 10), QStringLiteral("B"));
    StoreDirect(3, QStringLiteral("O'Brien"), QDate(2024, 3, 10), QStringLiteral("C"));
    h->cmb履歴顧客名->setEditText(QStringLiteral("O'Brien"));
    h->cmd読込->click();
    QCOMPARE(h->listModel()->rowCount(), 2);
    QCOMPARE(h->listModel()->numberText(0), QStringLiteral("3"));
    QCOMPARE(h->listModel()->data(h->listModel()->index(0, 2)).toString(), QStringLiteral("2024/03/10"));
    QCOMPARE(h->num登録件数->value().toInt(), 2);
    g年号 = QStringLiteral("和暦");
    h->FormInit履歴();
    QCOMPARE(h->listModel()->data(h->listModel()->index(0, 2)).toString(), QStringLiteral("R06/03/10"));

    // Reversed range: nothing, count 0.
    h->txt開始->setDate(QDate(2024, 3, 1));
    h->txt終了->setDate(QDate(2024, 1, 1));
    h->cmd読込->click();
    QCOMPARE(h->listModel()->rowCount(), 0);
    QCOMPARE(h->num登録件数->value().toInt(), 0);

    // The clear command empties criteria and list and keeps the count.
    h->cmd履歴クリア->click();
    QCOMPARE(h->cmb履歴顧客名->currentText(), QString());
    QVERIFY(h->txt開始->isNull() && h->txt終了->isNull());
    h->cmd読込->click();
    QCOMPARE(h->listModel()->rowCount(), 3);
    QCOMPARE(h->num登録件数->value().toInt(), 3);
    h->cmd履歴クリア->click();
    QCOMPARE(h->listModel()->rowCount(), 0);
    QCOMPARE(h->num登録件数->value().toInt(), 3);

    // Marks in the list (written through to the table); delete the marked ones.
    h->cmd読込->click();
    auto* grid = h->Grid履歴リスト;
    QVERIFY(h->listModel()->setMarked(0, true));  // invoice 3
    QVERIFY(h->listModel()->setMarked(2, true));  // invoice 1
    QVERIFY(h->listModel()->setMarked(1, true));
    QVERIFY(h->listModel()->setMarked(1, false));
    QCOMPARE(MarkedHistoryNumbers(), (QList<qint32>{3, 1}));
    msgs_->answers = {false};
    h->cmd履歴削除->click();
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 3);
    msgs_->answers = {true};
    h->cmd履歴削除->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("指定された 請求書 を削除します。よろしいですか"));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(伝票番号) from 請求書ヘッダ").toString(), QStringLiteral("2"));
    QCOMPARE(h->listModel()->rowCount(), 1);
    QCOMPARE(h->num登録件数->value().toInt(), 3);

    // Open: the invoice page shows the current row's invoice.
    grid->setCurrentIndex(h->listModel()->index(0, 3));
    main_->SSTab1->setCurrentIndex(1);
    h->cmd請求書->click();
    QCOMPARE(main_->SSTab1->currentIndex(), 0);
    QCOMPARE(page()->txtNo->text(), QStringLiteral("2"));
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("鈴木"));

    // With an empty list the open command does nothing.
    h->Clear履歴();
    page()->txtNo->setText("99");
    h->cmd請求書->click();
    QCOMPARE(page()->txtNo->text(), QStringLiteral("99"));
}

void StorePagesTest::addressBlockRoundTrip()
{
    main_->show();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    // Typed: the box gives LF; stored with CR LF in the invoice and the master.
    fillPage("21", QStringLiteral("山田商店"));
    QPlainTextEdit* box = page()->txt顧客情報;
    box->setFocus();
    // Japanese text arrives committed by the input method.
    auto type = [box](const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(box, &e);
    };
    type(QStringLiteral("〒100-0001"));
    QTest::keyClick(box, Qt::Key_Return);
    type(QStringLiteral("東京都"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);  // a line separator
    QTest::keyClicks(box, "TEL 03");
    msgs_->answers = {true};
    page()->cmd登録->click();
    const QString crlf = QStringLiteral("〒100-0001\r\n東京都\r\nTEL 03");
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 請求書ヘッダ where 伝票番号 = 21").toString(), crlf);
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 顧客マスタ where 顧客名 = '山田商店'").toString(), crlf);

    // Read back: shown as three lines, no stray CR.
    page()->txtNo->setText("21");
    page()->Read請求書();
    QCOMPARE(page()->txt顧客情報->document()->blockCount(), 3);
    QCOMPARE(page()->txt顧客情報->toPlainText(), QStringLiteral("〒100-0001\n東京都\nTEL 03"));

    // A converted invoice (CR LF) stored again keeps CR LF and writes that
    // form over a master block held in another form.
    const QString converted = QStringLiteral("〒530-0001\r\n大阪市北区\r\nTEL 06");
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報) values ('大阪商事', ?)", {"〒530-0001\n旧住所"}));
    QVERIFY(SqlExec(DataDb(), "insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 顧客情報, 敬称, 税区分) "
                              "values (22, '2024-03-31 10:30:00', '大阪商事', ?, '御中', '外税')",
                    {converted}));
    QVERIFY(SqlExec(DataDb(), "insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 数量, 単価, 金額, 非課税, 小計) "
                              "values (22, 1, 0, '大阪商事', '2024-03-31 10:30:00', '品', 1, 100, 100, 0, 0)"));
    page()->txtNo->setText("22");
    page()->Read請求書();
    QCOMPARE(page()->txt顧客情報->document()->blockCount(), 3);
    QCOMPARE(page()->dt日付->date(), QDate(2024, 3, 31));
    msgs_->answers = {true};
    page()->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 大阪商事 を登録しました。"));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 請求書ヘッダ where 伝票番号 = 22").toString(), converted);
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 顧客マスタ where 顧客名 = '大阪商事'").toString(), converted);
}

void StorePagesTest::historyEndDayKeepsInvoicesWithATime()
{
    HistoryPage* h = main_->history;
    StoreDirect(1, QStringLiteral("A"), QDate(2024, 3, 30), QStringLiteral("品"));
    StoreDirect(2, QStringLiteral("B"), QDate(2024, 3, 31), QStringLiteral("品"));
    QVERIFY(SqlExec(DataDb(), "update 請求書ヘッダ set 日付 = '2024-03-31 10:30:00' where 伝票番号 = 2"));
    StoreDirect(3, QStringLiteral("C"), QDate(2024, 4, 1), QStringLiteral("品"));
    h->txt開始->setDate(QDate(2024, 3, 31));
    h->txt終了->setDate(QDate(2024, 3, 31));
    h->cmd読込->click();
    QCOMPARE(h->listModel()->rowCount(), 1);
    QCOMPARE(h->listModel()->numberText(0), QStringLiteral("2"));
    QCOMPARE(h->listModel()->data(h->listModel()->index(0, 2)).toString(), QStringLiteral("2024/03/31"));
    QCOMPARE(h->num登録件数->value().toInt(), 1);
}

// Invoice 5 read, then something typed; a command that would put another
// invoice on the page, or end the program, asks first (No by default) and
// does nothing on No. Nothing typed: it goes on without a question.
void StorePagesTest::typedWorkAsksFirst_data()
{
    QTest::addColumn<QString>("typing");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");  // empty: none is asked
    const QString show4 = QStringLiteral("請求書画面に登録されていない変更があります。変更を破棄して伝票 4 を表示します、よろしいですか");
    const QString show6 = QStringLiteral("請求書画面に登録されていない変更があります。変更を破棄して伝票 6 を表示します、よろしいですか");
    const QString end = QStringLiteral("請求書画面に登録されていない変更があります。変更を破棄して終了します、よろしいですか");
    QTest::newRow("another number, No") << "customer" << "number" << false << show4;
    QTest::newRow("another number, Yes") << "customer" << "number" << true << show4;
    QTest::newRow("another number, nothing typed") << "" << "number" << false << QString();
    QTest::newRow("◀, No") << "customer" << "previous" << false << show4;
    QTest::newRow("◀, Yes") << "customer" << "previous" << true << show4;
    QTest::newRow("▶ after a line deleted, No") << "line" << "next" << false << show6;
    QTest::newRow("▶ after a line deleted, Yes") << "line" << "next" << true << show6;
    QTest::newRow("▶ with a date typed and not taken, No") << "date" << "next" << false << show6;
    QTest::newRow("▶, nothing typed") << "" << "next" << false << QString();
    QTest::newRow("history 請求書, No") << "customer" << "history" << false << show4;
    QTest::newRow("history 請求書, Yes") << "customer" << "history" << true << show4;
    QTest::newRow("閉じる, No") << "customer" << "close button" << false << end;
    QTest::newRow("閉じる, Yes") << "customer" << "close button" << true << end;
    QTest::newRow("閉じる, nothing typed") << "" << "close button" << false << QString();
    QTest::newRow("window closed, No") << "customer" << "close window" << false << end;
    QTest::newRow("window closed, Yes") << "customer" << "close window" << true << end;
    // Passing through the number the page shows reads nothing again.
    QTest::newRow("the same number") << "customer" << "same number" << false << QString();
    // クリア drops the page for a new invoice.
    const QString clear = QStringLiteral("請求書画面に登録されていない変更があります。変更を破棄してクリアします、よろしいですか");
    QTest::newRow("クリア, No") << "customer" << "clear" << false << clear;
    QTest::newRow("クリア, Yes") << "customer" << "clear" << true << clear;
    QTest::newRow("クリア after a line deleted, No") << "line" << "clear" << false << clear;
    QTest::newRow("クリア, nothing typed") << "" << "clear" << false << QString();
    // Every header field the user types into counts.
    QTest::newRow("件名 typed, 閉じる") << "subject" << "close button" << false << end;
    QTest::newRow("メモ typed, 閉じる") << "memo" << "close button" << false << end;
    QTest::newRow("顧客情報 typed, 閉じる") << "address" << "close button" << false << end;
    QTest::newRow("敬称 typed, 閉じる") << "honorific" << "close button" << false << end;
    QTest::newRow("請求金額 typed, 閉じる") << "billed" << "close button" << false << end;
    QTest::newRow("税区分 picked, ▶") << "tax class" << "next" << false << show6;
}

void StorePagesTest::typedWorkAsksFirst()
{
    QFETCH(QString, typing);
    QFETCH(QString, command);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    for (int no : {4, 5, 6})
        StoreDirect(no, QStringLiteral("顧客%1").arg(no), QDate(2024, 1, no), QStringLiteral("品%1").arg(no));
    page()->Clear請求書(true);
    page()->txtNo->setText("5");
    page()->Read請求書();
    QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客5"));
    QVERIFY(!page()->HasUnstoredChanges());

    if (typing == "customer") {
        page()->cmb顧客名->setEditText(QStringLiteral("書きかけ"));
    } else if (typing == "line") {
        page()->Grid明細->setCurrentIndex(page()->linesModel()->index(0, 1));
        page()->cmd行削除->click();
    } else if (typing == "date") {
        page()->dt日付->setText(QStringLiteral("2024/02"));
    } else if (typing == "subject") {
        page()->txt件名->setText(QStringLiteral("書きかけ"));
    } else if (typing == "memo") {
        page()->txtメモ->setText(QStringLiteral("書きかけ"));
    } else if (typing == "address") {
        page()->txt顧客情報->setPlainText(QStringLiteral("書きかけ"));
    } else if (typing == "honorific") {
        page()->cmb敬称->setEditText(QStringLiteral("殿"));
    } else if (typing == "billed") {
        // Typed, not yet taken into the value.
        page()->num請求金額->setText(QStringLiteral("1000"));
    } else if (typing == "tax class") {
        page()->cmb顧客税区分->setText(QStringLiteral("非課税"));
    }
    QCOMPARE(page()->HasUnstoredChanges(), !typing.isEmpty());
    const QString customerBefore = page()->cmb顧客名->currentText();
    const std::optional<EntryLine> lineBefore = ReadLines().lines[0];

    QList<int> ended;
    Services().endProcess = [&](int code) { ended << code; };
    msgs_->shown.clear();
    msgs_->answers = {yes};
    bool closed = false;
    int target = 5;
    if (command == "number" || command == "same number") {
        target = command == "number" ? 4 : 5;
        page()->txtNo->setText(QString::number(target));
        page()->txtNo_Leave();
    } else if (command == "previous" || command == "next") {
        target = command == "previous" ? 4 : 6;
        (command == "previous" ? page()->cmd前伝票 : page()->cmd次伝票)->click();
    } else if (command == "history") {
        target = 4;
        OpenFromHistory(main_->history, "4");
    } else if (command == "clear") {
        target = 7;
        page()->cmdクリア->click();
    } else if (command == "close button") {
        page()->cmd閉じる->click();
    } else if (command == "close window") {
        closed = main_->close();
    }
    ResetServices();

    QCOMPARE(msgs_->shown.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(msgs_->shown[0].text, question);
        QCOMPARE(msgs_->shown[0].style, MsgQuestionNoDefault);
    }
    const bool goesOn = question.isEmpty() || yes;
    if (command == "close button") {
        QCOMPARE(ended, goesOn ? QList<int>{0} : QList<int>{});
    } else if (command == "close window") {
        QCOMPARE(closed, goesOn);
        QCOMPARE(DataDb().isOpen(), !goesOn);
    } else if (goesOn && command == "clear") {
        // A new invoice under the next number.
        QCOMPARE(page()->txtNo->text(), QString::number(target));
        QCOMPARE(page()->cmb顧客名->currentText(), QString());
        QVERIFY(!ReadLines().lines[0].hasData());
        QVERIFY(!page()->HasUnstoredChanges());
    } else if (goesOn && command != "same number") {
        QCOMPARE(page()->txtNo->text(), QString::number(target));
        QCOMPARE(page()->cmb顧客名->currentText(), QStringLiteral("顧客%1").arg(target));
        QVERIFY(!page()->HasUnstoredChanges());
    } else {
        // The page as it was, under its own number.
        QCOMPARE(page()->txtNo->text(), QStringLiteral("5"));
        QCOMPARE(page()->cmb顧客名->currentText(), customerBefore);
        QCOMPARE(std::optional<EntryLine>(ReadLines().lines[0]), lineBefore);
        QCOMPARE(page()->HasUnstoredChanges(), !typing.isEmpty());
    }
}

// A read invoice leaves the focus in the customer name. Leaving the name
// unchanged keeps the stored address block and honorific, though the master's
// have changed since, and the page holds nothing to store; a name typed, or
// handed over by the customer window, is looked up.
void StorePagesTest::visitedNameKeepsTheAddress_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::newRow("▶, visit") << "next" << "" << "旧住所" << "様";
    QTest::newRow("history 請求書, visit") << "history" << "" << "旧住所" << "様";
    QTest::newRow("▶, the number visited too") << "next" << "number" << "旧住所" << "様";
    QTest::newRow("▶, another name typed") << "next" << "typed" << "田中住所" << "殿";
    QTest::newRow("▶, the same name handed over") << "next" << "handed" << "新住所" << "御中";
}

void StorePagesTest::visitedNameKeepsTheAddress()
{
    QFETCH(QString, read);
    QFETCH(QString, then);
    QFETCH(QString, address);
    QFETCH(QString, title);
    StoreDirect(1, QStringLiteral("一番"), QDate(2024, 1, 1), QStringLiteral("品1"));
    InvoiceHeader h;
    h.伝票番号 = 2;
    h.日付 = QDate(2024, 2, 2);
    h.顧客名 = QStringLiteral("山田商店");
    h.顧客情報 = QStringLiteral("旧住所");
    h.敬称 = QStringLiteral("様");
    h.請求金額 = 100;
    EntryLines lines{Line(QStringLiteral("品2"), 1, 100)};
    lines.resize(LineCount);
    QVERIFY(StoreInvoice(h, lines));
    // The master's address and honorific changed since the invoice was stored.
    QVERIFY(SqlExec(DataDb(), "delete from 顧客マスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, 敬称, ふりがな) values "
                              "('山田商店', '新住所', '御中', 'やまだ'), ('田中商店', '田中住所', '殿', 'たなか')"));
    page()->Clear請求書(true);
    main_->show();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page()->txtNo->setText("1");
    page()->Read請求書();

    if (read == "next") {
        QTest::mouseClick(page()->cmd次伝票, Qt::LeftButton);
    } else {
        OpenFromHistory(main_->history, "2");
    }
    QCOMPARE(page()->txtNo->text(), QStringLiteral("2"));
    QTRY_VERIFY(page()->cmb顧客名->hasFocus());
    QCOMPARE(page()->txt顧客情報->toPlainText(), QStringLiteral("旧住所"));
    if (then == "typed")
        page()->cmb顧客名->setEditText(QStringLiteral("田中商店"));
    else if (then == "handed")
        page()->ApplyCustomer(QStringLiteral("山田商店"), QString());
    const QModelIndex cell = page()->linesModel()->index(6, Col数量);
    if (then == "number") {
        // Passing through the number reads nothing again: the grid stays where it was.
        page()->Grid明細->setCurrentIndex(cell);
        QTest::mouseClick(page()->txtNo, Qt::LeftButton);
        QTRY_VERIFY(page()->txtNo->hasFocus());
    }
    // The next click anywhere leaves the name.
    QTest::mouseClick(page()->txt件名, Qt::LeftButton);
    QTRY_VERIFY(page()->txt件名->hasFocus());

    QCOMPARE(page()->txt顧客情報->toPlainText(), address);
    QCOMPARE(page()->cmb敬称->currentText(), title);
    QCOMPARE(page()->HasUnstoredChanges(), then == "typed" || then == "handed");
    if (then == "number")
        QCOMPARE(page()->Grid明細->currentIndex(), cell);
    QVERIFY(msgs_->shown.isEmpty());
}

QTEST_MAIN(StorePagesTest)
#include "test_storepages.moc"

