// Readings sort in Japanese order wherever lists are ordered by ふりがな.
#include "app/datastore/accessfile.h"
#include "app/datastore/db.h"
#include "collation/japanesecollation.h"
#include "masters/masterstore.h"
#include "support/testsupport.h"
#include "workbench/linestore.h"

#include <QtTest>

namespace {

const QString NullReading = QStringLiteral("<null>");

QVariant Reading(const QString& r) { return r == NullReading ? NullValue() : QVariant(r); }

QStringList Readings(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = SqlQuery(db, sql);
    while (q.next())
        out << (q.value(0).isNull() ? NullReading : q.value(0).toString());
    return out;
}

}  // namespace

class ReadingOrderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void order_data();
    void order();
    void everyConnectionHasIt();

private:
    std::unique_ptr<TempDataStore> store_;
};

void ReadingOrderTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    ScriptMessages();
}

void ReadingOrderTest::cleanup() { store_.reset(); }

void ReadingOrderTest::order_data()
{
    // Readings in the order the lists must show them.
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("hiragana, katakana and half-width of one sound together")
        << QStringList{"アイ", "あおば", "ｱｶｲ", "あんぜん", "イシイ", "ｲﾄｳ", "うえだ"};
    QTest::newRow("voiced and semi-voiced after plain, before the next sound")
        << QStringList{"かき", "ガキ", "かく", "はん", "ばん", "ぱん", "ﾊﾞﾝｿｳ"};
    QTest::newRow("small kana beside the large") << QStringList{"きゃく", "キャク", "きやく", "きゆう"};
    QTest::newRow("long vowel mark reads as its vowel") << QStringList{"こうし", "こーど", "こおり"};
    QTest::newRow("one reading in three forms: hiragana, katakana, half-width")
        << QStringList{"さくら", "サクラ", "ｻｸﾗ", "さくらい"};
    QTest::newRow("no reading first") << QStringList{NullReading, "", "あ"};
}

void ReadingOrderTest::order()
{
    QFETCH(QStringList, sorted);
    // Stored backwards, so that the order of storing can't pass for the right one.
    for (qsizetype i = sorted.size() - 1; i >= 0; --i) {
        const QString name = QStringLiteral("名%1").arg(i);
        QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, ふりがな) values (?, ?)", {name, Reading(sorted[i])}));
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, ふりがな) values (?, ?)", {name, Reading(sorted[i])}));
    }

    // The invoice page's customer lists.
    const std::optional<QStringList> names = CustomerNames();
    QVERIFY(names.has_value());
    QStringList expectedNames;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        expectedNames << QStringLiteral("名%1").arg(i);
    QCOMPARE(*names, expectedNames);

    // The customer window's list.
    ReadCount count;
    QVERIFY(Read顧客マスタ("", "", &count));
    QCOMPARE(Readings(WorkDb(), "select ふりがな from w顧客マスタ order by rowid"), sorted);

    // The product window in ふりがな順, and the invoice page's product drop-down.
    ProductFilter byReading;
    byReading.byName = false;
    QVERIFY(Read商品マスタ(byReading, &count));
    QCOMPARE(Readings(WorkDb(), "select ふりがな from w商品マスタ order by rowid"), sorted);
    QVERIFY(FillProductRefs("ふりがな順"));
    QCOMPARE(Readings(WorkDb(), "select ふりがな from w商品参照 order by rowid"), sorted);

    // The rows of a link file before they enter a list.
    AccessRows rows;
    rows.columns = {{QStringLiteral("ふりがな"), AccessType::Text, 50}};
    for (qsizetype i = sorted.size() - 1; i >= 0; --i)
        rows.rows.push_back({Reading(sorted[i])});
    rows.sortByReading("ふりがな");
    QStringList linked;
    for (int i = 0; i < rows.size(); ++i)
        linked << (rows.value(i, 0).isNull() ? NullReading : rows.value(i, 0).toString());
    QCOMPARE(linked, sorted);
}

void ReadingOrderTest::everyConnectionHasIt()
{
    // Both connections, and the data file as the work connection sees it.
    QCOMPARE(Readings(DataDb(), "select column1 from (values ('あんぜん'), ('アイ')) order by column1 collate japanese"),
             (QStringList{"アイ", "あんぜん"}));
    QCOMPARE(Readings(WorkDb(), "select column1 from (values ('あんぜん'), ('アイ')) order by column1 collate japanese"),
             (QStringList{"アイ", "あんぜん"}));
    // Reopening the data file (the schema upgrade does) registers it again.
    QVERIFY(ReopenDataDb());
    QCOMPARE(Readings(DataDb(), "select column1 from (values ('あんぜん'), ('アイ')) order by column1 collate japanese"),
             (QStringList{"アイ", "あんぜん"}));
    // Only open SQLite connections take it.
    QVERIFY(!RegisterJapaneseCollation(QSqlDatabase()));
    QVERIFY(CompareReadings("ｱｲ", "あおば") < 0);
    QCOMPARE(CompareReadings("さくら", "さくら"), 0);
}

QTEST_GUILESS_MAIN(ReadingOrderTest)
#include "test_readingorder.moc"
