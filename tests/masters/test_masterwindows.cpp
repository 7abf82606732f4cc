#include "app/components.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/hint/hintwindow.h"
#include "app/ui/windows.h"
#include "masters/codewindow.h"
#include "masters/customerwindow.h"
#include "masters/productwindow.h"
#include "masters/worktablemodel.h"
#include "support/fakepostal.h"
#include "support/testsupport.h"
#include "workbench/invoicepage.h"
#include "workbench/lines.h"
#include "workbench/linesmodel.h"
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
    void codeWindow();

private:
    template <class W>
    W* open(QPushButton* button, const QString& formName);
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
    // A row typed into the list without a tax-free mark opens checked (Null).
    QAbstractItemModel* m = w->model();
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名, 単価) values ('Joe''s クリップ', 98.5)"));
    w->model()->refresh();
    w->Grid商品マスタ->setCurrentCell(0, 1);
    w->cmd詳細->click();
    QCOMPARE(w->txt品名詳細->text(), QStringLiteral("Joe's クリップ"));
    QVERIFY(w->Chk非課税->isChecked());
    QCOMPARE(w->num単価->value().toDouble(), 98.5);
    msgs_->answers = {true};
    w->cmd登録詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select 単価 || '|' || 非課税 from 商品マスタ where 品名 = 'Joe''s クリップ'").toString(),
             QStringLiteral("98.5|1"));
    QCOMPARE(w->txt品名詳細->text(), QString());
    QCOMPARE(m->rowCount(), 2);
    w->txt品名詳細->setText("JOE'S クリップ");
    msgs_->answers = {true};
    w->cmd削除詳細->click();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 0);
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
