// The customer search component as the program uses it: found by class
// identifier in the plugins folder, loaded at run time, its dialog driven as a
// user would.
#include "app/components.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "support/testsupport.h"

namespace {
// Finds a kana pad button by its object name prefix and caption. It returns nullptr when none
// matches, and callers click the result without a check.
QPushButton* Pad(QDialog* d, const QString& caption)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->objectName().startsWith("cmd50(") && b->text() == caption)
            return b;
    return nullptr;
}
QPushButton* Button(QDialog* d, const char* name) { return d->findChild<QPushButton*>(name); }
// Every lookup goes by object name, so renaming a widget in the dialog breaks these tests.
QTableWidget* Grid(QDialog* d) { return d->findChild<QTableWidget*>("Grid参照"); }
QLineEdit* Box(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(name); }

// Chooses row of the kana row search for caption.
void ChooseFromKanaRow(QDialog* d, const QString& caption, int row)
{
    // Searches the row, selects a row in column 0, then presses 選択. Picking the trailing empty row
    // gives an empty name.
    Pad(d, caption)->click();
    Grid(d)->setCurrentCell(row, 0);
    Button(d, "cmd選択")->click();
}
}  // namespace

class CustomerSearchComponentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void retValBeforeAnyChoice();
    void choiceByKanaRow();
    void closedWithoutChoice_data();
    void closedWithoutChoice();
    void freeSearchAndDoubleClick();
    void emptyChoices();
    void clearButtonKeepsList();
    void unreadableDataFile();
    void instancesShareTheChoice();

private:
    std::unique_ptr<TempDataStore> store_;
    QString lastDialogState_;
};

void CustomerSearchComponentTest::initTestCase()
{
    // Each test runs against the data file of this temporary store. The four customers below are
    // what every search in this class sees.
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    const QList<QVariantList> customers{
        {"加藤商店", "〒100-0001\r\n東京都千代田区\r\nTEL 03-1111-2222", "かとう"},
        {"川井工業", "大阪府", "カワイ"},
        {"角屋", "京都府", "ｶﾄﾞﾔ"},
        {"O'Brien", "札幌市", "おぶらいえん"},
    };
    for (const QVariantList& c : customers)
        QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな) values (?, ?, ?)", c));
}

void CustomerSearchComponentTest::cleanupTestCase() { store_.reset(); }

// Declared first, so it runs before any showing: the shared name is still an invalid QVariant.
void CustomerSearchComponentTest::retValBeforeAnyChoice()
{
    ComponentLoader::setFactory({});
    // Creating by the lower-cased class id must still find the component, while 602 uses the id as
    // written.
    const std::unique_ptr<QObject> instance = ComponentLoader::create(QString(ClsKokyakuMarvClassId).toLower());
    CustomerSearch* search = ComponentInterface<CustomerSearch>(instance);
    QVERIFY2(search, "the component is built into the plugins folder beside the program");
    QVERIFY(!ComponentInterface<PostalLookup>(instance));
    search->setPc顧客名("left by the caller");
    // SetRetVal returns nothing and copies the shared name over the caller's value, so "left by
    // the caller" becomes invalid.
    QVERIFY(search->SetRetVal().isNull());
    QVERIFY(!search->pc顧客名().isValid());
}

void CustomerSearchComponentTest::choiceByKanaRow()
{
    WhenDialogShows([this](QDialog* d) {
        // Records the title, the object name and the focused widget before any click, so that 487
        // checks the state the dialog opens in.
        lastDialogState_ = QStringLiteral("%1|%2|%3").arg(d->windowTitle(), d->objectName(),
                                                          d->focusWidget() ? d->focusWidget()->objectName() : QString());
        Pad(d, "か")->click();
        // The three readings of か in Japanese order (かとう, ｶﾄﾞﾔ, カワイ), then the empty row.
        QTableWidget* g = Grid(d);
        // Expects three matches and then one empty row with no item, which is why item(3, 0) must
        // be null.
        if (g->rowCount() != 4 || g->item(0, 0)->text() != "加藤商店" || g->item(2, 0)->text() != "川井工業"
            || g->item(3, 0)) {
            lastDialogState_ += "|wrong list";
        }
        // The 検索中 notice must be hidden again once the search has filled the list.
        if (d->findChild<QWidget*>("Msg検索中")->isVisible())
            lastDialogState_ += "|notice left visible";
        g->setCurrentCell(1, 0);
        Button(d, "cmd選択")->click();
    });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>("角屋"));
    QCOMPARE(lastDialogState_, QString("顧客参照|FrmKokyakuMarv|txt電話番号"));
}

void CustomerSearchComponentTest::closedWithoutChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in a box") << "esc";
    QTest::newRow("Esc in the list") << "esc in grid";
    QTest::newRow("閉じる") << "close button";
    QTest::newRow("close box") << "close box";
}

// First a choice stores 加藤商店. Then the second showing is closed each of four ways, and it must
// give an engaged optional holding an empty name, not the earlier choice.
void CustomerSearchComponentTest::closedWithoutChoice()
{
    QFETCH(QString, how);
    WhenDialogShows([](QDialog* d) { ChooseFromKanaRow(d, "か", 0); });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>("加藤商店"));

    // A name chosen in an earlier showing does not come back.
    const auto closed = WhenDialogShows([how](QDialog* d) {
        Pad(d, "か")->click();
        Grid(d)->setCurrentCell(2, 0);
        if (how == "esc")
            QTest::keyClick(Box(d, "txt顧客名"), Qt::Key_Escape);
        else if (how == "esc in grid")
            QTest::keyClick(Grid(d), Qt::Key_Escape);
        else if (how == "close button")
            Button(d, "cmd閉じる")->click();
        else
            d->close();
    });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>(QString()));
    // The result of WhenDialogShows is dereferenced here to confirm that the close step was run.
    QVERIFY(*closed);
}

// Enter in a box must neither search nor close. A single click then a double click on row 0,
// column 1, chooses O'Brien.
void CustomerSearchComponentTest::freeSearchAndDoubleClick()
{
    bool stillOpenAfterEnter = false;
    int rows = -1;
    WhenDialogShows([&](QDialog* d) {
        Box(d, "txt顧客名")->setText("O'B");
        // Enter presses no button.
        QTest::keyClick(Box(d, "txt顧客名"), Qt::Key_Return);
        stillOpenAfterEnter = d->isVisible() && Grid(d)->rowCount() == 0;
        Button(d, "cmd検索")->click();
        QTableWidget* g = Grid(d);
        rows = g->rowCount();
        const QRect cell = g->visualRect(g->model()->index(0, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        // Rejects only if the double click did not end the dialog, so that the run always returns.
        if (d->isVisible())
            d->reject();
    });
    const std::optional<QString> name = RunCustomerSearch(DataFilePath);
    QVERIFY(stillOpenAfterEnter);
    QCOMPARE(name, std::optional<QString>("O'Brien"));
    // One match plus the trailing empty row.
    QCOMPARE(rows, 2);
}

// Each of three cases ends in 選択 and gives an empty name: 選択 with no search, the empty row after
// three matches, and the empty row that is all a search with no match leaves.
void CustomerSearchComponentTest::emptyChoices()
{
    // 選択 before any search, and the list's final empty row, give "" (as a
    // dialog closed for the time limit would: each checks that 選択 was pressed).
    auto chosen = WhenDialogShows([](QDialog* d) { Button(d, "cmd選択")->click(); });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>(QString()));
    QVERIFY(*chosen);
    chosen = WhenDialogShows([](QDialog* d) { ChooseFromKanaRow(d, "か", 3); });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>(QString()));
    QVERIFY(*chosen);
    int rows = -1;
    chosen = WhenDialogShows([&rows](QDialog* d) {
        Box(d, "txt住所1")->setText("存在しない");
        Button(d, "cmd検索")->click();
        rows = Grid(d)->rowCount();
        Grid(d)->setCurrentCell(0, 0);
        Button(d, "cmd選択")->click();
    });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>(QString()));
    QVERIFY(*chosen);
    QCOMPARE(rows, 1);  // the empty row alone
}

// 府 matches 大阪府 and 京都府, so there are two rows plus the empty row. The expected state shows that
// クリア keeps the address text and the three-row list and moves focus to the phone box.
void CustomerSearchComponentTest::clearButtonKeepsList()
{
    QString state;
    WhenDialogShows([&](QDialog* d) {
        Box(d, "txt住所1")->setText("府");
        Button(d, "cmd検索")->click();
        Box(d, "txt住所1")->setFocus();
        Button(d, "cmdクリア")->click();
        state = QStringLiteral("%1|%2|%3").arg(Box(d, "txt住所1")->text()).arg(Grid(d)->rowCount())
                    .arg(d->focusWidget() ? d->focusWidget()->objectName() : QString());
        d->reject();
    });
    RunCustomerSearch(DataFilePath);
    QCOMPARE(state, QString("府|3|txt電話番号"));
}

// A data file that does not exist gives a list with only the empty row, an empty name from 選択, and
// no file created.
void CustomerSearchComponentTest::unreadableDataFile()
{
    int rows = -1;
    WhenDialogShows([&](QDialog* d) {
        Pad(d, "か")->click();
        rows = Grid(d)->rowCount();
        Button(d, "cmd選択")->click();
    });
    QCOMPARE(RunCustomerSearch(store_->folder() + "/missing.db"), std::optional<QString>(QString()));
    QCOMPARE(rows, 1);
    QVERIFY(!QFile::exists(store_->folder() + "/missing.db"));
}

// A second instance, never shown, gets the first instance's choice from SetRetVal, because the
// name is held in the shared module state.
void CustomerSearchComponentTest::instancesShareTheChoice()
{
    WhenDialogShows([](QDialog* d) { ChooseFromKanaRow(d, "か", 2); });
    QCOMPARE(RunCustomerSearch(DataFilePath), std::optional<QString>("川井工業"));
    const std::unique_ptr<QObject> second = ComponentLoader::create(ClsKokyakuMarvClassId);
    CustomerSearch* search = ComponentInterface<CustomerSearch>(second);
    QVERIFY(search);
    search->SetRetVal();
    QCOMPARE(search->pc顧客名().toString(), QString("川井工業"));
}

// Runs under QApplication, because the dialog and its widgets need one.
QTEST_MAIN(CustomerSearchComponentTest)
#include "test_customersearchcomponent.moc"
