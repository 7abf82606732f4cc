/*
 * Tests how the single row of settings in 自社情報 is read, written, copied into the g globals and
 * wiped by ResetAllData. Most tests open a TempDataStore, shape the table with raw SQL through
 * DataDb(), call the settings functions, and then check the stored values with the helpers below.
 * The first row by rowid is the row that both the reader and the writer use. Empty fields fall
 * back to defaults that differ by path: ClearedSettings gives one set, and a null column read back
 * gives another.
 */
#include "app/datastore/db.h"
#include "support/testsupport.h"
#include "workbench/settings.h"
#include "workbench/workbenchstate.h"

#include <QtTest>

namespace {
// Reads the same row the settings code uses, the first by rowid. The column name comes in as an
// argument, so it is quoted with QuoteIdent before going into the SQL.
QVariant Stored(const QString& column)
{
    return SqlScalar(DataDb(), QStringLiteral("select %1 from 自社情報 order by rowid limit 1").arg(QuoteIdent(column)));
}
// Lets the tests prove that a write updates or adds exactly one row, never a second.
int RowCount() { return SqlScalar(DataDb(), QStringLiteral("select count(*) from 自社情報")).toInt(); }
}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void emptyTableReadsNothingAndWriteAddsRow();
    void zeroSizesAndOutsideTexts();
    void firstRowByRowid();
    void sizeNotANumberLeavesColumn();
    void singleTextWriteTouchesOneColumn();
    void companyInformationStoredWithCrLf();
    void valuesCopied();
    void resetEmptiesInOneTransaction();
    void resetFailureKeepsEverything();
};

// column | Clear設定 | Read with Null | stored for an empty control (Null = "<null>")
void SettingsTest::defaults_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("readNull");
    QTest::addColumn<QString>("storedEmpty");
    // The column name is both the data row's tag and the key the test looks up. The other three
    // strings are the expected results for that column.
    const auto row = [](const char* c, const char* cl, const char* rn, const char* se) {
        QTest::newRow(c) << QString::fromUtf8(c) << QString::fromUtf8(cl) << QString::fromUtf8(rn) << QString::fromUtf8(se);
    };
    row("自社名", "", "", "");
    row("自社情報", "", "", "");
    row("年号", "和暦", "和暦", "和暦");
    row("税端数", "四捨五入", "四捨五入", "四捨五入");
    row("税区分", "内税", "内税", "内税");
    row("商品表示順", "", "品名順", "品名順");
    row("印刷用紙", "A4白紙", "A4白紙", "A4白紙");
    row("小数", "使用しない", "使用しない", "使用しない");
    row("行端数", "四捨五入", "四捨五入", "四捨五入");
    // The link columns store SQL null for an empty control, while 自社名 and 自社名フォント store an empty
    // string.
    row("顧客リンクアプリ", "", "", "<null>");
    row("顧客リンクパス", "", "", "<null>");
    row("商品リンクアプリ", "", "", "<null>");
    row("商品リンクパス", "", "", "<null>");
    // The sizes show the split between paths: ClearedSettings gives 14 and 12, but a null column
    // reads as 12 and 10.
    row("自社名サイズ", "14", "12", "12");
    row("自社情報サイズ", "12", "10", "10");
    row("自社名フォント", "", "", "");
}

void SettingsTest::defaults()
{
    QFETCH(QString, column);
    QFETCH(QString, cleared);
    QFETCH(QString, readNull);
    QFETCH(QString, storedEmpty);
    TempDataStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    // Maps a column name to the matching SettingsRow member, so one table of data rows drives
    // every field.
    const auto field = [&](const SettingsRow& r) -> QString {
        const QMap<QString, QString> m = {
            {"自社名", r.自社名}, {"自社情報", r.自社情報}, {"年号", r.年号}, {"税端数", r.税端数},
            {"税区分", r.税区分}, {"商品表示順", r.商品表示順}, {"印刷用紙", r.印刷用紙}, {"小数", r.小数},
            {"行端数", r.行端数}, {"顧客リンクアプリ", r.顧客リンクアプリ}, {"顧客リンクパス", r.顧客リンクパス},
            {"商品リンクアプリ", r.商品リンクアプリ}, {"商品リンクパス", r.商品リンクパス},
            {"自社名サイズ", r.自社名サイズ}, {"自社情報サイズ", r.自社情報サイズ}, {"自社名フォント", r.自社名フォント}};
        return m.value(column);
    };
    QCOMPARE(field(ClearedSettings()), cleared);

    // The inserted row has only 最大請求書番号 set, so every settings column starts null. The value 5 is
    // a marker that must survive the write checked below.
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (最大請求書番号) values (5)"));
    const auto read = ReadSettingsRow();
    QVERIFY(read.has_value());
    QCOMPARE(field(*read), readNull);

    QString error;
    // A default-constructed SettingsRow stands for a page with every control empty.
    QVERIFY2(WriteSettingsRow(SettingsRow{}, &error), qPrintable(error));
    const QVariant v = Stored(column);
    if (storedEmpty == "<null>")
        QVERIFY(v.isNull());
    else
        QCOMPARE(v.toString(), storedEmpty);
    QCOMPARE(Stored("最大請求書番号").toInt(), 5);  // the writer keeps the other columns
    // The write updated the existing row instead of adding one.
    QCOMPARE(RowCount(), 1);
}

void SettingsTest::emptyTableReadsNothingAndWriteAddsRow()
{
    TempDataStore store;
    // With no rows, ReadSettingsRow returns an empty optional, and the following write has to
    // insert a row.
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    QVERIFY(!ReadSettingsRow().has_value());
    SettingsRow r = ClearedSettings();
    r.自社名 = QStringLiteral("株式会社テスト");
    r.顧客リンクパス = QStringLiteral("/tmp/norvdata.mdb");
    QVERIFY(WriteSettingsRow(r));
    QCOMPARE(RowCount(), 1);
    const auto back = ReadSettingsRow();
    QVERIFY(back.has_value());
    QCOMPARE(back->自社名, r.自社名);
    QCOMPARE(back->顧客リンクパス, r.顧客リンクパス);
    // 14 comes from ClearedSettings, not from the read default of 12.
    QCOMPARE(back->自社名サイズ, QStringLiteral("14"));
    // The inserted row sets only settings columns, so the unrelated counter stays null.
    QVERIFY(Stored("最大請求書番号").isNull());
}

void SettingsTest::zeroSizesAndOutsideTexts()
{
    TempDataStore store;
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    // Stored sizes of 0 read as the null defaults, 12 and 10. Texts outside the usual choices,
    // such as 平成 and 三桁, pass through the read and the write unchanged.
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名サイズ, 自社情報サイズ, 年号, 小数) values (0, 0, '平成', '三桁')"));
    auto r = ReadSettingsRow();
    QCOMPARE(r->自社名サイズ, QStringLiteral("12"));
    QCOMPARE(r->自社情報サイズ, QStringLiteral("10"));
    QCOMPARE(r->年号, QStringLiteral("平成"));
    QVERIFY(WriteSettingsRow(*r));
    QCOMPARE(Stored("年号").toString(), QStringLiteral("平成"));
    QCOMPARE(Stored("小数").toString(), QStringLiteral("三桁"));
    // After the round trip the stored 0 has become the 12 that was read.
    QCOMPARE(Stored("自社名サイズ").toInt(), 12);
}

void SettingsTest::firstRowByRowid()
{
    TempDataStore store;
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名) values ('一行目')"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名) values ('二行目')"));
    QCOMPARE(ReadSettingsRow()->自社名, QStringLiteral("一行目"));
    SettingsRow r = *ReadSettingsRow();
    r.自社名 = QStringLiteral("変更");
    QVERIFY(WriteSettingsRow(r));
    // Only the first row by rowid changes; the second keeps 二行目.
    QCOMPARE(SqlScalar(DataDb(), "select 自社名 from 自社情報 order by rowid desc limit 1").toString(), QStringLiteral("二行目"));
    QCOMPARE(ReadSettingsRow()->自社名, QStringLiteral("変更"));
}

void SettingsTest::sizeNotANumberLeavesColumn()
{
    TempDataStore store;
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名サイズ) values (18)"));
    SettingsRow r = *ReadSettingsRow();
    // A size that does not parse as a number leaves the stored 18 in place instead of writing it.
    r.自社名サイズ = QStringLiteral("大きい");
    QVERIFY(WriteSettingsRow(r));
    QCOMPARE(Stored("自社名サイズ").toInt(), 18);
}

void SettingsTest::singleTextWriteTouchesOneColumn()
{
    TempDataStore store;
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名, 自社情報, 年号) values ('旧', '旧情報', '西暦')"));
    // A single-text write changes only its own column. Once the table is emptied, the same call
    // inserts a row in which every other column is null.
    QVERIFY(WriteSettingsText(QStringLiteral("自社名"), QStringLiteral("新")));
    QCOMPARE(Stored("自社名").toString(), QStringLiteral("新"));
    QCOMPARE(Stored("自社情報").toString(), QStringLiteral("旧情報"));
    QCOMPARE(Stored("年号").toString(), QStringLiteral("西暦"));
    QVERIFY(SqlExec(DataDb(), "delete from 自社情報"));
    QVERIFY(WriteSettingsText(QStringLiteral("自社情報"), QStringLiteral("住所")));
    QCOMPARE(RowCount(), 1);
    QVERIFY(Stored("自社名").isNull());
}

void SettingsTest::companyInformationStoredWithCrLf()
{
    TempDataStore store;
    // Typed in the settings page's box (LF); the other texts keep their form.
    SettingsRow r = NullRowSettings();
    // LF line breaks in 自社情報 are stored as CR LF, and the read returns them that way. Text that
    // already has CR LF is not doubled, as the last check shows.
    r.自社情報 = QStringLiteral("〒100-0001\n東京都\nTEL 03");
    r.自社名 = QStringLiteral("社名");
    QVERIFY(WriteSettingsRow(r));
    QCOMPARE(Stored("自社情報").toString(), QStringLiteral("〒100-0001\r\n東京都\r\nTEL 03"));
    QCOMPARE(ReadSettingsRow()->自社情報, QStringLiteral("〒100-0001\r\n東京都\r\nTEL 03"));
    // Saved on leaving the box, and a converted block that already has CR LF.
    QVERIFY(WriteSettingsText(QStringLiteral("自社情報"), QStringLiteral("A\nB")));
    QCOMPARE(Stored("自社情報").toString(), QStringLiteral("A\r\nB"));
    QVERIFY(WriteSettingsText(QStringLiteral("自社情報"), QStringLiteral("C\r\nD")));
    QCOMPARE(Stored("自社情報").toString(), QStringLiteral("C\r\nD"));
}

void SettingsTest::valuesCopied()
{
    // This test needs no data store, because AssignSettingsValues only copies the row into the
    // globals. Fields left as NullRowSettings made them come out as 四捨五入 and 品名順.
    SettingsRow r = NullRowSettings();
    r.自社名 = QStringLiteral("名");
    r.商品リンクパス = QStringLiteral("/p");
    r.年号 = QStringLiteral("西暦");
    AssignSettingsValues(r);
    QCOMPARE(g自社名, QStringLiteral("名"));
    QCOMPARE(g商品リンクパス, QStringLiteral("/p"));
    QCOMPARE(g年号, QStringLiteral("西暦"));
    QCOMPARE(g行端数, QStringLiteral("四捨五入"));
    QCOMPARE(g商品表示順, QStringLiteral("品名順"));
}

void SettingsTest::resetEmptiesInOneTransaction()
{
    TempDataStore store;
    QSqlDatabase db = DataDb();
    QVERIFY(SqlExec(db, "insert into 顧客マスタ (顧客名) values ('A')"));
    QVERIFY(SqlExec(db, "insert into 商品マスタ (品名) values ('P')"));
    QVERIFY(SqlExec(db, "insert into 自社情報 (自社名) values ('X')"));
    QVERIFY(SqlExec(db, "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個')"));
    // The number of print forms is counted first, because the reset must leave that table as it
    // was.
    const int forms = SqlScalar(db, "select count(*) from 印刷フォーム").toInt();
    QString error;
    QVERIFY2(ResetAllData(&error), qPrintable(error));
    for (const char* t : {"顧客マスタ", "商品マスタ", "自社情報", "請求書", "請求書ヘッダ"})
        QCOMPARE(SqlScalar(db, QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(t))).toInt(), 0);
    // コードマスタ keeps its row, but its sname is cleared to null.
    QCOMPARE(SqlScalar(db, "select count(*) from コードマスタ").toInt(), 1);
    QVERIFY(SqlScalar(db, "select sname from コードマスタ").isNull());
    QCOMPARE(SqlScalar(db, "select count(*) from 印刷フォーム").toInt(), forms);
}

void SettingsTest::resetFailureKeepsEverything()
{
    TempDataStore store;
    QSqlDatabase db = DataDb();
    QVERIFY(SqlExec(db, "insert into 顧客マスタ (顧客名) values ('A')"));
    QVERIFY(SqlExec(db, "insert into 自社情報 (自社名) values ('X')"));
    // Dropping 請求書ヘッダ makes the reset fail. The test rows in 顧客マスタ and 自社情報 must still be there
    // afterwards, so the reset is all or nothing.
    QVERIFY(SqlExec(db, "drop table 請求書ヘッダ"));
    QString error;
    QVERIFY(!ResetAllData(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(SqlScalar(db, "select count(*) from 顧客マスタ").toInt(), 1);
    QCOMPARE(SqlScalar(db, "select 自社名 from 自社情報").toString(), QStringLiteral("X"));
}

// The tests create no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
