// The search core of the customer search component, on a small data file.
#include "custsearch/customersearchcore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One row to insert. The members are QVariant so that a test can store the Null constant, which
// becomes SQL NULL, as well as text.
struct Customer {
    QVariant name, info, kana;
};

// Creates 顧客マスタ in a new SQLite file and inserts every customer in one transaction. Because of the
// ok && chain, the steps after the first failure are skipped and false is returned. The inner
// block ends db and q before removeDatabase, because Qt warns when a connection is removed while
// still in use.
bool WriteCustomers(const QString& path, const QList<Customer>& customers)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // The create has no "if not exists", so each path must be a new file. The name column
        // compares without case, and 敬称 and 税区分 are created but never filled.
        ok = ok && q.exec("create table 顧客マスタ (顧客名 TEXT COLLATE NOCASE, 顧客情報 TEXT, ふりがな TEXT, 敬称 TEXT, 税区分 TEXT)");
        ok = ok && db.transaction();
        ok = ok && q.prepare("insert into 顧客マスタ (顧客名, 顧客情報, ふりがな) values (?, ?, ?)");
        // The one prepared query is reused for each row, with three positional binds in the column
        // order of the insert.
        for (const Customer& c : customers) {
            q.addBindValue(c.name);
            q.addBindValue(c.info);
            q.addBindValue(c.kana);
            ok = ok && q.exec();
        }
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("setup");
    return ok;
}

// Turns rows into comparable names. A NULL 顧客名 becomes "<null>" so that its place in the order can
// still be checked.
QStringList Names(const QList<CustomerRow>& rows)
{
    QStringList names;
    for (const CustomerRow& r : rows)
        names << (r.name.isNull() ? QStringLiteral("<null>") : r.name.toString());
    return names;
}

// A null string-typed QVariant. Bound as a value, it stores SQL NULL, which is used here for a
// missing name or reading.
const QVariant Null = QVariant(QMetaType(QMetaType::QString));
}  // namespace

class CustomerSearchCoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cnvKana_data();
    void cnvKana();
    void kanaRow_data();
    void kanaRow();
    void freeSearch_data();
    void freeSearch();
    void readingOrder_data();
    void readingOrder();
    void atMostThousandRows();
    void unusableFiles();

private:
    // The folder lives as long as the test object, so path_ stays valid for every slot and is
    // deleted with the object.
    QTemporaryDir dir_;
    QString path_;
};

void CustomerSearchCoreTest::initTestCase()
{
    // The shared file mixes hiragana, katakana and half-width readings. It has one NULL reading
    // (無読), one NULL name (reading んー), CR LF lines in 加藤商店's info, a quote and a % for escaping,
    // and a_b and axb for the wildcard rows.
    path_ = dir_.filePath("MarvSData2K.db");
    QVERIFY(WriteCustomers(path_, {
        {"加藤商店", "〒100-0001\r\n東京都千代田区\r\nTEL 03-1111-2222", "かとう"},
        {"川井工業", "大阪府 TEL 06-1234-5678", "カワイ"},
        {"角屋", "京都府", "ｶﾄﾞﾔ"},
        {"木村", "愛知県", "きむら"},
        {"伊藤", "福岡県", "いとう"},
        {"宇野", "静岡県", "ｳﾉ"},
        {"無読", "札幌市", Null},
        {"O'Brien", "100% 出資 TEL 011", "おぶらいえん"},
        {"a_b 商会", "旧a_b", "えーびー"},
        {"axb 商会", "新axb", "えーえっくすびー"},
        {Null, "名前なし", "んー"},
    }));
}

// Each row gives a kana and the katakana and half-width forms CnvKana must return. Null strings
// stand for "no form", as for ゐ, a blank and katakana input.
void CustomerSearchCoreTest::cnvKana_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("katakana");
    QTest::addColumn<QString>("halfWidth");
    QTest::newRow("か") << "か" << "カ" << "ｶ";
    QTest::newRow("ゑ") << "ゑ" << "ヱ" << "ｴ";
    QTest::newRow("を") << "を" << "ヲ" << "ｦ";
    QTest::newRow("ん") << "ん" << "ン" << "ﾝ";
    QTest::newRow("や row い") << "い" << "イ" << "ｲ";
    QTest::newRow("う") << "う" << "ウ" << "ｳ";
    QTest::newRow("え") << "え" << "エ" << "ｴ";
    QTest::newRow("ゐ") << "ゐ" << QString() << QString();
    QTest::newRow("blank") << "　" << QString() << QString();
    QTest::newRow("katakana itself") << "カ" << QString() << QString();
}

void CustomerSearchCoreTest::cnvKana()
{
    QFETCH(QString, kana);
    const KanaForms forms = CnvKana(kana);
    QTEST(forms.katakana, "katakana");
    QTEST(forms.halfWidth, "halfWidth");
    // QTEST alone treats an empty string as equal to a null one, so this checks nullness directly:
    // only the three tagged rows may give a null katakana form.
    QCOMPARE(forms.katakana.isNull(), QString(QTest::currentDataTag()) == "ゐ" || QString(QTest::currentDataTag()) == "blank"
                                          || QString(QTest::currentDataTag()) == "katakana itself");
}

void CustomerSearchCoreTest::kanaRow_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QStringList>("names");
    // Hiragana, katakana and half-width readings alike, in Japanese order of
    // the reading (かとう, ｶﾄﾞﾔ, カワイ).
    QTest::newRow("か") << "か" << QStringList{"加藤商店", "角屋", "川井工業"};
    // Only the い reading matches, even though ゐ as a key lists everyone.
    QTest::newRow("い") << "い" << QStringList{"伊藤"};
    QTest::newRow("う") << "う" << QStringList{"宇野"};
    // A row with no readings gives an empty list, not an error.
    QTest::newRow("ま") << "ま" << QStringList{};
    // No katakana form: every customer with a reading (Null readings never).
    QTest::newRow("ゐ") << "ゐ" << QStringList{"伊藤", "宇野", "axb 商会", "a_b 商会", "O'Brien", "加藤商店", "角屋", "川井工業", "木村", "<null>"};
}

// Opens a new store for each data row, so no state carries over between kana.
void CustomerSearchCoreTest::kanaRow()
{
    QFETCH(QString, kana);
    const CustomerSearchStore store(path_);
    QVERIFY(store.isOpen());
    QTEST(Names(store.ReadSansyo(kana)), "names");
}

// The four columns are passed to Exec顧客検索 in this order: phone, reading, name, address.
void CustomerSearchCoreTest::freeSearch_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("names");
    // With every box empty, all eleven customers come back. The NULL reading (無読) sorts first
    // here, though a kana row search leaves it out.
    const QStringList all{"無読", "伊藤", "宇野", "axb 商会", "a_b 商会", "O'Brien", "加藤商店", "角屋", "川井工業", "木村", "<null>"};
    QTest::newRow("all empty lists every customer") << "" << "" << "" << "" << all;
    QTest::newRow("quote in a name") << "" << "" << "O'B" << "" << QStringList{"O'Brien"};
    QTest::newRow("percent is literal") << "" << "" << "" << "100%" << QStringList{"O'Brien"};
    QTest::newRow("underscore is literal") << "" << "" << "a_b" << "" << QStringList{"a_b 商会"};
    QTest::newRow("star is a wildcard") << "" << "" << "a*b" << "" << QStringList{"axb 商会", "a_b 商会"};
    QTest::newRow("question mark is a wildcard") << "" << "" << "a?b" << "" << QStringList{"axb 商会", "a_b 商会"};
    // The phone box matches text anywhere in 顧客情報, here the middle line of a three-line block.
    QTest::newRow("phone inside the block") << "1111" << "" << "" << "" << QStringList{"加藤商店"};
    QTest::newRow("address anywhere in the block") << "" << "" << "" << "千代田" << QStringList{"加藤商店"};
    // The boxes combine with AND: TEL alone matches both 加藤商店 and 川井工業, and 川井 narrows it to one.
    QTest::newRow("phone and name together") << "TEL" << "" << "川井" << "" << QStringList{"川井工業"};
    QTest::newRow("phone and name, no row has both") << "TEL" << "" << "木村" << "" << QStringList{};
    QTest::newRow("reading") << "" << "とう" << "" << "" << QStringList{"伊藤", "加藤商店"};
    // A single space is not treated as empty. It matches only names that contain a space.
    QTest::newRow("blanks are a condition") << "" << "" << " " << "" << QStringList{"axb 商会", "a_b 商会"};
    QTest::newRow("no match") << "" << "" << "存在しない" << "" << QStringList{};
}

void CustomerSearchCoreTest::freeSearch()
{
    QFETCH(QString, phone);
    QFETCH(QString, kana);
    QFETCH(QString, name);
    QFETCH(QString, address);
    const CustomerSearchStore store(path_);
    QTEST(Names(store.Exec顧客検索({phone, kana, name, address})), "names");
}

// Every reading in a list starts with the row's kana, so ReadSansyo for that kana returns the
// whole list, and the list gives the expected order.
void CustomerSearchCoreTest::readingOrder_data()
{
    // Readings in Japanese order; each list is one kana row.
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("one sound across kana types") << "あ" << QStringList{"アイ", "あおば", "ｱｶｲ", "あんぜん"};
    QTest::newRow("voiced after plain") << "か" << QStringList{"かき", "かぎ", "ｶｷﾞ", "かく", "かつお", "カッコ"};
    QTest::newRow("one reading in three forms") << "さ" << QStringList{"さくら", "サクラ", "ｻｸﾗ", "さくらい"};
    QTest::newRow("long vowel mark as its vowel") << "こ" << QStringList{"こうし", "コーダ", "こーど", "こおり"};
}

void CustomerSearchCoreTest::readingOrder()
{
    QFETCH(QString, kana);
    QFETCH(QStringList, sorted);
    QTemporaryDir dir;
    const QString path = dir.filePath("order.db");
    QList<Customer> customers;
    // Inserting in reverse means a correct result cannot come from insertion order.
    for (qsizetype i = sorted.size() - 1; i >= 0; --i)  // stored backwards
        customers.append({sorted[i], QString(), sorted[i]});
    QVERIFY(WriteCustomers(path, customers));
    const CustomerSearchStore store(path);
    QVERIFY(store.isOpen());
    QCOMPARE(Names(store.ReadSansyo(kana)), sorted);
    // An all-empty free search must give the same order as the kana row search.
    QCOMPARE(Names(store.Exec顧客検索({})), sorted);
}

void CustomerSearchCoreTest::atMostThousandRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("many.db");
    QList<Customer> many;
    // Zero-padded readings か0000 to か1004 sort as their numbers do. The cap keeps the first 1000,
    // so the results run from 客0000 to 客0999.
    for (int i = 0; i < 1005; ++i)
        many.append({QStringLiteral("客%1").arg(i, 4, 10, QChar('0')), QString(), QStringLiteral("か%1").arg(i, 4, 10, QChar('0'))});
    QVERIFY(WriteCustomers(path, many));
    const CustomerSearchStore store(path);
    const QList<CustomerRow> rows = store.ReadSansyo("か");
    QCOMPARE(rows.size(), 1000);
    QCOMPARE(rows.first().name.toString(), QString("客0000"));
    QCOMPARE(rows.last().name.toString(), QString("客0999"));
    QCOMPARE(store.Exec顧客検索({}).size(), 1000);
}

// Covers a missing file, an empty path, a text file, and a real database without the customer
// table. Only the last opens, and it finds nothing.
void CustomerSearchCoreTest::unusableFiles()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.db");
    {
        const CustomerSearchStore store(missing);
        QVERIFY(!store.isOpen());
        QVERIFY(store.ReadSansyo("か").isEmpty());
    }
    // Opening a missing path must not leave an empty database behind.
    QVERIFY2(!QFile::exists(missing), "opening never creates a file");
    QVERIFY(!CustomerSearchStore(QString()).isOpen());
    {
        QFile text(dir.filePath("text.db"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is no database at all, only some text that is long enough");
    }
    QVERIFY(!CustomerSearchStore(dir.filePath("text.db")).isOpen());
    // A database without the customer table: searches find nothing.
    QVERIFY(WriteCustomers(dir.filePath("other.db"), {}));
    {
        // Uses a separate connection name. db is closed and goes out of scope before
        // removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "drop");
        db.setDatabaseName(dir.filePath("other.db"));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec("drop table 顧客マスタ"));
        db.close();
    }
    QSqlDatabase::removeDatabase("drop");
    const CustomerSearchStore other(dir.filePath("other.db"));
    QVERIFY(other.isOpen());
    QVERIFY(other.Exec顧客検索({}).isEmpty());
    QVERIFY(other.ReadSansyo("か").isEmpty());
}

// Runs under QCoreApplication, since the core needs no widgets.
QTEST_GUILESS_MAIN(CustomerSearchCoreTest)
#include "test_customersearch.moc"
