/*
 * Tests the invoice line store and its product and unit lookups against a temporary data store.
 * Each test inserts rows with SQL, calls one store function and checks what is read back. The
 * store is built before every test and dropped after it.
 */
#include "app/datastore/db.h"
#include "support/testsupport.h"
#include "workbench/linestore.h"

#include <QtTest>

class LineStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh store, so rows inserted by one test never reach the next. If the
    // store does not open, the test stops here.
    void init() { store_ = std::make_unique<TempDataStore>(); QVERIFY(store_->ok()); }
    void cleanup() { store_.reset(); }
    void clearedLines();
    void productOrder_data();
    void productOrder();
    void productLookupNulls();
    void unitsInCodeOrder();

private:
    std::unique_ptr<TempDataStore> store_;
};

void LineStoreTest::clearedLines()
{
    EntryLines lines = EmptyLines();
    lines[0].品名 = "x";
    lines[0].金額 = 5;
    QVERIFY(WriteLines(lines));
    QVERIFY(ClearLinesTable());
    // Clearing keeps every row, numbered 1 to 99, and resets each value column to null or zero, so
    // the lines read back as EmptyLines.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w明細").toInt(), LineCount);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w明細 where 非課税 = 0 and 小計 = 0 and 数量 is null "
                                 "and 単価 is null and 金額 is null and 品名 is null").toInt(), LineCount);
    QCOMPARE(SqlScalar(WorkDb(), "select min(行番号) || '-' || max(行番号) from w明細").toString(), QStringLiteral("1-99"));
    const StoredLines read = ReadLines();
    QVERIFY(read.ok);
    QCOMPARE(read.lines, EmptyLines());
}

void LineStoreTest::productOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("first");
    // Sorted by ふりがな, 'のーと' comes before 'ぺん', so Bノート leads. Sorted by 品名, Aペン leads. An empty
    // order sorts as ふりがな順 does.
    QTest::newRow("品名順") << "品名順" << "Aペン";
    QTest::newRow("ふりがな順") << "ふりがな順" << "Bノート";
    QTest::newRow("empty") << "" << "Bノート";
}

void LineStoreTest::productOrder()
{
    QFETCH(QString, order);
    QFETCH(QString, first);
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, ふりがな, 単価) values ('Aペン', 'ぺん', 100), ('Bノート', 'のーと', 200)"));
    QVERIFY(FillProductRefs(order));
    const auto refs = ReadProductRefs();
    QCOMPARE(int(refs.size()), 2);
    QCOMPARE(*refs[0].品名, first);
}

void LineStoreTest::productLookupNulls()
{
    // Null columns read back as defaults: 単位 as an empty string and 単価 as 0.0. A name that is not
    // found gives 非課税 false.
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税) values ('it''s', null, null, 1)"));
    const ProductLookupRecord r = SeekProduct("it's");
    QCOMPARE(r.単位, QString());
    QCOMPARE(r.単価, 0.0);
    QVERIFY(r.非課税);
    QVERIFY(!r.ふりがな);
    QVERIFY(!SeekProduct("none").非課税);
}

void LineStoreTest::unitsInCodeOrder()
{
    // Only 単位 codes are listed, ordered by code rather than by insertion. The row with a null name
    // is left out.
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '02', '箱'), ('単位', '01', '個'), "
                              "('単位', '03', null), ('商品区分', '01', '文具')"));
    QVERIFY(FillUnitRefs());
    QCOMPARE(ReadUnitRefs(), QStringList({"個", "箱"}));
}

QTEST_GUILESS_MAIN(LineStoreTest)
#include "test_linestore.moc"
