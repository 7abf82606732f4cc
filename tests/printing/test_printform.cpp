/*
 * Tests the print-layout cache: LoadPrintForm reads the 印刷フォーム row with the given key into a slot
 * of PrintFormCache and returns that slot, or -1 when no row is found and no layout was loaded
 * before. Each test starts with an emptied cache and a fresh temporary data store, so slots start
 * at 1 and slot 0 stays free. addRow fills only some columns, so the defaults that Null columns
 * get can be checked. ConvTwip is checked on its own against a table of values.
 */
#include "app/datastore/db.h"
#include "printing/printform.h"
#include "support/testsupport.h"

#include <QtTest>

class PrintFormTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The cache is global, so it is emptied first; otherwise slots kept from an earlier test
        // would change the slot numbers expected here.
        ResetPrintFormCache();
        store_ = std::make_unique<TempDataStore>();
        QVERIFY(store_->ok());
    }
    void cleanup() { store_.reset(); }
    void slotsInLoadOrder();
    void missingRowTakesNoSlot();
    void defaultsForNullColumns();
    void keyIsBound();
    void unreadableTable();
    void missingColumnKeepsValue();
    void convTwip_data();
    void convTwip();

private:
    // A row as the layout windows write it: their columns, the rest Null.
    static void addRow(const QString& key, const QString& title = QString())
    {
        // Only the key and title are bound. Every other column listed gets a fixed value, among
        // them an empty 顧客名フォント and 18 for 顧客名サイズ, which defaultsForNullColumns checks.
        QVERIFY(SqlExec(DataDb(),
                        "insert into 印刷フォーム (型番, タイトル1, タイトル位置, LM, TM, T1, 自社名フォント, 自社名サイズ, "
                        "自社名太字, 自社情報フォント, 自社情報サイズ, 白紙罫線色, 顧客名フォント, 顧客名サイズ, 顧客名太字, "
                        "顧客情報フォント, 顧客情報サイズ) values (?, ?, '左', 10, 20, 0, 'IPAGothic', 12, 1, '', 10, 255, "
                        "'', 18, 0, '', 9)",
                        {key, title}));
    }
    std::unique_ptr<TempDataStore> store_;
};

void PrintFormTest::slotsInLoadOrder()
{
    addRow("SA4", "first");
    addRow("SB5");
    QCOMPARE(LoadPrintForm("SA4"), 1);
    QCOMPARE(PrintFormCache[1].text("タイトル1"), QStringLiteral("first"));
    QCOMPARE(LoadPrintForm("SB5"), 2);
    QVERIFY(SqlExec(DataDb(), "update 印刷フォーム set タイトル1 = 'changed' where 型番 = 'SA4'"));
    // Loading a key again returns the slot it already has, not a new one, and reads the row again,
    // so the update shows.
    QCOMPARE(LoadPrintForm("SA4"), 1);
    QCOMPARE(PrintFormCache[1].text("タイトル1"), QStringLiteral("changed"));
    QVERIFY(PrintFormCache[0].isFree());
    QCOMPARE(LoadPrintForm("sa4"), -1);  // letter case counts
}

void PrintFormTest::missingRowTakesNoSlot()
{
    addRow("SA4B");
    // A key with no row claims no slot, so SA4B still gets slot 1 afterwards.
    QCOMPARE(LoadPrintForm("SA5"), -1);
    QVERIFY(PrintFormCache[1].isFree());
    QCOMPARE(LoadPrintForm("SA4B"), 1);
    QCOMPARE(LoadPrintForm("SA5"), -1);
    QCOMPARE(PrintFormCache[1].text("型番"), QStringLiteral("SA4B"));
}

void PrintFormTest::defaultsForNullColumns()
{
    addRow("SA4");
    QCOMPARE(LoadPrintForm("SA4"), 1);
    const PrintFormRecord& r = PrintFormCache[1];
    // The list of column names and the record's field count must have the same size.
    QCOMPARE(int(PrintFormColumnNames().size()), PrintFormRecord::FieldCount);
    QCOMPARE(r.value("数量計印刷").toBool(), true);
    QCOMPARE(r.value("顧客電話番号印刷").toBool(), false);
    QCOMPARE(r.value("領収書金額サイズ").toInt(), 20);
    QCOMPARE(r.value("タイトル文字色").toLongLong(), 16777215LL);
    QCOMPARE(r.value("自社情報印刷").toBool(), true);
    QCOMPARE(r.text("自社情報"), QString());
    QCOMPARE(r.text("日付フォント"), QStringLiteral("ＭＳ Ｐ明朝"));
    QCOMPARE(r.text("自社名2サイズ"), QStringLiteral("12"));
    // Stored values win, an empty text stays empty.
    QCOMPARE(r.text("タイトル位置"), QStringLiteral("左"));
    QCOMPARE(r.number("顧客名サイズ"), 18.0);
    QCOMPARE(r.text("顧客名フォント"), QString());
    QCOMPARE(r.value("白紙罫線色").toLongLong(), 255LL);

    // Reloading into the same slot updates what the reference r sees: the nulled columns now take
    // their defaults.
    QVERIFY(SqlExec(DataDb(), "update 印刷フォーム set タイトル位置 = null, 自社名フォント = null"));
    QCOMPARE(LoadPrintForm("SA4"), 1);
    QCOMPARE(r.text("タイトル位置"), QStringLiteral("右"));
    QCOMPARE(r.text("自社名フォント"), QStringLiteral("ＭＳ Ｐ明朝"));
}

void PrintFormTest::keyIsBound()
{
    addRow("SA4");
    // The key is bound as a parameter, so it matches no row. The count then shows the table still
    // holds its one row.
    QCOMPARE(LoadPrintForm("x' or '1'='1"), -1);
    QVERIFY(PrintFormCache[1].isFree());
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 印刷フォーム").toInt(), 1);
}

void PrintFormTest::unreadableTable()
{
    addRow("SA4");
    // With the table renamed, the query fails.
    QVERIFY(SqlExec(DataDb(), "alter table 印刷フォーム rename to x"));
    // A record that never held a layout is not handed out: built-in layout.
    QCOMPARE(LoadPrintForm("SA4"), -1);
    QVERIFY(SqlExec(DataDb(), "alter table x rename to 印刷フォーム"));
    QCOMPARE(LoadPrintForm("SA4"), 1);
    QVERIFY(SqlExec(DataDb(), "alter table 印刷フォーム rename to x"));
    // A record that holds the paper keeps its last layout.
    QCOMPARE(LoadPrintForm("SA4"), 1);
    QCOMPARE(PrintFormCache[1].text("タイトル位置"), QStringLiteral("左"));
}

void PrintFormTest::missingColumnKeepsValue()
{
    QVERIFY(SqlExec(DataDb(), "drop table 印刷フォーム"));
    QVERIFY(SqlExec(DataDb(), "create table 印刷フォーム (型番 TEXT, タイトル1 TEXT)"));
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム values ('SA5', null)"));
    QCOMPARE(LoadPrintForm("SA5"), 1);
    QCOMPARE(PrintFormCache[1].text("タイトル1"), QString());
    // A column the table lacks is left invalid, not given its default.
    QVERIFY(!PrintFormCache[1].value("タイトル位置").isValid());  // never loaded
}

void PrintFormTest::convTwip_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("twips");
    QTest::newRow("zero") << 0.0 << "T" << 0;
    // The rows fit a factor of 5.67 for "T": 100 gives 567, and 1 gives 5.67, which rounds to 6.
    QTest::newRow("100") << 100.0 << "T" << 567;
    // Halves round to even: 50 gives 283.5, which becomes 284, and 150 gives 850.5, which becomes
    // 850.
    QTest::newRow("50 half up to even") << 50.0 << "T" << 284;
    QTest::newRow("150 half down to even") << 150.0 << "T" << 850;
    QTest::newRow("negative") << -10.0 << "T" << -57;
    QTest::newRow("one") << 1.0 << "T" << 6;
    // "m" divides instead: 567 gives 100, and 1 gives about 0.18, which becomes 0.
    QTest::newRow("back 567") << 567.0 << "m" << 100;
    QTest::newRow("back 1") << 1.0 << "m" << 0;
    // Upper-case "M" multiplies like "T", so the letter's case picks the direction.
    QTest::newRow("upper M multiplies") << 100.0 << "M" << 567;
}

void PrintFormTest::convTwip()
{
    QFETCH(double, value);
    QFETCH(QString, mode);
    QFETCH(int, twips);
    QCOMPARE(ConvTwip(value, mode), twips);
}

QTEST_GUILESS_MAIN(PrintFormTest)
#include "test_printform.moc"
