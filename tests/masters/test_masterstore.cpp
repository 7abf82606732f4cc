/*
 * Tests the master-data store functions, with no windows involved. They cover reading the customer
 * and product masters into work lists under filters, writing edited lists back, deleting ticked
 * rows, storing and removing single records by name, parsing price text, and building the unit and
 * category lists from the code master. Each test gets a fresh TempDataStore in init, which cleanup
 * drops, so rows added to DataDb() or WorkDb() never carry over to the next test. Most checks
 * follow one pattern: seed the master tables, call one store function, then compare a column of
 * the work or master table against the rows the matching _data method expects.
 */
#include "app/datastore/db.h"
#include "masters/masterstore.h"
#include "workbench/linestore.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {

// Inserts one customer with the honorific fixed to 様. An invalid tax QVariant becomes NullValue(),
// so the column is stored as SQL null and not as an empty text. QVERIFY here returns only from
// this helper, so a failed insert is recorded as a failure but the calling test keeps running.
void AddCustomer(const QVariant& name, const QVariant& kana, const QVariant& info = QString(), const QVariant& tax = QVariant())
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values (?, ?, ?, '様', ?)",
                    {name, info, kana, tax.isValid() ? tax : NullValue()}));
}

// Inserts one product with unit 個 and 非課税 0 fixed. The price defaults to 100.
void AddProduct(const QString& name, const QVariant& kana, const QVariant& category, double price = 100)
{
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) values (?, '個', ?, 0, ?, ?)",
                    {name, price, kana, category}));
}

// Collects the first column of every row as text, writing a null as "<null>". This lets a
// comparison tell a null apart from an empty string.
QStringList Column(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = SqlQuery(db, sql);
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

}  // namespace

class MasterStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countText_data();
    void countText();
    void customerFilters_data();
    void customerFilters();
    void customerEntryAddsAndUpdates();
    void customerDelete();
    void failedEntryChangesNothing();
    void customerDetailStoreAndRemove();
    void productFilters_data();
    void productFilters();
    void productEntryDeleteAndDetail();
    void entryKeepsStoredValues_data();
    void entryKeepsStoredValues();
    void priceEntry_data();
    void priceEntry();
    void referenceLists();
    void listsShowOnlySlots();

private:
    // Owned per test: created in init and reset in cleanup, so each test starts on an empty store.
    std::unique_ptr<TempDataStore> store_;
};

void MasterStoreTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    // Stops the test at once if the store could not be set up, showing the store's own error text.
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    ScriptMessages();
}

void MasterStoreTest::cleanup() { store_.reset(); }

// CountText joins the read count and the total with thousands separators. A zero on either side
// prints nothing: 0 of 12 gives "/12", and 0 of 0 gives just "/".
void MasterStoreTest::countText_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("same") << 3 << qint64(3) << "3/3";
    QTest::newRow("thousands") << 1234 << qint64(1234567) << "1,234/1,234,567";
    QTest::newRow("nothing read") << 0 << qint64(12) << "/12";
    QTest::newRow("empty master") << 0 << qint64(0) << "/";
}

void MasterStoreTest::countText()
{
    QFETCH(int, read);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(CountText({read, total}), text);
}

void MasterStoreTest::customerFilters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QStringList>("names");
    // The unfiltered order is by ふりがな with the null row first. あおき, おぶらいえん, ひゃく and やまだ sort in
    // that order, which gives this list.
    const QStringList all = {"<null>", "青木工業", "O'Brien商会", "100%商事", "山田商店"};
    QTest::newRow("no filter: ふりがな order") << "" << "" << all;
    QTest::newRow("name anywhere") << "商" << "" << QStringList{"O'Brien商会", "100%商事", "山田商店"};
    QTest::newRow("name and kana") << "商" << "や" << QStringList{"山田商店"};
    QTest::newRow("kana only") << "" << "あお" << QStringList{"青木工業"};
    // A single quote in the name filter must match literally and not break the query.
    QTest::newRow("quote") << "'B" << "" << QStringList{"O'Brien商会"};
    // "%" is treated as text, so only the name that really contains a percent sign is listed.
    QTest::newRow("percent is text") << "%" << "" << QStringList{"100%商事"};
    // A "*" typed by the user acts as a wildcard, so 山*店 matches 山田商店.
    QTest::newRow("user wildcard") << "山*店" << "" << QStringList{"山田商店"};
    QTest::newRow("nothing") << "無い" << "" << QStringList{};
}

void MasterStoreTest::customerFilters()
{
    QFETCH(QString, name);
    QFETCH(QString, kana);
    QFETCH(QStringList, names);
    AddCustomer("山田商店", "やまだ");
    AddCustomer("青木工業", "あおき");
    AddCustomer("O'Brien商会", "おぶらいえん");
    AddCustomer("100%商事", "ひゃく");
    AddCustomer(NullValue(), NullValue());
    // Old rows of the list go.
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('古い行')"));
    // Read顧客マスタ replaces every row of the work list, including the 古い行 row inserted above, and
    // reports its counts through this struct.
    ReadCount count;
    QVERIFY(Read顧客マスタ(name, kana, &count));
    QCOMPARE(Column(WorkDb(), "select 顧客名 from w顧客マスタ order by rowid"), names);
    // read counts every listed row, the null-name row included. With no filter that is 5.
    QCOMPARE(count.read, names.size());
    QCOMPARE(count.total, qint64(4));  // names that are not Null
    // A freshly read list carries no ticks.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w顧客マスタ where チェック <> 0").toInt(), 0);
}

// Entry顧客情報 writes the list back by name. An existing name updates its first master row, a new
// name is appended, and a row without a name is skipped, so the master ends with four rows. A tick
// does not stop a row from being entered.
void MasterStoreTest::customerEntryAddsAndUpdates()
{
    AddCustomer("山田商店", "やまだ", "旧住所", "外税");
    AddCustomer("山田商店", "やまだ2", "二行目");  // the second of one name stays as it is
    AddCustomer("青木工業", "あおき");
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (チェック, 顧客名, 顧客情報, ふりがな, 敬称, 税区分) values "
                              "(1, '山田商店', '新住所\n2F', 'やまだ', '御中', '内税'), "
                              "(0, '青木工業', null, 'あおき', '殿', null), "
                              "(0, '新顧客', '〒100-0001', 'しん', '様', '非課税'), "
                              "(0, null, 'no name', null, null, null)"));
    // The LF typed in 新住所\n2F is stored as CR LF. 青木工業 takes the honorific 殿 from the list.
    QVERIFY(Entry顧客情報());
    QCOMPARE(Column(DataDb(), "select 顧客名 || '|' || ifnull(顧客情報, '-') || '|' || ifnull(敬称, '-') || '|' || ifnull(税区分, '-') "
                              "from 顧客マスタ order by rowid"),
             (QStringList{"山田商店|新住所\r\n2F|御中|内税", "山田商店|二行目|様|-", "青木工業|-|殿|-", "新顧客|〒100-0001|様|非課税"}));
    // The list keeps its rows and ticks.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w顧客マスタ where チェック <> 0").toInt(), 1);
    // Entering the list does not shrink it: all four list rows remain, the nameless one included.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w顧客マスタ").toInt(), 4);
}

void MasterStoreTest::customerDelete()
{
    AddCustomer("O'Brien商会", "お");
    AddCustomer("O'Brien商会", "お2");
    AddCustomer("山田商店", "や");
    // A null count pointer is accepted. Read with no filter, the list order is お, お2, や.
    QVERIFY(Read顧客マスタ("", "", nullptr));
    // Starts at -1 so the test can see that Delete顧客 writes 0 when nothing is ticked.
    int names = -1;
    // Nothing ticked: nothing happens.
    QVERIFY(Delete顧客(&names));
    QCOMPARE(names, 0);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 3);
    // Ticks the row with the smallest rowid, the first row of the quoted name.
    QVERIFY(SqlExec(WorkDb(), "update w顧客マスタ set チェック = 1 where rowid = (select min(rowid) from w顧客マスタ)"));
    QVERIFY(Delete顧客(&names));
    QCOMPARE(names, 1);
    // One tick removes both master rows sharing that name, yet names reports 1.
    QCOMPARE(Column(DataDb(), "select 顧客名 from 顧客マスタ"), QStringList{"山田商店"});
    // Only the ticked row leaves the list. The second row of the same name stays listed, though it
    // is gone from the master.
    QCOMPARE(Column(WorkDb(), "select 顧客名 from w顧客マスタ order by rowid"), (QStringList{"O'Brien商会", "山田商店"}));
}

void MasterStoreTest::failedEntryChangesNothing()
{
    AddCustomer("山田商店", "やまだ", "旧住所");
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名, 顧客情報) values ('山田商店', '新住所'), ('拒否', null)"));
    // The trigger aborts only the insert of 拒否. The update of 山田商店 comes earlier in the same Entry
    // call, and it must be undone too.
    QVERIFY(SqlExec(DataDb(), "create trigger refuse before insert on 顧客マスタ when new.顧客名 = '拒否' "
                              "begin select raise(abort, 'refused'); end"));
    QString error;
    QVERIFY(!Entry顧客情報(&error));
    // The error text names the row that failed.
    QVERIFY(error.contains("拒否"));
    QCOMPARE(Column(DataDb(), "select 顧客情報 from 顧客マスタ"), QStringList{"旧住所"});
}

void MasterStoreTest::customerDetailStoreAndRemove()
{
    AddCustomer("Yamada", "や", "旧");
    AddCustomer("Yamada", "や2", "旧2");
    // Names compare without letter case; the first row of the name is updated, as typed.
    QVERIFY(Store顧客({"YAMADA", "新", "やまだ", "様", "内税"}));
    // A name stored in another letter case updates the first row of that name, and the row takes
    // the name as typed. Only that row changes: the second Yamada row keeps 旧2.
    QCOMPARE(Column(DataDb(), "select 顧客名 || ':' || 顧客情報 from 顧客マスタ order by rowid"), (QStringList{"YAMADA:新", "Yamada:旧2"}));
    // A block in any line-break form is stored with CR LF.
    QVERIFY(Store顧客({"YAMADA", "〒1\n東京\rTEL", "やまだ", "様", "内税"}));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 顧客マスタ where 顧客名 = 'YAMADA'").toString(), QStringLiteral("〒1\r\n東京\r\nTEL"));
    QVERIFY(Store顧客({"D'Arcy", "", "", "", "内税"}));
    // An empty block is stored as '' and not as null.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ where 顧客名 = 'D''Arcy' and 顧客情報 = ''").toInt(), 1);
    // Removal takes the name with a quote as plain text.
    QVERIFY(Remove顧客("D'Arcy"));
    // Remove顧客 matches without letter case and removes every row of the name: YAMADA and Yamada
    // both go, leaving 0 rows.
    QVERIFY(Remove顧客("yamada"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 0);
}

void MasterStoreTest::productFilters_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QStringList>("names");
    // In name order, Latin letters sort before katakana. In reading order あ, と, び give ノート, Tom's
    // ペン, Bペン.
    QTest::newRow("all by name") << "" << "" << "" << true << QStringList{"Bペン", "Tom's ペン", "ノート"};
    QTest::newRow("all by kana") << "" << "" << "" << false << QStringList{"ノート", "Tom's ペン", "Bペン"};
    QTest::newRow("category exact") << "文具" << "" << "" << true << QStringList{"Bペン", "ノート"};
    // The category filter needs an exact match, so 文 finds nothing in 文具.
    QTest::newRow("part of category lists nothing") << "文" << "" << "" << true << QStringList{};
    QTest::newRow("all three") << "文具" << "ペン" << "び" << true << QStringList{"Bペン"};
    QTest::newRow("quote") << "" << "'s" << "" << true << QStringList{"Tom's ペン"};
}

void MasterStoreTest::productFilters()
{
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, kana);
    QFETCH(bool, byName);
    QFETCH(QStringList, names);
    AddProduct("ノート", "あ", "文具");
    AddProduct("Tom's ペン", "と", NullValue());
    AddProduct("Bペン", "び", "文具");
    ReadCount count;
    QVERIFY(Read商品マスタ({category, name, kana, byName}, &count));
    QCOMPARE(Column(WorkDb(), "select 品名 from w商品マスタ order by rowid"), names);
    // total counts the whole master, 3, whatever the filter leaves.
    QCOMPARE(count.total, qint64(3));
}

void MasterStoreTest::productEntryDeleteAndDetail()
{
    AddProduct("ノート", "の", "文具", 150);
    // Two list rows are added. ノート updates the stored row with a new unit, price 98.5, tax-free
    // mark and a null category. The ticked quoted name is a new product with no price.
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (チェック, 品名, 単位, 単価, 非課税, ふりがな, 商品区分) values "
                              "(0, 'ノート', '冊', 98.5, 1, 'のーと', null), (1, 'Joe''s クリップ', '箱', null, 0, 'じょー', '文具')"));
    // Entry商品情報 writes both rows back. The existing ノート row is updated and the new name is
    // appended.
    QVERIFY(Entry商品情報());
    QCOMPARE(Column(DataDb(), "select 品名 || '|' || 単位 || '|' || ifnull(単価, '-') || '|' || 非課税 || '|' || ifnull(商品区分, '-') "
                              "from 商品マスタ order by rowid"),
             (QStringList{"ノート|冊|98.5|1|-", "Joe's クリップ|箱|-|0|文具"}));  // a category emptied in the list is stored empty
    int names = 0;
    // Only the ticked row is removed, from both the master and the list.
    QVERIFY(Delete商品(&names));
    QCOMPARE(names, 1);
    QCOMPARE(Column(DataDb(), "select 品名 from 商品マスタ"), QStringList{"ノート"});
    QCOMPARE(Column(WorkDb(), "select 品名 from w商品マスタ"), QStringList{"ノート"});
    // Store商品 takes name, unit, price, tax-free flag and two texts. NOTE is a new name, so it is
    // inserted with no price.
    QVERIFY(Store商品({"NOTE", "冊", NullValue(), 0, "", ""}));
    QVERIFY(Store商品({"note", "冊", 10.0, 1, "", ""}));
    // "note" matches NOTE without letter case, so that row is updated to 10.0 and renamed as
    // typed. The filter 'Note' finds it the same way.
    QCOMPARE(Column(DataDb(), "select 品名 || '|' || 単価 from 商品マスタ where 品名 = 'Note'"), QStringList{"note|10.0"});
    // Removes the katakana ノート, leaving only the note row.
    QVERIFY(Remove商品("ノート"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 1);
}

void MasterStoreTest::entryKeepsStoredValues_data()
{
    // 登録 of the list: a list value replaces the stored one, an empty one
    // the user left or cleared included; only a cell the link import left
    // empty keeps what the master holds, until the user edits that cell.
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("listed");
    QTest::addColumn<QString>("source");  // "typed", "imported", "imported, then edited", "imported, then left empty"
    QTest::addColumn<QVariant>("expected");
    const QVariant null = NullValue();
    QTest::newRow("税区分 Null imported keeps 非課税") << false << "税区分" << QVariant("非課税") << null << "imported" << QVariant("非課税");
    QTest::newRow("税区分 '' imported keeps 非課税") << false << "税区分" << QVariant("非課税") << QVariant("") << "imported" << QVariant("非課税");
    QTest::newRow("税区分 Null typed empties") << false << "税区分" << QVariant("非課税") << null << "typed" << null;
    QTest::newRow("税区分 set replaces") << false << "税区分" << QVariant("非課税") << QVariant("外税") << "imported" << QVariant("外税");
    QTest::newRow("税区分 none stays none") << false << "税区分" << null << null << "imported" << null;
    QTest::newRow("敬称 Null imported keeps") << false << "敬称" << QVariant("御中") << null << "imported" << QVariant("御中");
    QTest::newRow("敬称 cleared empties") << false << "敬称" << QVariant("御中") << null << "typed" << null;
    QTest::newRow("敬称 imported, then cleared by the user") << false << "敬称" << QVariant("御中") << null << "imported, then edited" << null;
    // An editor opened on an imported empty cell and closed without typing writes it empty again.
    QTest::newRow("敬称 imported Null, left empty keeps") << false << "敬称" << QVariant("御中") << null << "imported, then left empty" << QVariant("御中");
    QTest::newRow("顧客情報 imported '', left empty keeps") << false << "顧客情報" << QVariant("〒100-0001") << QVariant("") << "imported, then left empty" << QVariant("〒100-0001");
    QTest::newRow("顧客情報 Null imported keeps") << false << "顧客情報" << QVariant("〒100-0001") << null << "imported" << QVariant("〒100-0001");
    QTest::newRow("顧客情報 cleared empties") << false << "顧客情報" << QVariant("〒100-0001") << QVariant("") << "typed" << QVariant("");
    QTest::newRow("単価 Null imported keeps") << true << "単価" << QVariant(150.0) << null << "imported" << QVariant(150.0);
    QTest::newRow("単価 cleared empties") << true << "単価" << QVariant(150.0) << null << "typed" << null;
    QTest::newRow("単価 0 replaces") << true << "単価" << QVariant(150.0) << QVariant(0.0) << "imported" << QVariant(0.0);
    QTest::newRow("非課税 Null imported keeps tax-free") << true << "非課税" << QVariant(1) << null << "imported" << QVariant(1);
    QTest::newRow("非課税 0 replaces") << true << "非課税" << QVariant(1) << QVariant(0) << "imported" << QVariant(0);
    QTest::newRow("商品区分 '' imported keeps") << true << "商品区分" << QVariant("文具") << QVariant("") << "imported" << QVariant("文具");
    QTest::newRow("商品区分 cleared empties") << true << "商品区分" << QVariant("文具") << null << "typed" << null;
    QTest::newRow("単位 set replaces") << true << "単位" << QVariant("個") << QVariant("箱") << "typed" << QVariant("箱");
}

void MasterStoreTest::entryKeepsStoredValues()
{
    // Each row seeds one master record and one list row sharing a key and a single field. It then
    // passes that list row through the chosen source before entering it.
    QFETCH(bool, product);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, listed);
    QFETCH(QString, source);
    QFETCH(QVariant, expected);
    const MasterTable& t = product ? ProductTable() : CustomerTable();
    const QString name = product ? QStringLiteral("ノート") : QStringLiteral("北斗電機株式会社");
    // The field is double-quoted in the SQL. t.key() gives the name column of the chosen table.
    QVERIFY(SqlExec(DataDb(), QString("insert into %1 (%2, \"%3\") values (?, ?)").arg(t.master, t.key(), field), {name, stored}));
    QVERIFY(SqlExec(WorkDb(), QString("insert into %1 (%2, \"%3\") values (?, ?)").arg(t.work, t.key(), field),
                    {name, source == "imported, then edited" ? QVariant("一時") : listed}));
    if (source != "typed")
        QVERIFY(MarkImportedList(t));
    if (source == "imported, then edited")
        QVERIFY(SqlExec(WorkDb(), QString("update %1 set \"%2\" = ?").arg(t.work, field), {listed}));
    if (source == "imported, then left empty")
        QVERIFY(SqlExec(WorkDb(), QString("update %1 set \"%2\" = null").arg(t.work, field)));
    QVERIFY(EntryMasterList(t));
    // The master holds exactly one row here, as the final check confirms, so a scalar select reads
    // that row's field.
    const QVariant now = SqlScalar(DataDb(), QString("select \"%1\" from %2").arg(field, t.master));
    QCOMPARE(now.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(now.toString(), expected.toString());
    QCOMPARE(SqlScalar(DataDb(), QString("select count(*) from %1").arg(t.master)).toInt(), 1);
}

void MasterStoreTest::priceEntry_data()
{
    // The product panel and the list's price cells take the same prices.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("value");
    // Accepted prices lie between -99,999,999.99 and 99,999,999.99 after rounding to two decimals.
    // "99999999.999" rounds to 100000000.00, so it is refused like "100000000".
    const QVariant null = NullValue();
    QTest::newRow("empty is no price") << "" << true << null;
    QTest::newRow("beyond the old 99,999") << "150,001" << true << QVariant(150001.0);
    QTest::newRow("top of the range") << "99999999.99" << true << QVariant(99999999.99);
    QTest::newRow("bottom of the range") << "-99,999,999.99" << true << QVariant(-99999999.99);
    QTest::newRow("two decimals kept") << "98.5" << true << QVariant(98.5);
    QTest::newRow("third decimal rounded") << "1.239" << true << QVariant(1.24);
    QTest::newRow("full-width digits") << "１２０" << true << QVariant(120.0);
    QTest::newRow("past the top") << "100000000" << false << null;
    QTest::newRow("rounds past the top") << "99999999.999" << false << null;
    QTest::newRow("past the bottom") << "-100000000" << false << null;
    QTest::newRow("1e20") << "1e20" << false << null;
    QTest::newRow("1e300") << "1e300" << false << null;
    QTest::newRow("inf") << "inf" << false << null;
    QTest::newRow("-inf") << "-inf" << false << null;
    QTest::newRow("nan") << "nan" << false << null;
    QTest::newRow("letters") << "abc" << false << null;
    QTest::newRow("number and letters") << "12円" << false << null;
}

void MasterStoreTest::priceEntry()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QVariant, value);
    // Preset to a marker text, so a refused parse can be seen to leave the output untouched.
    QVariant got = QStringLiteral("untouched");
    QString why;
    QCOMPARE(ParsePriceEntry(text, &got, &why), accepted);
    if (!accepted) {
        // Every refusal gives the same text, PriceRefusalText().
        QCOMPARE(why, PriceRefusalText());
        QCOMPARE(got.toString(), QStringLiteral("untouched"));
        return;
    }
    QCOMPARE(got.isNull(), value.isNull());
    if (!value.isNull())
        QCOMPARE(got.toDouble(), value.toDouble());
}

void MasterStoreTest::referenceLists()
{
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values "
                              "('単位', '02', '本'), ('単位', '01', '個'), ('単位', '03', null), ('商品区分', '01', '文具')"));
    // An old work row that Read単位参照 must clear.
    QVERIFY(SqlExec(WorkDb(), "insert into w単位参照 (sname) values ('古い')"));
    QCOMPARE(Read単位参照(), (QStringList{"個", "本"}));
    QCOMPARE(Column(WorkDb(), "select sname from w単位参照 order by rowid"), (QStringList{"個", "本"}));
    QCOMPARE(Read商品区分参照(), QStringList{"文具"});
    QCOMPARE(Column(WorkDb(), "select sname from w商品区分参照"), QStringList{"文具"});
}

void MasterStoreTest::listsShowOnlySlots()
{
    // Every list of a kind shows what the code window shows: the slots "01"
    // to "30" in code order, a slot stored twice with its later row's name;
    // rows of other codes never show.
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values "
                              "('単位', '10', '箱'), ('単位', 'YY', 'YY'), ('単位', null, 'XX'), ('単位', '1', '一'), "
                              "('単位', '31', '三十一'), ('単位', '00', '零'), ('単位', '03', '旧'), ('単位', '01', '個'), "
                              "('単位', '03', '本'), ('単位', '02', null), ('単位', '30', '式'), ('商品区分', '02', '文具')"));
    // Worked through the inserted rows, only two-digit codes from 01 to 30 count. YY, null, "1",
    // "31" and "00" are dropped. Slot 03 is stored twice, and the later 本 wins over 旧. Slot 02 has
    // a null name and is skipped. Code order then gives 01 個, 03 本, 10 箱, 30 式.
    const QStringList shown{"個", "本", "箱", "式"};
    QCOMPARE(CodeNames("単位"), shown);
    QCOMPARE(Read単位参照(), shown);
    // FillUnitRefs fills the unit list that ReadUnitRefs reads back, which must match the other
    // two lists.
    QVERIFY(FillUnitRefs());  // the invoice page's unit drop-down
    QCOMPARE(ReadUnitRefs(), shown);
    QCOMPARE(Read商品区分参照(), QStringList{"文具"});
}

QTEST_GUILESS_MAIN(MasterStoreTest)
#include "test_masterstore.moc"
