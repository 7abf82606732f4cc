// The history page's customer filter as the user types it, and the list's
// number column.
#include "app/datastore/db.h"
#include "support/testsupport.h"
#include "workbench/historylistmodel.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {
// Stores invoice number no for the customer straight through StoreInvoice, with LineCount empty
// lines and no page involved. A failed QVERIFY returns only from this helper, but it still marks
// the test as failed.
void StoreDirect(qint32 no, const QString& customer)
{
    InvoiceHeader h;
    h.伝票番号 = no;
    h.日付 = QDate(2024, 5, 1);
    h.顧客名 = customer;
    h.敬称 = QStringLiteral("御中");
    EntryLines lines(LineCount);
    QVERIFY(StoreInvoice(h, lines));
}

// The number text of each row the history list model holds, in model order. This is what a test
// compares after cmd読込 loads the list.
QStringList Listed(HistoryPage* h)
{
    QStringList numbers;
    for (int r = 0; r < h->listModel()->rowCount(); ++r)
        numbers << h->listModel()->numberText(r);
    return numbers;
}
}  // namespace

class HistoryPageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void customerFilterIsTheNameAsTyped_data();
    void customerFilterIsTheNameAsTyped();
    void numberColumnFitsTheLargestNumber();

private:
    void openMainWindow();
    std::unique_ptr<TempDataStore> store_;
    std::unique_ptr<MainWindow> main_;
};

// Each test gets a fresh, opened store whose code lists are empty. Message boxes are scripted, so
// a box never waits for a user. The tax mode and era are set as globals before any window reads
// them.
void HistoryPageTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    ScriptMessages();
    g税区分 = QStringLiteral("外税");
    g年号 = QStringLiteral("西暦");
}

// The window is destroyed first, while the store it was loaded from is still open. The scripted
// presenter is removed last.
void HistoryPageTest::cleanup()
{
    main_.reset();
    store_.reset();
    SetMessagePresenter(nullptr);
}

// Fills the history page and the customer name lists from the stored invoices, so the filter box
// offers both names.
void HistoryPageTest::openMainWindow()
{
    main_ = std::make_unique<MainWindow>();
    main_->history->FormInit履歴();
    main_->invoice->AddCmb顧客名();
}

void HistoryPageTest::customerFilterIsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("keys");  // typed key by key
    QTest::addColumn<QString>("committed");  // then committed by the input method
    QTest::addColumn<QStringList>("listed");
    // The filter takes only a whole name, with its letter case. "O'Neil" alone and "abc商事" list
    // nothing, and the apostrophe is matched as an ordinary character.
    QTest::newRow("part of a name") << "O'Neil" << "" << QStringList();
    QTest::newRow("other case") << "abc" << "商事" << QStringList();
    QTest::newRow("whole name") << "ABC" << "商事" << QStringList{"2"};
    QTest::newRow("whole name with apostrophe") << "O'Neil" << "商会" << QStringList{"1"};
}

void HistoryPageTest::customerFilterIsTheNameAsTyped()
{
    QFETCH(QString, keys);
    QFETCH(QString, committed);
    StoreDirect(1, QStringLiteral("O'Neil商会"));
    StoreDirect(2, QStringLiteral("ABC商事"));
    openMainWindow();
    HistoryPage* h = main_->history;
    QCOMPARE(h->cmb履歴顧客名->count(), 2);  // both names are in the list
    // Tab 1 is the history page; the window must be shown and active for the key clicks to reach
    // the line edit.
    main_->SSTab1->setCurrentIndex(1);
    main_->show();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QLineEdit* box = h->cmb履歴顧客名->lineEdit();
    box->setFocus();
    QTest::keyClicks(box, keys);
    if (!committed.isEmpty()) {
        QInputMethodEvent e;
        e.setCommitString(committed);
        QApplication::sendEvent(box, &e);
    }
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(h->cmb履歴顧客名->currentText(), keys + committed);
    h->cmd読込->click();
    QTEST(Listed(h), "listed");
}

void HistoryPageTest::numberColumnFitsTheLargestNumber()
{
    // 2147483647 is the largest value a qint32 number can take, so it is the widest number the
    // column has to show.
    StoreDirect(2147483647, QStringLiteral("A"));
    openMainWindow();
    HistoryPage* h = main_->history;
    h->cmd読込->click();
    QCOMPARE(Listed(h), QStringList{"2147483647"});
    QTableView* grid = h->Grid履歴リスト;
    // What the grid's own delegate needs for the cell, margins included.
    const int needed = static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(1);
    // Through the cast, the call uses the public base declaration, yet it still reaches the table
    // view's own override. Column 1 is the number column.
    QVERIFY2(grid->columnWidth(1) >= needed, qPrintable(QStringLiteral("%1 < %2").arg(grid->columnWidth(1)).arg(needed)));
}

// Builds the application object the window needs, then runs each private slot with init and
// cleanup around it.
QTEST_MAIN(HistoryPageTest)
#include "test_historypage.moc"
