/*
 * Tests the dictionary layer and its search dialog against a small dictionary that initTestCase
 * writes once from SampleEntries. The tests cover query parsing, search by full code, by leading
 * digits and by words, the row limit, files that are missing or are not databases, reading the
 * package master files, and the dialog's choose and cancel paths. publishedData builds a second
 * dictionary from the real package data on its first row and skips when that data is absent. Each
 * data-driven test pairs a *_data table with a function that fetches the input and compares a list
 * of code-plus-address strings.
 */
#include "postal/postaldialog.h"
#include "postal/postaldictionary.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Each row covers a search edge case: a five-digit building code, empty towns, a town written with
// full-width digits and dash, one code shared by two cities, and a percent sign in a city name.
QList<PostalEntry> SampleEntries()
{
    return {
        {"1000001", "東京都", "千代田区", "千代田", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"},
        {"1000002", "東京都", "千代田区", "皇居外苑", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"},
        {"10060", "東京都", "千代田区", "霞が関霞が関ビル", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"},
        {"0600000", "北海道", "札幌市中央区", "", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ"},
        {"4070311", "山梨県", "北杜市", "大泉町西井出８２４０－１", "ﾔﾏﾅｼｹﾝ", "ﾎｸﾄｼ"},
        {"1900100", "東京都", "八王子市", "", "ﾄｳｷｮｳﾄ", "ﾊﾁｵｳｼﾞｼ"},
        {"1900100", "東京都", "日の出町", "", "ﾄｳｷｮｳﾄ", "ﾋﾉﾃﾞﾏﾁ"},
        {"9999999", "試験県", "百%市", "", "ｼｹﾝｹﾝ", "ﾋｬｸｼ"},
    };
}

// Also writes the non-database file in missingOrForeignDictionary. Because QVERIFY sits in a
// helper, a failed open returns only from here and the calling test keeps running.
void WriteJson(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}  // namespace

class PostalSearchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parseQuery_data();
    void parseQuery();
    void search_data();
    void search();
    void publishedData_data();
    void publishedData();
    void limitSaysMore();
    void missingOrForeignDictionary();
    void readsPackageMaster();
    void dialogChoosesAndCancels();
    void dialogWithoutDictionary();

private:
    QTemporaryDir dir_;
    // Written once in initTestCase; each test opens its own PostalDictionary on it.
    QString dictionary_;
    QString published_;  // made from the package data once, when that is at hand
};

void PostalSearchTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    dictionary_ = dir_.filePath("yubin2000.db");
    QString error;
    QVERIFY2(WritePostalDictionary(dictionary_, SampleEntries(), &error), qPrintable(error));
}

void PostalSearchTest::parseQuery_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << "1000001" << int(PostalQuery::Code) << "1000001" << QStringList();
    QTest::newRow("dash") << " 100-0001 " << int(PostalQuery::Code) << "1000001" << QStringList();
    QTest::newRow("full width") << "〒１００－０００１" << int(PostalQuery::Code) << "1000001" << QStringList();
    // A long-vowel mark between the digit groups is read as a dash.
    QTest::newRow("long vowel mark") << "100ー0001" << int(PostalQuery::Code) << "1000001" << QStringList();
    // Five digits make a prefix query, and the dash is dropped from code.
    QTest::newRow("leading digits") << "100-00" << int(PostalQuery::CodePrefix) << "10000" << QStringList();
    // Eight digits are too many for a code, so they fall back to a word search.
    QTest::newRow("eight digits") << "10000011" << int(PostalQuery::Words) << "" << QStringList{"10000011"};
    // The ideographic space splits the words, and the hiragana word comes back folded to katakana.
    QTest::newRow("words") << "千代田区　ちよだ" << int(PostalQuery::Words) << "" << QStringList{"千代田区", "チヨダ"};
    // A lone postal mark between spaces leaves nothing to search.
    QTest::newRow("empty") << " 〒 " << int(PostalQuery::Empty) << "" << QStringList();
}

void PostalSearchTest::parseQuery()
{
    QFETCH(QString, input);
    QFETCH(int, kind);
    const PostalQuery q = ParsePostalQuery(input);
    QCOMPARE(int(q.kind), kind);
    QTEST(q.code, "code");
    QTEST(q.words, "words");
}

void PostalSearchTest::search_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("found");  // code + address
    QTest::newRow("code") << "1000001" << QStringList{"1000001東京都千代田区千代田"};
    QTest::newRow("code with dash") << "100-0002" << QStringList{"1000002東京都千代田区皇居外苑"};
    // Both cities under the one code come back as separate entries.
    QTest::newRow("code of two cities")
        << "190-0100" << QStringList{"1900100東京都八王子市", "1900100東京都日の出町"};
    // A five-digit place keeps its own code: no full code is made up for it.
    QTest::newRow("building floor") << "100-6012" << QStringList{"10060東京都千代田区霞が関霞が関ビル"};
    // Three digits match by prefix. 10060 sorts after 1000001 and 1000002 because the order
    // follows the code text: the fourth characters are '6' and '0'.
    QTest::newRow("leading digits")
        << "100"
        << QStringList{"1000001東京都千代田区千代田", "1000002東京都千代田区皇居外苑", "10060東京都千代田区霞が関霞が関ビル"};
    QTest::newRow("building by words") << "霞が関ビル" << QStringList{"10060東京都千代田区霞が関霞が関ビル"};
    QTest::newRow("words") << "千代田区 皇居" << QStringList{"1000002東京都千代田区皇居外苑"};
    QTest::newRow("kana of city") << "さっぽろ" << QStringList{"0600000北海道札幌市中央区"};
    // Half-width input finds a town stored with full-width digits and dash, because both sides go
    // through the same folding.
    QTest::newRow("half-width digits") << "8240-1" << QStringList{"4070311山梨県北杜市大泉町西井出８２４０－１"};
    // The percent sign matches only the city that contains it, not every entry.
    QTest::newRow("percent is a letter") << "%" << QStringList{"9999999試験県百%市"};
    // Every word must match the same entry, and no entry holds both 千代田区 and 札幌.
    QTest::newRow("no hit") << "千代田区 札幌" << QStringList();
    // A well-formed code that is not in the dictionary gives no rows.
    QTest::newRow("unknown code") << "123-4567" << QStringList();
}

void PostalSearchTest::search()
{
    QFETCH(QString, input);
    const PostalDictionary dictionary(dictionary_);
    QVERIFY2(dictionary.isOpen(), qPrintable(dictionary.error()));
    QStringList found;
    // Joining code and address lets one comparison check both fields and the row order.
    for (const PostalEntry& e : dictionary.search(input))
        found << e.code + e.address();
    QTEST(found, "found");
}

// Expected rows read by hand from the package's zip5.json and zip7.json.
void PostalSearchTest::publishedData_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("found");  // code + address
    const QString kasumigaseki = "10060東京都千代田区霞が関霞が関ビル";
    const QString teuri = "07839北海道苫前郡羽幌町天売";
    const QString koetoi = "09865北海道稚内市声問村";
    QTest::newRow("seven digits") << "100-0001" << QStringList{"1000001東京都千代田区千代田"};
    // 1000009 has no row of its own, and no five-digit place starts it, so nothing is found.
    QTest::newRow("seven digits, one off") << "1000009" << QStringList();
    QTest::newRow("building by its code") << "100-60" << QStringList{kasumigaseki};
    QTest::newRow("building, full width") << "１００６０" << QStringList{kasumigaseki};
    // 1006099 has no seven-digit row, so the five-digit place whose code starts it is returned
    // with its own code.
    QTest::newRow("building by a longer code") << "1006099" << QStringList{kasumigaseki};
    QTest::newRow("building, one off") << "10061" << QStringList{"10061東京都千代田区永田町山王パークタワー"};
    QTest::newRow("building by words") << "霞が関ビル" << QStringList{kasumigaseki};
    QTest::newRow("village by its code") << "07839" << QStringList{teuri};
    // Six digits also reach the five-digit place that starts them.
    QTest::newRow("village by six digits") << "078-399" << QStringList{teuri};
    QTest::newRow("village by a longer code") << "０７８－３９９９" << QStringList{teuri};
    // 07838 is the start of a seven-digit code, so it finds that row rather than the village
    // 07839.
    QTest::newRow("village, one off") << "07838" << QStringList{"0783871北海道苫前郡羽幌町焼尻"};
    QTest::newRow("village by words") << "天売" << QStringList{teuri};
    QTest::newRow("second village by its code") << "098-65" << QStringList{koetoi};
    QTest::newRow("second village by a longer code") << "0986599" << QStringList{koetoi};
    // 09864 is one off the five-digit 09865 and starts no stored code, so it finds nothing.
    QTest::newRow("second village, one off") << "09864" << QStringList();
    // Words match the five-digit place and the seven-digit rows of the same name, ordered by code
    // text: 0984582, then 09865, then 0986642.
    QTest::newRow("second village by words")
        << "稚内市 声問村"
        << QStringList{"0984582北海道稚内市声問村", koetoi, "0986642北海道稚内市声問村", "0986643北海道稚内市声問村",
                       "0986645北海道稚内市声問村"};
}

void PostalSearchTest::publishedData()
{
    QFETCH(QString, input);
    // Built on the first row only; the later rows reuse the file through published_.
    if (published_.isEmpty()) {
        const QString master = QStringLiteral(MARV_POSTAL_MASTER);
        // QSKIP leaves published_ empty, so every row skips the same way when the data is missing.
        if (!QFileInfo(master + "/zip7.json").isFile())
            QSKIP("the package data is not at hand (scripts/setup.sh fetches it)");
        QList<PostalEntry> entries;
        QString error;
        QVERIFY2(ReadZipcodeMaster(master, &entries, &error), qPrintable(error));
        QVERIFY2(WritePostalDictionary(dir_.filePath("published.db"), entries, &error), qPrintable(error));
        published_ = dir_.filePath("published.db");
    }
    const PostalDictionary dictionary(published_);
    QVERIFY2(dictionary.isOpen(), qPrintable(dictionary.error()));
    QStringList found;
    for (const PostalEntry& e : dictionary.search(input))
        found << e.code + e.address();
    QTEST(found, "found");
}

void PostalSearchTest::limitSaysMore()
{
    const PostalDictionary dictionary(dictionary_);
    bool more = false;
    // Five of the eight samples are in 東京都. A limit of 2 cuts the list and sets more.
    QCOMPARE(dictionary.search("東京都", 2, &more).size(), 2);
    QVERIFY(more);
    // more is still true from the call before, so this call must clear it, not only set it when
    // rows are left off.
    QCOMPARE(dictionary.search("東京都", 10, &more).size(), 5);
    QVERIFY(!more);
}

void PostalSearchTest::missingOrForeignDictionary()
{
    const PostalDictionary missing(dir_.filePath("none.db"));
    QVERIFY(!missing.isOpen());
    QVERIFY(missing.search("1000001").isEmpty());
    QVERIFY(!QFileInfo::exists(dir_.filePath("none.db")));  // opening never creates it

    const QString garbage = dir_.filePath("garbage.db");
    // A file holding text rather than SQLite content must leave the dictionary closed and its
    // searches empty.
    WriteJson(garbage, "not a database");
    const PostalDictionary foreign(garbage);
    QVERIFY(!foreign.isOpen());
    QVERIFY(foreign.search("1000001").isEmpty());
}

void PostalSearchTest::readsPackageMaster()
{
    QTemporaryDir master;
    WriteJson(master.filePath("pref.json"),
              R"({"pref":{"01":["北海道","ﾎｯｶｲﾄﾞｳ"],"13":["東京都","ﾄｳｷｮｳﾄ"]}})");
    WriteJson(master.filePath("city.json"), R"({"city":{"01101":["札幌市中央区","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ"],)"
                                            R"("13101":["千代田区","ﾁﾖﾀﾞｸ"],"13201":["八王子市","ﾊﾁｵｳｼﾞｼ"],)"
                                            R"("13305":["日の出町","ﾋﾉﾃﾞﾏﾁ"]}})");
    // City codes are numbers without leading zeros; a five-digit row gives the
    // default city, or a building's name with no seven-digit rows of its own.
    WriteJson(master.filePath("zip5.json"),
              R"({"zip5":{"06000":1101,"10000":13101,"10060":[13101,"霞が関霞が関ビル"],"19001":13201}})");
    // zip7 values take three shapes. A plain town string takes the city of its five-digit row, as
    // with 0600000, which goes through 06000 to 1101, read as city 01101. A list pairs cities with
    // towns, as with 1900100. In 1900101, 元本郷 comes before any city number, so it gets the default
    // city 13201 from 19001, and 平井 goes with 13305. 5550000 has no five-digit row and yields no
    // entry.
    WriteJson(master.filePath("zip7.json"), R"({"zip7":{"0600000":"","1000001":"千代田","1000002":"皇居外苑",)"
                                            R"("1900100":[13201,"",13305,""],"1900101":["元本郷",13305,"平井"],)"
                                            R"("5550000":"no city"}})");
    QList<PostalEntry> entries;
    QString error;
    QVERIFY2(ReadZipcodeMaster(master.path(), &entries, &error), qPrintable(error));
    QStringList got;
    for (const PostalEntry& e : entries)
        got << e.code + ' ' + e.address() + ' ' + e.cityKana;
    // The expected order puts the five-digit 10060 between 1000002 and 1900100, and gives each
    // city of a shared code its own entry.
    const QStringList expected{
        "0600000 北海道札幌市中央区 ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",  "1000001 東京都千代田区千代田 ﾁﾖﾀﾞｸ",
        "1000002 東京都千代田区皇居外苑 ﾁﾖﾀﾞｸ",    "10060 東京都千代田区霞が関霞が関ビル ﾁﾖﾀﾞｸ",
        "1900100 東京都八王子市 ﾊﾁｵｳｼﾞｼ",          "1900100 東京都日の出町 ﾋﾉﾃﾞﾏﾁ",
        "1900101 東京都八王子市元本郷 ﾊﾁｵｳｼﾞｼ",    "1900101 東京都日の出町平井 ﾋﾉﾃﾞﾏﾁ",
    };
    QCOMPARE(got, expected);

    QFile::remove(master.filePath("zip7.json"));
    // Without zip7.json the read must fail and fill in error.
    QVERIFY(!ReadZipcodeMaster(master.path(), &entries, &error));
    QVERIFY(!error.isEmpty());
}

void PostalSearchTest::dialogChoosesAndCancels()
{
    const PostalDictionary dictionary(dictionary_);
    {
        PostalSearchDialog dialog(&dictionary);
        dialog.show();
        auto* edit = dialog.findChild<QLineEdit*>("txt検索");
        auto* grid = dialog.findChild<QTableWidget*>("Grid結果");
        QVERIFY(edit && grid);
        edit->setText("千代田区");
        QTest::keyClick(edit, Qt::Key_Return);
        // 千代田区 matches all three entries in that city.
        QCOMPARE(grid->rowCount(), 3);
        // The five-digit code is shown as 100-60 in the last row; the seven-digit codes are dashed
        // after three digits.
        QCOMPARE(grid->item(2, 0)->text(), QString("100-60"));
        QCOMPARE(grid->item(0, 0)->text(), QString("100-0001"));
        QVERIFY(dialog.isVisible());  // Enter searched; it chose nothing
        // Row 1 holds 100-0002, so choosing it must return that entry with its undashed code.
        grid->setCurrentCell(1, 0);
        dialog.findChild<QPushButton*>("cmd選択")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.chosen());
        QCOMPARE(dialog.chosen()->code, QString("1000002"));
        QCOMPARE(dialog.chosen()->town, QString("皇居外苑"));
    }
    {
        PostalSearchDialog dialog(&dictionary);
        dialog.show();
        // search() and choose() are called directly, without typing or clicking.
        dialog.search("存在しない");
        QCOMPARE(dialog.findChild<QLabel*>("lbl件数")->text(), QString("該当なし"));
        // With no rows, choose(0) must fail rather than accept the dialog.
        QVERIFY(!dialog.choose(0));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.chosen());
    }
}

void PostalSearchTest::dialogWithoutDictionary()
{
    const PostalDictionary missing(dir_.filePath("none.db"));
    PostalSearchDialog dialog(&missing);
    // Without an open dictionary the search field is disabled and lbl件数 still carries some text.
    QVERIFY(!dialog.findChild<QLineEdit*>("txt検索")->isEnabled());
    QVERIFY(!dialog.findChild<QLabel*>("lbl件数")->text().isEmpty());
    // A direct search() on the closed dictionary must leave nothing chosen.
    dialog.search("1000001");
    QVERIFY(!dialog.chosen());
}

QTEST_MAIN(PostalSearchTest)
#include "test_postalsearch.moc"
