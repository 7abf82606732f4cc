#include "app/components.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/helpers.h"
#include "app/services.h"
#include "support/fakepostal.h"
#include "support/testsupport.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace {
const QDate Today(2013, 6, 1);  // a 5 % date

void AddCustomer(const QString& name, const QVariant& info, const QVariant& title, const QString& kana)
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, 敬称, ふりがな) values (?, ?, ?, ?)",
                    {name, info.isValid() ? info : NullValue(), title.isValid() ? title : NullValue(), kana}));
}
void AddProduct(const QString& name, const QString& unit, double price, bool nonTaxable)
{
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values (?, ?, ?, ?, ?)",
                    {name, unit, price, BoolToDb(nonTaxable), name}));
}
QString searchAnswer;  // what the fake customer search "chooses"; "" closes it
class FakeCustomerSearch : public QObject, public CustomerSearch {
    Q_OBJECT
    Q_INTERFACES(CustomerSearch)
public:
    QVariant pc顧客名() const override { return name_; }
    void setPc顧客名(const QVariant& v) override { name_ = v; }
    QVariant pcDataFile() const override { return file_; }
    void setPcDataFile(const QVariant& v) override { file_ = v; }
    QVariant pcDataMode() const override { return {}; }
    void setPcDataMode(const QVariant&) override {}
    QVariant pcColorSet() const override { return {}; }
    void setPcColorSet(const QVariant&) override {}
    void FormShow() override {}
    QVariant SetRetVal() override
    {
        name_ = file_ == DataFilePath ? searchAnswer : QString();
        return {};
    }

private:
    QVariant name_, file_;
};

// Types text into a widget, Japanese included.
void TypeText(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : 0, Qt::NoModifier,
                          QString(ch));
        QApplication::sendEvent(w, &release);
    }
}
}  // namespace

class InvoiceEntryTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clearFullAndPartial();
    void typedUnitTakesFirstTemplateSlot();
    void customerLookup();
    void typedNamesStayTyped_data();
    void typedNamesStayTyped();
    void typedLinesGiveTotals();
    void subtotalAndLineCommands();
    void searchButtons();
    void refusedEntriesStay_data();
    void refusedEntriesStay();
    void focusBackIsNoLeave();
    void refusedCellToldOnce_data();
    void refusedCellToldOnce();
    void refusedCellGoesWithItsInvoice();
    void otherWindowLeavesCellOpen();
    void fullDiskKeepsTheTypedCell_data();
    void fullDiskKeepsTheTypedCell();

private:
    void load();
    void typeCell(int row, int column, const QString& text);
    std::unique_ptr<TempProgramFolder> dir_;
    std::unique_ptr<MainWindow> main_;
    InvoicePage* page_ = nullptr;
    ScriptedMessages* msgs_ = nullptr;
};

void InvoiceEntryTest::init()
{
    msgs_ = ScriptMessages();
    Services().today = [] { return Today; };
    // A program folder whose data folder holds fresh files, open for the test's rows.
    dir_ = std::make_unique<TempProgramFolder>();
    QVERIFY2(dir_->ok(), qPrintable(dir_->error()));
    g明細変更 = false;
}

void InvoiceEntryTest::cleanup()
{
    main_.reset();
    CloseDataStore();
    dir_.reset();
    ResetServices();
}

void InvoiceEntryTest::load()
{
    // The settings row, then the window's whole load sequence.
    if (SqlScalar(DataDb(), "select count(*) from 自社情報").toInt() == 0)
        QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (最大請求書番号) values (null)"));
    QVERIFY(SqlExec(DataDb(), "update 自社情報 set 税区分 = '外税', 行端数 = '四捨五入', 税端数 = '四捨五入', "
                              "小数 = '数量', 商品表示順 = '品名順', 印刷用紙 = 'A4白紙'"));
    CloseDataStore();
    main_ = std::make_unique<MainWindow>();
    page_ = main_->invoice;
    QVERIFY(main_->Load(dir_->path()));
    QCOMPARE(g小数, QStringLiteral("数量"));
    QCOMPARE(main_->settings->cmb税端数->text(), Mode四捨五入);
}

void InvoiceEntryTest::typeCell(int row, int column, const QString& text)
{
    QTableView* grid = page_->Grid明細;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    TypeText(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    TypeText(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void InvoiceEntryTest::clearFullAndPartial()
{
    AddCustomer("山田商店", "〒100-0001", "様", "やまだ");
    AddCustomer("青木工業", "東京都", "御中", "あおき");
    AddProduct("ノート", "冊", 150, false);
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (最大請求書番号) values (41)"));
    load();
    QCOMPARE(page_->txtNo->text(), QStringLiteral("42"));
    QCOMPARE(page_->dt日付->date(), Today);
    QCOMPARE(page_->cmb敬称->currentText(), QStringLiteral("様"));
    QCOMPARE(page_->cmb顧客税区分->text(), QStringLiteral("外税"));
    QCOMPARE(page_->cmb顧客税区分->count(), 4);
    QCOMPARE(page_->cmb顧客名->count(), 2);
    QCOMPARE(page_->cmb顧客名->itemText(0), QStringLiteral("青木工業"));
    QCOMPARE(page_->cmb顧客名->currentText(), QString());
    QCOMPARE(main_->history->cmb履歴顧客名->count(), 2);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w明細").toInt(), LineCount);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w商品参照").toInt(), 1);

    // Not full: the number and the lists stay, the fields are emptied.
    page_->txtNo->setText("7");
    page_->txt件名->setText("件名");
    page_->cmb敬称->setEditText("殿");
    QVERIFY(SqlExec(DataDb(), "delete from 顧客マスタ"));
    page_->Clear請求書(false);
    QCOMPARE(page_->txtNo->text(), QStringLiteral("7"));
    QCOMPARE(page_->txt件名->text(), QString());
    QCOMPARE(page_->cmb敬称->currentText(), QStringLiteral("様"));
    QCOMPARE(page_->cmb顧客名->count(), 2);
    // Full with an empty customer master: both lists keep their entries.
    page_->Clear請求書(true);
    QCOMPARE(page_->cmb顧客名->count(), 2);
    QCOMPARE(main_->history->cmb履歴顧客名->count(), 2);
}

// On a fresh data file a unit typed into an invoice lands in the template's
// first free 単位 slot, the next in the second, and the unit list shows them.
void InvoiceEntryTest::typedUnitTakesFirstTemplateSlot()
{
    load();
    typeCell(0, Col単位, QStringLiteral("ケース"));
    typeCell(1, Col単位, QStringLiteral("箱"));
    QCOMPARE(SqlScalar(DataDb(), "select kcode || '/' || code from コードマスタ where sname = 'ケース'").toString(),
             QStringLiteral("単位/01"));
    QCOMPARE(SqlScalar(DataDb(), "select kcode || '/' || code from コードマスタ where sname = '箱'").toString(),
             QStringLiteral("単位/02"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ").toInt(), 60);
    QCOMPARE(SqlScalar(WorkDb(), "select group_concat(sname, ',') from (select sname from w単位参照 order by rowid)").toString(),
             QStringLiteral("ケース,箱"));
}

void InvoiceEntryTest::customerLookup()
{
    AddCustomer("O'Brien商店", "〒123-4567\r\n大阪市", "御中", "おぶらいえん");
    AddCustomer("住所なし", QVariant(), "殿", "じゅうしょなし");
    AddCustomer("敬称なし", "札幌市", QVariant(), "けいしょうなし");
    load();
    page_->cmb顧客名->setEditText("O'Brien商店");
    page_->Seek顧客情報();
    QCOMPARE(page_->txt顧客情報->toPlainText(), QStringLiteral("〒123-4567\n大阪市"));
    QCOMPARE(page_->cmb敬称->currentText(), QStringLiteral("御中"));
    // Unknown name or Null address: address block and honorific stay.
    for (const char* name : {"未登録", "住所なし"}) {
        page_->cmb顧客名->setEditText(QString::fromUtf8(name));
        page_->Seek顧客情報();
        QCOMPARE(page_->txt顧客情報->toPlainText(), QStringLiteral("〒123-4567\n大阪市"));
        QCOMPARE(page_->cmb敬称->currentText(), QStringLiteral("御中"));
    }
    // Null honorific: the address is replaced, the honorific stays.
    page_->cmb顧客名->setEditText("敬称なし");
    page_->Seek顧客情報();
    QCOMPARE(page_->txt顧客情報->toPlainText(), QStringLiteral("札幌市"));
    QCOMPARE(page_->cmb敬称->currentText(), QStringLiteral("御中"));

    // Leaving the box by Enter runs the look-up; an empty name empties the block only.
    main_->show();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page_->cmb顧客名->setFocus();
    page_->cmb顧客名->setEditText("O'Brien商店");
    page_->txt顧客情報->clear();
    QTest::keyClick(page_->cmb顧客名, Qt::Key_Return);
    QTRY_VERIFY(page_->cmb敬称->hasFocus());
    QCOMPARE(page_->txt顧客情報->toPlainText(), QStringLiteral("〒123-4567\n大阪市"));
    page_->cmb敬称->setEditText("様");
    page_->cmb顧客名->setFocus();
    page_->cmb顧客名->setEditText("");
    QTest::keyClick(page_->cmb顧客名, Qt::Key_Down);
    QCOMPARE(page_->txt顧客情報->toPlainText(), QString());
    QCOMPARE(page_->cmb敬称->currentText(), QStringLiteral("様"));
}

void InvoiceEntryTest::typedNamesStayTyped_data()
{
    // Stored: "ABCDEFGIH" (東京都, 御中) and "株式会社テスト" (大阪府, 殿). A
    // typed name stays as typed; a list name only when picked from the list.
    // The look-up takes a whole name, in any letter case, as the master's key does.
    QTest::addColumn<QString>("box");  // the invoice's customer or the history filter
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");   // leave by "Tab", "Enter", or "pick" the expected name
    QTest::addColumn<QString>("name");  // the box afterwards
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    const QString keep = QStringLiteral("前の住所");
    QTest::newRow("start of a name, Tab") << "cmb顧客名" << "abc" << "Tab" << "abc" << keep << "様";
    QTest::newRow("start of a name, Enter") << "cmb顧客名" << "株式会社" << "Enter" << "株式会社" << keep << "様";
    QTest::newRow("other case, Tab") << "cmb顧客名" << "abcdefgih" << "Tab" << "abcdefgih" << "東京都" << "御中";
    QTest::newRow("other case, Enter") << "cmb顧客名" << "abcdefgiH" << "Enter" << "abcdefgiH" << "東京都" << "御中";
    QTest::newRow("new name, Enter") << "cmb顧客名" << "o'neil商会" << "Enter" << "o'neil商会" << keep << "様";
    QTest::newRow("picked from the list") << "cmb顧客名" << "株式" << "pick" << "株式会社テスト" << "大阪府" << "殿";
    QTest::newRow("filter, start of a name, Enter") << "cmb履歴顧客名" << "株式会社" << "Enter" << "株式会社" << keep << "様";
    QTest::newRow("filter, other case, Tab") << "cmb履歴顧客名" << "abcdefgih" << "Tab" << "abcdefgih" << keep << "様";
    QTest::newRow("filter, new name, Enter") << "cmb履歴顧客名" << "abc商事" << "Enter" << "abc商事" << keep << "様";
    QTest::newRow("filter, picked") << "cmb履歴顧客名" << "ab" << "pick" << "ABCDEFGIH" << keep << "様";
}

void InvoiceEntryTest::typedNamesStayTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, title);
    AddCustomer("ABCDEFGIH", "東京都", "御中", "えー");
    AddCustomer("株式会社テスト", "大阪府", "殿", "かぶしき");
    load();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    auto* combo = main_->findChild<QComboBox*>(box);
    QVERIFY(combo);
    const QStringList listed = {"ABCDEFGIH", "株式会社テスト"};
    auto entries = [combo] {
        QStringList all;
        for (int i = 0; i < combo->count(); ++i)
            all << combo->itemText(i);
        return all;
    };
    QCOMPARE(entries(), listed);
    page_->txt顧客情報->setPlainText(QStringLiteral("前の住所"));
    main_->SSTab1->setCurrentWidget(main_->history->isAncestorOf(combo) ? static_cast<QWidget*>(main_->history)
                                                                        : static_cast<QWidget*>(page_));
    combo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(combo->hasFocus());
    TypeText(combo->lineEdit(), typed);
    if (how == "pick") {
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(int(listed.indexOf(name)), 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QTest::keyClick(combo, Qt::Key_Tab);
    } else {
        QTest::keyClick(combo, how == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
    }
    // Enter moves on from the invoice's name only.
    if (how != "Enter" || combo == page_->cmb顧客名)
        QTRY_VERIFY(!combo->hasFocus());
    QVERIFY(RunQueuedCalls());
    QCOMPARE(combo->currentText(), name);
    QCOMPARE(entries(), listed);
    QCOMPARE(page_->txt顧客情報->toPlainText(), address);
    QCOMPARE(page_->cmb敬称->currentText(), title);
}

void InvoiceEntryTest::typedLinesGiveTotals()
{
    AddProduct("ノート", "冊", 150, false);
    AddProduct("切手", "枚", 84, true);
    load();
    main_->show();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    LinesModel* model = page_->linesModel();
    QTableView* grid = page_->Grid明細;

    // A product from the master, then its quantity: the cursor went to 数量.
    typeCell(0, Col品名, "ノート");
    QCOMPARE(model->line(0).単価.value_or(0), 150.0);
    QCOMPARE(*model->line(0).単位, QStringLiteral("冊"));
    QTRY_COMPARE(grid->currentIndex().column(), int(Col単位) - 1);
    typeCell(0, Col数量, "2");
    QCOMPARE(model->line(0).金額.value_or(-1), 300LL);
    QCOMPARE(grid->currentIndex().column(), int(Col単位));
    // An amount typed over, then the same quantity typed again: the amount follows it.
    typeCell(0, Col金額, "999");
    QCOMPARE(model->line(0).金額.value_or(-1), 999LL);
    typeCell(0, Col数量, "2");
    QCOMPARE(model->line(0).金額.value_or(-1), 300LL);

    // A product that is not in the master, quantity with decimals, typed price.
    typeCell(1, Col品名, "特注品");
    typeCell(1, Col数量, "1.5");
    typeCell(1, Col単価, "3");
    QCOMPARE(model->line(1).金額.value_or(-1), 5LL);
    QCOMPARE(model->data(model->index(1, Col数量), Qt::DisplayRole).toString(), QStringLiteral("1.50"));
    // Amounts and prices group their digits ("#,###").
    QCOMPARE(model->formatNumber(Col金額, 1234567), QStringLiteral("1,234,567"));
    QCOMPARE(model->formatNumber(Col単価, -1234), QStringLiteral("-1,234"));
    // A price holding more decimals than the setting shows (one stored under
    // another setting) shows them, as the amount takes it.
    QCOMPARE(model->formatNumber(Col単価, 84.5), QStringLiteral("84.5"));
    QCOMPARE(model->formatNumber(Col単価, 84.25), QStringLiteral("84.25"));
    // Enter in 金額 goes to 品名 of the next line.
    grid->setCurrentIndex(model->index(1, Col金額));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), model->index(2, Col品名));

    typeCell(2, Col品名, "切手");
    typeCell(2, Col数量, "10");
    QCOMPARE(model->line(2).金額.value_or(-1), 840LL);
    QVERIFY(model->line(2).非課税);

    // Written through to w明細.
    QCOMPARE(SqlScalar(WorkDb(), "select 金額 from w明細 where 行番号 = 3").toLongLong(), 840LL);
    QCOMPARE(SqlScalar(WorkDb(), "select 数量 from w明細 where 行番号 = 2").toDouble(), 1.5);

    // Taxable 305 → tax 15.25 → 15; total 1,145.
    QCOMPARE(page_->num税抜計->value().toDouble(), 1145.0);
    QCOMPARE(page_->num消費税->value().toDouble(), 15.0);
    QCOMPARE(page_->num合計->value().toDouble(), 1160.0);
    QVERIFY(g明細変更);
    QCOMPARE(page_->num請求金額->value().toDouble(), 1160.0);

    // Letters in the price are refused with its range: the line and the
    // totals stay, the cell opens again with the letters; Escape drops them.
    auto editorText = [] {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return edit ? edit->text() : QString();
    };
    typeCell(1, Col単価, "abc");
    QCOMPARE(model->line(1).単価.value_or(0), 3.0);
    QCOMPARE(page_->num合計->value().toDouble(), 1160.0);
    QTRY_COMPARE(msgs_->shown.size(), 1);
    // The price takes no decimals under 小数 = 数量: its range is whole.
    QVERIFY(msgs_->lastText().startsWith(QStringLiteral("単価は -99,999,999 から 99,999,999 まで")));
    QTRY_COMPARE(editorText(), QStringLiteral("abc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A quantity out of range is refused the same way, the cursor in its cell.
    typeCell(1, Col数量, "1000000");
    QTRY_COMPARE(msgs_->shown.size(), 2);
    QCOMPARE(model->line(1).数量.value_or(0), 1.5);
    QTRY_COMPARE(editorText(), QStringLiteral("1000000"));
    QCOMPARE(grid->currentIndex(), model->index(1, Col数量));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    msgs_->shown.clear();
    // Emptied, the quantity takes the amount with it.
    QVERIFY(model->setData(model->index(1, Col数量), QString(), Qt::EditRole));
    QVERIFY(!model->line(1).数量 && !model->line(1).金額);
    QCOMPARE(page_->num税抜計->value().toDouble(), 1140.0);

    // A new unit is registered in a free slot and listed at once.
    for (int i = 1; i <= 30; ++i)
        SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', ?, null)", {QString::asprintf("%02d", i)});
    typeCell(3, Col単位, "ケース");
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where sname = 'ケース'").toInt(), 1);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w単位参照 where sname = 'ケース'").toInt(), 1);

    // 内税 applies at the next edit; 税抜計 + 消費税 = 税込合計.
    page_->cmb顧客税区分->setText("内税");
    typeCell(0, Col数量, "3");
    QCOMPARE(page_->num合計->value().toDouble(), 1290.0);
    QCOMPARE(page_->num消費税->value().toDouble() + page_->num税抜計->value().toDouble(), 1290.0);
    QCOMPARE(page_->num消費税->value().toDouble(), 21.0);  // 450 × 5 / 105 = 21.43
    QVERIFY(msgs_->shown.isEmpty());

    // Tab commits the cell and leaves the grid.
    grid->setFocus();
    grid->setCurrentIndex(model->index(5, Col品名));
    TypeText(grid, "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(*model->line(5).品名, QStringLiteral("x"));
    QCOMPARE(QApplication::focusWidget(), page_->num税抜計);
    // The page's tab order: header, grid, totals, memo.
    const QList<QWidget*> order = {page_->dt日付, page_->txt顧客情報, page_->cmb顧客名, page_->cmb敬称,
                                   page_->txt件名, grid, page_->num税抜計, page_->num消費税,
                                   page_->num合計, page_->txtメモ};
    for (int i = 0; i + 1 < order.size(); ++i) {
        order[i]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == order[i + 1] ||
                     order[i + 1]->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(order[i]->objectName()));
    }
    QCOMPARE(page_->txt顧客情報->toPlainText().contains('\t'), false);

    // An arrow key commits the cell and moves to the next line.
    grid->setFocus();
    grid->setCurrentIndex(model->index(6, Col数量));
    TypeText(grid, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE(grid->currentIndex(), model->index(7, Col数量));
    QCOMPARE(model->line(6).数量.value_or(0), 7.0);

    // A pick from the product drop-down fills the line as it is picked; the
    // amount follows the new price.
    typeCell(8, Col数量, "2");
    grid->setFocus();
    grid->setCurrentIndex(model->index(8, Col品名));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QVERIFY(PickFromOpenList(combo, "切手", ListPick::Keys));
    QCOMPARE(*model->line(8).品名, QStringLiteral("切手"));
    QCOMPARE(*model->line(8).単位, QStringLiteral("枚"));
    QVERIFY(model->line(8).非課税);
    QCOMPARE(model->line(8).金額.value_or(0), 168LL);
    QCOMPARE(grid->currentIndex(), model->index(8, Col数量));

    // The product window's choice: empty values leave the line's own, cursor to 数量.
    grid->setCurrentIndex(model->index(4, Col品名));
    page_->Put商品("ノート", "", 150, false, "", "文具");
    QCOMPARE(*model->line(4).品名, QStringLiteral("ノート"));
    QVERIFY(!model->line(4).単位);
    QCOMPARE(*model->line(4).商品区分, QStringLiteral("文具"));
    QCOMPARE(grid->currentIndex(), model->index(4, Col数量));
}

void InvoiceEntryTest::subtotalAndLineCommands()
{
    load();
    InvoicePage* p = page_;
    LinesModel* model = p->linesModel();
    EntryLines lines = EmptyLines();
    for (int i = 0; i < 4; ++i) {
        lines[i].品名 = QString("品%1").arg(i + 1);
        lines[i].金額 = (i + 1) * 100;
    }
    QVERIFY(WriteLines(lines));
    p->Calc明細();
    QCOMPARE(p->num税抜計->value().toDouble(), 1000.0);
    QCOMPARE(p->num消費税->value().toDouble(), 50.0);
    // A date of another rate recomputes the tax at once.
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    p->dt日付->setFocus();
    p->dt日付->setText("2019年10月01日");
    QTest::keyClick(p->dt日付, Qt::Key_Return);
    QCOMPARE(p->dt日付->date(), QDate(2019, 10, 1));
    QCOMPARE(p->num消費税->value().toDouble(), 100.0);
    QCOMPARE(p->num合計->value().toDouble(), 1100.0);

    QTableView* grid = p->Grid明細;
    grid->setCurrentIndex(model->index(0, Col品名));
    p->cmd小計->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("1行目には小計を作成できません。"));

    grid->setCurrentIndex(model->index(2, Col品名));
    p->cmd小計->click();
    QVERIFY(model->line(2).小計);
    QCOMPARE(*model->line(2).金額, 300LL);
    QCOMPARE(*model->line(3).品名, QStringLiteral("品3"));
    QCOMPARE(model->data(model->index(2, Col品名), Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    QCOMPARE(p->num税抜計->value().toDouble(), 1000.0);  // subtotals never count
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w明細").toInt(), LineCount);

    // Typing into a subtotal line: one notice, the line unchanged, the cursor stays.
    const int before = msgs_->shown.size();
    typeCell(2, Col数量, "5");
    QTRY_COMPARE(msgs_->shown.size(), before + 1);
    QCOMPARE(msgs_->lastText(), QStringLiteral("小計行は変更できません。行削除してください。"));
    QVERIFY(!model->line(2).数量);
    QTRY_COMPARE(grid->currentIndex(), model->index(2, Col数量));
    // A second notice could only come from a second commit of the editor, as
    // it closes, and would follow that as a queued call: wait until the editor
    // is gone, then until a call queued after that has run.
    QTRY_VERIFY(grid->viewport()->findChildren<QLineEdit*>().isEmpty());
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), before + 1);

    // Delete line 1: the subtotal moves up and sums line 1 only.
    grid->setCurrentIndex(model->index(0, Col品名));
    p->cmd行削除->click();
    QCOMPARE(*model->line(1).金額, 200LL);
    QCOMPARE(p->num税抜計->value().toDouble(), 900.0);

    // Insert a blank line at 1; refused once line 99 holds data.
    p->cmd行挿入->click();
    QVERIFY(!model->line(0).hasData());
    QVERIFY(model->line(2).小計);
    QVERIFY(SqlExec(WorkDb(), "update w明細 set 品名 = 'z' where 行番号 = 99"));
    const int shown = msgs_->shown.size();
    p->cmd行挿入->click();
    QCOMPARE(msgs_->shown.size(), shown + 1);
    QCOMPARE(SqlScalar(WorkDb(), "select 品名 from w明細 where 行番号 = 99").toString(), QStringLiteral("z"));
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w明細").toInt(), LineCount);
}

void InvoiceEntryTest::searchButtons()
{
    load();
    InvoicePage* p = page_;
    // No component installed: the name stays.
    ComponentLoader::setFactory([](const QString&) { return std::unique_ptr<QObject>(); });
    p->cmb顧客名->setEditText("元の名前");
    p->cmd顧客参照->click();
    QCOMPARE(p->cmb顧客名->currentText(), QStringLiteral("元の名前"));

    ComponentLoader::setFactory([](const QString& id) -> std::unique_ptr<QObject> {
        if (id == QLatin1String(ClsKokyakuMarvClassId))
            return std::make_unique<FakeCustomerSearch>();
        if (id == QLatin1String(PostalLookupClassId))
            return std::make_unique<FakePostalLookup>(QStringLiteral("1234567"), QStringLiteral("東京都千代田区"));
        return {};
    });
    searchAnswer = "O'Brien商店";
    p->cmd顧客参照->click();
    QCOMPARE(p->cmb顧客名->currentText(), QStringLiteral("O'Brien商店"));
    searchAnswer.clear();  // closed without a choice
    p->cmd顧客参照->click();
    QCOMPARE(p->cmb顧客名->currentText(), QStringLiteral("O'Brien商店"));

    // Postal: no dictionary → the notice; with one, an empty block is filled.
    QFile::remove(PostalFilePath);
    p->cmd郵便->click();
    QVERIFY(msgs_->lastText().contains(QStringLiteral("郵便番号辞書")));
    QFile dict(PostalFilePath);
    QVERIFY(dict.open(QIODevice::WriteOnly));
    dict.close();
    p->txt顧客情報->setPlainText("入力済み");
    p->cmd郵便->click();
    QCOMPARE(p->txt顧客情報->toPlainText(), QStringLiteral("入力済み"));
    p->txt顧客情報->clear();
    p->cmd郵便->click();
    QVERIFY(p->txt顧客情報->toPlainText().startsWith(QStringLiteral("〒123-4567")));
    QVERIFY(p->txt顧客情報->toPlainText().endsWith(QStringLiteral("東京都千代田区")));
    ComponentLoader::setFactory({});
}

void InvoiceEntryTest::refusedEntriesStay_data()
{
    // A date or number the page cannot take is refused with its reason and
    // range; it stays where it was typed, the command stops, nothing is stored.
    QTest::addColumn<int>("column");  // -1: the date box, -2: ご請求金額, else the grid column
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");  // "登録" pressed in the box, or "Tab" out of it
    QTest::addColumn<QString>("why");
    const QString dateRange = QStringLiteral("1868/09/08（明治01年09月08日）から 9999/12/31 まで");
    QTest::newRow("30 February") << -1 << "2024/02/30" << "登録" << QStringLiteral("正しくありません。") + dateRange;
    QTest::newRow("year 0") << -1 << "0000/01/01" << "登録" << QStringLiteral("正しくありません。") + dateRange;
    QTest::newRow("before Meiji") << -1 << "1800/03/04" << "登録" << QStringLiteral("範囲外です。") + dateRange;
    QTest::newRow("year 1") << -1 << "0001/01/01" << "Tab" << QStringLiteral("範囲外です。") + dateRange;
    QTest::newRow("day before Meiji") << -1 << "1868/09/07" << "登録" << QStringLiteral("範囲外です。") + dateRange;
    QTest::newRow("day before Meiji, Tab") << -1 << "1868/09/07" << "Tab" << QStringLiteral("範囲外です。") + dateRange;
    const QString billed = QStringLiteral("金額は -9,999,999,999 から 9,999,999,999 までの数字で入力してください。");
    QTest::newRow("11-digit billed amount, Tab") << -2 << "12345678901" << "Tab" << billed;
    QTest::newRow("11-digit billed amount") << -2 << "12345678901" << "登録" << billed;
    // 小数 = 数量: the price is whole, the quantity has two decimals.
    const QString price = QStringLiteral("単価は -99,999,999 から 99,999,999 までの数で入力してください。");
    QTest::newRow("20-digit price") << int(Col単価) << "12345678901234567890" << "登録" << price;
    QTest::newRow("price 1e308") << int(Col単価) << "1e308" << "登録" << price;
    QTest::newRow("price NaN") << int(Col単価) << "NaN" << "Tab" << price;
    QTest::newRow("quantity past the range") << int(Col数量) << "1000000" << "登録"
                                             << QStringLiteral("数量は -999,999.99 から 999,999.99 までの数で入力してください。");
    QTest::newRow("amount past the range") << int(Col金額) << "10000000000" << "登録"
                                           << QStringLiteral("金額は -9,999,999,999 から 9,999,999,999 までの数で入力してください。");
}

void InvoiceEntryTest::refusedEntriesStay()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, why);
    AddCustomer("山田商店", QVariant(), "様", "やまだ");
    load();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page_->txtNo->setText("7");
    page_->dt日付->setDate(QDate(2024, 5, 1));
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    typeCell(0, Col品名, "pen");
    typeCell(0, Col数量, "2");
    typeCell(0, Col単価, "100");
    QCOMPARE(page_->linesModel()->line(0).金額, std::optional<qint64>(200));
    msgs_->shown.clear();

    // Typed, and the focus still in the box or cell.
    QLineEdit* edit = nullptr;
    if (column < 0) {
        edit = column == -1 ? static_cast<QLineEdit*>(page_->dt日付) : page_->num請求金額;
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    } else {
        QTableView* grid = page_->Grid明細;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, column));
        TypeText(grid, typed.left(1));
        edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(edit);
        TypeText(edit, typed.mid(1));
    }
    msgs_->answers = {true, true};
    if (how == "Tab")
        QTest::keyClick(edit, Qt::Key_Tab);
    else
        page_->cmd登録->click();
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    QVERIFY2(msgs_->lastText().contains(why), qPrintable(msgs_->lastText()));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書ヘッダ").toInt(), 0);
    // The entry stays in its box to be corrected, selected, the focus there;
    // the page keeps what it had.
    if (column < 0) {
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->selectedText(), typed);
        if (column == -1)
            QCOMPARE(page_->dt日付->date(), QDate(2024, 5, 1));
        else
            QCOMPARE(page_->num請求金額->value().toLongLong(), 220);  // 200 and 10 % tax
    } else {
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
                    page_->Grid明細->isAncestorOf(QApplication::focusWidget()));
        edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(page_->Grid明細->currentIndex().column(), column);
        const EntryLine line = page_->linesModel()->line(0);
        QCOMPARE(line.数量, std::optional<double>(2));
        QCOMPARE(line.単価, std::optional<double>(100));
        QCOMPARE(line.金額, std::optional<qint64>(200));
    }
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);  // told once

    // Corrected where it stays, the same command goes through. A refused box
    // is typed over as it is; the address block keeps what it had.
    if (column >= 0) {
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
    }
    QTest::keyClicks(edit, column == -1 ? QString("2024/05/02") : column == -2 ? QString("1100") : QString("3"));
    QCOMPARE(page_->txt顧客情報->toPlainText(), QString());
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書ヘッダ").toInt(), 1);
    if (column == -1)
        QCOMPARE(SqlScalar(DataDb(), "select 日付 from 請求書ヘッダ").toDate(), QDate(2024, 5, 2));
    if (column == -2)
        QCOMPARE(SqlScalar(DataDb(), "select 請求金額 from 請求書ヘッダ").toLongLong(), 1100);
}

void InvoiceEntryTest::focusBackIsNoLeave()
{
    // The focus going back to a refused date is no leave of the customer box
    // the user clicked: leaving that would look the customer up again and
    // replace the address block typed for this invoice.
    AddCustomer("山田商店", "東京都", "御中", "やまだ");
    load();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    page_->txt顧客情報->setPlainText(QStringLiteral("大阪支店"));
    page_->dt日付->setFocus(Qt::TabFocusReason);
    page_->dt日付->selectAll();
    QTest::keyClicks(page_->dt日付, "1868/09/07");
    QTest::mouseClick(page_->cmb顧客名->lineEdit(), Qt::LeftButton);
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QTRY_VERIFY(page_->dt日付->hasFocus());
    QCOMPARE(page_->dt日付->selectedText(), QStringLiteral("1868/09/07"));
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(page_->txt顧客情報->toPlainText(), QStringLiteral("大阪支店"));
}

void InvoiceEntryTest::refusedCellToldOnce_data()
{
    // Line 1 holds 100; line 2's amount is typed and refused: past the range,
    // or past the totals' limit. It keeps what was typed and is told once,
    // also when the page is switched while the cell is open.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    const QString range = QStringLiteral("金額は -9,999,999,999 から 9,999,999,999 までの数で入力してください。");
    const QString limit = QStringLiteral("税抜計・消費税・合計が 9,999,999,999 円を超えるため、この変更はできません。");
    for (const char* how : {"Enter", "Ctrl+Tab", "tab click", "Enter, Ctrl+Tab", "Enter, tab click"}) {
        QTest::newRow(qPrintable(QStringLiteral("past the range, %1").arg(how))) << "10000000000" << how << range;
        QTest::newRow(qPrintable(QStringLiteral("past the limit, %1").arg(how))) << "9999999999" << how << limit;
    }
}

void InvoiceEntryTest::refusedCellToldOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, message);
    load();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    typeCell(0, Col金額, "100");
    msgs_->shown.clear();
    QTableView* grid = page_->Grid明細;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, Col金額));
    TypeText(grid, typed.left(1));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && grid->isAncestorOf(editor));
    TypeText(editor, typed.mid(1));
    QTabBar* bar = main_->SSTab1->tabBar();
    auto toHistory = [&](const QString& way) {
        if (way.endsWith("Ctrl+Tab"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    };
    if (how.startsWith("Enter")) {
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(RunQueuedCalls());
        QCOMPARE(msgs_->shown.size(), 1);
        if (how != "Enter") {
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            toHistory(how);
        }
    } else {
        toHistory(how);
    }
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->lastText(), message);
    QVERIFY(!page_->linesModel()->line(1).金額);
    if (how != "Enter") {
        // On the other page the keyboard is there, not in the hidden cell.
        QCOMPARE(main_->SSTab1->currentIndex(), 1);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now && now->isVisible() && main_->history->isAncestorOf(now));
        QTest::keyClick(now, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(main_->SSTab1->currentIndex(), 0);
        QVERIFY(RunQueuedCalls());
    }
    // The cell is open with what was typed, to be corrected.
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) && grid->isAncestorOf(QApplication::focusWidget()));
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QCOMPARE(edit->text(), typed);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, Col金額));
    QCOMPARE(msgs_->shown.size(), 1);
    edit->selectAll();
    QTest::keyClicks(edit, "200");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(RunQueuedCalls());
    QCOMPARE(page_->linesModel()->line(1).金額, std::optional<qint64>(200));
    QCOMPARE(msgs_->shown.size(), 1);
}

void InvoiceEntryTest::refusedCellGoesWithItsInvoice()
{
    // A refused cell waits on its page; another invoice opened from the
    // history page (the typed work dropped on the question) replaces the
    // lines, and the cell goes with them, its refusal not told again.
    load();
    InvoiceHeader h;
    h.伝票番号 = 5;
    h.日付 = QDate(2024, 5, 1);
    h.顧客名 = QStringLiteral("山田商店");
    QVERIFY(StoreInvoice(h, {AmountLine(QStringLiteral("品"), 300)}));
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    typeCell(1, Col金額, "10000000000");
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(main_->SSTab1->currentIndex(), 1);
    main_->history->cmd読込->click();
    main_->history->Grid履歴リスト->setCurrentIndex(main_->history->Grid履歴リスト->model()->index(0, 1));
    msgs_->answers = {true};
    main_->history->cmd請求書->click();
    QVERIFY(RunQueuedCalls());
    QCOMPARE(main_->SSTab1->currentIndex(), 0);
    QCOMPARE(msgs_->shown.size(), 2);
    QVERIFY(msgs_->shown[1].question());
    QCOMPARE(page_->linesModel()->line(0).金額, std::optional<qint64>(300));
    QVERIFY(!page_->linesModel()->line(1).金額);
    for (QWidget* w : page_->Grid明細->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY(!w->isVisibleTo(page_->Grid明細->viewport()));
    QVERIFY(page_->TakeEntries());
}

void InvoiceEntryTest::otherWindowLeavesCellOpen()
{
    // Another window (a message box) taking the focus is no leave: the cell
    // is neither taken nor refused then, so a refusal's own message cannot
    // refuse it again without end.
    load();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QTableView* grid = page_->Grid明細;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, Col単価));
    TypeText(grid, "1");
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    TypeText(editor, "e308");
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(RunQueuedCalls());
    QVERIFY(msgs_->shown.isEmpty());
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("1e308"));
    // Back in the window, the command takes the cell and refuses it once.
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    page_->cmd登録->click();
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QVERIFY(msgs_->lastText().startsWith(QStringLiteral("単価は")));
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);
}

// A cell that can't be written (the disk full) says so with what to do, and
// keeps what was typed in the open cell; once there is room it goes in.
void InvoiceEntryTest::fullDiskKeepsTheTypedCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("品名") << int(Col品名) << "ボルト";
    QTest::newRow("数量") << int(Col数量) << "3";
}

void InvoiceEntryTest::fullDiskKeepsTheTypedCell()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    load();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    // A long category on line 1 makes any change of the line take new pages;
    // the work file then may grow no more, as on a full disk.
    QVERIFY(SqlExec(WorkDb(), "update w明細 set 商品区分 = ? where 行番号 = 1", {QString(20000, QChar('x'))}));
    QVERIFY(SqlExec(WorkDb(), "vacuum main"));
    page_->linesModel()->refresh();
    QVERIFY(SqlExec(WorkDb(), "pragma main.max_page_count = " + SqlScalar(WorkDb(), "pragma main.page_count").toString()));
    const QStringList before = TableRows(WorkDb(), "w明細");

    typeCell(0, column, typed);
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    const QString text = msgs_->lastText();
    for (const QString& says : {QStringLiteral("明細行を書き込めませんでした"), WorkFilePath, QStringLiteral("ディスクがいっぱい"),
                                QStringLiteral("空きを増やしてから、もう一度やり直してください"),
                                QStringLiteral("（database or disk is full）")})
        QVERIFY2(text.contains(says), qPrintable(text));
    QCOMPARE(TableRows(WorkDb(), "w明細"), before);
    QVERIFY(!page_->linesModel()->line(0).品名 && !page_->linesModel()->line(0).数量);
    // The cell is open again with the typed text.
    QWidget* editor = nullptr;
    QTRY_VERIFY((editor = QApplication::focusWidget()) && page_->Grid明細->isAncestorOf(editor));
    auto* combo = qobject_cast<QComboBox*>(editor);
    auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
    QVERIFY(edit);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(page_->Grid明細->currentIndex().column(), column);
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);  // told once

    // Room again: Enter writes what was kept.
    QVERIFY(SqlExec(WorkDb(), "pragma main.max_page_count = 1000000"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);
    const EntryLine line = page_->linesModel()->line(0);
    if (column == Col品名)
        QCOMPARE(line.品名, std::optional<QString>(typed));
    else
        QCOMPARE(line.数量, std::optional<double>(typed.toDouble()));
    QCOMPARE(ReadLines().lines[0].品名, line.品名);
    QCOMPARE(ReadLines().lines[0].数量, line.数量);
}

QTEST_MAIN(InvoiceEntryTest)
#include "test_invoiceentry.moc"
