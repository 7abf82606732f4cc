/*
 * Drives the customer, product and code windows as a user would, each opened from the invoice page
 * of a MainWindow loaded over a temporary data folder. A test seeds the data file with SQL and
 * opens a window through its button with open<W>. It then acts through clicks, key events or
 * direct setData calls on the window's model, and checks the data and work tables, the grid's
 * current cell and editors, and the messages recorded by msgs_. Any question a command will raise
 * is answered in advance by filling msgs_->answers before the click. The checks cover the
 * unstored-work questions, refused price entries held in their cells, names cut to 40 CP932 bytes,
 * and column and window sizing. cleanup unloads every other window before deleting the main one,
 * then closes the data store before the folder goes.
 */
#include "app/components.h"
#include "app/datastore/accessfile.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/hint/hintwindow.h"
#include "app/services.h"
#include "app/ui/windows.h"
#include "masters/codewindow.h"
#include "masters/customerwindow.h"
#include "masters/masterstore.h"
#include "masters/productwindow.h"
#include "masters/worktablemodel.h"
#include "support/fakepostal.h"
#include "support/testsupport.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/lines.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/unstoredwork.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

namespace {

// Same as the store test's helper: null values show as "<null>" so they stay distinct from empty
// text.
QStringList Column(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = SqlQuery(db, sql);
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

// Types text as key presses carrying it (QTest's key clicks take Latin-1 only).
void Type(QWidget* w, const QString& text)
{
    // Each character goes out as its own press and release with key code 0, so only the event's
    // text carries it. This way kana reach editors that read the text.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

void KeyEnter(MasterGrid* grid)
{
    // The grid splits its columns over a left and a right pane. Return must go to the pane that
    // holds the current column, or it would land in a view without the current cell.
    QTest::keyClick(grid->paneOf(grid->currentColumn()), Qt::Key_Return);
}

// The code the postal search's stand-in answers with.
QString g_postalCode;

// Warnings printed while a check runs.
QStringList g_warnings;
// Keeps only warning messages. Other message types are dropped and not passed to the handler that
// was installed before.
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
// Installs CollectWarning for its lifetime and clears earlier warnings on construction. The
// destructor puts back the previous handler, so only warnings raised inside one test's scope are
// gathered.
struct WarningCollector {
    QtMessageHandler before;
    WarningCollector() : before(qInstallMessageHandler(CollectWarning)) { g_warnings.clear(); }
    ~WarningCollector() { qInstallMessageHandler(before); }
};

void Settle()
{
    // Three passes let events posted while handling an earlier pass, such as a message shown
    // later, run before the test looks.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace

class MasterWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void customerWindow();
    void customerDetailPanel();
    void productWindow();
    void productListOrder_data();
    void productListOrder();
    void productDetailPanel();
    void customerPanelKeepsStoredClass_data();
    void customerPanelKeepsStoredClass();
    void productPanelPrice_data();
    void productPanelPrice();
    void productPanelFlag_data();
    void productPanelFlag();
    void panelTakesBoxWithFocus();
    void customerGridWriteFailureTold();
    void listPriceCell_data();
    void listPriceCell();
    void tabLeavesGrid_data();
    void tabLeavesGrid();
    void productChoiceCutsNameAndRecomputes();
    void categoryFilterTakesWhatIsTyped();
    void foreignCustomerLinkFile();
    void codeWindow();
    void codeWindowWriteFailureTold();
    void listsKnowTheirUnstoredRows();
    void closingAsksAboutUnstoredRows_data();
    void closingAsksAboutUnstoredRows();
    void commandsAskBeforeDroppingTheList_data();
    void commandsAskBeforeDroppingTheList();
    void keysRightAfterClickOnCurrentCell_data();
    void keysRightAfterClickOnCurrentCell();
    void panesShowOneRow_data();
    void panesShowOneRow();
    void clearedCellIsStoredEmpty_data();
    void clearedCellIsStoredEmpty();
    void refusedEntryStopsMouseCommand();
    void editingWarnsNothing_data();
    void editingWarnsNothing();
    void columnsFitTheirValues_data();
    void columnsFitTheirValues();
    void typedCellThenEnter_data();
    void typedCellThenEnter();
    void dropDownShowsNamesWhole_data();
    void dropDownShowsNamesWhole();
    void refusedEntryHoldsTheList_data();
    void refusedEntryHoldsTheList();
    void windowKeepsItsDesignSize_data();
    void windowKeepsItsDesignSize();
    void productNameFitsALine_data();
    void productNameFitsALine();
    void openedCellIsNoChange_data();
    void openedCellIsNoChange();
    void handedOverBesideItsCut();
    void cutNameNeverMerges_data();
    void cutNameNeverMerges();

private:
    template <class W>
    W* open(QPushButton* button, const QString& formName);
    ProductWindow* productWithRow(const QVariant& price, const QVariant& taxFree);
    MasterWindow* openShown(bool product, int rows = 0);
    QWidget* openOnOneRow(const QString& form);
    QTableView* listWithRows(const QString& form);
    // Holds the data folder for the current test. Resetting it in cleanup deletes the folder.
    std::unique_ptr<QTemporaryDir> dir_;
    // QPointer, so it reads null if the window is deleted by closing during a test.
    QPointer<MainWindow> main_;
    ScriptedMessages* msgs_ = nullptr;
};

void MasterWindowsTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The data files must exist under dir/data before MainWindow loads that folder.
    QVERIFY(CreateMissingDataFiles(dir_->path() + "/data"));
    msgs_ = ScriptMessages();
    main_ = new MainWindow();
    QVERIFY(main_->Load(dir_->path()));
}

void MasterWindowsTest::cleanup()
{
    // Every other loaded window is unloaded first. Then the main window is deleted and the store
    // closed while the folder still exists.
    for (QWidget* w : LoadedWindows())
        if (w != main_)
            UnloadWindow(w->objectName());
    delete main_;
    CloseDataStore();
    dir_.reset();
}

template <class W>
W* MasterWindowsTest::open(QPushButton* button, const QString& formName)
{
    // The click loads the form, and processEvents lets the window register under its form name.
    button->click();
    QApplication::processEvents();
    auto* w = qobject_cast<W*>(LoadedWindow(formName));
    if (w) {
        // A second click only brings it forward.
        button->click();
        // The second click must not load another instance. If the registered window changed, the
        // helper returns null and the test fails at its QVERIFY.
        if (LoadedWindow(formName) != w)
            return nullptr;
    }
    return w;
}

void MasterWindowsTest::customerWindow()
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values "
                              "('山田商店', '〒100-0001\r\n東京都', 'やまだ', '様', '内税'), "
                              "('O''Brien商会', null, 'おぶらいえん', '御中', null)"));
    auto* w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    QVERIFY(w);
    // Read count and total: both stored customers are listed.
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));
    QCOMPARE(w->model()->storedRows(), 2);
    // On opening, the message container and the detail panel are both hidden.
    QVERIFY(w->CnKokyakuMsg->isHidden());
    QVERIFY(w->Cn顧客詳細->isHidden());

    // The input method is off in the check column only.
    w->Grid顧客マスタ->setCurrentCell(0, 0);
    QVERIFY(!w->Grid顧客マスタ->leftPane()->testAttribute(Qt::WA_InputMethodEnabled));
    w->Grid顧客マスタ->setCurrentCell(0, 3);
    QVERIFY(w->Grid顧客マスタ->rightPane()->testAttribute(Qt::WA_InputMethodEnabled));

    // Select: name and block into the invoice page.
    w->Grid顧客マスタ->setCurrentCell(1, 1);
    w->cmd選択->click();
    QCOMPARE(main_->invoice->cmb顧客名->currentText(), QStringLiteral("山田商店"));
    // The stored block has CR LF, so it is compared with LF line breaks.
    QCOMPARE(main_->invoice->txt顧客情報->toPlainText().replace("\r\n", "\n"), QStringLiteral("〒100-0001\n東京都"));
    // A row without a block changes only the name.
    w->Grid顧客マスタ->setCurrentCell(0, 1);
    w->cmd選択->click();
    QCOMPARE(main_->invoice->cmb顧客名->currentText(), QStringLiteral("O'Brien商会"));
    // The previous block stays because this row has none.
    QVERIFY(main_->invoice->txt顧客情報->toPlainText().contains("東京都"));

    // Enter in 敬称 goes to the next row's name; on the last row it stays.
    w->Grid顧客マスタ->setCurrentCell(0, 4);
    KeyEnter(w->Grid顧客マスタ);
    // Enter in 敬称, column 4, wraps to column 1 of the next row. On the last row, as checked next,
    // only the column changes.
    QCOMPARE(w->Grid顧客マスタ->currentRow(), 1);
    QCOMPARE(w->Grid顧客マスタ->currentColumn(), 1);
    w->Grid顧客マスタ->setCurrentCell(1, 4);
    KeyEnter(w->Grid顧客マスタ);
    QCOMPARE(w->Grid顧客マスタ->currentRow(), 1);
    QCOMPARE(w->Grid顧客マスタ->currentColumn(), 1);

    // Edit a tax class and a new row in the append row, then register.
    QAbstractItemModel* m = w->model();
    // Row 1 is 山田商店. Row 2 is the empty append row, and a name typed there makes it a third list
    // row.
    QVERIFY(m->setData(m->index(1, 5), "外税", Qt::EditRole));
    QVERIFY(m->setData(m->index(2, 1), "新顧客", Qt::EditRole));
    QCOMPARE(w->model()->storedRows(), 3);
    // An edit still open in the grid is committed by the command.
    w->Grid顧客マスタ->setCurrentCell(1, 3);
    // The first "y" on the pane opens an editor and is kept. The second goes into that editor, so
    // the reading becomes "yy".
    QTest::keyClicks(w->Grid顧客マスタ->rightPane(), "y");
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w->Grid顧客マスタ->rightPane());
    QTest::keyClicks(editor, "y");
    // Yes to the confirmation that 登録 asks.
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(SqlScalar(DataDb(), "select ふりがな from 顧客マスタ where 顧客名 = '山田商店'").toString(), QStringLiteral("yy"));
    QCOMPARE(SqlScalar(DataDb(), "select 税区分 from 顧客マスタ where 顧客名 = '山田商店'").toString(), QStringLiteral("外税"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ where 顧客名 = '新顧客'").toInt(), 1);

    // Tick and delete.
    QVERIFY(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    msgs_->answers = {true};
    w->cmd削除->click();
    QCOMPARE(Column(DataDb(), "select 顧客名 from 顧客マスタ order by 顧客名"), (QStringList{"山田商店", "新顧客"}));
    QCOMPARE(w->model()->storedRows(), 2);

    // Filters and clear.
    w->txt顧客名->setText("山");
    w->cmd読込->click();
    // The filter 山 lists one of the two stored customers.
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("1/2"));
    w->cmdクリア->click();
    QCOMPARE(w->model()->storedRows(), 0);
    // クリア empties the list, the count label and the filters.
    QCOMPARE(w->Lbl登録数->text(), QString());
    QCOMPARE(w->txt顧客名->text(), QString());

    // Link import: checks first, then the file.
    g顧客リンクアプリ = "";
    w->cmdリンク参照->click();
    // With no link application set, the import stops with this message before looking for a file.
    QCOMPARE(msgs_->lastText(), QStringLiteral("リンクアプリが指定されてません"));
    g顧客リンクアプリ = "Norv顧客管理";
    g顧客リンクパス = dir_->path();
    w->cmdリンク参照->click();
    // The path names the folder, which holds no link file, so this notice is shown.
    QCOMPARE(msgs_->lastText(), QStringLiteral("顧客リンク参照がありません。確認してください。"));
    g顧客リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-norv.mdb"), dir_->path());
    w->cmdリンク参照->click();
    // The fixture's customers fill the list, and the message container is hidden again when the
    // import ends.
    QCOMPARE(w->model()->storedRows(), 5);
    QVERIFY(w->CnKokyakuMsg->isHidden());
    QVERIFY(w->CnButtons->isEnabled());

    // Help button: the hint kept for this window's button.
    w->cmdHint->click();
    // The hint window opens for this form and shows the text kept for its button.
    auto* hint = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QVERIFY(hint);
    QCOMPARE(hint->lblFormName->text(), QStringLiteral("Frm顧客情報"));
    QVERIFY(!hint->txtContents->toPlainText().isEmpty());

    // Closing the main window unloads this one, after a question: the
    // imported rows are not stored, nor is the customer handed to the page.
    QPointer<QWidget> guard(w);
    msgs_->answers = {true};
    main_->close();
    QCOMPARE(msgs_->lastText(), QStringLiteral("請求書画面、顧客情報画面に登録されていない変更があります。"
                                               "変更を破棄して終了します、よろしいですか"));
    QApplication::processEvents();
    QVERIFY(guard.isNull() || !guard->isVisible());
}

void MasterWindowsTest::customerDetailPanel()
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values "
                              "('山田商店', '〒100-0001\r\n東京都', 'やまだ', '殿下', '外税')"));
    // The default tax class that the panel takes after it is cleared, as checked further down.
    g税区分 = "内税";
    auto* w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    QVERIFY(w);
    w->Grid顧客マスタ->setCurrentCell(0, 1);
    w->cmd詳細->click();
    QVERIFY(w->Cn顧客詳細->isVisible());
    QCOMPARE(w->txt顧客名詳細->text(), QStringLiteral("山田商店"));
    // The stored honorific 殿下 is not among the box's choices but is shown as it is.
    QCOMPARE(w->cmb敬称->text(), QStringLiteral("殿下"));  // a text outside the list is shown
    // Typing into the pick-only boxes changes nothing.
    QTest::keyClicks(w->cmb税区分, "x");
    QTest::keyClick(w->cmb税区分, Qt::Key_Delete);
    QCOMPARE(w->cmb税区分->text(), QStringLiteral("外税"));
    // Store the block back unchanged (CR LF kept) under the same name.
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 顧客マスタ").toString(), QStringLiteral("〒100-0001\r\n東京都"));
    QCOMPARE(SqlScalar(DataDb(), "select 敬称 from 顧客マスタ").toString(), QStringLiteral("殿下"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 1);
    // Cleared for the next: default tax class.
    QCOMPARE(w->txt顧客名詳細->text(), QString());
    // After 登録 the panel empties for the next entry and takes g税区分 as its tax class.
    QCOMPARE(w->cmb税区分->text(), QStringLiteral("内税"));
    // New customer with a quote; the list is read again and the row selected.
    w->cmd新規->click();
    w->txt顧客名詳細->setText("D'Arcy設計");
    w->txtふりがな詳細->setText("だーしー");
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(w->model()->storedRows(), 2);
    // After storing, the list is read again and the current row is the new customer's.
    QCOMPARE(w->model()->value(w->Grid顧客マスタ->currentRow(), 1).toString(), QStringLiteral("D'Arcy設計"));
    // Empty name: nothing asked.
    const int shown = msgs_->shown.size();
    w->cmd登録詳細->click();
    w->cmd削除詳細->click();
    QCOMPARE(msgs_->shown.size(), shown);
    // Delete by name.
    w->txt顧客名詳細->setText("D'Arcy設計");
    msgs_->answers = {true};
    w->cmd削除詳細->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("D'Arcy設計 を削除します。よろしいですか"));
    // One of the two customers remains, and the panel stays open.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 1);
    QVERIFY(w->Cn顧客詳細->isVisible());
    // Empty list: 詳細 opens empty.
    w->cmdクリア->click();
    w->cmd詳細->click();
    QCOMPARE(w->txt顧客名詳細->text(), QString());
    // Postal search: only into an empty block.
    ComponentLoader::setFactory([](const QString&) { return std::make_unique<FakePostalLookup>(g_postalCode, QStringLiteral("東京都千代田区千代田")); });
    // Creates an empty file at PostalFilePath before the search runs.
    QFile(PostalFilePath).open(QIODevice::WriteOnly);
    g_postalCode = "1000001";
    w->cmd郵便->click();
    QCOMPARE(w->txt顧客情報詳細->toPlainText(), QStringLiteral("〒100-0001\n東京都千代田区千代田"));
    // A block holding only a space counts as filled, so the search leaves it untouched.
    w->txt顧客情報詳細->setPlainText(" ");
    w->cmd郵便->click();
    QCOMPARE(w->txt顧客情報詳細->toPlainText(), QStringLiteral(" "));
    // Resets the factory so later tests do not get this lookup.
    ComponentLoader::setFactory({});
    w->cmd閉じる詳細->click();
    QVERIFY(w->Cn顧客詳細->isHidden());
}

void MasterWindowsTest::productWindow()
{
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) values "
                              "('ノート', '冊', 150, 0, 'のーと', '文具'), ('郵送料', '通', 84, 1, 'ゆうそう', null)"));
    // Leaves 30 unit slots with only slot 01 named 冊, so the unit box holds one name.
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    for (int i = 1; i <= 30; ++i)
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', ?, ?)",
                        {QString::asprintf("%02d", i), i == 1 ? QVariant("冊") : NullValue()}));
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    QVERIFY(w);
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));
    QCOMPARE(w->cmb単位->count(), 1);

    // Select: the product into the invoice's current line, cursor to 数量.
    main_->invoice->Grid明細->setCurrentIndex(main_->invoice->linesModel()->index(2, Col品名));
    w->Grid商品マスタ->setCurrentCell(1, 1);
    w->cmd選択->click();
    EntryLine line = main_->invoice->linesModel()->line(2);
    QCOMPARE(line.品名.value_or(""), QStringLiteral("郵送料"));
    QCOMPARE(line.単位.value_or(""), QStringLiteral("通"));
    QCOMPARE(line.単価.value_or(0), 84.0);
    // The tax-free mark travels with the product to the line.
    QVERIFY(line.非課税);
    QCOMPARE(main_->invoice->Grid明細->currentIndex().row(), 2);
    QCOMPARE(main_->invoice->Grid明細->currentIndex().column(), int(Col数量));

    // A unit typed into the list takes the first free slot and shows in the lists.
    QAbstractItemModel* m = w->model();
    // ダース is not in the code master. Typing it into row 0's unit cell stores it in slot 02, the
    // first slot without a name, and refreshes the box and the work list.
    QVERIFY(m->setData(m->index(0, 2), "ダース", Qt::EditRole));
    QCOMPARE(SqlScalar(DataDb(), "select sname from コードマスタ where kcode = '単位' and code = '02'").toString(), QStringLiteral("ダース"));
    QCOMPARE(w->cmb単位->count(), 2);
    QCOMPARE(Column(WorkDb(), "select sname from w単位参照 order by rowid"), (QStringList{"冊", "ダース"}));

    // A price typed and left open is committed by the command; the input method is off there.
    w->Grid商品マスタ->setCurrentCell(0, 3);
    QVERIFY(!w->Grid商品マスタ->rightPane()->testAttribute(Qt::WA_InputMethodEnabled));
    // F2 opens the price editor, Ctrl+A selects its text, and the new price is typed without
    // committing.
    QTest::keyClick(w->Grid商品マスタ->rightPane(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w->Grid商品マスタ->rightPane());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "160.5");

    // Register, tick and delete.
    msgs_->answers = {true};
    w->cmd登録->click();
    // 登録 first commits the price still open in the editor, then stores both changes.
    QCOMPARE(SqlScalar(DataDb(), "select 単位 from 商品マスタ where 品名 = 'ノート'").toString(), QStringLiteral("ダース"));
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = 'ノート'").toDouble(), 160.5);
    // Ticks row 0, ノート, for deletion.
    QVERIFY(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    msgs_->answers = {true};
    w->cmd削除->click();
    QCOMPARE(Column(DataDb(), "select 品名 from 商品マスタ"), QStringList{"郵送料"});
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));  // kept until the next read

    // Enter: 品名 into the right pane; 商品区分 of the last row back to its 品名.
    w->Grid商品マスタ->setCurrentCell(0, 1);
    KeyEnter(w->Grid商品マスタ);
    // From 品名 in the left pane, Enter moves on to the unit in the right pane.
    QCOMPARE(w->Grid商品マスタ->currentColumn(), 2);
    w->Grid商品マスタ->setCurrentCell(0, 6);
    KeyEnter(w->Grid商品マスタ);
    QCOMPARE(w->Grid商品マスタ->currentRow(), 0);
    QCOMPARE(w->Grid商品マスタ->currentColumn(), 1);

    // Link import.
    g商品リンクアプリ = "MarvM見積書";
    g商品リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-products.mdb"), dir_->path());
    w->cmd商品参照->click();
    // The fixture adds rows to the list, but the count label keeps the last read's 2/2.
    QCOMPARE(w->model()->storedRows(), 5);
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));
}

void MasterWindowsTest::productListOrder_data()
{
    // By name for "品名順" only, otherwise by reading (the converted earlier
    // settings hold "ふりがな").
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("names");
    const QStringList byName{"A品", "B品"};
    const QStringList byReading{"B品", "A品"};
    QTest::newRow("品名順") << "品名順" << byName;
    QTest::newRow("ふりがな順") << "ふりがな順" << byReading;
    QTest::newRow("ふりがな (earlier release)") << "ふりがな" << byReading;
}

void MasterWindowsTest::productListOrder()
{
    QFETCH(QString, order);
    QFETCH(QStringList, names);
    // A品 reads い and B品 reads あ, so the two orders are opposite.
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税, ふりがな) values ('A品', 1, 0, 'い'), ('B品', 1, 0, 'あ')"));
    // The order setting must be in place before the window opens and reads the list.
    g商品表示順 = order;
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    QVERIFY(w);
    QCOMPARE((QStringList{w->model()->value(0, 1).toString(), w->model()->value(1, 1).toString()}), names);
}

void MasterWindowsTest::productDetailPanel()
{
    // Starts the product window on an empty list.
    QVERIFY(SqlExec(WorkDb(), "delete from w商品マスタ"));
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    QVERIFY(w);
    // An empty name is refused with a notice.
    w->cmd新規->click();
    // 新規 resets the panel: price 0 and not tax-free.
    QCOMPARE(w->num単価->value().toDouble(), 0.0);
    QVERIFY(!w->Chk非課税->isChecked());
    w->cmd登録詳細->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("品名を記入してください。"));
    // A row typed into the list without a tax-free mark (Null) is not tax-free.
    QAbstractItemModel* m = w->model();
    // A row written straight into the work list with 非課税 left null. refresh makes the model read
    // it.
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名, 単価) values ('Joe''s クリップ', 98.5)"));
    w->model()->refresh();
    w->Grid商品マスタ->setCurrentCell(0, 1);
    w->cmd詳細->click();
    QCOMPARE(w->txt品名詳細->text(), QStringLiteral("Joe's クリップ"));
    QVERIFY(!w->Chk非課税->isChecked());
    QCOMPARE(w->num単価->value().toDouble(), 98.5);
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    // The null mark is stored as 0, with the price as listed.
    QCOMPARE(SqlScalar(DataDb(), "select 単価 || '|' || 非課税 from 商品マスタ where 品名 = 'Joe''s クリップ'").toString(),
             QStringLiteral("98.5|0"));
    QCOMPARE(w->txt品名詳細->text(), QString());
    QCOMPARE(m->rowCount(), 2);
    w->txt品名詳細->setText("JOE'S クリップ");
    msgs_->answers = {true};
    // Deletion by name ignores letter case: JOE'S matches the stored row.
    w->cmd削除詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 0);
}

ProductWindow* MasterWindowsTest::productWithRow(const QVariant& price, const QVariant& taxFree)
{
    // Opens the product window, then replaces its list with one unticked ペン row of the given price
    // and tax-free value. The name cell is made current. The SqlExec results are not checked, so a
    // failed insert shows up only in the caller's checks.
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    if (!w)
        return nullptr;
    SqlExec(WorkDb(), "delete from w商品マスタ");
    SqlExec(WorkDb(), "insert into w商品マスタ (チェック, 品名, 単価, 非課税) values (0, 'ペン', ?, ?)", {price, taxFree});
    w->model()->refresh();
    w->Grid商品マスタ->setCurrentCell(0, 1);
    return w;
}

void MasterWindowsTest::customerPanelKeepsStoredClass_data()
{
    // The panel's honorific and tax class are picked from lists, never
    // emptied by the user: an imported row's empty ones keep the stored ones.
    QTest::addColumn<QVariant>("listed敬称");
    QTest::addColumn<QVariant>("listed税区分");
    QTest::addColumn<QString>("stored");
    const QVariant null = NullValue();
    QTest::newRow("imported: none") << null << null << "御中|非課税|新住所";
    QTest::newRow("empty texts") << QVariant("") << QVariant("") << "御中|非課税|新住所";
    QTest::newRow("class set") << null << QVariant("外税") << "御中|外税|新住所";
    QTest::newRow("both set") << QVariant("様") << QVariant("内税") << "様|内税|新住所";
}

void MasterWindowsTest::customerPanelKeepsStoredClass()
{
    QFETCH(QVariant, listed敬称);
    QFETCH(QVariant, listed税区分);
    QFETCH(QString, stored);
    // The stored customer has 御中, 非課税 and an old address. The list row brings a new address and
    // the row's honorific and tax class.
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, 敬称, 税区分) values ('北斗電機株式会社', '旧住所', '御中', '非課税')"));
    auto* w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    QVERIFY(w);
    QVERIFY(SqlExec(WorkDb(), "delete from w顧客マスタ"));
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (チェック, 顧客名, 顧客情報, 敬称, 税区分) values (0, '北斗電機株式会社', '新住所', ?, ?)",
                    {listed敬称, listed税区分}));
    w->model()->refresh();
    w->Grid顧客マスタ->setCurrentCell(0, 1);
    w->cmd詳細->click();
    msgs_->answers = {true};
    // 登録詳細 stores the panel's values. The expected text shows a null or empty honorific or tax
    // class keeping the stored one.
    w->cmd登録詳細->click();
    QCOMPARE(Column(DataDb(), "select 敬称 || '|' || 税区分 || '|' || 顧客情報 from 顧客マスタ"), QStringList{stored});
}

void MasterWindowsTest::productPanelPrice_data()
{
    // The panel's price box: the invoice's range, two decimals, a reason for
    // every refusal, and a price that is only shown goes back unchanged.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");  // "" leaves the box as 詳細 filled it
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QVariant>("registered");
    const QVariant null = NullValue();
    QTest::newRow("not edited: 1.239 stays") << QVariant(1.239) << "" << false << QVariant(1.239);
    QTest::newRow("not edited: no price stays none") << null << "" << false << null;
    QTest::newRow("150,000 to 150,001") << QVariant(150000.0) << "150001" << false << QVariant(150001.0);
    QTest::newRow("top of the range") << QVariant(1.0) << "99999999.99" << false << QVariant(99999999.99);
    QTest::newRow("third decimal rounded") << QVariant(1.0) << "1.239" << false << QVariant(1.24);
    QTest::newRow("emptied: no price") << QVariant(150.0) << " " << false << null;
    // Refused: nothing is registered.
    QTest::newRow("past the range") << QVariant(150000.0) << "100000000" << true << null;
    QTest::newRow("1e20") << QVariant(150.0) << "1e20" << true << null;
    QTest::newRow("inf") << QVariant(150.0) << "inf" << true << null;
    QTest::newRow("letters") << QVariant(150.0) << "abc" << true << null;
}

void MasterWindowsTest::productPanelPrice()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QVariant, registered);
    // A single untaxed ペン row priced with the row's stored value.
    ProductWindow* w = productWithRow(stored, 0);
    QVERIFY(w);
    w->cmd詳細->click();
    if (!typed.isEmpty()) {
        // Return after setting the text makes the box take it. An empty typed value skips this and
        // leaves the box as 詳細 filled it.
        w->num単価->setText(typed);
        QTest::keyClick(w->num単価, Qt::Key_Return);
    }
    if (refused) {
        // 登録 pressed with the refused entry: told once, nothing is asked or
        // stored, and the typed text stays in the box to be corrected.
        const int shown = msgs_->shown.size();
        msgs_->answers = {true};
        w->cmd登録詳細->click();
        Settle();
        QCOMPARE(msgs_->shown.size(), shown + 1);
        QCOMPARE(msgs_->lastText(), PriceRefusalText());
        QCOMPARE(w->num単価->text(), typed);
        QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 0);
        return;
    }
    // A refusal would be told deferred: let it come before looking.
    QVERIFY(RunQueuedCalls());
    // Outside the refused branch, refused is false, so the last message must not be the refusal.
    QCOMPARE(msgs_->lastText() == PriceRefusalText(), refused);
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    // The registered price is read back by name. A null must stay null, and a number must match.
    const QVariant now = SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = 'ペン'");
    QCOMPARE(now.isNull(), registered.isNull());
    if (!registered.isNull())
        QCOMPARE(now.toDouble(), registered.toDouble());
}

void MasterWindowsTest::productPanelFlag_data()
{
    // 非課税 as the list and the invoice take it: Null is not tax-free.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("registered");
    QTest::newRow("Null") << NullValue() << false << 0;
    QTest::newRow("False") << QVariant(0) << false << 0;
    QTest::newRow("True") << QVariant(1) << true << 1;
    // A stored -1 counts as tax-free and is registered as 1.
    QTest::newRow("True as -1") << QVariant(-1) << true << 1;
}

void MasterWindowsTest::productPanelFlag()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, checked);
    QFETCH(int, registered);
    ProductWindow* w = productWithRow(100.0, stored);
    QVERIFY(w);
    w->cmd詳細->click();
    QCOMPARE(w->Chk非課税->isChecked(), checked);
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select 非課税 from 商品マスタ where 品名 = 'ペン'").toInt(), registered);
}

void MasterWindowsTest::panelTakesBoxWithFocus()
{
    // 登録 pressed while the price box still has the focus stores what it shows.
    ProductWindow* w = productWithRow(150.0, 0);
    QVERIFY(w);
    w->show();
    // An active window is needed for focus to go where the test sets it.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmd詳細->click();
    // The price box keeps the focus, so 登録 must take the text the box holds without a focus change
    // committing it first.
    w->num単価->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->num単価->hasFocus());
    w->num単価->selectAll();
    QTest::keyClicks(w->num単価, "275.5");
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = 'ペン'").toDouble(), 275.5);
}

void MasterWindowsTest::customerGridWriteFailureTold()
{
    // A work file that takes nothing more (full): a name typed into the list
    // is not lost without a word.
    auto* w = static_cast<CustomerWindow*>(openShown(false));
    QVERIFY(w);
    // From here on every insert into the customer work list fails with a disk-full error.
    QVERIFY(SqlExec(WorkDb(), "create trigger full before insert on w顧客マスタ "
                              "begin select raise(abort, 'database or disk is full'); end"));
    QAbstractItemModel* m = w->model();
    // The write fails. A warning naming the value and the database's error text is expected soon
    // after, hence the QTRY wait.
    QVERIFY(!m->setData(m->index(0, 1), QStringLiteral("新顧客"), Qt::EditRole));
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("「新顧客」を作業ファイルに書き込めませんでした")), qPrintable(msgs_->lastText()));
    QVERIFY2(msgs_->lastText().contains("full"), qPrintable(msgs_->lastText()));
    QCOMPARE(w->model()->storedRows(), 0);

    // Typed into the list, the name stays in its cell to be stored later.
    GridView* names = w->Grid顧客マスタ->leftPane();
    w->Grid顧客マスタ->setCurrentCell(0, 1);
    // F2 opens a line editor on the name in the left pane. Return then tries to commit it into the
    // failing table.
    QTest::keyClick(names, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->insert(QStringLiteral("次の顧客"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(msgs_->shown.size(), 2);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("「次の顧客」を作業ファイルに書き込めませんでした")), qPrintable(msgs_->lastText()));
    Settle();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("次の顧客"));
    // The failed editor stays open with its text, and the pane reports it as its refused editor.
    QCOMPARE(names->refusedEditor(), editor.data());
    QCOMPARE(w->model()->storedRows(), 0);
}

void MasterWindowsTest::listPriceCell_data()
{
    // The list's price cells take what the panel takes and refuse the rest
    // with the panel's message; the cell keeps its price.
    QTest::addColumn<QVariant>("before");
    // Every other typed value replaces the editor's whole text.
    QTest::addColumn<QString>("typed");  // "=" commits the editor as it opened
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QVariant>("after");
    const QVariant null = NullValue();
    QTest::newRow("1e20 over a price") << QVariant(150.0) << "1e20" << true << QVariant(150.0);
    QTest::newRow("1e300") << QVariant(150.0) << "1e300" << true << QVariant(150.0);
    QTest::newRow("inf into an empty cell") << null << "inf" << true << null;
    QTest::newRow("letters") << QVariant(150.0) << "abc" << true << QVariant(150.0);
    QTest::newRow("past the range") << QVariant(150.0) << "100000000" << true << QVariant(150.0);
    QTest::newRow("150,001") << QVariant(150000.0) << "150,001" << false << QVariant(150001.0);
    QTest::newRow("third decimal rounded") << null << "1.239" << false << QVariant(1.24);
    // Committed untouched, the cell keeps the stored 1.239 and is not rounded.
    QTest::newRow("unchanged keeps every digit") << QVariant(1.239) << "=" << false << QVariant(1.239);
    QTest::newRow("emptied") << QVariant(150.0) << "" << false << null;
}

void MasterWindowsTest::listPriceCell()
{
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QVariant, after);
    ProductWindow* w = productWithRow(before, 0);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Grid商品マスタ->setCurrentCell(0, 3);
    // F2 on the price cell in the right pane opens a line editor.
    QTest::keyClick(w->Grid商品マスタ->rightPane(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    if (typed != "=") {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
    }
    // 登録 commits the open edit first; a refused entry stops it.
    msgs_->answers = {true};
    w->cmd登録->click();
    // A refusal would be told deferred: let it come before looking.
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->lastText() == PriceRefusalText(), refused);
    const QVariant listed = SqlScalar(WorkDb(), "select 単価 from w商品マスタ");
    QCOMPARE(listed.isNull(), after.isNull());
    if (!after.isNull())
        QCOMPARE(listed.toDouble(), after.toDouble());
    // An accepted price lets 登録 store the list's single row. A refused one stops 登録 before
    // anything is stored.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), refused ? 0 : 1);
}

void MasterWindowsTest::tabLeavesGrid_data()
{
    // From every cell, with or without an open editor, Tab commits what was typed, leaves the grid
    // and lands on 閉じる.
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");  // "": no editor open
    QTest::addColumn<QString>("stored");
    QTest::newRow("customer name, left pane") << false << 1 << "東邦" << "東邦";
    QTest::newRow("customer reading") << false << 3 << "とうほう" << "とうほう";
    QTest::newRow("customer tax class list") << false << 5 << "外税" << "外税";
    QTest::newRow("customer, no editor") << false << 3 << "" << "";
    QTest::newRow("product price") << true << 3 << "250" << "250";
    QTest::newRow("product unit list") << true << 2 << "箱" << "箱";
    QTest::newRow("product name, no editor") << true << 1 << "" << "";
}

void MasterWindowsTest::tabLeavesGrid()
{
    QFETCH(bool, product);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    MasterWindow* w = nullptr;
    if (product) {
        // The product window's list holds one ペン row. The customer window lists the one stored
        // customer.
        w = productWithRow(100.0, 0);
    } else {
        QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, ふりがな) values ('山田商店', 'やまだ')"));
        w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    }
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    MasterGrid* grid = w->grid();
    grid->setCurrentCell(0, column);
    if (!typed.isEmpty()) {
        QTest::keyClick(grid->paneOf(column), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid->paneOf(column));
        // Typing replaces the whole text, as the stored values compare it.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        Type(editor, typed);
        // Tab goes to the focus widget, as it then stands after typing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->model()->value(0, column).toString(), stored);
    } else {
        QTest::keyClick(grid->paneOf(column), Qt::Key_Tab);
    }
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(!grid->isAncestorOf(focus), qPrintable(focus->objectName()));
    QCOMPARE(focus, static_cast<QWidget*>(w->cmd閉じる));
}

void MasterWindowsTest::productChoiceCutsNameAndRecomputes()
{
    // A line of 2 x 100, taxed; the chosen product has the same price, is
    // tax-free and has a name of 50 CP932 bytes.
    EntryLines lines = EmptyLines();
    lines[0].品名 = QStringLiteral("旧品");
    lines[0].数量 = 2;
    lines[0].単価 = 100;
    lines[0].金額 = 200;
    QVERIFY(WriteLines(lines));
    InvoicePage* page = main_->invoice;
    page->cmb顧客税区分->setText("外税");
    // Recomputes the invoice, where the taxed line of 200 shows consumption tax 20.
    page->Calc明細();
    QCOMPARE(page->num消費税->value().toDouble(), 20.0);
    // 25 of あ at 2 bytes each make 50 bytes, over the line's limit of 40.
    const QString longName = QString(25, QChar(0x3042));  // 25 × あ: 50 bytes
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税, ふりがな) values (?, 100, 1, 'あ')", {longName}));
    auto* w = open<ProductWindow>(page->cmd商品, "Frm商品情報");
    QVERIFY(w);
    page->Grid明細->setCurrentIndex(page->linesModel()->index(0, Col品名));
    w->Grid商品マスタ->setCurrentCell(0, 1);
    w->cmd選択->click();
    const EntryLine line = page->linesModel()->line(0);
    // The chosen name is cut to 20 あ, 40 bytes.
    QCOMPARE(line.品名.value_or(""), QString(20, QChar(0x3042)));
    QCOMPARE(Cp932ByteCount(*line.品名), 40);
    QVERIFY(line.非課税);
    // The line is now tax-free, so tax falls to 0 while quantity 2 × price 100 keeps the total at
    // 200.
    QCOMPARE(page->num消費税->value().toDouble(), 0.0);
    QCOMPARE(page->num合計->value().toDouble(), 200.0);
    QCOMPARE(page->Grid明細->currentIndex(), page->linesModel()->index(0, Col数量));
}

void MasterWindowsTest::categoryFilterTakesWhatIsTyped()
{
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    // Only one category, 文具, is named in the code master.
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('商品区分', '01', '文具')"));
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 商品区分) values ('ノート', '文具'), ('ペン', '文具')"));
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmb商品区分->setFocus();
    // The category box takes typed text that is not one of its names, and 読込 filters on it as
    // typed.
    Type(w->cmb商品区分, "文");
    QCOMPARE(w->cmb商品区分->currentText(), QStringLiteral("文"));
    w->cmd読込->click();
    QCOMPARE(w->model()->storedRows(), 0);
    // The exact-match filter "文" finds nothing: 0 read, so the label shows only the total.
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("/2"));
    // Appending 具 gives 文具, which lists both products.
    Type(w->cmb商品区分, "具");
    w->cmd読込->click();
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));
}

void MasterWindowsTest::foreignCustomerLinkFile()
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, ふりがな) values ('山田商店', 'やまだ')"));
    auto* w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    QVERIFY(w);
    QCOMPARE(w->model()->storedRows(), 1);
    g顧客リンクアプリ = "Norv顧客管理";
    // The file is a fixture that is not a customer link file of that application.
    g顧客リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/MarvSData.mdb"), dir_->path());
    QVERIFY(!g顧客リンクパス.isEmpty());
    w->cmdリンク参照->click();
    // The import is refused with a message that mentions 名称, and the list keeps its one row.
    QVERIFY2(msgs_->lastText().contains("名称"), qPrintable(msgs_->lastText()));
    QCOMPARE(w->model()->storedRows(), 1);
    QCOMPARE(w->model()->value(0, 1).toString(), QStringLiteral("山田商店"));
    // After the failed import, the message container is hidden and the buttons work again.
    QVERIFY(w->CnKokyakuMsg->isHidden());
    QVERIFY(w->CnButtons->isEnabled());
}

void MasterWindowsTest::codeWindow()
{
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個'), ('単位', '02', '本')"));
    auto* w = open<CodeWindow>(main_->invoice->cmd単位, "Frmコード");
    QVERIFY(w);
    // No kind is chosen yet: the list is empty and the kind box, holding two kinds, shows nothing.
    QCOMPARE(w->model()->rowCount(), 0);
    QCOMPARE(w->cmb区分->count(), 2);
    QCOMPARE(w->cmb区分->text(), QString());
    // Nothing chosen: register does nothing.
    const int shown = msgs_->shown.size();
    // With no kind chosen, 登録 does nothing and shows nothing.
    w->cmd登録->click();
    QCOMPARE(msgs_->shown.size(), shown);
    w->cmb区分->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which only user actions raise. The signal is
    // emitted by hand so the window reads the kind as if the user had picked it.
    emit w->cmb区分->activated(1);
    // The list shows all 30 slots of the chosen kind, here 単位 with 本 in slot 02.
    QCOMPARE(w->model()->rowCount(), 30);
    QCOMPARE(w->model()->value(1, 3).toString(), QStringLiteral("本"));
    QAbstractItemModel* m = w->model();
    // Row 2 is slot 03, which had no name.
    QVERIFY(m->setData(m->index(2, 3), "箱", Qt::EditRole));
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("単位 を登録しました。"));
    QCOMPARE(Column(DataDb(), "select sname from コードマスタ where kcode = '単位' and sname is not null order by code"),
             (QStringList{"個", "本", "箱"}));
    // Mark the first and delete: the names move up.
    QVERIFY(m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
    msgs_->answers = {true};
    // Deleting the marked slot 01 moves every later name up one slot, so 本 ends up in 01.
    w->cmd行削除->click();
    QCOMPARE(Column(DataDb(), "select sname from コードマスタ where kcode = '単位' and sname is not null order by code"),
             (QStringList{"本", "箱"}));
    QCOMPARE(w->model()->value(0, 3).toString(), QStringLiteral("本"));
    // Enter in the name column of the last row stays there.
    w->Gridコードマスタ->setFocus();
    // Row 29 is the last of the 30 slots. Enter stays there, while from row 3 it moves down to row
    // 4.
    w->Gridコードマスタ->setCurrentIndex(m->index(29, 3));
    QTest::keyClick(w->Gridコードマスタ, Qt::Key_Return);
    QCOMPARE(w->Gridコードマスタ->currentIndex().row(), 29);
    w->Gridコードマスタ->setCurrentIndex(m->index(3, 3));
    QTest::keyClick(w->Gridコードマスタ, Qt::Key_Return);
    QCOMPARE(w->Gridコードマスタ->currentIndex().row(), 4);
    w->cmdクリア->click();
    QCOMPARE(w->model()->rowCount(), 0);
}

// What closing the main window and the conversion ask about: a list holds
// unstored work from a typed value or an import until it is read, stored or
// cleared; a check mark is none.
void MasterWindowsTest::listsKnowTheirUnstoredRows()
{
    // One customer and one unit are stored. The customer link file is set up for the "imported"
    // step.
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, ふりがな) values ('山田商店', 'やまだ')"));
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個')"));
    auto* c = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    auto* k = open<CodeWindow>(main_->invoice->cmd単位, "Frmコード");
    QVERIFY(c && k);
    QAbstractItemModel* cm = c->model();
    QAbstractItemModel* km = k->model();
    g顧客リンクアプリ = "Norv顧客管理";
    g顧客リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-norv.mdb"), dir_->path());
    // Each step runs in order on the same two windows. Its name labels the failing check.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"loaded", [] {}},
        {"ticked", [&] { QVERIFY(cm->setData(cm->index(0, 0), Qt::Checked, Qt::CheckStateRole)); }},
        {"cell typed", [&] { QVERIFY(cm->setData(cm->index(0, 2), QStringLiteral("東京都"), Qt::EditRole)); }},
        {"read", [&] { msgs_->answers = {true}; c->cmd読込->click(); }},
        {"new row typed", [&] { QVERIFY(cm->setData(cm->index(1, 1), QStringLiteral("新顧客"), Qt::EditRole)); }},
        {"registered", [&] { msgs_->answers = {true}; c->cmd登録->click(); }},
        {"imported", [&] { c->cmdリンク参照->click(); }},
        {"cleared", [&] { msgs_->answers = {true}; c->cmdクリア->click(); }},
        {"kind chosen", [&] { k->cmb区分->setCurrentIndex(1); emit k->cmb区分->activated(1); }},
        {"code typed", [&] { QVERIFY(km->setData(km->index(1, 3), QStringLiteral("本"), Qt::EditRole)); }},
        {"code registered", [&] { msgs_->answers = {true}; k->cmd登録->click(); }},
        {"code typed again", [&] { QVERIFY(km->setData(km->index(2, 3), QStringLiteral("箱"), Qt::EditRole)); }},
        {"code list cleared", [&] { msgs_->answers = {true}; k->cmdクリア->click(); }},
    };
    // Worked through: only a typed cell, a typed new row, an import or a typed code leaves
    // unstored rows. A tick, a read, a registration, a clear or a change of kind leaves none.
    const std::pair<bool, bool> expected[] = {  // customer window, code window
        {false, false}, {false, false}, {true, false}, {false, false}, {true, false}, {false, false}, {true, false},
        {false, false}, {false, false}, {false, true}, {false, false}, {false, true},  {false, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].second();
        QVERIFY2(HoldsUnstoredRows(c) == expected[i].first, steps[i].first);
        QVERIFY2(HoldsUnstoredRows(k) == expected[i].second, steps[i].first);
    }
}

void MasterWindowsTest::codeWindowWriteFailureTold()
{
    // A work file that takes nothing more: a name typed into the code list is
    // told, stays in its cell, and 登録 and 行削除 wait for it, saying why.
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個'), "
                              "('商品区分', '01', '食品'), ('商品区分', '02', '雑貨')"));
    auto* w = open<CodeWindow>(main_->invoice->cmd単位, "Frmコード");
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Chooses 単位, the kind at index 1, whose list shows 個 in slot 01.
    w->cmb区分->setCurrentIndex(1);
    emit w->cmb区分->activated(1);
    QCOMPARE(w->model()->value(0, 3).toString(), QStringLiteral("個"));

    // Another kind's list cannot be made: told, and the box keeps the kind
    // whose names the list still shows; 登録 stores them under that kind.
    QVERIFY(SqlExec(WorkDb(), "create trigger fullrows before insert on wコードマスタ "
                              "begin select raise(abort, 'database or disk is full'); end"));
    QString kindWhenTold;
    // Records the kind box's text at the moment the message shows, to prove the box still read 単位
    // while the user was being told.
    msgs_->onShow = [&](const MsgBox&) { kindWhenTold = w->cmb区分->text(); };
    w->cmb区分->setCurrentIndex(0);
    emit w->cmb区分->activated(0);
    Settle();
    msgs_->onShow = {};
    QCOMPARE(msgs_->shown.size(), 1);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("商品区分の一覧を作れませんでした。")), qPrintable(msgs_->lastText()));
    QCOMPARE(kindWhenTold, QStringLiteral("単位"));
    QCOMPARE(w->cmb区分->text(), QStringLiteral("単位"));
    QCOMPARE(w->model()->value(0, 3).toString(), QStringLiteral("個"));
    // Nor can the list be emptied: クリア keeps the kind beside it too.
    QVERIFY(SqlExec(WorkDb(), "create trigger fullclear before delete on wコードマスタ "
                              "begin select raise(abort, 'database or disk is full'); end"));
    w->cmdクリア->click();
    Settle();
    QCOMPARE(msgs_->shown.size(), 2);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("一覧を消去できませんでした。")), qPrintable(msgs_->lastText()));
    QCOMPARE(w->cmb区分->text(), QStringLiteral("単位"));
    QCOMPARE(w->model()->value(0, 3).toString(), QStringLiteral("個"));
    msgs_->answers = {true};
    w->cmd登録->click();
    Settle();
    // 登録 adds two messages, its question and the confirmation, making 4. The third message names
    // the kind 単位, under which the names are stored.
    QCOMPARE(msgs_->shown.size(), 4);
    QVERIFY2(msgs_->shown[2].text.contains(QStringLiteral("単位")), qPrintable(msgs_->shown[2].text));
    QCOMPARE(Column(DataDb(), "select kcode || ' ' || code || ' ' || sname from コードマスタ where sname is not null "
                              "order by kcode, code"),
             (QStringList{"単位 01 個", "商品区分 01 食品", "商品区分 02 雑貨"}));
    msgs_->shown.clear();
    // Now updates fail too, so the name typed into slot 02 cannot reach the work list.
    QVERIFY(SqlExec(WorkDb(), "create trigger full before update on wコードマスタ "
                              "begin select raise(abort, 'database or disk is full'); end"));
    GridView* grid = w->Gridコードマスタ;
    grid->setFocus();
    grid->setCurrentIndex(w->model()->index(1, 3));
    // F2 opens the slot 02 name, and Return tries to commit 箱 into it.
    QTest::keyClick(grid, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->insert(QStringLiteral("箱"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("「箱」を作業ファイルに書き込めませんでした")), qPrintable(msgs_->lastText()));
    Settle();
    // Each command it stops says why again, once; the kind box keeps its kind.
    int told = 1;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"登録", [&] { w->cmd登録->click(); }},
        {"行削除", [&] { w->cmd行削除->click(); }},
        {"クリア", [&] { w->cmdクリア->click(); }},
        {"kind", [&] { w->cmb区分->setCurrentIndex(0); emit w->cmb区分->activated(0); }},
    };
    // Each command adds exactly one message, repeating the failed write. The editor, its text, the
    // refused-editor record, the kind and slot 01 all stay as they were.
    for (const auto& [name, command] : commands) {
        msgs_->answers = {true};
        command();
        Settle();
        QVERIFY2(msgs_->shown.size() == ++told, name);
        QVERIFY2(msgs_->lastText().contains(QStringLiteral("「箱」を作業ファイルに書き込めませんでした")), qPrintable(msgs_->lastText()));
        QVERIFY2(editor, name);
        QCOMPARE(editor->text(), QStringLiteral("箱"));
        QCOMPARE(grid->refusedEditor(), editor.data());
        QCOMPARE(w->cmb区分->text(), QStringLiteral("単位"));
        QCOMPARE(w->model()->value(0, 3).toString(), QStringLiteral("個"));
    }
    // Nothing typed into the failed cell reaches the code master.
    QCOMPARE(Column(DataDb(), "select sname from コードマスタ where kcode = '単位' and sname is not null"), QStringList{"個"});
}

// A window's own 閉じる and its title bar ask before the list's unstored
// rows go (No, the default, keeps it open); the program's unloading (the
// main window closed, the reload after a conversion or reset) asks once, in
// the caller, never again in the window.
void MasterWindowsTest::closingAsksAboutUnstoredRows_data()
{
    // edit: "" nothing, "cell" a name typed, "tick" 非課税 ticked, "mark" the
    // deletion mark, "panel" a name typed into the detail panel after 新規.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("staysOpen");
    // The windows' own close questions end in 閉じます, while closing the main window asks with 終了します.
    const QString customer = QStringLiteral("顧客情報画面に登録されていない変更があります。変更を破棄して閉じます、よろしいですか");
    const QString product = QStringLiteral("商品情報画面に登録されていない変更があります。変更を破棄して閉じます、よろしいですか");
    const QString code = QStringLiteral("コード画面に登録されていない変更があります。変更を破棄して閉じます、よろしいですか");
    const QString quit = QStringLiteral("顧客情報画面に登録されていない変更があります。変更を破棄して終了します、よろしいですか");
    const QString quitProduct = QStringLiteral("商品情報画面に登録されていない変更があります。変更を破棄して終了します、よろしいですか");
    QTest::newRow("customer, nothing typed, button") << "Frm顧客情報" << "" << "button" << false << QString() << false;
    QTest::newRow("customer, typed, button, No") << "Frm顧客情報" << "cell" << "button" << false << customer << true;
    QTest::newRow("customer, typed, button, Yes") << "Frm顧客情報" << "cell" << "button" << true << customer << false;
    QTest::newRow("customer, typed, title bar, No") << "Frm顧客情報" << "cell" << "title bar" << false << customer << true;
    QTest::newRow("customer, typed, title bar, Yes") << "Frm顧客情報" << "cell" << "title bar" << true << customer << false;
    QTest::newRow("customer, deletion mark only, button") << "Frm顧客情報" << "mark" << "button" << false << QString() << false;
    QTest::newRow("customer, panel typed, button, No") << "Frm顧客情報" << "panel" << "button" << false << customer << true;
    QTest::newRow("customer, panel typed, title bar, Yes") << "Frm顧客情報" << "panel" << "title bar" << true << customer << false;
    // Opening the panel with 新規 and typing nothing is no change, so nothing is asked.
    QTest::newRow("customer, panel opened, nothing typed") << "Frm顧客情報" << "panel opened" << "button" << false << QString() << false;
    QTest::newRow("product, nothing typed, title bar") << "Frm商品情報" << "" << "title bar" << false << QString() << false;
    QTest::newRow("product, typed, button, No") << "Frm商品情報" << "cell" << "button" << false << product << true;
    QTest::newRow("product, typed, title bar, Yes") << "Frm商品情報" << "cell" << "title bar" << true << product << false;
    QTest::newRow("product, tax-free ticked, button, No") << "Frm商品情報" << "tick" << "button" << false << product << true;
    QTest::newRow("product, tax-free ticked, button, Yes") << "Frm商品情報" << "tick" << "button" << true << product << false;
    QTest::newRow("product, panel typed, button, No") << "Frm商品情報" << "panel" << "button" << false << product << true;
    QTest::newRow("product, panel price typed, button, No") << "Frm商品情報" << "panel price" << "button" << false << product << true;
    QTest::newRow("code, nothing typed, button") << "Frmコード" << "" << "button" << false << QString() << false;
    QTest::newRow("code, typed, button, No") << "Frmコード" << "cell" << "button" << false << code << true;
    QTest::newRow("code, typed, title bar, No") << "Frmコード" << "cell" << "title bar" << false << code << true;
    QTest::newRow("code, typed, button, Yes") << "Frmコード" << "cell" << "button" << true << code << false;
    QTest::newRow("main window closed, No") << "Frm顧客情報" << "cell" << "main window" << false << quit << true;
    QTest::newRow("main window closed, Yes") << "Frm顧客情報" << "cell" << "main window" << true << quit << false;
    QTest::newRow("main window closed, tax-free ticked, No") << "Frm商品情報" << "tick" << "main window" << false << quitProduct << true;
    QTest::newRow("main window closed, panel typed, No") << "Frm顧客情報" << "panel" << "main window" << false << quit << true;
    QTest::newRow("reload after a run") << "Frm顧客情報" << "cell" << "reload" << false << QString() << false;
}

void MasterWindowsTest::closingAsksAboutUnstoredRows()
{
    QFETCH(QString, form);
    QFETCH(QString, edit);
    QFETCH(QString, how);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(bool, staysOpen);
    // One customer, one product and the unit 個 are stored before the window opens.
    QWidget* w = openOnOneRow(form);
    QVERIFY(w);
    QPushButton* closeButton = nullptr;
    QLineEdit* panelName = nullptr;
    if (auto* k = qobject_cast<CodeWindow*>(w)) {
        if (edit == "cell")
            QVERIFY(k->model()->setData(k->model()->index(1, 3), QStringLiteral("本"), Qt::EditRole));
        closeButton = k->cmd閉じる;
    } else {
        auto* m = qobject_cast<MasterWindow*>(w);
        // The list holds the one stored row, so row 0 is the one edited below.
        QCOMPARE(m->model()->storedRows(), 1);
        if (edit == "cell")
            QVERIFY(m->model()->setData(m->model()->index(0, 1), QStringLiteral("書きかけ"), Qt::EditRole));
        else if (edit == "tick")  // 非課税 of the product
            QVERIFY(m->model()->setData(m->model()->index(0, 4), Qt::Checked, Qt::CheckStateRole));
        else if (edit == "mark")
            QVERIFY(m->model()->setData(m->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        else if (edit.startsWith("panel")) {
            m->cmd新規->click();
            // The detail panel's name box is found by object name, depending on the form.
            panelName = w->findChild<QLineEdit*>(form == "Frm商品情報" ? "txt品名詳細" : "txt顧客名詳細");
            QVERIFY(panelName);
            if (edit == "panel")
                panelName->setText(QStringLiteral("PANELTYPED"));
            else if (edit == "panel price")  // a text the box has not taken yet
                w->findChild<NumberBox*>("num単価")->setText(QStringLiteral("abc"));
        }
        closeButton = m->cmd閉じる;
    }
    QVERIFY(w->isVisible());
    // Only an edited cell or a tick of 非課税 counts as unstored rows of the list. The deletion mark
    // and panel typing do not, though panel typing still makes the close ask.
    QCOMPARE(HoldsUnstoredRows(w), edit == "cell" || edit == "tick");
    QPointer<QWidget> window(w);

    msgs_->shown.clear();
    // The one answer given to whatever question the close raises.
    msgs_->answers = {yes};
    if (how == "button")
        closeButton->click();
    else if (how == "title bar")
        w->windowHandle()->close();
    else if (how == "main window")
        main_->close();
    else if (how == "reload")
        main_->ReloadData();
    QApplication::processEvents();

    QCOMPARE(msgs_->shown.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(msgs_->shown[0].text, question);
        // Every such question has No as its default.
        QCOMPARE(msgs_->shown[0].style, MsgQuestionNoDefault);
    }
    // A deleted window and a hidden one both count as closed.
    QCOMPARE(!window.isNull() && window->isVisible(), staysOpen);
    if (staysOpen) {
        // Kept as it was, the typed value included.
        QCOMPARE(LoadedWindow(form), window.data());
        if (edit == "panel price")
            QCOMPARE(w->findChild<NumberBox*>("num単価")->text(), QStringLiteral("abc"));
        else if (panelName)
            QCOMPARE(panelName->text(), QStringLiteral("PANELTYPED"));
        else
            QVERIFY(HoldsUnstoredRows(window));
    }
    if (how == "reload") {
        // Loaded again over the stored rows.
        QWidget* again = LoadedWindow(form);
        // The window is loaded anew, and over the stored rows it holds nothing unstored.
        QVERIFY(again && again != window.data());
        QVERIFY(!HoldsUnstoredRows(again));
    }
}

// Every command that fills the list anew asks first, as the close does, when
// the list holds unstored work; No (the default) keeps the list as it is, and
// the kind box its kind. With nothing unstored nothing is asked.
void MasterWindowsTest::commandsAskBeforeDroppingTheList_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("then");  // the question's end; empty: none is asked
    // Each entry holds the form, the command and the end of the question that command asks.
    const std::tuple<const char*, const char*, const char*> commands[] = {
        {"Frm顧客情報", "読込", "読込みます"},
        {"Frm顧客情報", "クリア", "クリアします"},
        {"Frm顧客情報", "参照", "参照します"},
        {"Frm顧客情報", "panel 登録", "登録します"},
        {"Frm顧客情報", "panel 削除", "削除します"},
        {"Frm商品情報", "読込", "読込みます"},
        {"Frm商品情報", "panel 登録", "登録します"},
        {"Frmコード", "kind", "区分を切り替えます"},
        {"Frmコード", "クリア", "クリアします"},
    };
    // Each command gets three rows: typed then No, typed then Yes, and nothing typed, where no
    // question is asked.
    for (const auto& [form, command, then] : commands) {
        const QString name = QString::fromUtf8(form) + ", " + QString::fromUtf8(command);
        QTest::newRow(qPrintable(name + ", typed, No")) << form << command << true << false << QString::fromUtf8(then);
        QTest::newRow(qPrintable(name + ", typed, Yes")) << form << command << true << true << QString::fromUtf8(then);
        QTest::newRow(qPrintable(name + ", nothing typed")) << form << command << false << true << QString();
    }
}

void MasterWindowsTest::commandsAskBeforeDroppingTheList()
{
    QFETCH(QString, form);
    QFETCH(QString, command);
    QFETCH(bool, typed);
    QFETCH(bool, yes);
    QFETCH(QString, then);
    QWidget* w = openOnOneRow(form);
    QVERIFY(w);
    auto* k = qobject_cast<CodeWindow*>(w);
    auto* m = qobject_cast<MasterWindow*>(w);
    WorkTableModel* list = k ? k->model() : m->model();
    // The typed cell: a customer's block, a product's unit, a code's name.
    const QModelIndex cell = k ? list->index(1, 3) : list->index(0, 2);
    if (typed)
        QVERIFY(list->setData(cell, QStringLiteral("書きかけ"), Qt::EditRole));
    // Sets a link file for the 参照 command, which lists 3 rows from it.
    g顧客リンクアプリ = AppTesmo;
    g顧客リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-tesmo.mdb"), dir_->path());
    if (command.startsWith("panel")) {
        m->cmd新規->click();
        const bool product = form == "Frm商品情報";
        auto* name = w->findChild<QLineEdit*>(product ? "txt品名詳細" : "txt顧客名詳細");
        QVERIFY(name);
        // 削除 is given the stored customer's name so it has something to remove. 登録 is given a new
        // name.
        name->setText(command == "panel 削除" ? QStringLiteral("山田商店") : QStringLiteral("新しい名前"));
    }
    msgs_->shown.clear();
    // The answer to the question, then Yes to what the command itself asks.
    msgs_->answers = {yes, true};
    if (command == "読込")
        m->cmd読込->click();
    else if (command == "クリア")
        (k ? k->cmdクリア : m->cmdクリア)->click();
    else if (command == "参照")
        m->linkButton->click();
    else if (command == "panel 登録")
        m->cmd登録詳細->click();
    else if (command == "panel 削除")
        m->cmd削除詳細->click();
    else if (command == "kind") {
        k->cmb区分->setCurrentIndex(0);
        emit k->cmb区分->activated(0);
    }
    Settle();

    QStringList questions;
    for (const MsgBox& box : msgs_->shown)
        if (box.text.contains(QStringLiteral("登録されていない変更")))
            questions << box.text;
    // The question starts with the window title followed by 画面.
    const QString caption = w->windowTitle() + QStringLiteral("画面");
    QCOMPARE(questions, then.isEmpty() ? QStringList()
                                       : QStringList{caption + QStringLiteral("に登録されていない変更があります。変更を破棄して") +
                                                     then + QStringLiteral("、よろしいですか")});
    if (!then.isEmpty()) {
        QCOMPARE(msgs_->shown[0].text, questions[0]);
        QCOMPARE(msgs_->shown[0].style, MsgQuestionNoDefault);
    }
    // The command ran when nothing was asked or when the answer was Yes.
    const bool ran = then.isEmpty() || yes;
    if (!ran) {
        // Nothing else asked or done: the list keeps the typed value, the kind box its kind.
        QCOMPARE(msgs_->shown.size(), 1);
        QVERIFY(HoldsUnstoredRows(w));
        QCOMPARE(list->data(cell, Qt::EditRole).toString(), QStringLiteral("書きかけ"));
        if (k)
            QCOMPARE(k->cmb区分->text(), QStringLiteral("単位"));
    }
    // What the command does, when it ran.
    const QString masterTable = form == "Frm商品情報" ? "商品マスタ" : "顧客マスタ";
    const QString nameField = form == "Frm商品情報" ? "品名" : "顧客名";
    if (command == "読込" || command == "クリア")
        QCOMPARE(list->rowCount() > 0 && list->data(cell, Qt::EditRole).toString() == QStringLiteral("書きかけ"), !ran);
    else if (command == "参照")
        QCOMPARE(list->storedRows(), ran ? 3 : 1);
    else if (command == "panel 登録")
        QCOMPARE(SqlScalar(DataDb(), QString("select count(*) from %1 where %2 = '新しい名前'").arg(masterTable, nameField)).toInt(),
                 ran ? 1 : 0);
    else if (command == "panel 削除")
        QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), ran ? 0 : 1);
    else if (command == "kind")
        QCOMPARE(k->cmb区分->text(), ran ? QStringLiteral("商品区分") : QStringLiteral("単位"));
    // After any command that ran, except the import, which leaves imported rows unstored, the list
    // holds nothing unstored.
    if (ran && command != "参照")
        QVERIFY(!HoldsUnstoredRows(w));
}

// A click on the cell that is current already waits a moment for a double
// click before it opens the cell; keys typed in that moment open it and are
// kept, in the invoice grid and in every list.
void MasterWindowsTest::keysRightAfterClickOnCurrentCell_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("invoice line, name") << "MarvS" << int(Col品名) << "ab";
    QTest::newRow("invoice line, amount") << "MarvS" << int(Col金額) << "75";
    QTest::newRow("customer list, name") << "Frm顧客情報" << 1 << "ab";
    QTest::newRow("customer list, reading") << "Frm顧客情報" << 3 << "ab";
    QTest::newRow("product list, unit") << "Frm商品情報" << 2 << "ab";
    QTest::newRow("code list, name") << "Frmコード" << 3 << "ab";
}

void MasterWindowsTest::keysRightAfterClickOnCurrentCell()
{
    QFETCH(QString, form);
    QFETCH(int, column);
    QFETCH(QString, typed);
    // "MarvS" stands for the invoice grid on the main window.
    QWidget* window = form == "MarvS" ? main_.data() : openOnOneRow(form);
    QVERIFY(window);
    window->show();
    QTableView* view = main_->invoice->Grid明細;
    if (auto* k = qobject_cast<CodeWindow*>(window))
        view = k->Gridコードマスタ;
    else if (auto* m = qobject_cast<MasterWindow*>(window))
        view = m->grid()->paneOf(column);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QModelIndex cell = view->model()->index(0, column);
    view->setFocus();
    view->setCurrentIndex(cell);
    Settle();
    // The cell must already be current and selected, so the click below lands on the current cell.
    QVERIFY(view->selectionModel()->isSelected(cell));

    // Clicked and typed at once, as a quick hand does.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    for (const QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    QCOMPARE(view->model()->index(0, column).data(Qt::EditRole).toString(), typed);
}

// One customer, one product and one unit stored; the window of that form
// loaded over them (the code window with its unit list chosen).
QWidget* MasterWindowsTest::openOnOneRow(const QString& form)
{
    // Any seed that fails makes the helper return null, and the caller's QVERIFY stops the test.
    if (!SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, ふりがな) values ('山田商店', 'やまだ')") ||
        !SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税, ふりがな) values ('鉛筆', 50, 0, 'えんぴつ')") ||
        !SqlExec(DataDb(), "delete from コードマスタ") ||
        !SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個')"))
        return nullptr;
    if (form == "Frm商品情報")
        return open<ProductWindow>(main_->invoice->cmd商品, form);
    if (form == "Frm顧客情報")
        return open<CustomerWindow>(main_->invoice->cmd顧客マスタ, form);
    auto* k = open<CodeWindow>(main_->invoice->cmd単位, form);
    if (k) {
        // Index 1 is 単位, the kind this helper's callers expect in the list.
        k->cmb区分->setCurrentIndex(1);
        emit k->cmb区分->activated(1);
    }
    return k;
}

MasterWindow* MasterWindowsTest::openShown(bool product, int rows)
{
    // Rows "01".. in name and reading order alike.
    for (int i = 1; i <= rows; ++i) {
        // Two-digit numbers make name order and reading order agree, so row i is the same record
        // in both.
        const QString n = QString::asprintf("%02d", i);
        if (product)
            SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税, ふりがな) values (?, 1, 0, ?)",
                    {QStringLiteral("品") + n, QStringLiteral("ひん") + n});
        else
            SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, ふりがな) values (?, ?)",
                    {QStringLiteral("顧客") + n, QStringLiteral("こきゃく") + n});
    }
    MasterWindow* w = product ? static_cast<MasterWindow*>(open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報"))
                              : static_cast<MasterWindow*>(open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報"));
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    // Null if the window never becomes active. Focus and mouse checks depend on it being active.
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    Settle();
    return w;
}

void MasterWindowsTest::panesShowOneRow_data()
{
    // However the list is scrolled, the two panes stand level and show the
    // same rows, and an edit lands in the row beside its name.
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("way");
    // Eight ways for each of the two windows give 16 rows.
    for (const bool product : {false, true})
        for (const char* way : {"bar to the end", "bar arrows", "wheel over the names", "PageDown in the names",
                                "Ctrl+End", "Ctrl+End, Ctrl+Home", "Ctrl+End, resize", "Ctrl+End, 読込"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(product ? "product" : "customer", way))) << product << QString(way);
}

void MasterWindowsTest::panesShowOneRow()
{
    QFETCH(bool, product);
    QFETCH(QString, way);
    // 40 rows are more than the window shows, so every way can scroll.
    MasterWindow* w = openShown(product, 40);
    QVERIFY(w);
    MasterGrid* grid = w->grid();
    GridView* left = grid->leftPane();
    GridView* right = grid->rightPane();
    QScrollBar* bar = right->verticalScrollBar();
    grid->setCurrentCell(0, 1);
    Settle();
    if (way == "bar to the end") {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    } else if (way == "bar arrows") {
        for (int i = 0; i < 40; ++i)
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (way == "wheel over the names") {
        for (int i = 0; i < 10; ++i) {
            const QPointF at(10, 10);
            // One wheel notch down per event, sent to the names pane, whose scrolling the right
            // pane must follow.
            QWheelEvent wheel(at, left->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(left->viewport(), &wheel);
        }
    } else if (way == "PageDown in the names") {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(left, Qt::Key_PageDown);
    } else {
        QTest::keyClick(left, Qt::Key_End, Qt::ControlModifier);
        Settle();
        if (way.endsWith("Ctrl+Home"))
            QTest::keyClick(left, Qt::Key_Home, Qt::ControlModifier);
        else if (way.endsWith("resize"))
            w->resize(w->width() + 60, w->height() + 97);
        else if (way.endsWith("読込"))
            w->cmd読込->click();
    }
    Settle();
    // These ways must have scrolled away from the top. The others may end at the top again.
    if (way.startsWith("bar") || way.startsWith("wheel") || way == "Ctrl+End")
        QVERIFY(bar->value() > 0);

    // Level viewports showing the same rows at the same places.
    QCOMPARE(left->viewport()->mapTo(w, QPoint(0, 0)).y(), right->viewport()->mapTo(w, QPoint(0, 0)).y());
    QCOMPARE(left->viewport()->height(), right->viewport()->height());
    const int first = right->rowAt(0);
    QCOMPARE(left->rowAt(0), first);
    QCOMPARE(left->rowViewportPosition(first), right->rowViewportPosition(first));
    // A point 2 pixels above the bottom of the viewport. Both panes must show the same row there.
    const int bottom = right->viewport()->height() - 2;
    QCOMPARE(left->rowAt(bottom), right->rowAt(bottom));

    // Edit the reading of the lowest listed row in view, found by where it stands.
    int row = right->rowAt(bottom) < 0 ? w->model()->rowCount() - 1 : right->rowAt(bottom);
    row = qMin(row, w->model()->storedRows() - 1);
    const int y = right->rowViewportPosition(row) + right->rowHeight(row) / 2;
    // The name is read from the left pane at the same height, so the edit below also shows that
    // the rows line up.
    const QString name = left->indexAt(QPoint(left->columnViewportPosition(1) + 5, y)).data().toString();
    QVERIFY(!name.isEmpty());
    const int reading = product ? 5 : 3;
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, QPoint(right->columnViewportPosition(reading) + 5, y));
    // A click on a cell that is not current may leave it closed, so F2 opens it then.
    if (!right->editing())
        QTest::keyClick(right, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != right);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "zz");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    const QString table = product ? "w商品マスタ" : "w顧客マスタ";
    const QString key = product ? "品名" : "顧客名";
    // The row that received "zz" must be the one whose name stood beside it.
    QCOMPARE(Column(WorkDb(), QString("select %1 from %2 where ふりがな = 'zz'").arg(key, table)), QStringList{name});
}

void MasterWindowsTest::clearedCellIsStoredEmpty_data()
{
    // A value the user clears in the list is stored empty by 登録.
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::newRow("customer 顧客情報") << false << 2 << "顧客情報";
    QTest::newRow("customer 敬称") << false << 4 << "敬称";
    QTest::newRow("product 単位") << true << 2 << "単位";
    QTest::newRow("product 単価") << true << 3 << "単価";
    QTest::newRow("product 商品区分") << true << 6 << "商品区分";
}

void MasterWindowsTest::clearedCellIsStoredEmpty()
{
    QFETCH(bool, product);
    QFETCH(int, column);
    QFETCH(QString, field);
    // One stored record with every cleared field set, so clearing it is a change.
    if (product)
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) values ('かみ', '枚', 10, 0, 'かみ', '文具')"));
    else
        QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values ('あおば商店', '〒100-0001', 'あおば', '様', '外税')"));
    MasterWindow* w = openShown(product);
    QVERIFY(w);
    MasterGrid* grid = w->grid();
    grid->setCurrentCell(0, column);
    QTest::keyClick(grid->paneOf(column), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid->paneOf(column));
    // Select all and Delete empty the editor, and Return commits the empty value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    msgs_->answers = {true};
    w->cmd登録->click();
    const QString master = product ? "商品マスタ" : "顧客マスタ";
    // An empty value is accepted whether it is stored as '' or as null.
    QCOMPARE(SqlScalar(DataDb(), QString("select count(*) from %1 where coalesce(\"%2\", '') = ''").arg(master, field)).toInt(), 1);
    w->cmd読込->click();
    // Read again, the cell shows nothing.
    QCOMPARE(w->model()->value(0, column).toString(), QString());
}

void MasterWindowsTest::refusedEntryStopsMouseCommand()
{
    // A price the list refuses, then 登録 clicked with the mouse: the press
    // takes the focus from the cell first. Only the warning shows, nothing is
    // stored, and the cell keeps the typed text for correction.
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values ('かみ', 10, 0)"));
    auto* w = static_cast<ProductWindow*>(openShown(true));
    QVERIFY(w);
    GridView* right = w->Grid商品マスタ->rightPane();
    w->Grid商品マスタ->setCurrentCell(0, 3);
    QTest::keyClick(right, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "1e300");
    const int before = msgs_->shown.size();
    msgs_->answers = {true};
    QTest::mousePress(w->cmd登録, Qt::LeftButton);
    // The press alone moves the focus to the button, taking it from the open editor.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmd登録));
    QTest::mouseRelease(w->cmd登録, Qt::LeftButton);
    QTRY_VERIFY(msgs_->shown.size() > before);
    Settle();
    QCOMPARE(msgs_->shown.size(), before + 1);
    QCOMPARE(msgs_->lastText(), PriceRefusalText());
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ").toDouble(), 10.0);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("1e300"));
    QCOMPARE(right->refusedEditor(), editor.data());
    // After the refusal the focus returns to the editor holding 1e300.
    QCOMPARE(QApplication::focusWidget(), editor.data());
    // Corrected, the same click registers it.
    editor->selectAll();
    QTest::keyClicks(editor, "12");
    QTest::mouseClick(w->cmd登録, Qt::LeftButton);
    // The corrected price gives only the 登録 question, and 12 is stored.
    QCOMPARE(msgs_->shown.size(), before + 2);
    QVERIFY(msgs_->shown.last().question());
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ").toDouble(), 12.0);
}

void MasterWindowsTest::editingWarnsNothing_data()
{
    // Editing the list's drop-down columns, ended by Enter, Tab or a command,
    // never has a view handle an editor of the other pane.
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("column");
    QTest::newRow("customer 敬称") << false << 4;
    QTest::newRow("customer 税区分") << false << 5;
    QTest::newRow("customer 顧客名") << false << 1;
    QTest::newRow("product 単位") << true << 2;
    QTest::newRow("product 単価") << true << 3;
    QTest::newRow("product 商品区分") << true << 6;
}

void MasterWindowsTest::editingWarnsNothing()
{
    QFETCH(bool, product);
    QFETCH(int, column);
    MasterWindow* w = openShown(product, 3);
    QVERIFY(w);
    MasterGrid* grid = w->grid();
    WarningCollector warnings;
    // Each way of ending is tried once, in order, on rows 0, 1, 2 and then 0 again.
    const QStringList ends{"Enter", "Tab", "Backtab", "登録"};
    for (int i = 0; i < ends.size(); ++i) {
        grid->setCurrentCell(i % 3, column);
        QTest::keyClick(grid->paneOf(column), Qt::Key_F2);
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing && typing != grid->paneOf(column));
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        // The price column gets digits and the other columns names, so each value differs from the
        // last.
        Type(typing, column == 3 ? QString::number(i + 5) : QStringLiteral("名%1").arg(i));
        if (ends[i] == "Enter")
            QTest::keyClick(typing, Qt::Key_Return);
        else if (ends[i] == "Tab")
            QTest::keyClick(typing, Qt::Key_Tab);
        else if (ends[i] == "Backtab")
            QTest::keyClick(typing, Qt::Key_Backtab);
        else {
            msgs_->answers = {true};
            QTest::mouseClick(w->cmd登録, Qt::LeftButton);
        }
        Settle();
        QCOMPARE(w->model()->value(i % 3, column).toString(), column == 3 ? QString::number(i + 5) : QStringLiteral("名%1").arg(i));
    }
    // Only warnings mentioning "editor" count here.
    QVERIFY2(g_warnings.filter("editor").isEmpty(), qPrintable(g_warnings.join('\n')));
}

void MasterWindowsTest::columnsFitTheirValues_data()
{
    // At the window's own size every column shows its widest value whole and
    // the whole list is in view; a larger window gives the list the room.
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("decimals");
    QTest::newRow("customer") << false << "使用しない";
    QTest::newRow("product, whole yen") << true << "使用しない";
    QTest::newRow("product, decimals") << true << "単価";
}

void MasterWindowsTest::columnsFitTheirValues()
{
    QFETCH(bool, product);
    QFETCH(QString, decimals);
    // With 単価 the prices show two decimals. With 使用しない they show whole yen, so 99,999,999.99 shows
    // as 100,000,000.
    g小数 = decimals;
    // The extreme prices, and the longest honorific and tax class, make the widest values in their
    // columns.
    if (product)
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values ('高い', 99999999.99, 1), ('安い', -99999999.99, 0)"));
    else
        QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 敬称, 税区分) values ('あ', '御中', '非課税'), ('い', '様', '外税')"));
    MasterWindow* w = openShown(product);
    QVERIFY(w);
    GridView* left = w->grid()->leftPane();
    GridView* right = w->grid()->rightPane();
    if (product)
        QCOMPARE(right->model()->index(1, 3).data().toString(),
                 decimals == "使用しない" ? QStringLiteral("100,000,000") : QStringLiteral("99,999,999.99"));
    // Columns of known values: the check marks, the price and flag, the honorific and tax class.
    const QList<int> known = product ? QList<int>{0, 3, 4} : QList<int>{0, 4, 5};
    auto checkFit = [&] {
        for (int c = 0; c < w->model()->columnCount(); ++c) {
            GridView* pane = w->grid()->paneOf(c);
            const QByteArray what = "column " + QByteArray::number(c);
            if (known.contains(c))
                QVERIFY2(static_cast<QAbstractItemView*>(pane)->sizeHintForColumn(c) <= pane->columnWidth(c), what);
            QVERIFY2(pane->horizontalHeader()->sectionSizeHint(c) <= pane->columnWidth(c), what);
        }
        // No horizontal scroll range: every column is in view at once.
        QCOMPARE(right->horizontalScrollBar()->maximum(), 0);
    };
    checkFit();
    // The window made larger: the list grows with it and still fits.
    const QSize list = w->grid()->size();
    // The name column together with the last widened column (商品区分 or 顧客情報) must gain width when
    // the window grows.
    const int before = left->columnWidth(1) + right->columnWidth(product ? 6 : 2);
    const QPoint close = w->cmd閉じる->mapTo(w, QPoint(0, 0));
    w->resize(w->size() + QSize(150, 90));
    Settle();
    QCOMPARE(w->grid()->size(), list + QSize(150, 90));
    // The close button moves right by exactly the width added and stays at the same height.
    QCOMPARE(w->cmd閉じる->mapTo(w, QPoint(0, 0)), close + QPoint(150, 0));
    QVERIFY(left->columnWidth(1) + right->columnWidth(product ? 6 : 2) > before);
    checkFit();
}

QTableView* MasterWindowsTest::listWithRows(const QString& form)
{
    // Two rows in each list; the drop-downs' names in the code list.
    SqlExec(DataDb(), "delete from コードマスタ");
    // Seven units and three categories are named. The other slots, up to 30, stay without a name.
    const QStringList units{"個", "本", "式", "ダース", "ケース", "NEW06", "ダンボールケース"};
    const QStringList categories{"文具", "食品", "オフィス用品・事務機器類"};
    for (int i = 1; i <= 30; ++i) {
        const QString code = QString::asprintf("%02d", i);
        SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', ?, ?)",
                {code, i <= units.size() ? QVariant(units[i - 1]) : NullValue()});
        SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('商品区分', ?, ?)",
                {code, i <= categories.size() ? QVariant(categories[i - 1]) : NullValue()});
    }
    if (form == "invoice") {
        EntryLines lines = EmptyLines();
        lines[0].品名 = QStringLiteral("旧品");
        lines[0].単位 = QStringLiteral("式");
        WriteLines(lines);
        main_->invoice->Read単位();
        main_->invoice->linesModel()->refresh();
        main_->show();
        main_->activateWindow();
        if (!QTest::qWaitForWindowActive(main_))
            return nullptr;
        return main_->invoice->Grid明細;
    }
    if (form == "code") {
        auto* w = open<CodeWindow>(main_->invoice->cmd単位, "Frmコード");
        if (!w)
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        // Chooses 単位, index 1, for the code list.
        w->cmb区分->setCurrentIndex(1);
        emit w->cmb区分->activated(1);
        return w->Gridコードマスタ;
    }
    if (form == "product")
        SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) values "
                          "('工事一式', '式', 50000, 0, 'こうじ', '文具'), ('ペン', '本', 100, 0, 'ぺん', '文具')");
    else
        SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values "
                          "('青木工業', '東京都', 'あおき', '様', '非課税'), ('山田商店', '大阪府', 'やまだ', '御中', '内税')");
    MasterWindow* w = openShown(form == "product");
    // Returns the master window's left pane. Callers use it only to reach the window and then pick
    // the pane they need.
    return w ? w->grid()->paneOf(0) : nullptr;
}

void MasterWindowsTest::typedCellThenEnter_data()
{
    // A key typed into a cell replaces its value, a drop-down cell's as a
    // text cell's; Enter takes it and moves to the next cell on the right
    // (from the last listed column on to the next row's name where the list
    // says so).
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // x is the column and y the row of the cell that must be current after Enter.
    QTest::addColumn<QPoint>("next");  // (column, row) Enter goes to
    QTest::newRow("product 単位 式 -> 本") << "product" << 2 << "本" << "本" << QPoint(3, 0);
    QTest::newRow("product 単位 式 -> ダース") << "product" << 2 << "ダース" << "ダース" << QPoint(3, 0);
    QTest::newRow("product 単位 式 -> 新しい単位") << "product" << 2 << "箱" << "箱" << QPoint(3, 0);
    // 商品区分 is the last listed column, so Enter goes on to the next row's name.
    QTest::newRow("product 商品区分 文具 -> 食品") << "product" << 6 << "食品" << "食品" << QPoint(1, 1);
    QTest::newRow("product 品名") << "product" << 1 << "工具" << "工具" << QPoint(2, 0);
    QTest::newRow("product 単価") << "product" << 3 << "250" << "250" << QPoint(4, 0);
    QTest::newRow("product ふりがな") << "product" << 5 << "zz" << "zz" << QPoint(6, 0);
    // For customers, 敬称 is where Enter wraps to the next row's name, while 税区分 stays where it is.
    QTest::newRow("customer 敬称 様 -> 殿") << "customer" << 4 << "殿" << "殿" << QPoint(1, 1);
    QTest::newRow("customer 税区分 非課税 -> 外税") << "customer" << 5 << "外税" << "外税" << QPoint(5, 0);
    QTest::newRow("customer 顧客名") << "customer" << 1 << "東邦" << "東邦" << QPoint(2, 0);
    QTest::newRow("customer 顧客情報") << "customer" << 2 << "横浜" << "横浜" << QPoint(3, 0);
    QTest::newRow("customer ふりがな") << "customer" << 3 << "zz" << "zz" << QPoint(4, 0);
    QTest::newRow("code 名称") << "code" << 3 << "箱" << "箱" << QPoint(3, 1);
    QTest::newRow("invoice 単位 式 -> 本") << "invoice" << int(Col単位) << "本" << "本" << QPoint(Col単価, 0);
    QTest::newRow("invoice 品名") << "invoice" << int(Col品名) << "新品" << "新品" << QPoint(Col数量, 0);
}

void MasterWindowsTest::typedCellThenEnter()
{
    QFETCH(QString, form);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QPoint, next);
    QTableView* view = listWithRows(form);
    QVERIFY(view);
    QAbstractItemModel* m = view->model();
    const QString before = m->index(0, column).data(Qt::EditRole).toString();
    // Every cell tried holds a value before typing, so a replacement can be told from an append.
    // The code list's slot may be empty.
    QVERIFY(!before.isEmpty() || form == "code");
    auto* master = qobject_cast<MasterWindow*>(view->window());
    if (master) {
        master->grid()->setCurrentCell(0, column);
        view = master->grid()->paneOf(column);
    } else {
        view->setFocus();
        view->setCurrentIndex(m->index(0, column));
    }
    // The first character, typed on the view, opens the editor and must replace the old value. The
    // rest goes into the editor.
    Type(view, typed.left(1));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != view);
    Type(editor, typed.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    QCOMPARE(m->index(0, column).data(Qt::EditRole).toString(), stored);
    QCOMPARE(view->selectionModel()->currentIndex(), m->index(next.y(), next.x()));
    // Nothing of the old value is left anywhere, the code list included.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where sname like ?", {"%" + before + typed + "%"}).toInt(), 0);
}

void MasterWindowsTest::dropDownShowsNamesWhole_data()
{
    // However narrow its column, a drop-down shows every name whole.
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("column");
    QTest::newRow("product 単位") << "product" << 2;
    QTest::newRow("product 商品区分") << "product" << 6;
    QTest::newRow("customer 敬称") << "customer" << 4;
    QTest::newRow("customer 税区分") << "customer" << 5;
    QTest::newRow("invoice 単位") << "invoice" << int(Col単位);
}

void MasterWindowsTest::dropDownShowsNamesWhole()
{
    QFETCH(QString, form);
    QFETCH(int, column);
    QTableView* view = listWithRows(form);
    QVERIFY(view);
    if (auto* master = qobject_cast<MasterWindow*>(view->window())) {
        master->grid()->setCurrentCell(0, column);
        view = master->grid()->paneOf(column);
    } else {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, column));
    }
    // F2 on a drop-down column opens a combo box, and its popup is then measured.
    QTest::keyClick(view, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    QVERIFY(combo->count() >= 2);
    combo->showPopup();
    Settle();
    QAbstractItemView* list = combo->view();
    QVERIFY(list->isVisible());
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex item = combo->model()->index(i, 0);
        // The popup's viewport must be at least as wide as each name's size hint, whatever the
        // column's width.
        QVERIFY2(list->viewport()->width() >= list->sizeHintForIndex(item).width(), qPrintable(combo->itemText(i)));
    }
    combo->hidePopup();
}

void MasterWindowsTest::refusedEntryHoldsTheList_data()
{
    // A price the list refused stays open in its cell. Whatever the user then
    // does in the list or with a command waits for it and says why again; the
    // current cell stays with it. Escape drops it wherever the focus is in
    // the list.
    QTest::addColumn<QString>("act");
    QTest::newRow("click another cell") << "click";
    QTest::newRow("double click a name (選択)") << "double click";
    QTest::newRow("登録") << "登録";
    QTest::newRow("選択") << "選択";
    QTest::newRow("Down in the names") << "Down";
    QTest::newRow("Enter again") << "Enter";
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("the panel's 登録") << "panel 登録";
    QTest::newRow("the panel's 削除") << "panel 削除";
    QTest::newRow("the panel's クリア") << "panel クリア";
    QTest::newRow("the panel's 閉じる") << "panel 閉じる";
}

void MasterWindowsTest::refusedEntryHoldsTheList()
{
    QFETCH(QString, act);
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values ('かみ', 10, 0), ('のり', 20, 0)"));
    auto* w = static_cast<ProductWindow*>(openShown(true));
    QVERIFY(w);
    GridView* left = w->Grid商品マスタ->leftPane();
    GridView* right = w->Grid商品マスタ->rightPane();
    const bool panel = act.startsWith("panel");
    if (panel) {
        w->cmd新規->click();
        // The panel is opened with a name typed, to check later that it is left as it was.
        w->txt品名詳細->setText(QStringLiteral("のり"));
    }
    w->Grid商品マスタ->setCurrentCell(0, 3);
    // "a" on the price cell opens the editor and "bc" follows, so Return commits "abc". That is
    // refused, giving the first message.
    Type(right, "a");
    QPointer<QWidget> editor = QApplication::focusWidget();
    QVERIFY(editor && editor != right);
    Type(editor, "bc");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(msgs_->shown.size(), 1);
    Settle();
    QCOMPARE(QApplication::focusWidget(), editor.data());

    // A point inside the second row's name cell in the left pane.
    const QPoint secondName(left->columnViewportPosition(1) + 5, left->rowViewportPosition(1) + 5);
    msgs_->answers = {true};
    if (act == "click")
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, secondName);
    else if (act == "double click")
        QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, secondName);
    else if (act == "登録")
        QTest::mouseClick(w->cmd登録, Qt::LeftButton);
    else if (act == "選択")
        w->cmd選択->click();
    else if (act == "Down") {
        left->setFocus();
        QTest::keyClick(left, Qt::Key_Down);
    } else if (act == "Enter")
        QTest::keyClick(editor, Qt::Key_Return);
    else if (act == "Tab")
        QTest::keyClick(editor, Qt::Key_Tab);
    else if (act == "panel 登録")
        w->cmd登録詳細->click();
    else if (act == "panel 削除")
        w->cmd削除詳細->click();
    else if (act == "panel クリア")
        w->cmdクリア詳細->click();
    else if (act == "panel 閉じる")
        w->cmd閉じる詳細->click();
    Settle();
    if (panel) {
        // The panel stays as it was.
        QVERIFY(!w->Cn商品詳細->isHidden());
        QCOMPARE(w->txt品名詳細->text(), QStringLiteral("のり"));
    }
    // Whatever the act, it gives just one more message: the price refusal again.
    QCOMPARE(msgs_->shown.size(), 2);
    QCOMPARE(msgs_->lastText(), PriceRefusalText());
    QVERIFY(editor);
    QCOMPARE(right->refusedEditor(), editor.data());
    QCOMPARE(QApplication::focusWidget(), editor.data());
    QCOMPARE(w->Grid商品マスタ->currentIndex(), w->model()->index(0, 3));
    // Neither stored price has changed.
    QCOMPARE(Column(DataDb(), "select 単価 from 商品マスタ order by 品名"), (QStringList{"10", "20"}));
    QVERIFY(!main_->invoice->linesModel()->line(0).品名);

    // Escape in the other pane drops the typed text; the cell keeps its price.
    left->setFocus();
    QTest::keyClick(left, Qt::Key_Escape);
    Settle();
    QVERIFY(!editor || !editor->isVisible());
    QVERIFY(!right->editing());
    QCOMPARE(w->model()->value(0, 3).toDouble(), 10.0);
    msgs_->answers = {true};
    w->cmd登録->click();
    // With the refused text gone, 登録 goes ahead and asks its question, the third message.
    QCOMPARE(msgs_->shown.size(), 3);
    QVERIFY(msgs_->shown.last().question());
}

void MasterWindowsTest::windowKeepsItsDesignSize_data()
{
    // No window can be made smaller than its design (twips / 15); a larger
    // one gives the room to its list, and its commands keep to the right edge.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("design");
    QTest::newRow("code") << "code" << QSize(344, 458);
    QTest::newRow("customer") << "customer" << QSize(753, 540);
    QTest::newRow("product") << "product" << QSize(753, 533);
}

void MasterWindowsTest::windowKeepsItsDesignSize()
{
    QFETCH(QString, form);
    QFETCH(QSize, design);
    QTableView* view = listWithRows(form);
    QVERIFY(view);
    QWidget* w = view->window();
    auto* master = qobject_cast<MasterWindow*>(w);
    QWidget* list = master ? static_cast<QWidget*>(master->grid()) : view;
    QWidget* close = master ? static_cast<QWidget*>(master->cmd閉じる) : static_cast<CodeWindow*>(w)->cmd閉じる;
    // A size below the design is refused, and the window keeps its design size.
    w->resize(220, 160);
    Settle();
    QCOMPARE(w->size(), design);
    const QSize listAt = list->size();
    const QPoint closeAt = close->mapTo(w, QPoint(0, 0));
    QVERIFY(close->isVisibleTo(w));
    // At the design size the close button lies wholly inside the window.
    QVERIFY(QRect(QPoint(0, 0), w->size()).contains(QRect(closeAt, close->size())));
    w->resize(design + QSize(150, 90));
    Settle();
    QCOMPARE(list->size(), listAt + QSize(150, 90));
    QCOMPARE(close->mapTo(w, QPoint(0, 0)), closeAt + QPoint(150, 0));
}

void MasterWindowsTest::productNameFitsALine_data()
{
    // A product's name takes what an invoice line's 品名 holds, 40 CP932
    // bytes, whichever way it comes in; a longer one is cut there and told.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cut");
    // Every row below builds its names from あ, 2 bytes each, so 20 of them fill the 40-byte limit.
    const QString a20(20, QChar(0x3042));  // あ: 2 bytes each
    const struct {
        const char* what;
        QString name, cut;
    } names[] = {
        {"40 bytes", a20, a20},
        {"41 bytes", a20 + "a", a20},
        {"60 bytes", QString(30, QChar(0x3042)), a20},
        {"a double-byte character split by the cut goes", QString(19, QChar(0x3042)) + "a" + QChar(0x3044),
         QString(19, QChar(0x3042)) + "a"},
    };
    // Four ways for each of the four names give 16 rows.
    for (const char* way : {"list", "panel", "import", "hand-over"})
        for (const auto& n : names)
            QTest::newRow(qPrintable(QString("%1, %2").arg(way, n.what))) << QString(way) << n.name << n.cut;
}

void MasterWindowsTest::productNameFitsALine()
{
    QFETCH(QString, way);
    QFETCH(QString, name);
    QFETCH(QString, cut);
    if (way == "hand-over")  // stored by an older release, which took any length
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values (?, 100, 0)", {name}));
    else
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values ('旧名', 100, 0)"));
    auto* w = static_cast<ProductWindow*>(openShown(true));
    QVERIFY(w);
    const int before = msgs_->shown.size();
    QString stored;
    if (way == "list") {
        w->Grid商品マスタ->setCurrentCell(0, 1);
        QTest::keyClick(w->Grid商品マスタ->leftPane(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(name);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        stored = w->model()->value(0, 1).toString();
    } else if (way == "panel") {
        w->cmd新規->click();
        w->txt品名詳細->setText(name);
        msgs_->answers = {true};
        w->cmd登録詳細->click();
        stored = SqlScalar(DataDb(), "select 品名 from 商品マスタ where 品名 <> '旧名'").toString();
        // The question names what is stored.
        QCOMPARE(msgs_->shown.last().text, cut + QStringLiteral(" を登録します。よろしいですか"));
        msgs_->shown.removeLast();
    } else if (way == "import") {
        // The import reads through REPLACING_READER, told by the two environment variables which
        // column and value to use. The default reader is set back right after.
        AccessFile::SetReaderProgram(QStringLiteral(REPLACING_READER));
        qputenv("MARV_STANDIN_COLUMN", "品名");
        qputenv("MARV_STANDIN_VALUES", name.toUtf8());
        g商品リンクアプリ = "MarvM見積書";
        g商品リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-products.mdb"), dir_->path());
        w->cmd商品参照->click();
        AccessFile::SetReaderProgram(QString());
        QCOMPARE(w->model()->storedRows(), 5);
        const QStringList listed = Column(WorkDb(), "select 品名 from w商品マスタ");
        // The full name must not be listed unless it needed no cut.
        QVERIFY2(!listed.contains(name) || name == cut, qPrintable(listed.join(',')));
        // stored stays empty when the cut name was not listed, which fails the check below.
        stored = listed.contains(cut) ? cut : QString();
    } else {
        main_->invoice->Grid明細->setCurrentIndex(main_->invoice->linesModel()->index(0, Col品名));
        w->Grid商品マスタ->setCurrentCell(0, 1);
        w->cmd選択->click();
        Settle();
        stored = main_->invoice->linesModel()->line(0).品名.value_or(QString());
    }
    QCOMPARE(stored, cut);
    QCOMPARE(Cp932ByteCount(stored) <= 40, true);
    const QList<MsgBox> told = msgs_->shown.mid(before);
    // A name that needed no cut is told nothing. A cut one gets exactly one 注意 message naming the
    // cut name.
    if (cut == name) {
        QCOMPARE(told.size(), 0);
    } else {
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].title, QStringLiteral("注意"));
        QVERIFY2(told[0].text.contains("「" + cut + "」"), qPrintable(told[0].text));
        if (way != "list" && way != "panel")  // the hand-over and the import name the name they cut
            QVERIFY2(told[0].text.contains("「" + name + "」"), qPrintable(told[0].text));
    }
}

// A cell opened and left with nothing typed changes nothing: nothing is
// written, and the window's 閉じる asks nothing; in every list and the invoice
// grid alike. Typing into it is a change, and 閉じる asks.
void MasterWindowsTest::openedCellIsNoChange_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");  // empty: nothing
    const QString invoice = QStringLiteral("MarvS");
    QTest::newRow("invoice line, name, F2 Enter") << invoice << int(Col品名) << "F2 Enter" << QString();
    QTest::newRow("invoice line, quantity, F2 Enter") << invoice << int(Col数量) << "F2 Enter" << QString();
    QTest::newRow("invoice line, unit, F2 Enter") << invoice << int(Col単位) << "F2 Enter" << QString();
    QTest::newRow("invoice line, price, F2 Enter") << invoice << int(Col単価) << "F2 Enter" << QString();
    QTest::newRow("invoice line, amount, F2 Enter") << invoice << int(Col金額) << "F2 Enter" << QString();
    QTest::newRow("invoice line, name, F2 click") << invoice << int(Col品名) << "F2 click" << QString();
    QTest::newRow("invoice line, quantity, F2 close") << invoice << int(Col数量) << "F2 close" << QString();
    QTest::newRow("invoice line, price, click, click") << invoice << int(Col単価) << "click" << QString();
    QTest::newRow("invoice line, name, double click, click") << invoice << int(Col品名) << "double click" << QString();
    QTest::newRow("invoice line, price, double click, Enter") << invoice << int(Col単価) << "double click Enter" << QString();
    QTest::newRow("invoice line, price, typed") << invoice << int(Col単価) << "F2 Enter" << "5";
    QTest::newRow("customer list, reading, F2 Enter") << "Frm顧客情報" << 3 << "F2 Enter" << QString();
    QTest::newRow("customer list, reading, click") << "Frm顧客情報" << 3 << "click" << QString();
    QTest::newRow("customer list, reading, F2 click") << "Frm顧客情報" << 3 << "F2 click" << QString();
    QTest::newRow("customer list, reading, F2 close") << "Frm顧客情報" << 3 << "F2 close" << QString();
    QTest::newRow("customer list, name, F2 Enter") << "Frm顧客情報" << 1 << "F2 Enter" << QString();
    QTest::newRow("customer list, reading, typed") << "Frm顧客情報" << 3 << "F2 Enter" << "a";
    QTest::newRow("product list, name, F2 Enter") << "Frm商品情報" << 1 << "F2 Enter" << QString();
    QTest::newRow("product list, price, F2 Enter") << "Frm商品情報" << 3 << "F2 Enter" << QString();
    QTest::newRow("product list, reading, click") << "Frm商品情報" << 5 << "click" << QString();
    QTest::newRow("code list, name, F2 Enter") << "Frmコード" << 3 << "F2 Enter" << QString();
    QTest::newRow("code list, name, typed") << "Frmコード" << 3 << "F2 Enter" << "a";
}

void MasterWindowsTest::openedCellIsNoChange()
{
    QFETCH(QString, form);
    QFETCH(int, column);
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QWidget* window = main_.data();
    QTableView* view = main_->invoice->Grid明細;
    QPushButton* closeButton = main_->invoice->cmd閉じる;
    if (form == "MarvS") {
        // A stored invoice read onto the page, so the page holds nothing
        // unstored; its name is also a product's, of another price.
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税) values ('鉛筆', '本', 1000, 0)"));
        // SetDD品名 runs after the product is inserted and before the invoice is read.
        main_->invoice->SetDD品名();
        InvoiceHeader h;
        h.伝票番号 = 1;
        h.日付 = QDate(2024, 5, 1);
        h.顧客名 = QStringLiteral("山田商店");
        EntryLine line;
        line.品名 = QStringLiteral("鉛筆");
        line.数量 = 3;
        line.単位 = QStringLiteral("本");
        line.単価 = 1500;
        line.金額 = 4500;
        EntryLines lines{line};
        // The invoice holds one filled line and is padded to LineCount lines.
        lines.resize(LineCount);
        // The stored line's price of 1500 differs from the product's 1000, so any reading of the
        // product into the line would change it.
        QVERIFY(StoreInvoice(h, lines));
        main_->invoice->txtNo->setText("1");
        main_->invoice->Read請求書();
        QCOMPARE(main_->invoice->linesModel()->line(0).品名.value_or(QString()), QStringLiteral("鉛筆"));
    } else {
        window = openOnOneRow(form);
        QVERIFY(window);
        if (auto* k = qobject_cast<CodeWindow*>(window)) {
            view = k->Gridコードマスタ;
            closeButton = k->cmd閉じる;
        } else {
            auto* m = qobject_cast<MasterWindow*>(window);
            view = m->grid()->paneOf(column);
            closeButton = m->cmd閉じる;
        }
    }
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    int row = 0;
    // Uses the first row whose cell holds a value, so a change can be seen.
    while (row < view->model()->rowCount() && view->model()->index(row, column).data(Qt::EditRole).toString().isEmpty())
        ++row;
    const QModelIndex cell = view->model()->index(row, column);
    const QString before = cell.data(Qt::EditRole).toString();
    QVERIFY(!before.isEmpty());
    view->setFocus();
    view->setCurrentIndex(cell);
    Settle();

    // Opened: by F2, or by a click on the current cell (the second click of two).
    if (how == "click") {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    } else if (how.startsWith("double click")) {
        const QPoint at = view->visualRect(cell).center();
        // Press, release, double click and release are sent straight to the viewport, as a real
        // double click arrives.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &e);
        }
    } else
        QTest::keyClick(view, Qt::Key_F2);
    // Waits until an editor, not the view, has the focus.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != view);
    QPointer<QWidget> editor = QApplication::focusWidget();
    Type(editor, typed);
    // Left: by Enter, or by a click elsewhere (another cell, the close button).
    if (how.endsWith("Enter")) {
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (how != "F2 close") {
        const QModelIndex other = view->model()->index(row + 1, column);
        // A click on the next row's cell ends the edit.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
    }
    Settle();
    if (how != "F2 close")
        QTRY_VERIFY(!editor || !editor->isVisible());

    if (typed.isEmpty())
        QCOMPARE(view->model()->index(row, column).data(Qt::EditRole).toString(), before);
    // endProcess is replaced by a no-op, so the invoice page's close cannot end the test process.
    // It is put back afterwards.
    const auto endProcess = Services().endProcess;
    Services().endProcess = [](int) {};
    msgs_->shown.clear();
    // No to any question, so a window that asks stays open.
    msgs_->answers = {false};
    QTest::mouseClick(closeButton, Qt::LeftButton);
    Settle();
    Services().endProcess = endProcess;
    if (typed.isEmpty()) {
        QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->shown.value(0).text));
    } else {
        QCOMPARE(msgs_->shown.size(), 1);
        QVERIFY(msgs_->shown[0].text.contains(QStringLiteral("登録されていない変更があります")));
    }
}

// A product handed over whose cut name is another stored product's: the
// message names both, and storing the invoice changes neither product.
void MasterWindowsTest::handedOverBesideItsCut()
{
    const QString shortName = QStringLiteral("特製ボールペン黒インク替芯付き十本セット");  // 40 bytes
    const QString longName = shortName + QStringLiteral("（業務用大箱）");
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税) values (?, '箱', 1000, 0), (?, 'ケース', 9000, 0)",
                    {shortName, longName}));
    auto* w = static_cast<ProductWindow*>(openShown(true));
    QVERIFY(w);
    int row = -1;
    // Finds the long name's row. It is not assumed to be first.
    for (int r = 0; r < w->model()->storedRows(); ++r)
        if (w->model()->value(r, 1).toString() == longName)
            row = r;
    QVERIFY(row >= 0);
    InvoicePage* page = main_->invoice;
    page->Grid明細->setCurrentIndex(page->linesModel()->index(0, Col品名));
    w->Grid商品マスタ->setCurrentCell(row, 1);
    w->cmd選択->click();
    Settle();
    QCOMPARE(msgs_->shown.size(), 1);
    const QString told = msgs_->shown[0].text;
    // The first line names the chosen long name. A later line names the stored short one as
    // another product (別の商品).
    QVERIFY2(told.contains("「" + longName + "」") && told.section('\n', 1).contains("「" + shortName + "」") &&
                 told.contains("別の商品"),
             qPrintable(told));
    EntryLine line = page->linesModel()->line(0);
    QCOMPARE(line.品名.value_or(QString()), shortName);
    // The line takes the short name but the long product's unit and price.
    QCOMPARE(line.単位.value_or(QString()), QStringLiteral("ケース"));
    QCOMPARE(line.単価.value_or(0), 9000.0);

    QVERIFY(page->linesModel()->setData(page->linesModel()->index(0, Col数量), "1", Qt::EditRole));
    page->txtNo->setText("1");
    page->dt日付->setDate(QDate(2024, 5, 1));
    page->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    // Yes to the questions that storing the invoice asks.
    msgs_->answers = {true, true, true};
    page->cmd登録->click();
    Settle();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書ヘッダ").toInt(), 1);
    // Both products keep their names, units and prices after the invoice is stored.
    QCOMPARE(RowTexts(SqlQuery(DataDb(), "select 品名, 単位, 単価 from 商品マスタ order by rowid")),
             QStringList({shortName + "|箱|1000", longName + "|ケース|9000"}));
}

void MasterWindowsTest::cutNameNeverMerges_data()
{
    // A name typed into the list or the panel whose cut is another product's
    // name (stored, or in the list) is refused, naming both: 登録 would store
    // the two as one. A stored long name opened and left as it was is not cut,
    // nor is one typed as it is stored: it is that product, updated whole.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("stored");  // 商品マスタ before, each at 100
    QTest::addColumn<QString>("typed");       // into the row of the first ("": opened and left)
    QTest::addColumn<QString>("listed");      // that row's name afterwards (the panel: the name asked about)
    QTest::addColumn<QString>("other");       // the other product named by the refusal
    QTest::addColumn<QStringList>("after");   // 商品マスタ afterwards, name|price
    // a20X is 20 あ plus X, 41 bytes, one byte past the limit. a30 is 60 bytes.
    const QString a20(20, QChar(0x3042)), a30(30, QChar(0x3042)), a20X = a20 + "X";
    // Gives each name the stored price of 100, in the name|price form of after.
    auto at100 = [](QStringList names) {
        for (QString& n : names)
            n += "|100";
        return names;
    };
    QTest::newRow("list, cut gives a stored name") << "list" << QStringList{"旧名", a20} << a20 + "A" << "旧名" << a20
                                                   << at100({"旧名", a20});
    QTest::newRow("list, cut gives a listed name") << "list" << QStringList{"旧名"} << a20 + "A" << "旧名" << a20
                                                   << at100({"旧名"});
    QTest::newRow("list, cut of its own name") << "list" << QStringList{a20} << a20 + "A" << a20 << "" << at100({a20});
    QTest::newRow("list, long name left unchanged") << "list" << QStringList{a30} << "" << a30 << "" << at100({a30});
    QTest::newRow("panel, cut gives a stored name") << "panel" << QStringList{"旧名", a20} << a20 + "A" << "旧名" << a20
                                                    << at100({"旧名", a20});
    // Price 800 typed and registered: still one product, its name whole.
    QTest::newRow("panel, stored long name opened") << "detail" << QStringList{a20X} << "" << a20X << ""
                                                    << QStringList{a20X + "|800"};
    QTest::newRow("panel, stored long name beside its cut") << "detail" << QStringList{a20X, a20} << "" << a20X << ""
                                                            << QStringList{a20X + "|800", a20 + "|100"};
    QTest::newRow("panel, stored long name typed anew") << "panel" << QStringList{a20X} << a20X << a20X << ""
                                                        << QStringList{a20X + "|800"};
    QTest::newRow("list, stored long name typed into a new row") << "new row" << QStringList{a20X} << a20X << a20X << ""
                                                                 << QStringList{a20X + "|800"};
}

void MasterWindowsTest::cutNameNeverMerges()
{
    QFETCH(QString, way);
    QFETCH(QStringList, stored);
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    QFETCH(QString, other);
    QFETCH(QStringList, after);
    for (const QString& name : stored)
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values (?, 100, 0)", {name}));
    auto* w = static_cast<ProductWindow*>(openShown(true));
    QVERIFY(w);
    const QString a20(20, QChar(0x3042));
    // For this row a new, unstored list row named a20 is added first, so the cut clashes with a
    // listed name and not a stored one.
    if (QTest::currentDataTag() == QByteArray("list, cut gives a listed name")) {
        // A new row, not stored yet.
        const int added = w->model()->storedRows();
        QVERIFY(w->model()->setData(w->model()->index(added, 1), a20, Qt::EditRole));
        QCOMPARE(w->model()->value(added, 1).toString(), a20);
    }
    const int shown = msgs_->shown.size();
    int row = 0;
    // Finds the row of the first stored name, the row the typing goes into.
    while (row < w->model()->storedRows() && w->model()->value(row, 1).toString() != stored[0])
        ++row;
    if (way == "list") {
        w->Grid商品マスタ->setCurrentCell(row, 1);
        QTest::keyClick(w->Grid商品マスタ->leftPane(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        if (!typed.isEmpty()) {
            editor->selectAll();
            editor->insert(typed);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        QCOMPARE(w->model()->value(row, 1).toString(), listed);
    } else if (way == "new row") {
        const int added = w->model()->storedRows();
        QVERIFY(w->model()->setData(w->model()->index(added, 1), typed, Qt::EditRole));
        QCOMPARE(w->model()->value(added, 1).toString(), listed);
        // The new row also gets the price 800 before 登録, as after expects.
        QVERIFY(w->model()->setData(w->model()->index(added, 3), "800", Qt::EditRole));
        Settle();
        msgs_->answers = {true};
        w->cmd登録->click();
        Settle();
    } else {
        if (way == "detail") {
            w->Grid商品マスタ->setCurrentCell(row, 1);
            w->cmd詳細->click();
            QCOMPARE(w->txt品名詳細->text(), stored[0]);
        } else {
            w->cmd新規->click();
        }
        if (!typed.isEmpty())
            w->txt品名詳細->setText(typed);
        // Price 800 goes into the panel, and Return makes the box take it before 登録.
        w->num単価->setText("800");
        QTest::keyClick(w->num単価, Qt::Key_Return);
        msgs_->answers = {true};
        w->cmd登録詳細->click();
        Settle();
        // Refused before the question; the typed name stays to be renamed.
        if (!other.isEmpty())
            QCOMPARE(w->txt品名詳細->text(), typed);
    }
    const QList<MsgBox> told = msgs_->shown.mid(shown);
    if (!other.isEmpty()) {
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].title, QStringLiteral("注意"));
        // The refusal names both the typed name and the other product's name.
        QVERIFY2(told[0].text.contains("「" + typed + "」") && told[0].text.contains("別の商品「" + other + "」"),
                 qPrintable(told[0].text));
    } else if (way == "list") {
        QCOMPARE(told.size(), typed.isEmpty() ? 0 : 1);  // a cut alone is told as a cut
        if (!told.isEmpty())
            QVERIFY2(!told[0].text.contains("別の商品"), qPrintable(told[0].text));
    } else {
        // Nothing cut or refused: the one question, naming what is stored.
        QStringList texts;
        for (const MsgBox& box : told)
            texts << box.text;
        // A new list row's question names 商品情報. The panel's question names the product being
        // stored.
        const QString subject = way == "new row" ? QStringLiteral("商品情報") : listed;
        QCOMPARE(texts, QStringList{subject + " を登録します。よろしいですか"});
    }
    // The master must end exactly as after, so no name is cut into another product and no product
    // is stored twice.
    QCOMPARE(RowTexts(SqlQuery(DataDb(), "select 品名, 単価 from 商品マスタ order by rowid")), after);
}

QTEST_MAIN(MasterWindowsTest)
#include "test_masterwindows.moc"
