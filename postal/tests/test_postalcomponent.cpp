// The postal component as the program uses it: found by class identifier in
// a plugins folder, loaded at run time, its dialog driven as a user would.
#include "app/components.h"
#include "app/datastore/paths.h"
#include "app/messages/msg.h"
#include "postal/postaldictionary.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/testsupport.h"

namespace {
// initTestCase stops the run when this file is absent, because the loader tests copy it and patch
// its bytes.
const QString InstalledPlugin = QStringLiteral(MARV_BIN_DIR "/plugins/libmarvpostal.so");

// Collects the text of each message box the program asks to show, so tests can assert that there
// was none or exactly one; nothing is displayed.
class RecordedMessages : public MessagePresenter {
public:
    // Points at the test object's messages_, which cleanup() clears after each test.
    QStringList* texts;
    explicit RecordedMessages(QStringList* t) : texts(t) {}
    bool present(const MsgBox& box) override
    {
        *texts << box.text;
        return false;
    }
};

// Because QVERIFY sits in a helper, a failed open returns only from here and the calling test
// keeps running.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

class PostalComponentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void foundByClassIdentifier();
    void brokenFilesAreSkipped();
    void searchChoosesAddress();
    void searchGivesFiveDigitsAsShown();
    void searchClosedWithoutChoice();
    void missingDictionaryMessage();

private:
    // Holds the data folder set in initTestCase and lives as long as the test object, so the
    // dictionary stays on disk for every test.
    QTemporaryDir dir_;
    QStringList messages_;
};

void PostalComponentTest::initTestCase()
{
    QVERIFY2(QFileInfo(InstalledPlugin).isFile(), "the component is built into bin/plugins");
    SetDataPaths(dir_.path());
    QString error;
    // Two seven-digit entries and one five-digit entry. The five-digit one lets
    // searchGivesFiveDigitsAsShown check that a longer typed code finds it with its own five
    // digits.
    const QList<PostalEntry> entries{
        {"1000001", "東京都", "千代田区", "千代田", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"},
        {"1000002", "東京都", "千代田区", "皇居外苑", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"},
        {"10060", "東京都", "千代田区", "霞が関霞が関ビル", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"},
    };
    QVERIFY2(WritePostalDictionary(PostalFilePath, entries, &error), qPrintable(error));
    // From here on, message texts land in messages_, where the tests check which ones the program
    // produced.
    SetMessagePresenter(new RecordedMessages(&messages_));
}

void PostalComponentTest::cleanup()
{
    messages_.clear();
    // An empty factory undoes the folder override set in brokenFilesAreSkipped, so it does not
    // reach later tests.
    ComponentLoader::setFactory({});
}

void PostalComponentTest::foundByClassIdentifier()
{
    QTemporaryDir plugins;
    // A file that is not a library is named to sort before the real one, so the folder scan must
    // step past it rather than stop.
    WriteFile(plugins.filePath("libaaa_notes.so"), "not a library");
    QVERIFY(QFile::copy(InstalledPlugin, plugins.filePath("libmarvpostal.so")));
    const std::unique_ptr<QObject> instance =
        ComponentLoader::createFromFolder(plugins.path(), QString(PostalLookupClassId).toLower());
    QVERIFY(ComponentInterface<PostalLookup>(instance));
    // The same object must not answer to another interface, and another class identifier finds
    // nothing in this folder.
    QVERIFY(!ComponentInterface<CustomerSearch>(instance));
    QVERIFY(!ComponentLoader::createFromFolder(plugins.path(), ClsKokyakuMarvClassId));
    // The program's own folder: bin/plugins beside the executable.
    QVERIFY(ComponentInterface<PostalLookup>(ComponentLoader::create(PostalLookupClassId)));
}

void PostalComponentTest::brokenFilesAreSkipped()
{
    QTemporaryDir plugins;
    QFile installed(InstalledPlugin);
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QByteArray bytes = installed.readAll();
    // Right metadata, but a library it needs cannot be found: it does not load.
    QVERIFY(bytes.contains("libQt6Sql.so.6"));
    // The new name has the same length, so the file keeps its layout: the metadata still reads, as
    // checked next, while the library it names cannot be found.
    bytes.replace("libQt6Sql.so.6", "libQt6Xql.so.6");
    WriteFile(plugins.filePath("libmarvpostal.so"), bytes);
    QCOMPARE(QPluginLoader(plugins.filePath("libmarvpostal.so")).metaData().value("MetaData").toObject().value("ClassId").toString(),
             QString(PostalLookupClassId));
    // An empty file and a file holding only the ELF magic must also be skipped without a crash.
    WriteFile(plugins.filePath("libempty.so"), {});
    WriteFile(plugins.filePath("libshort.so"), "\x7f" "ELF");
    QVERIFY(!ComponentLoader::createFromFolder(plugins.path(), PostalLookupClassId));

    // The program goes on without it: no component, no message.
    ComponentLoader::setFactory(
        [&](const QString& id) { return ComponentLoader::createFromFolder(plugins.path(), id); });
    PostalResult result;
    QVERIFY(!RunPostalSearch(nullptr, &result));
    QVERIFY(messages_.isEmpty());
}

void PostalComponentTest::searchChoosesAddress()
{
    WhenDialogShows([](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("txt検索");
        auto* grid = dialog->findChild<QTableWidget*>("Grid結果");
        // Each guard rejects instead of asserting, so a missing widget or an unexpected row count
        // closes the dialog and the test then fails on the result.
        if (!edit || !grid)
            return dialog->reject();
        // Full-width digits and a full-width dash, as a user might type them; they must parse to
        // 1000002 and give exactly one row.
        edit->setText("１００－０００２");
        QTest::keyClick(edit, Qt::Key_Return);
        if (grid->rowCount() != 1)
            return dialog->reject();
        // Only the row decides the choice; any column of it can be current.
        grid->setCurrentCell(0, 1);
        dialog->findChild<QPushButton*>("cmd選択")->click();
    });
    PostalResult result;
    QVERIFY(RunPostalSearch(nullptr, &result));
    // The seven digits come back undashed; PostalAddressBlock adds the dash and the 〒 line, joined
    // to the address by CRLF.
    QCOMPARE(result.code, QString("1000002"));
    QCOMPARE(result.address, QString("東京都千代田区皇居外苑"));
    QCOMPARE(result.prefecture, QString("東京都"));
    QCOMPARE(result.town, QString("皇居外苑"));
    QCOMPARE(PostalAddressBlock(result), QString("〒100-0002\r\n東京都千代田区皇居外苑"));
    QVERIFY(messages_.isEmpty());
}

// A place known only by five digits gets no made-up code, even when a full
// code was typed; it reads as the start of a code.
void PostalComponentTest::searchGivesFiveDigitsAsShown()
{
    WhenDialogShows([](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("txt検索");
        auto* grid = dialog->findChild<QTableWidget*>("Grid結果");
        if (!edit || !grid)
            return dialog->reject();
        // 100-6099 has no row of its own; only the five-digit 10060 matches it, and the grid must
        // show that as 100-60.
        edit->setText("100-6099");
        QTest::keyClick(edit, Qt::Key_Return);
        if (grid->rowCount() != 1 || grid->item(0, 0)->text() != "100-60")
            return dialog->reject();
        grid->setCurrentCell(0, 1);
        dialog->findChild<QPushButton*>("cmd選択")->click();
    });
    PostalResult result;
    QVERIFY(RunPostalSearch(nullptr, &result));
    // The five-digit code comes out already dashed, so the block shows 100-60 with no made-up
    // digits.
    QCOMPARE(PostalAddressBlock(result), QString("〒100-60\r\n東京都千代田区霞が関霞が関ビル"));
}

void PostalComponentTest::searchClosedWithoutChoice()
{
    int found = 0;
    // found is kept so the test can tell a dismissal with rows on screen apart from a search that
    // found nothing.
    const auto closed = WhenDialogShows([&found](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("txt検索")->setText("千代田");
        QTest::keyClick(dialog->findChild<QLineEdit*>("txt検索"), Qt::Key_Return);
        found = dialog->findChild<QTableWidget*>("Grid結果")->rowCount();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    PostalResult result;
    // Closing with Escape must report no result and leave the code empty.
    QVERIFY(!RunPostalSearch(nullptr, &result));
    QVERIFY(result.code.isEmpty());
    // Escape closed it with addresses to choose from, not the time limit.
    QVERIFY(*closed);
    QVERIFY(found > 0);
}

void PostalComponentTest::missingDictionaryMessage()
{
    // PostalFilePath is shared by all the tests, so it is restored right after the run, before a
    // QCOMPARE that could end this test early and leave later tests pointing at the missing file.
    const QString saved = PostalFilePath;
    PostalFilePath = dir_.filePath("nothing/yubin2000.db");
    PostalResult result;
    QVERIFY(!RunPostalSearch(nullptr, &result));
    PostalFilePath = saved;
    // The missing file must produce exactly this one message, along with the failed result.
    QCOMPARE(messages_, QStringList{"郵便番号辞書がありません。確認してください。"});
}

QTEST_MAIN(PostalComponentTest)
#include "test_postalcomponent.moc"
