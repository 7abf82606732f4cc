#include "app/components.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/hint/hintwindow.h"
#include "app/ui/windows.h"
#include "masters/codewindow.h"
#include "masters/customerwindow.h"
#include "masters/masterstore.h"
#include "masters/productwindow.h"
#include "masters/worktablemodel.h"
#include "support/fakepostal.h"
#include "support/testsupport.h"
#include "workbench/invoicepage.h"
#include "workbench/lines.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace {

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
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

void KeyEnter(MasterGrid* grid)
{
    QTest::keyClick(grid->paneOf(grid->currentColumn()), Qt::Key_Return);
}

// The code the postal search's stand-in answers with.
QString g_postalCode;

}  // namespace

class MasterWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void customerWindow();
    void customerDetailPanel();
    void productWindow();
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

private:
    template <class W>
    W* open(QPushButton* button, const QString& formName);
    ProductWindow* productWithRow(const QVariant& price, const QVariant& taxFree);
    std::unique_ptr<QTemporaryDir> dir_;
    QPointer<MainWindow> main_;
    ScriptedMessages* msgs_ = nullptr;
};

void MasterWindowsTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(CreateMissingDataFiles(dir_->path() + "/data"));
    msgs_ = ScriptMessages();
    main_ = new MainWindow();
    QVERIFY(main_->Load(dir_->path()));
}

void MasterWindowsTest::cleanup()
{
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
    button->click();
    QApplication::processEvents();
    auto* w = qobject_cast<W*>(LoadedWindow(formName));
    if (w) {
        // A second click only brings it forward.
        button->click();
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
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));
    QCOMPARE(w->model()->storedRows(), 2);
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
    QCOMPARE(main_->invoice->txt顧客情報->toPlainText().replace("\r\n", "\n"), QStringLiteral("〒100-0001\n東京都"));
    // A row without a block changes only the name.
    w->Grid顧客マスタ->setCurrentCell(0, 1);
    w->cmd選択->click();
    QCOMPARE(main_->invoice->cmb顧客名->currentText(), QStringLiteral("O'Brien商会"));
    QVERIFY(main_->invoice->txt顧客情報->toPlainText().contains("東京都"));

    // Enter in 敬称 goes to the next row's name; on the last row it stays.
    w->Grid顧客マスタ->setCurrentCell(0, 4);
    KeyEnter(w->Grid顧客マスタ);
    QCOMPARE(w->Grid顧客マスタ->currentRow(), 1);
    QCOMPARE(w->Grid顧客マスタ->currentColumn(), 1);
    w->Grid顧客マスタ->setCurrentCell(1, 4);
    KeyEnter(w->Grid顧客マスタ);
    QCOMPARE(w->Grid顧客マスタ->currentRow(), 1);
    QCOMPARE(w->Grid顧客マスタ->currentColumn(), 1);

    // Edit a tax class and a new row in the append row, then register.
    QAbstractItemModel* m = w->model();
    QVERIFY(m->setData(m->index(1, 5), "外税", Qt::EditRole));
    QVERIFY(m->setData(m->index(2, 1), "新顧客", Qt::EditRole));
    QCOMPARE(w->model()->storedRows(), 3);
    // An edit still open in the grid is committed by the command.
    w->Grid顧客マスタ->setCurrentCell(1, 3);
    QTest::keyClicks(w->Grid顧客マスタ->rightPane(), "y");
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w->Grid顧客マスタ->rightPane());
    QTest::keyClicks(editor, "y");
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
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("1/2"));
    w->cmdクリア->click();
    QCOMPARE(w->model()->storedRows(), 0);
    QCOMPARE(w->Lbl登録数->text(), QString());
    QCOMPARE(w->txt顧客名->text(), QString());

    // Link import: checks first, then the file.
    g顧客リンクアプリ = "";
    w->cmdリンク参照->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("リンクアプリが指定されてません"));
    g顧客リンクアプリ = "Norv顧客管理";
    g顧客リンクパス = dir_->path();
    w->cmdリンク参照->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("顧客リンク参照がありません。確認してください。"));
    g顧客リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-norv.mdb"), dir_->path());
    w->cmdリンク参照->click();
    QCOMPARE(w->model()->storedRows(), 5);
    QVERIFY(w->CnKokyakuMsg->isHidden());
    QVERIFY(w->CnButtons->isEnabled());

    // Help button: the hint kept for this window's button.
    w->cmdHint->click();
    auto* hint = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QVERIFY(hint);
    QCOMPARE(hint->lblFormName->text(), QStringLiteral("Frm顧客情報"));
    QVERIFY(!hint->txtContents->toPlainText().isEmpty());

    // Closing the main window unloads this one.
    QPointer<QWidget> guard(w);
    main_->close();
    QApplication::processEvents();
    QVERIFY(guard.isNull() || !guard->isVisible());
}

void MasterWindowsTest::customerDetailPanel()
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values "
                              "('山田商店', '〒100-0001\r\n東京都', 'やまだ', '殿下', '外税')"));
    g税区分 = "内税";
    auto* w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    QVERIFY(w);
    w->Grid顧客マスタ->setCurrentCell(0, 1);
    w->cmd詳細->click();
    QVERIFY(w->Cn顧客詳細->isVisible());
    QCOMPARE(w->txt顧客名詳細->text(), QStringLiteral("山田商店"));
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
    QCOMPARE(w->cmb税区分->text(), QStringLiteral("内税"));
    // New customer with a quote; the list is read again and the row selected.
    w->cmd新規->click();
    w->txt顧客名詳細->setText("D'Arcy設計");
    w->txtふりがな詳細->setText("だーしー");
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(w->model()->storedRows(), 2);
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
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 1);
    QVERIFY(w->Cn顧客詳細->isVisible());
    // Empty list: 詳細 opens empty.
    w->cmdクリア->click();
    w->cmd詳細->click();
    QCOMPARE(w->txt顧客名詳細->text(), QString());
    // Postal search: only into an empty block.
    ComponentLoader::setFactory([](const QString&) { return std::make_unique<FakePostalLookup>(g_postalCode, QStringLiteral("東京都千代田区千代田")); });
    QFile(PostalFilePath).open(QIODevice::WriteOnly);
    g_postalCode = "1000001";
    w->cmd郵便->click();
    QCOMPARE(w->txt顧客情報詳細->toPlainText(), QStringLiteral("〒100-0001\n東京都千代田区千代田"));
    w->txt顧客情報詳細->setPlainText(" ");
    w->cmd郵便->click();
    QCOMPARE(w->txt顧客情報詳細->toPlainText(), QStringLiteral(" "));
    ComponentLoader::setFactory({});
    w->cmd閉じる詳細->click();
    QVERIFY(w->Cn顧客詳細->isHidden());
}

void MasterWindowsTest::productWindow()
{
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) values "
                              "('ノート', '冊', 150, 0, 'のーと', '文具'), ('郵送料', '通', 84, 1, 'ゆうそう', null)"));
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
    QVERIFY(line.非課税);
    QCOMPARE(main_->invoice->Grid明細->currentIndex().row(), 2);
    QCOMPARE(main_->invoice->Grid明細->currentIndex().column(), int(Col数量));

    // A unit typed into the list takes the first free slot and shows in the lists.
    QAbstractItemModel* m = w->model();
    QVERIFY(m->setData(m->index(0, 2), "ダース", Qt::EditRole));
    QCOMPARE(SqlScalar(DataDb(), "select sname from コードマスタ where kcode = '単位' and code = '02'").toString(), QStringLiteral("ダース"));
    QCOMPARE(w->cmb単位->count(), 2);
    QCOMPARE(Column(WorkDb(), "select sname from w単位参照 order by rowid"), (QStringList{"冊", "ダース"}));

    // A price typed and left open is committed by the command; the input method is off there.
    w->Grid商品マスタ->setCurrentCell(0, 3);
    QVERIFY(!w->Grid商品マスタ->rightPane()->testAttribute(Qt::WA_InputMethodEnabled));
    QTest::keyClick(w->Grid商品マスタ->rightPane(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w->Grid商品マスタ->rightPane());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "160.5");

    // Register, tick and delete.
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(SqlScalar(DataDb(), "select 単位 from 商品マスタ where 品名 = 'ノート'").toString(), QStringLiteral("ダース"));
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = 'ノート'").toDouble(), 160.5);
    QVERIFY(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    msgs_->answers = {true};
    w->cmd削除->click();
    QCOMPARE(Column(DataDb(), "select 品名 from 商品マスタ"), QStringList{"郵送料"});
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));  // kept until the next read

    // Enter: 品名 into the right pane; 商品区分 of the last row back to its 品名.
    w->Grid商品マスタ->setCurrentCell(0, 1);
    KeyEnter(w->Grid商品マスタ);
    QCOMPARE(w->Grid商品マスタ->currentColumn(), 2);
    w->Grid商品マスタ->setCurrentCell(0, 6);
    KeyEnter(w->Grid商品マスタ);
    QCOMPARE(w->Grid商品マスタ->currentRow(), 0);
    QCOMPARE(w->Grid商品マスタ->currentColumn(), 1);

    // Link import.
    g商品リンクアプリ = "MarvM見積書";
    g商品リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/link-products.mdb"), dir_->path());
    w->cmd商品参照->click();
    QCOMPARE(w->model()->storedRows(), 5);
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("2/2"));
}

void MasterWindowsTest::productDetailPanel()
{
    QVERIFY(SqlExec(WorkDb(), "delete from w商品マスタ"));
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    QVERIFY(w);
    // An empty name is refused with a notice.
    w->cmd新規->click();
    QCOMPARE(w->num単価->value().toDouble(), 0.0);
    QVERIFY(!w->Chk非課税->isChecked());
    w->cmd登録詳細->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("品名を記入してください。"));
    // A row typed into the list without a tax-free mark (Null) is not tax-free.
    QAbstractItemModel* m = w->model();
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名, 単価) values ('Joe''s クリップ', 98.5)"));
    w->model()->refresh();
    w->Grid商品マスタ->setCurrentCell(0, 1);
    w->cmd詳細->click();
    QCOMPARE(w->txt品名詳細->text(), QStringLiteral("Joe's クリップ"));
    QVERIFY(!w->Chk非課税->isChecked());
    QCOMPARE(w->num単価->value().toDouble(), 98.5);
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select 単価 || '|' || 非課税 from 商品マスタ where 品名 = 'Joe''s クリップ'").toString(),
             QStringLiteral("98.5|0"));
    QCOMPARE(w->txt品名詳細->text(), QString());
    QCOMPARE(m->rowCount(), 2);
    w->txt品名詳細->setText("JOE'S クリップ");
    msgs_->answers = {true};
    w->cmd削除詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 0);
}

ProductWindow* MasterWindowsTest::productWithRow(const QVariant& price, const QVariant& taxFree)
{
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
    QTest::newRow("past the range") << QVariant(150000.0) << "100000000" << true << QVariant(150000.0);
    QTest::newRow("1e20") << QVariant(150.0) << "1e20" << true << QVariant(150.0);
    QTest::newRow("inf") << QVariant(150.0) << "inf" << true << QVariant(150.0);
    QTest::newRow("letters") << QVariant(150.0) << "abc" << true << QVariant(150.0);
}

void MasterWindowsTest::productPanelPrice()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QVariant, registered);
    ProductWindow* w = productWithRow(stored, 0);
    QVERIFY(w);
    w->cmd詳細->click();
    if (!typed.isEmpty()) {
        w->num単価->setText(typed);
        QTest::keyClick(w->num単価, Qt::Key_Return);
    }
    if (refused) {
        // 登録 pressed with the refused entry: nothing is asked or stored.
        const int shown = msgs_->shown.size();
        w->cmd登録詳細->click();
        QCOMPARE(msgs_->shown.size(), shown);
        QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 0);
    }
    QTRY_COMPARE(msgs_->lastText() == PriceRefusalText(), refused);
    msgs_->answers = {true};
    w->cmd登録詳細->click();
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
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmd詳細->click();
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
    auto* w = open<CustomerWindow>(main_->invoice->cmd顧客マスタ, "Frm顧客情報");
    QVERIFY(w);
    QVERIFY(SqlExec(WorkDb(), "create trigger full before insert on w顧客マスタ "
                              "begin select raise(abort, 'database or disk is full'); end"));
    QAbstractItemModel* m = w->model();
    QVERIFY(!m->setData(m->index(0, 1), QStringLiteral("新顧客"), Qt::EditRole));
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    QVERIFY2(msgs_->lastText().contains(QStringLiteral("「新顧客」を作業ファイルに書き込めませんでした")), qPrintable(msgs_->lastText()));
    QVERIFY2(msgs_->lastText().contains("full"), qPrintable(msgs_->lastText()));
    QCOMPARE(w->model()->storedRows(), 0);
}

void MasterWindowsTest::listPriceCell_data()
{
    // The list's price cells take what the panel takes and refuse the rest
    // with the panel's message; the cell keeps its price.
    QTest::addColumn<QVariant>("before");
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
    QTRY_COMPARE(msgs_->lastText() == PriceRefusalText(), refused);
    const QVariant listed = SqlScalar(WorkDb(), "select 単価 from w商品マスタ");
    QCOMPARE(listed.isNull(), after.isNull());
    if (!after.isNull())
        QCOMPARE(listed.toDouble(), after.toDouble());
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), refused ? 0 : 1);
}

void MasterWindowsTest::tabLeavesGrid_data()
{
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
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        Type(editor, typed);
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
    page->Calc明細();
    QCOMPARE(page->num消費税->value().toDouble(), 20.0);
    const QString longName = QString(25, QChar(0x3042));  // 25 × あ: 50 bytes
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税, ふりがな) values (?, 100, 1, 'あ')", {longName}));
    auto* w = open<ProductWindow>(page->cmd商品, "Frm商品情報");
    QVERIFY(w);
    page->Grid明細->setCurrentIndex(page->linesModel()->index(0, Col品名));
    w->Grid商品マスタ->setCurrentCell(0, 1);
    w->cmd選択->click();
    const EntryLine line = page->linesModel()->line(0);
    QCOMPARE(line.品名.value_or(""), QString(20, QChar(0x3042)));
    QCOMPARE(Cp932ByteCount(*line.品名), 40);
    QVERIFY(line.非課税);
    QCOMPARE(page->num消費税->value().toDouble(), 0.0);
    QCOMPARE(page->num合計->value().toDouble(), 200.0);
    QCOMPARE(page->Grid明細->currentIndex(), page->linesModel()->index(0, Col数量));
}

void MasterWindowsTest::categoryFilterTakesWhatIsTyped()
{
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('商品区分', '01', '文具')"));
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 商品区分) values ('ノート', '文具'), ('ペン', '文具')"));
    auto* w = open<ProductWindow>(main_->invoice->cmd商品, "Frm商品情報");
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmb商品区分->setFocus();
    Type(w->cmb商品区分, "文");
    QCOMPARE(w->cmb商品区分->currentText(), QStringLiteral("文"));
    w->cmd読込->click();
    QCOMPARE(w->model()->storedRows(), 0);
    QCOMPARE(w->Lbl登録数->text(), QStringLiteral("/2"));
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
    g顧客リンクパス = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/MarvSData.mdb"), dir_->path());
    QVERIFY(!g顧客リンクパス.isEmpty());
    w->cmdリンク参照->click();
    QVERIFY2(msgs_->lastText().contains("名称"), qPrintable(msgs_->lastText()));
    QCOMPARE(w->model()->storedRows(), 1);
    QCOMPARE(w->model()->value(0, 1).toString(), QStringLiteral("山田商店"));
    QVERIFY(w->CnKokyakuMsg->isHidden());
    QVERIFY(w->CnButtons->isEnabled());
}

void MasterWindowsTest::codeWindow()
{
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個'), ('単位', '02', '本')"));
    auto* w = open<CodeWindow>(main_->invoice->cmd単位, "Frmコード");
    QVERIFY(w);
    QCOMPARE(w->model()->rowCount(), 0);
    QCOMPARE(w->cmb区分->count(), 2);
    QCOMPARE(w->cmb区分->text(), QString());
    // Nothing chosen: register does nothing.
    const int shown = msgs_->shown.size();
    w->cmd登録->click();
    QCOMPARE(msgs_->shown.size(), shown);
    w->cmb区分->setCurrentIndex(1);
    emit w->cmb区分->activated(1);
    QCOMPARE(w->model()->rowCount(), 30);
    QCOMPARE(w->model()->value(1, 3).toString(), QStringLiteral("本"));
    QAbstractItemModel* m = w->model();
    QVERIFY(m->setData(m->index(2, 3), "箱", Qt::EditRole));
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("単位 を登録しました。"));
    QCOMPARE(Column(DataDb(), "select sname from コードマスタ where kcode = '単位' and sname is not null order by code"),
             (QStringList{"個", "本", "箱"}));
    // Mark the first and delete: the names move up.
    QVERIFY(m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
    msgs_->answers = {true};
    w->cmd行削除->click();
    QCOMPARE(Column(DataDb(), "select sname from コードマスタ where kcode = '単位' and sname is not null order by code"),
             (QStringList{"本", "箱"}));
    QCOMPARE(w->model()->value(0, 3).toString(), QStringLiteral("本"));
    // Enter in the name column of the last row stays there.
    w->Gridコードマスタ->setFocus();
    w->Gridコードマスタ->setCurrentIndex(m->index(29, 3));
    QTest::keyClick(w->Gridコードマスタ, Qt::Key_Return);
    QCOMPARE(w->Gridコードマスタ->currentIndex().row(), 29);
    w->Gridコードマスタ->setCurrentIndex(m->index(3, 3));
    QTest::keyClick(w->Gridコードマスタ, Qt::Key_Return);
    QCOMPARE(w->Gridコードマスタ->currentIndex().row(), 4);
    w->cmdクリア->click();
    QCOMPARE(w->model()->rowCount(), 0);
}

QTEST_MAIN(MasterWindowsTest)
#include "test_masterwindows.moc"
