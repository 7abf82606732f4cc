/*
 * Qt Test suite for the invoice store, run against a fresh temporary data store for each test:
 * init builds a TempDataStore, and cleanup clears the step hook and then drops the store. Each
 * test builds a header and lines with the helpers Line, Subtotal, Work and Header, and calls
 * StoreInvoice, ReadInvoice, DeleteInvoices, ReadHistory or the line-store functions. It then
 * checks the tables behind DataDb() and WorkDb() directly with SQL. Failures are forced through
 * SetStoreStepHook, which can refuse a named step, and through SQLite hooks set on the raw handle,
 * or through a second thread that holds the file's write lock. Each data-driven test pairs a _data
 * method, which declares columns and rows, with a method that fetches them.
 */
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/datastore/upgrade.h"
#include "collation/sqlitehandle.h"
#include "support/testsupport.h"
#include "workbench/invoicestore.h"
#include "workbench/linestore.h"

#include <QtTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

// Builds one EntryLine. A null name or unit leaves that optional unset, so Line("x") gives a line
// with a name only. An empty QString that is not null would still be assigned. Quantity, price and
// amount stay empty unless given.
EntryLine Line(const QString& name, std::optional<double> qty = {}, std::optional<double> price = {},
                 std::optional<qint64> amount = {}, const QString& unit = {})
{
    EntryLine l;
    if (!name.isNull())
        l.品名 = name;
    l.数量 = qty;
    l.単価 = price;
    l.金額 = amount;
    if (!unit.isNull())
        l.単位 = unit;
    return l;
}

EntryLine Subtotal(qint64 amount)
{
    // The name has a leading blank and an inner one; storeAndReadBack reads it back as "小 計", so
    // the store drops the leading blank and keeps the inner one.
    EntryLine l = Line(QStringLiteral(" 小 計"), {}, {}, amount);
    l.小計 = true;
    return l;
}

// Work lines as the page holds them: the given lines, then empty rows up to 99.
EntryLines Work(EntryLines lines)
{
    // Default EntryLine rows carry no data. The store must skip these trailing rows, and
    // storeAndReadBack checks that only the four given rows are stored.
    lines.resize(LineCount);
    return lines;
}

// Fixed date 2024-03-15 and totals 1000 + 100 = 1100. The LF in 顧客情報 is what the store turns into
// CRLF. Tests that check totals against the lines override 税抜計.
InvoiceHeader Header(qint32 no, const QString& customer = QStringLiteral("山田商店"))
{
    InvoiceHeader h;
    h.伝票番号 = no;
    h.日付 = QDate(2024, 3, 15);
    h.顧客名 = customer;
    h.顧客情報 = QStringLiteral("〒100-0001\n東京都");
    h.敬称 = QStringLiteral("様");
    h.税区分 = QStringLiteral("外税");
    h.税抜計 = 1000;
    h.消費税 = 100;
    h.合計 = 1100;
    h.請求金額 = 1100;
    return h;
}

// Reads the first 自社情報 row by rowid; with no row the QVariant is invalid and toInt() gives 0.
QVariant Counter() { return SqlScalar(DataDb(), "select 最大請求書番号 from 自社情報 order by rowid limit 1"); }

int Count(const QString& sql, const QVariantList& binds = {}) { return SqlScalar(DataDb(), sql, binds).toInt(); }

}  // namespace

class InvoiceStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void invoiceNumbers_data();
    void invoiceNumbers();
    void storeAndReadBack();
    void readTakesStoredLinesThatMissTheFigures_data();
    void readTakesStoredLinesThatMissTheFigures();
    void storingTheSameNumberTwice();
    void storingAgainKeepsDone_data();
    void storingAgainKeepsDone();
    void newInvoiceNeverReplacesAStoredOne_data();
    void newInvoiceNeverReplacesAStoredOne();
    void unitsTakeSlotsInLineOrder();
    void counter_data();
    void counter();
    void failureHalfWayKeepsTheStoredInvoice_data();
    void failureHalfWayKeepsTheStoredInvoice();
    void mastersKeepWhatAnEmptyFieldWouldWipe();
    void productKeepsItsPriceShownRounded_data();
    void productKeepsItsPriceShownRounded();
    void productStoredUnderALongerName_data();
    void productStoredUnderALongerName();
    void longerNamesOfSeveralLines_data();
    void longerNamesOfSeveralLines();
    void deleteInvoices();
    void historyFilters_data();
    void historyFilters();
    void historyDateBoundsWithTimesOfDay_data();
    void historyDateBoundsWithTimesOfDay();
    void multiLineTextsStoredWithCrLf_data();
    void multiLineTextsStoredWithCrLf();
    void storeWaitsForAnotherWriter_data();
    void storeWaitsForAnotherWriter();
    void busyTimeoutOfBothConnections_data();
    void busyTimeoutOfBothConnections();
    void failedCommitReportsItsOwnError();
    void deleteMarkedHistory();
    void upgradeAddsMissingIndexes();
    void dataFileAloneIsCompleteAfterCheckpoint();

private:
    // Held by pointer so that each test gets new files and cleanup can drop them before the next
    // init.
    std::unique_ptr<TempDataStore> store_;
};

void InvoiceStoreTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    // On a failed setup the test stops here and reports the store's own error text.
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
}

void InvoiceStoreTest::cleanup()
{
    // The hook is cleared before the store goes, so a test that left early (a failing QVERIFY
    // returns at once) does not leave a refusing hook for the next test.
    SetStoreStepHook({});
    store_.reset();
}

void InvoiceStoreTest::invoiceNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");  // 0: refused
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("blanks around") << " 5 " << 5;
    // 2147483647 is the largest qint32 and is accepted; the next row, one past it, is refused.
    // Only ASCII digits with blanks around them pass, so signs, exponents, separators, decimals,
    // SQL text and full-width digits are all refused.
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("too large") << "2147483648" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("exponent") << "1e3" << 0;
    QTest::newRow("grouping") << "1,000" << 0;
    QTest::newRow("decimals") << "12.5" << 0;
    QTest::newRow("injection") << "1 or 1=1" << 0;
    QTest::newRow("letters") << "12a" << 0;
    QTest::newRow("full-width digits") << "１２" << 0;
    QTest::newRow("empty") << "" << 0;
}

void InvoiceStoreTest::invoiceNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    // ParseInvoiceNumber returns an optional. value_or(0) maps a refusal to 0, which cannot be
    // confused with a real number because "0" itself is refused.
    const auto n = ParseInvoiceNumber(text);
    QCOMPARE(n.value_or(0), number);
}

void InvoiceStoreTest::storeAndReadBack()
{
    // A quote and an ampersand in the customer name show that the values are bound, not pasted
    // into SQL.
    InvoiceHeader h = Header(42, QStringLiteral("O'Brien & 山田"));
    h.税抜計 = 301;  // the lines' amounts
    // Null 件名, メモ and 消費税 must reach the header table as SQL NULL, which is checked after the
    // store.
    h.件名 = QString();
    h.メモ = QString();
    h.消費税 = QVariant();
    // Blanks around the name are trimmed on the way back (it reads as "りんご"). The amount 251 is
    // 2.5 × 100.25 = 250.625 rounded, and 251 + 50 = 301 gives the header total and the subtotal.
    EntryLine a = Line(QStringLiteral("  りんご "), 2.5, 100.25, 251, QStringLiteral("箱"));
    a.ふりがな = QStringLiteral("りんご");
    EntryLine b = Line(QStringLiteral("It's"), 1, 50, 50);
    b.非課税 = true;
    // Three empty 単位 slots with codes 01 to 03 in コードマスタ; the store writes a new unit such as "箱"
    // into a free slot.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code) values ('単位', ?)", {QString::asprintf("%02d", i)}));
    // A spacer line between filled ones, a subtotal line, empty rows after.
    QString error;
    // The empty row at index 1 lies between filled lines, so it is stored. Only the empty rows
    // after the last filled line are dropped, which leaves four stored rows.
    QVERIFY2(StoreInvoice(h, Work({a, EntryLine{}, b, Subtotal(301)}), &error), qPrintable(error));

    QCOMPARE(Count("select count(*) from 請求書 where 伝票番号 = 42"), 4);
    // Stored rows are numbered from 0 in page order, the spacer row included.
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(行番号) from (select 行番号 from 請求書 order by 行番号)").toString(),
             QStringLiteral("0,1,2,3"));
    // Every stored line repeats the header's customer and date (as ISO text) and 伝票区分 1.
    QCOMPARE(Count("select count(*) from 請求書 where 伝票区分 = 1 and 顧客名 = ? and 日付 = '2024-03-15'",
                   {h.顧客名}),
             4);
    QVERIFY(SqlScalar(DataDb(), "select 件名 from 請求書ヘッダ where 伝票番号 = 42").isNull());
    QVERIFY(SqlScalar(DataDb(), "select メモ from 請求書ヘッダ where 伝票番号 = 42").isNull());
    QVERIFY(SqlScalar(DataDb(), "select 消費税 from 請求書ヘッダ where 伝票番号 = 42").isNull());
    QCOMPARE(SqlScalar(DataDb(), "select 品名 from 請求書 where 行番号 = 3").toString(), QStringLiteral("小 計"));

    // Read back whole, as the page reads it.
    InvoiceHeader r;
    EntryLines lines;
    QString why;
    // ReadInvoice reports through an InvoiceRead value and puts any problem text in why.
    QCOMPARE(ReadInvoice(42, &r, &lines, &why), InvoiceRead::Found);
    QCOMPARE(r.顧客名, h.顧客名);
    // The LF given in Header comes back as CRLF, the form the store writes.
    QCOMPARE(r.顧客情報, QStringLiteral("〒100-0001\r\n東京都"));
    QCOMPARE(r.日付, h.日付);
    QVERIFY(r.件名.isEmpty() && r.メモ.isEmpty());
    // A NULL 消費税 reads as an invalid QVariant, not as 0.
    QVERIFY(!r.消費税.isValid());
    QCOMPARE(r.税抜計.toLongLong(), 301);
    QCOMPARE(r.請求金額.toLongLong(), 1100);
    QCOMPARE(r.税区分, QStringLiteral("外税"));
    EntryLines none;
    // For a number that is not stored the result is NotStored, and the lines passed in stay empty.
    QCOMPARE(ReadInvoice(43, &r, &none, &why), InvoiceRead::NotStored);
    QVERIFY(none.empty());

    // The read returns exactly the stored rows, without padding them to LineCount.
    QCOMPARE(lines.size(), size_t(4));
    QCOMPARE(*lines[0].品名, QStringLiteral("りんご"));
    QCOMPARE(*lines[0].数量, 2.5);
    QCOMPARE(*lines[0].単価, 100.25);
    QCOMPARE(*lines[0].単位, QStringLiteral("箱"));
    QCOMPARE(*lines[0].ふりがな, QStringLiteral("りんご"));
    QVERIFY(!lines[1].hasData());
    QVERIFY(lines[2].非課税);
    // The subtotal line comes back without quantity, unit or price.
    QVERIFY(lines[3].小計 && !lines[3].数量 && !lines[3].単位 && !lines[3].単価);
    QCOMPARE(*lines[3].金額, 301);

    // Into the work table as the page puts them: rows 1 .. 4, the rest empty.
    QVERIFY(WriteLines(lines));
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) || '/' || min(行番号) || '/' || max(行番号) from w明細").toString(),
             QStringLiteral("99/1/99"));
    const StoredLines work = ReadLines();
    QVERIFY(work.ok);
    QCOMPARE(*work.lines[0].品名, QStringLiteral("りんご"));
    QVERIFY(!work.lines[1].hasData());
    QCOMPARE(*work.lines[2].品名, QStringLiteral("It's"));
    QVERIFY(work.lines[3].小計 && !work.lines[3].数量 && !work.lines[3].単位 && !work.lines[3].単価);
    QCOMPARE(*work.lines[3].金額, 301);
    QVERIFY(!work.lines[4].hasData());
    // Stored numbers with gaps close up; a subtotal line stored with a quantity loses it.
    QVERIFY(SqlExec(DataDb(), "update 請求書 set 行番号 = 行番号 * 10 + 5, 数量 = 3 where 伝票番号 = 42"));
    QCOMPARE(ReadInvoice(42, &r, &lines, &why), InvoiceRead::Found);
    QVERIFY(WriteLines(lines));
    const StoredLines again = ReadLines();
    QCOMPARE(*again.lines[2].品名, QStringLiteral("It's"));
    QVERIFY(again.lines[3].小計 && !again.lines[3].数量);
    QCOMPARE(*again.lines[0].数量, 3.0);
    // The unit went into the unit list.
    QCOMPARE(Count("select count(*) from コードマスタ where kcode = '単位' and sname = '箱'"), 1);
}

// The earlier release stored no line after one without a name, while its
// totals counted every line: an intact file reads such an invoice as stored.
void InvoiceStoreTest::readTakesStoredLinesThatMissTheFigures_data()
{
    QTest::addColumn<QString>("taxClass");
    // The tax class decides which header total the lines are set against: 税抜計 for 外税, 合計 for 内税.
    QTest::newRow("外税: 税抜計 1,000") << "外税";
    QTest::newRow("内税: 合計 1,000") << "内税";
}

void InvoiceStoreTest::readTakesStoredLinesThatMissTheFigures()
{
    QFETCH(QString, taxClass);
    InvoiceHeader h = Header(7);
    h.税区分 = taxClass;
    // Either way the header names 1,000 while the single line comes to 600. The read must still
    // return Found with no error text.
    h.税抜計 = taxClass == "内税" ? 909 : 1000;
    h.合計 = taxClass == "内税" ? 1000 : 1100;
    QVERIFY(StoreInvoice(h, Work({Line(QStringLiteral("ねじ"), 6, 100, 600)})));
    InvoiceHeader read;
    EntryLines lines;
    QString error;
    QCOMPARE(ReadInvoice(7, &read, &lines, &error), InvoiceRead::Found);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].金額, std::optional<qint64>(600));
    // 税抜計 comes back as stored, not worked out again from the lines.
    QCOMPARE(read.税抜計.toLongLong(), h.税抜計.toLongLong());
}

void InvoiceStoreTest::storingTheSameNumberTwice()
{
    // Three lines under number 5, then a second store of 5 with one line. The second store
    // replaces the header row and all three old lines.
    QVERIFY(StoreInvoice(Header(5), Work({Line("A", 1, 1, 1), Line("B", 1, 1, 1), Line("C", 1, 1, 1)})));
    QVERIFY(StoreInvoice(Header(5, QStringLiteral("鈴木")), Work({Line("D", 1, 1, 1)})));
    QCOMPARE(Count("select count(*) from 請求書ヘッダ where 伝票番号 = 5"), 1);
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 5").toString(), QStringLiteral("鈴木"));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(品名) from 請求書 where 伝票番号 = 5").toString(), QStringLiteral("D"));
}

void InvoiceStoreTest::storingAgainKeepsDone_data()
{
    QTest::addColumn<QVariant>("done");
    QTest::newRow("済 1") << QVariant(1);
    QTest::newRow("済 0") << QVariant(0);
    QTest::newRow("済 Null") << QVariant();
}

void InvoiceStoreTest::storingAgainKeepsDone()
{
    QFETCH(QVariant, done);
    // Storing 5 a second time must keep 済 as it was, telling a NULL apart from 0.
    QVERIFY(StoreInvoice(Header(5), Work({Line("A", 1, 1, 1)})));
    // 済 is set only by SQL, so the value seen after the second store can only have been kept from
    // the first.
    QVERIFY(SqlExec(DataDb(), "update 請求書ヘッダ set 済 = ? where 伝票番号 = 5", {done}));
    QString error;
    QVERIFY2(StoreInvoice(Header(5, QStringLiteral("鈴木")), Work({Line("B", 1, 1, 1)}), &error), qPrintable(error));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 5").toString(), QStringLiteral("鈴木"));
    const QVariant kept = SqlScalar(DataDb(), "select 済 from 請求書ヘッダ where 伝票番号 = 5");
    // NULL must stay NULL. A 0 or 1 must keep its value.
    QCOMPARE(kept.isNull(), done.isNull());
    if (!done.isNull())
        QCOMPARE(kept.toInt(), done.toInt());
    // A new number starts without one.
    QVERIFY(StoreInvoice(Header(6), Work({Line("C", 1, 1, 1)})));
    QVERIFY(SqlScalar(DataDb(), "select 済 from 請求書ヘッダ where 伝票番号 = 6").isNull());
}

void InvoiceStoreTest::newInvoiceNeverReplacesAStoredOne_data()
{
    QTest::addColumn<bool>("header");  // stored under 5 before
    QTest::addColumn<bool>("lines");
    QTest::newRow("header and lines") << true << true;
    QTest::newRow("header only") << true << false;
    QTest::newRow("lines only") << false << true;
    QTest::newRow("nothing") << false << false;
}

void InvoiceStoreTest::newInvoiceNeverReplacesAStoredOne()
{
    QFETCH(bool, header);
    QFETCH(bool, lines);
    // Each row deletes the header table, the lines table, both or neither, which gives the four
    // ways number 5 can be present.
    QVERIFY(StoreInvoice(Header(5, QStringLiteral("前の顧客")), Work({Line("前の品", 1, 1, 1)})));
    if (!header)
        QVERIFY(SqlExec(DataDb(), "delete from 請求書ヘッダ"));
    if (!lines)
        QVERIFY(SqlExec(DataDb(), "delete from 請求書"));
    // The number counts as stored when either table has it, even when the other lacks it.
    QCOMPARE(InvoiceNumberStored(5), header || lines);
    // Joins both invoice tables, both masters and the counter into one string, so that a refused
    // store can be shown to have changed none of them.
    auto dump = [] {
        return SqlScalar(DataDb(), "select (select group_concat(顧客名) from 請求書ヘッダ) || '/' || "
                                   "(select group_concat(品名) from 請求書) || '/' || "
                                   "(select group_concat(顧客名) from 顧客マスタ) || '/' || "
                                   "(select group_concat(品名) from 商品マスタ) || '/' || "
                                   "(select 最大請求書番号 from 自社情報)")
            .toString();
    };
    const QString before = dump();
    QString error;
    // With StoreAs::NewInvoice the store refuses any number already present instead of replacing
    // it, as the default mode does.
    const bool stored = StoreInvoice(Header(5, QStringLiteral("新しい顧客")), Work({Line("新しい品", 1, 1, 1)}), &error,
                                     StoreAs::NewInvoice);
    QCOMPARE(stored, !header && !lines);
    if (stored) {
        QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 5").toString(), QStringLiteral("新しい顧客"));
        return;
    }
    // The refusal text starts with a fixed sentence that names the number.
    QVERIFY2(error.startsWith(QStringLiteral("伝票番号 5 は登録済みです。")), qPrintable(error));
    QCOMPARE(dump(), before);
}

void InvoiceStoreTest::unitsTakeSlotsInLineOrder()
{
    // Six empty 単位 slots, codes 01 to 06, one more than the five distinct units below.
    for (int i = 1; i <= 6; ++i)
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code) values ('単位', ?)", {QString::asprintf("%02d", i)}));
    const QStringList units = {"箱", "本", "個", "枚", "式"};
    EntryLines lines;
    for (const QString& u : units)
        lines.push_back(Line(u + "の品", 1, 1, 1, u));
    // "再び" repeats "本", so it must reuse that unit's slot. Five slots fill in line order and slot
    // 06 stays empty (filtered out by sname is not null).
    lines.push_back(Line("再び", 1, 1, 1, "本"));
    QVERIFY(StoreInvoice(Header(9), Work(lines)));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(sname, ',') from (select sname from コードマスタ "
                                 "where kcode = '単位' and sname is not null order by code)")
                 .toString(),
             units.join(','));
}

void InvoiceStoreTest::counter_data()
{
    QTest::addColumn<QString>("before");  // "none": no settings row; "null"; else the number
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("next");
    // The counter becomes the larger of its old value and the stored number; NULL or no row counts
    // as no counter. next is what "Get" then returns, the counter plus one. For example, 7 and
    // storing 12 gives 12, then 13.
    QTest::newRow("Null, store 7") << "null" << 7 << 7 << 8;
    QTest::newRow("7, store 3 again") << "7" << 3 << 7 << 8;
    QTest::newRow("7, store 7") << "7" << 7 << 7 << 8;
    QTest::newRow("7, store 12") << "7" << 12 << 12 << 13;
    QTest::newRow("no settings row, store 4") << "none" << 4 << 4 << 5;
}

void InvoiceStoreTest::counter()
{
    QFETCH(QString, before);
    QFETCH(int, stored);
    QFETCH(int, after);
    QFETCH(int, next);
    // Left unchecked: the "none" row needs the table empty, and an empty table is fine too.
    SqlExec(DataDb(), "delete from 自社情報");
    if (before != "none")
        QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (自社名, 最大請求書番号) values ('自社', ?)",
                        {before == "null" ? NullValue() : QVariant(before.toInt())}));
    // Before storing, "Get" gives 1 when there is no counter and the stored value plus one
    // otherwise.
    QCOMPARE(Proc管理("最大請求書番号", "Get", 0).toInt(), before == "null" || before == "none" ? 1 : before.toInt() + 1);
    QVERIFY(StoreInvoice(Header(stored), Work({Line("A", 1, 1, 1)})));
    QCOMPARE(Counter().toInt(), after);
    QCOMPARE(Proc管理("最大請求書番号", "Get", 0).toInt(), next);
    // Storing creates the 自社情報 row when it is missing, and never adds a second one.
    QCOMPARE(Count("select count(*) from 自社情報"), 1);
    if (before != "none")
        QCOMPARE(SqlScalar(DataDb(), "select 自社名 from 自社情報").toString(), QStringLiteral("自社"));
    // Other field names and modes do nothing.
    QCOMPARE(Proc管理("自社名", "Get", 0).toString(), QString());
    // In the "7, store 3 again" row the counter is 7, so "2" would lower it. The counter is still
    // checked to be unchanged, as it is for the exponent text next.
    Proc管理("最大請求書番号", "Set", "2");
    QCOMPARE(Counter().toInt(), after);
    Proc管理("最大請求書番号", "Set", "1e9");
    QCOMPARE(Counter().toInt(), after);
}

void InvoiceStoreTest::failureHalfWayKeepsTheStoredInvoice_data()
{
    QTest::addColumn<QString>("step");
    // Step names handed to the store's step hook. The hook refuses the one being tested, and the
    // error text must start with that name.
    for (const char* s : {"顧客マスタ", "商品マスタ", "登録済み伝票の削除", "明細の登録", "伝票ヘッダの登録", "伝票番号の更新", "確定"})
        QTest::newRow(s) << QString::fromUtf8(s);
}

void InvoiceStoreTest::failureHalfWayKeepsTheStoredInvoice()
{
    QFETCH(QString, step);
    // Invoice 5 with lines A and B in order, then 9, so the counter is 9 before the failing store.
    QVERIFY(StoreInvoice(Header(5), Work({Line("A", 1, 10, 10), Line("B", 2, 10, 20)})));
    QVERIFY(StoreInvoice(Header(9, QStringLiteral("other")), Work({Line("X", 1, 1, 1)})));
    const int customers = Count("select count(*) from 顧客マスタ");
    const int products = Count("select count(*) from 商品マスタ");

    // Re-store 5 for a new customer with new products; it fails at one step.
    SetStoreStepHook([&](const QString& s) { return s != step; });
    QString error;
    // Storing 5 again with a new customer and product C, both new to the masters, so a partial
    // write would show in the counts below.
    QVERIFY(!StoreInvoice(Header(5, QStringLiteral("新顧客")), Work({Line("C", 1, 1, 1)}), &error));
    QVERIFY2(error.startsWith(step), qPrintable(error));
    SetStoreStepHook({});

    // The old header, the old lines in order, the counter and both master counts are all as they
    // were: the store undoes everything done before the refused step.
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 5").toString(), QStringLiteral("山田商店"));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(品名) from (select 品名 from 請求書 where 伝票番号 = 5 order by 行番号)")
                 .toString(),
             QStringLiteral("A,B"));
    QCOMPARE(Counter().toInt(), 9);
    QCOMPARE(Count("select count(*) from 顧客マスタ"), customers);
    QCOMPARE(Count("select count(*) from 商品マスタ"), products);

    // A database failure (a trigger refusing the header) is no different, also
    // for a number above the counter.
    QVERIFY(SqlExec(DataDb(), "create trigger refuse before insert on 請求書ヘッダ "
                              "begin select raise(abort, 'refused'); end"));
    QVERIFY(!StoreInvoice(Header(20), Work({Line("C", 1, 1, 1)}), &error));
    // The error carries the engine's own message from the trigger.
    QVERIFY(error.contains("refused"));
    QCOMPARE(Counter().toInt(), 9);
    QCOMPARE(Count("select count(*) from 請求書 where 伝票番号 = 20"), 0);
}

void InvoiceStoreTest::mastersKeepWhatAnEmptyFieldWouldWipe()
{
    // The doubled quote is SQL escaping, so the stored customer name holds one quote. The page
    // then gives the same name in lower case.
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) "
                              "values ('O''Neil', '旧住所', 'おにーる', '御中', '内税')"));
    // A product with a unit, a price, ふりがな and 商品区分, none of which the quantity-only line below
    // carries.
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) "
                              "values ('Tom''s', '本', 300, 0, 'とむず', '文具')"));
    // Empty address, honorific and tax class on the page; a product line with a quantity only.
    InvoiceHeader h = Header(1, QStringLiteral("o'neil"));
    h.顧客情報.clear();
    h.敬称.clear();
    h.税区分.clear();
    EntryLine noPrice = Line(QStringLiteral("Tom's"), 3);
    EntryLine nameOnly = Line(QStringLiteral("説明だけ"));
    EntryLine sub = Subtotal(0);
    // A line with only a quantity, a line with a name only, and a subtotal. Only the first matches
    // a product.
    QVERIFY(StoreInvoice(h, Work({noPrice, nameOnly, sub})));
    // An empty address block is stored as empty text.
    QCOMPARE(SqlScalar(DataDb(), "select typeof(顧客情報) || '/' || 顧客情報 from 請求書ヘッダ where 伝票番号 = 1").toString(),
             QStringLiteral("text/"));
    // One customer row with all of its old values: the lower-case name matched the stored one
    // regardless of case, and the empty page fields overwrote nothing.
    QSqlQuery c = SqlQuery(DataDb(), "select 顧客情報, ふりがな, 敬称, 税区分, count(*) from 顧客マスタ");
    QVERIFY(c.next());
    QCOMPARE(c.value(0).toString(), QStringLiteral("旧住所"));
    QCOMPARE(c.value(1).toString(), QStringLiteral("おにーる"));
    QCOMPARE(c.value(2).toString(), QStringLiteral("御中"));
    QCOMPARE(c.value(3).toString(), QStringLiteral("内税"));
    QCOMPARE(c.value(4).toInt(), 1);
    // The product keeps its unit, price, ふりがな and 商品区分, because a line without a price or unit
    // leaves them as they are.
    QSqlQuery p = SqlQuery(DataDb(), "select 単位, 単価, ふりがな, 商品区分, count(*) from 商品マスタ");
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toString(), QStringLiteral("本"));
    QCOMPARE(p.value(1).toDouble(), 300.0);
    QCOMPARE(p.value(2).toString(), QStringLiteral("とむず"));
    QCOMPARE(p.value(3).toString(), QStringLiteral("文具"));
    QCOMPARE(p.value(4).toInt(), 1);  // the name-only and subtotal lines register nothing

    // Given values do replace the stored ones; the reading stays.
    h.顧客情報 = QStringLiteral("新住所");
    h.敬称 = QStringLiteral("様");
    EntryLine priced = Line(QStringLiteral("Tom's"), 1, 350, 350, QStringLiteral("箱"));
    QVERIFY(StoreInvoice(h, Work({priced})));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 || 敬称 || ふりがな from 顧客マスタ").toString(),
             QStringLiteral("新住所様おにーる"));
    // 単価 is stored as a real, so 350 joins as "350.0".
    QCOMPARE(SqlScalar(DataDb(), "select 単位 || 単価 from 商品マスタ").toString(), QStringLiteral("箱350.0"));
    // A new customer and product are added.
    QVERIFY(StoreInvoice(Header(2, QStringLiteral("新規")), Work({Line(QStringLiteral("新商品"), 1)})));
    QCOMPARE(Count("select count(*) from 顧客マスタ where 顧客名 = '新規' and 顧客情報 is not null"), 1);
    QCOMPARE(Count("select count(*) from 商品マスタ where 品名 = '新商品'"), 1);
}

// A line's price that is the product's price rounded to the decimals the
// line holds leaves the product's own; any other price replaces it.
void InvoiceStoreTest::productKeepsItsPriceShownRounded_data()
{
    QTest::addColumn<double>("master");
    QTest::addColumn<double>("linePrice");
    QTest::addColumn<double>("stored");
    // The line's price is compared with the master's price rounded to the line's decimals. 4500.5
    // rounds to 4501, which matches, so the master keeps 4500.5; 3333.333 to two decimals is
    // 3333.33, again a match. A typed 4500, 4600 or 301 matches no such rounding and replaces the
    // price.
    QTest::newRow("4,500.5 shown whole") << 4500.5 << 4501.0 << 4500.5;
    QTest::newRow("4,500.5 as it is") << 4500.5 << 4500.5 << 4500.5;
    QTest::newRow("3,333.333 to two decimals") << 3333.333 << 3333.33 << 3333.333;
    QTest::newRow("4,500.5 typed as 4,500") << 4500.5 << 4500.0 << 4500.0;
    QTest::newRow("4,500.5 typed as 4,600") << 4500.5 << 4600.0 << 4600.0;
    QTest::newRow("300 typed as 301") << 300.0 << 301.0 << 301.0;
}

void InvoiceStoreTest::productKeepsItsPriceShownRounded()
{
    QFETCH(double, master);
    QFETCH(double, linePrice);
    QFETCH(double, stored);
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税) values ('金具', '個', ?, 0)", {master}));
    // The amount is the quantity of two times the price, rounded; for 4501 that is 9002.
    QVERIFY(StoreInvoice(Header(1), Work({Line(QStringLiteral("金具"), 2, linePrice, qint64(std::llround(2 * linePrice)))})));
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = '金具'").toDouble(), stored);
}

void InvoiceStoreTest::productStoredUnderALongerName_data()
{
    // A product stored by an older release under a name longer than a line
    // holds comes onto a line cut to 40 CP932 bytes. Storing that line updates
    // the product, under its own name; it never adds the cut name beside it.
    // When the line's name fits two products (its own exact name and a longer
    // one cut, or two longer ones), the line can't say which it is: neither
    // takes the line's values.
    QTest::addColumn<QStringList>("stored");  // 商品マスタ before, each at 100
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("after");  // 商品マスタ: name|price, in rowid order
    // By the row names, a20 fills the 40-byte limit exactly (40 bytes) and a30 runs past it (60
    // bytes), while one ASCII letter adds a byte (a20 + "a" is 41).
    const QString a19(19, QChar(0x3042)), a20(20, QChar(0x3042)), a30(30, QChar(0x3042));
    // Each row reads as follows: what 商品マスタ holds before, the line's name, and the rows after the
    // store as "name|price", with 350 the line's price.
    QTest::newRow("60 bytes, cut") << QStringList{a30} << a20 << QStringList{a30 + "|350"};
    QTest::newRow("41 bytes, cut") << QStringList{a20 + "a"} << a20 << QStringList{a20 + "a|350"};
    // a19 + "a" is 39 bytes, and the next character would end past byte 40, so the cut stops
    // before it.
    QTest::newRow("split character dropped") << QStringList{a19 + "a" + QChar(0x3044)} << a19 + "a"
                                             << QStringList{a19 + "a" + QChar(0x3044) + "|350"};
    // The stored name is 50 letters long and the line holds its first 40 in upper case, so
    // matching the cut ignores letter case.
    QTest::newRow("Latin letters without case") << QStringList{QString("Abcdefghij").repeated(5)}
                                                << QString("ABCDEFGHIJ").repeated(4)
                                                << QStringList{QString("Abcdefghij").repeated(5) + "|350"};
    // Not its cut: another product.
    QTest::newRow("shorter than the cut") << QStringList{a30} << a19 << QStringList{a30 + "|100", a19 + "|350"};
    // a20 is exactly 40 bytes, so the line would have held it whole. a19 is therefore a different
    // product and is added beside it.
    QTest::newRow("40 bytes stored fits") << QStringList{a20} << a19 << QStringList{a20 + "|100", a19 + "|350"};
    QTest::newRow("exact name alone") << QStringList{a20} << a20 << QStringList{a20 + "|350"};
    // Two products the line may stand for.
    QTest::newRow("exact name and a longer one, exact first")
        << QStringList{a20, a20 + "a"} << a20 << QStringList{a20 + "|100", a20 + "a|100"};
    QTest::newRow("exact name and a longer one, longer first")
        << QStringList{a20 + "a", a20} << a20 << QStringList{a20 + "a|100", a20 + "|100"};
    QTest::newRow("exact name differing in case and a longer one")
        << QStringList{QString("abcdefghij").repeated(4), QString("Abcdefghij").repeated(5)} << QString("ABCDEFGHIJ").repeated(4)
        << QStringList{QString("abcdefghij").repeated(4) + "|100", QString("Abcdefghij").repeated(5) + "|100"};
    QTest::newRow("two longer ones") << QStringList{a20 + "a", a30} << a20 << QStringList{a20 + "a|100", a30 + "|100"};
    // A cut ending in blanks: the line holds it without them, far shorter
    // than the limit.
    const QString a10(10, QChar(0x3042));
    // a10 plus 25 blanks runs past the limit. The cut at byte 40 ends in blanks, and once they are
    // trimmed the line holds a10 alone.
    QTest::newRow("cut ends in blanks") << QStringList{a10 + QString(25, ' ') + "X"} << a10
                                        << QStringList{a10 + QString(25, ' ') + "X|350"};
    QTest::newRow("cut ends in full-width blanks") << QStringList{a10 + QString(15, QChar(0x3000)) + "X"} << a10
                                                   << QStringList{a10 + QString(15, QChar(0x3000)) + "X|350"};
    // Cut at 40 bytes, " " + a20 becomes " " + a19, and without the leading blank it is a19, the
    // line's name.
    QTest::newRow("blank before the name") << QStringList{" " + a20} << a19 << QStringList{" " + a20 + "|350"};
}

void InvoiceStoreTest::longerNamesOfSeveralLines_data()
{
    // The lines of one invoice in order: what an earlier line wrote counts
    // for the later ones, long names included.
    QTest::addColumn<QStringList>("stored");  // 商品マスタ before, each at 100
    QTest::addColumn<QStringList>("lines");   // name|price, each of quantity 1
    QTest::addColumn<QStringList>("after");   // 商品マスタ: name|price, in rowid order
    const QString a20(20, QChar(0x3042)), a30(30, QChar(0x3042));
    const QString lower = QString("abcdefghij").repeated(5), upper = QString("ABCDEFGHIJ").repeated(5);
    // The first line updates a30 to 350, "B" is added, and the third line again finds a30 as its
    // cut and sets 400, so no a20 row ever appears.
    QTest::newRow("each line of the cut") << QStringList{a30} << QStringList{a20 + "|350", "B|1", a20 + "|400"}
                                          << QStringList{a30 + "|400", "B|1"};
    // The master starts empty. The first line adds a30, and the second finds that new row as its
    // cut.
    QTest::newRow("a long name an earlier line added") << QStringList{} << QStringList{a30 + "|350", a20 + "|400"}
                                                      << QStringList{a30 + "|400"};
    // The first line matches the lower-case product regardless of case and rewrites its name in
    // the line's spelling. The 40-letter second line then finds it as its cut.
    QTest::newRow("a long name an earlier line wrote in other case")
        << QStringList{lower} << QStringList{upper + "|350", upper.left(40) + "|400"} << QStringList{upper + "|400"};
}

void InvoiceStoreTest::longerNamesOfSeveralLines()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, after);
    for (const QString& name : stored)
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values (?, 100, 0)", {name}));
    EntryLines work;
    for (const QString& l : lines) {
        // Each entry is "name|price"; the amount is the price truncated to a whole number, for a
        // quantity of 1.
        const double price = l.section('|', 1).toDouble();
        work.push_back(Line(l.section('|', 0, 0), 1, price, qint64(price)));
    }
    QVERIFY(StoreInvoice(Header(1), Work(work)));
    QCOMPARE(RowTexts(SqlQuery(DataDb(), "select 品名, 単価 from 商品マスタ order by rowid")), after);
}

void InvoiceStoreTest::productStoredUnderALongerName()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, line);
    QFETCH(QStringList, after);
    for (const QString& name : stored)
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values (?, 100, 0)", {name}));
    QVERIFY(StoreInvoice(Header(1), Work({Line(line, 1, 350, 350)})));
    QCOMPARE(RowTexts(SqlQuery(DataDb(), "select 品名, 単価 from 商品マスタ order by rowid")), after);
}

void InvoiceStoreTest::deleteInvoices()
{
    QVERIFY(StoreInvoice(Header(1), Work({Line("A", 1, 1, 1)})));
    QVERIFY(StoreInvoice(Header(2), Work({Line("B", 1, 1, 1)})));
    QVERIFY(StoreInvoice(Header(3), Work({Line("C", 1, 1, 1)})));
    // A failure half way deletes nothing.
    int calls = 0;
    // The hook passes its first call and refuses every later one, so the deletion fails after it
    // has begun.
    SetStoreStepHook([&](const QString&) { return ++calls < 2; });
    QString error;
    QVERIFY(!DeleteInvoices({1, 2}, &error));
    SetStoreStepHook({});
    // All three headers and all three lines are still there: the deletion is undone as a whole.
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 3);
    QCOMPARE(Count("select count(*) from 請求書"), 3);

    // Number 77 was never stored and is passed over without failing the call.
    QVERIFY(DeleteInvoices({1, 2, 77}));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(伝票番号) from 請求書ヘッダ").toString(), QStringLiteral("3"));
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(伝票番号) from 請求書").toString(), QStringLiteral("3"));
    // 3 is both the largest number left and the counter from before, so deleting leaves the
    // counter at 3.
    QCOMPARE(Counter().toInt(), 3);
}

void InvoiceStoreTest::historyFilters_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<int>("count");
    // numbers is the order of w履歴リスト by rowid: newest date first, and by number within a date (2
    // before 4 on 2024-03-01). count is the n that ReadHistory returns. Row 5, which has no
    // customer, is listed but not counted, so n is 4 for five rows.
    QTest::newRow("everything, newest first") << QString() << QDate() << QDate() << "2,4,3,1,5" << 4;
    QTest::newRow("only an end date") << QString() << QDate() << QDate(2024, 2, 1) << "3,1,5" << 2;
    QTest::newRow("only a start date") << QString() << QDate(2024, 2, 1) << QDate() << "2,4,3" << 3;
    QTest::newRow("one day") << QString() << QDate(2024, 2, 1) << QDate(2024, 2, 1) << "3" << 1;
    // A start after the end matches nothing and lists nothing.
    QTest::newRow("range reversed") << QString() << QDate(2024, 3, 1) << QDate(2024, 1, 1) << "" << 0;
    QTest::newRow("quote in the name") << "O'Brien" << QDate() << QDate() << "2,1" << 2;
    // The customer filter is exact: letter case counts and part of a name does not match.
    QTest::newRow("letter case") << "o'brien" << QDate() << QDate() << "" << 0;
    QTest::newRow("part of a name") << "O'Bri" << QDate() << QDate() << "" << 0;
    QTest::newRow("name and range") << "O'Brien" << QDate(2024, 1, 2) << QDate(2024, 12, 31) << "2" << 1;
}

void InvoiceStoreTest::historyFilters()
{
    QFETCH(QString, customer);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, numbers);
    QFETCH(int, count);
    const struct {
        int no;
        QDate date;
        const char* customer;
    } rows[] = {{1, {2024, 1, 1}, "O'Brien"},
                {2, {2024, 3, 1}, "O'Brien"},
                {3, {2024, 2, 1}, "鈴木"},
                {4, {2024, 3, 1}, "鈴木"},
                {5, {2023, 12, 31}, nullptr}};
    for (const auto& r : rows)
        QVERIFY(SqlExec(DataDb(), "insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 件名) values (?, ?, ?, ?)",
                        {r.no, DateToDb(r.date), r.customer ? QVariant(QString::fromUtf8(r.customer)) : NullValue(),
                         QStringLiteral("件名%1").arg(r.no)}));
    int n = -1;
    QString error;
    // The filter is given as {customer, from, to}; a null QDate means no bound on that side.
    QVERIFY2(ReadHistory({customer, from, to}, &n, &error), qPrintable(error));
    QCOMPARE(SqlScalar(WorkDb(), "select group_concat(伝票番号) from (select 伝票番号 from w履歴リスト order by rowid)")
                 .toString(),
             numbers);
    QCOMPARE(n, count);
    // Every listed row starts unmarked.
    QCOMPARE(Count("select count(*) from w履歴リスト where チェック <> 0"), 0);
    QVERIFY(ClearHistoryList());
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w履歴リスト").toInt(), 0);
}

void InvoiceStoreTest::historyDateBoundsWithTimesOfDay_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("numbers");
    // Each bound compares the date part only. A time of day neither moves a row out of its day nor
    // changes its place: 2, 3 and 4 list in number order even though their times run 23:59:59,
    // none, 10:30.
    const QDate d30(2024, 3, 30), d31(2024, 3, 31), d01(2024, 4, 1);
    // Within a day by number, whatever the time of day: 2 (23:59:59), 3 (no
    // time), 4 (10:30).
    QTest::newRow("no bounds") << QString() << QDate() << QDate() << "5,6,2,3,4,1";
    QTest::newRow("end on the day with times") << QString() << QDate() << d31 << "2,3,4,1";
    QTest::newRow("end the day before") << QString() << QDate() << d30 << "1";
    QTest::newRow("start on the day with times") << QString() << d31 << QDate() << "5,6,2,3,4";
    QTest::newRow("start the day after") << QString() << d01 << QDate() << "5,6";
    QTest::newRow("one day with times") << QString() << d31 << d31 << "2,3,4";
    QTest::newRow("one day, time just past midnight") << QString() << d01 << d01 << "5,6";
    QTest::newRow("one day without times") << QString() << d30 << d30 << "1";
    QTest::newRow("customer and end") << QStringLiteral("山田") << QDate() << d31 << "2,4";
    QTest::newRow("customer and one day") << QStringLiteral("山田") << d01 << d01 << "6";
}

void InvoiceStoreTest::historyDateBoundsWithTimesOfDay()
{
    QFETCH(QString, customer);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, numbers);
    // Dates as the conversion keeps them: a time of day where the earlier file had one.
    const struct {
        int no;
        const char* date;
        const char* customer;
    } rows[] = {{1, "2024-03-30", "鈴木"},          {2, "2024-03-31 23:59:59", "山田"},
                {3, "2024-03-31", "鈴木"},          {4, "2024-03-31 10:30:00", "山田"},
                {5, "2024-04-01", "鈴木"},          {6, "2024-04-01 00:00:01", "山田"}};
    for (const auto& r : rows)
        QVERIFY(SqlExec(DataDb(), "insert into 請求書ヘッダ (伝票番号, 日付, 顧客名) values (?, ?, ?)",
                        {r.no, QString::fromLatin1(r.date), QString::fromUtf8(r.customer)}));
    int n = -1;
    QString error;
    QVERIFY2(ReadHistory({customer, from, to}, &n, &error), qPrintable(error));
    QCOMPARE(SqlScalar(WorkDb(), "select group_concat(伝票番号) from (select 伝票番号 from w履歴リスト order by rowid)")
                 .toString(),
             numbers);
    // Every row here has a customer, so n equals the number of rows listed.
    QCOMPARE(n, int(numbers.split(',', Qt::SkipEmptyParts).size()));
}

void InvoiceStoreTest::multiLineTextsStoredWithCrLf_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    // Each kind of break (LF, lone CR, Unicode line separator) becomes CRLF. An existing CRLF
    // stays a single CRLF, and an empty line keeps its own CRLF.
    QTest::newRow("typed (LF)") << "〒100-0001\n東京都\nTEL 03" << "〒100-0001\r\n東京都\r\nTEL 03";
    QTest::newRow("postal search or conversion (CR LF)") << "〒100-0001\r\n東京都" << "〒100-0001\r\n東京都";
    QTest::newRow("mixed, lone CR, blank line") << "a\r\nb\nc\rd\n\ne" << "a\r\nb\r\nc\r\nd\r\n\r\ne";
    QTest::newRow("line separator") << QString("a") + QChar::LineSeparator + "b" << "a\r\nb";
    QTest::newRow("trailing break") << "a\n" << "a\r\n";
    QTest::newRow("one line") << "東京都" << "東京都";
}

void InvoiceStoreTest::multiLineTextsStoredWithCrLf()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    // A customer already in the master with a block in another form.
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな) values ('山田商店', 'old\nblock', 'やまだ')"));
    InvoiceHeader h = Header(8);
    h.税抜計 = 1;  // the line's amount
    h.顧客情報 = given;
    // メモ is given the same text to show that the rule holds for more than the address block.
    h.メモ = given;
    QString error;
    QVERIFY2(StoreInvoice(h, Work({Line("A", 1, 1, 1)}), &error), qPrintable(error));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 請求書ヘッダ where 伝票番号 = 8").toString(), stored);
    QCOMPARE(SqlScalar(DataDb(), "select メモ from 請求書ヘッダ where 伝票番号 = 8").toString(), stored);
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 || '/' || ふりがな from 顧客マスタ where 顧客名 = '山田商店'").toString(),
             stored + "/やまだ");
    // Read back and stored again, it stays as it is.
    InvoiceHeader r;
    EntryLines lines;
    QCOMPARE(ReadInvoice(8, &r, &lines), InvoiceRead::Found);
    QCOMPARE(r.顧客情報, stored);
    // Read back and stored again, the text must not change, for example by doubling its CRs.
    QVERIFY(StoreInvoice(r, Work(lines)));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 請求書ヘッダ where 伝票番号 = 8").toString(), stored);
    // A new customer gets the same form.
    h.伝票番号 = 9;
    h.顧客名 = QStringLiteral("新規");
    // A customer new to the master gets the block in the same CRLF form.
    QVERIFY(StoreInvoice(h, Work({Line("A", 1, 1, 1)})));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 顧客マスタ where 顧客名 = '新規'").toString(), stored);
}

// Another connection (as another copy of the program would hold) has the
// write lock. The store meets it at its begin, waits, and stores once the
// lock goes; when its wait runs out while the lock is still held, it is
// refused with the write's own trouble and changes nothing. The wait is
// SQLite's busy handler: here one of the test's, so that the other writer can
// let go exactly while the store waits, and the wait can run out while the
// lock is surely held.
void InvoiceStoreTest::storeWaitsForAnotherWriter_data()
{
    QTest::addColumn<bool>("released");
    QTest::newRow("released while the store waits") << true;
    QTest::newRow("held until the wait ran out") << false;
}

namespace {
struct BusyWait {
    // Set from the handler on the store's thread and read by the other thread, hence atomic.
    std::atomic<bool> met{false};  // the store found the lock taken
    bool waits = true;             // false: the wait has run out at once
};
}  // namespace

void InvoiceStoreTest::storeWaitsForAnotherWriter()
{
    QFETCH(bool, released);
    QVERIFY(StoreInvoice(Header(3), Work({Line("A", 1, 1, 1)})));
    // The program's own connection waits for another writer.
    QVERIFY(SqlScalar(DataDb(), "pragma busy_timeout").toInt() > 0);
    BusyWait busy;
    busy.waits = released;
    sqlite3_busy_handler(
        SqliteHandle(DataDb()),
        [](void* p, int) {
            auto* b = static_cast<BusyWait*>(p);
            b->met = true;
            if (!b->waits)
                return 0;
            QThread::msleep(2);
            return 1;
        },
        &busy);

    // The main thread polls this until the other thread has either taken the lock or failed to.
    std::atomic<int> state{0};  // 1: lock held, -1: could not take it
    std::atomic<bool> storeReturned{false};
    std::thread other([&] {
        const QString name = QStringLiteral("other-writer");
        {
            // A separate Qt connection under its own name, opened in this thread and kept apart
            // from the program's connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(DataFilePath);
            // begin immediate takes the write lock at once. The insert gives the commit something
            // to write, which is checked at the end.
            const bool held = db.open() && SqlExec(db, "begin immediate") &&
                              SqlExec(db, "insert into 顧客マスタ (顧客名) values ('他の接続')");
            state = held ? 1 : -1;
            // Lets go once the store waits for it, or holds on until the store
            // has given up. The minute only keeps a fault from hanging the test.
            const std::atomic<bool>& until = released ? busy.met : storeReturned;
            for (int i = 0; held && i < 60000 && !until; ++i)
                QThread::msleep(1);
            if (held)
                SqlExec(db, "commit");
            db.close();
        }
        // Only after the QSqlDatabase object has gone out of scope can the connection be removed
        // without Qt warning that it is still in use.
        QSqlDatabase::removeDatabase(name);
    });
    while (state == 0)
        QThread::msleep(1);
    bool ok = false;
    QString error;
    // The store is tried only while the lock is surely held; otherwise the test fails on state
    // below.
    if (state == 1)
        ok = StoreInvoice(Header(3, QStringLiteral("鈴木")), Work({Line("B", 1, 1, 1)}), &error);
    // Set whether or not the store ran, so the other thread stops waiting and the join cannot
    // hang.
    storeReturned = true;
    other.join();
    // The handler goes with this function's stack.
    sqlite3_busy_handler(SqliteHandle(DataDb()), nullptr, nullptr);
    QCOMPARE(state.load(), 1);
    QVERIFY(busy.met);
    QCOMPARE(ok, released);
    if (released) {
        QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 3").toString(), QStringLiteral("鈴木"));
    } else {
        // The write's own trouble, not the rollback's.
        QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("rollback")), qPrintable(error));
        QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 3").toString(), QStringLiteral("山田商店"));
    }
    // The other connection's insert was committed in both rows.
    QCOMPARE(Count("select count(*) from 顧客マスタ where 顧客名 = '他の接続'"), 1);
}

// Both connections wait five seconds for another writer, as they are opened
// and as the upgrade opens the data file again. Here the engine's own wait
// serves: another connection holds the file's write lock and lets go a
// moment after the operation has begun, so an operation that gave up at once
// fails.
void InvoiceStoreTest::busyTimeoutOfBothConnections_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("data file: storing an invoice") << "data";
    QTest::newRow("work file: writing the lines of the page") << "work";
}

namespace {
struct OperationBegun {
    std::atomic<bool> armed{false};
    std::atomic<bool> begun{false};
};
}  // namespace

void InvoiceStoreTest::busyTimeoutOfBothConnections()
{
    QFETCH(QString, file);
    const bool data = file == "data";
    // Reopening the data file runs the same open path, which must set the timeout again.
    QVERIFY(ReopenDataDb());
    QCOMPARE(SqlScalar(DataDb(), "pragma busy_timeout").toInt(), 5000);
    QCOMPARE(SqlScalar(WorkDb(), "pragma busy_timeout").toInt(), 5000);
    QVERIFY(StoreInvoice(Header(3), Work({Line("A", 1, 1000, 1000)})));

    // The first statement the operation runs on its connection.
    sqlite3* own = SqliteHandle(data ? DataDb() : WorkDb());
    QVERIFY(own);
    OperationBegun op;
    // SQLITE_TRACE_STMT fires as each statement starts on this handle, which shows when the
    // operation under test has started.
    sqlite3_trace_v2(
        own, SQLITE_TRACE_STMT,
        [](unsigned, void* p, void*, void*) {
            auto* o = static_cast<OperationBegun*>(p);
            // Armed only once the lock is held, so statements run before, such as the setup store,
            // do not count as begun.
            if (o->armed)
                o->begun = true;
            return 0;
        },
        &op);

    std::atomic<int> state{0};  // 1: lock held, -1: could not take it
    std::thread other([&] {
        // A raw SQLite handle in its own thread, which takes the write lock on the chosen file.
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(data ? DataFilePath : WorkFilePath);
        bool held = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
        held = held && sqlite3_exec(db,
                                    data ? "insert into 顧客マスタ (顧客名) values ('他の接続')"
                                         : "insert into w単位参照 (sname) values ('他の接続')",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
        state = held ? 1 : -1;
        // The minute only keeps a fault from hanging the test.
        for (int i = 0; held && i < 60000 && !op.begun; ++i)
            QThread::msleep(1);
        // Holding the lock 100 ms past the operation's start makes an operation that gave up at
        // once fail, while the 5000 ms timeout outlasts it.
        QThread::msleep(100);
        if (held)
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (state == 0)
        QThread::msleep(1);
    bool ok = false;
    QString error;
    if (state == 1) {
        op.armed = true;
        ok = data ? StoreInvoice(Header(3, QStringLiteral("鈴木")), Work({Line("B", 1, 1000, 1000)}), &error)
                  : WriteLines({Line("B", 1, 1000, 1000)}, &error);
    }
    // Lets the other thread go even if the operation never ran.
    op.begun = true;
    other.join();
    // The trace callback points at op on this stack, so it is removed before the function returns.
    sqlite3_trace_v2(own, 0, nullptr, nullptr);
    QCOMPARE(state.load(), 1);
    QVERIFY2(ok, qPrintable(error));
    if (data) {
        QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 3").toString(), QStringLiteral("鈴木"));
        QCOMPARE(Count("select count(*) from 顧客マスタ where 顧客名 = '他の接続'"), 1);
    } else {
        QCOMPARE(*ReadLines().lines[0].品名, QStringLiteral("B"));
        QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w単位参照 where sname = '他の接続'").toInt(), 1);
    }
}

void InvoiceStoreTest::failedCommitReportsItsOwnError()
{
    QVERIFY(StoreInvoice(Header(6), Work({Line("A", 1, 1, 1)})));
    // A commit that the engine refuses and rolls back itself, as on a full
    // disk or an I/O error.
    sqlite3* db = SqliteHandle(DataDb());
    QVERIFY(db);
    // A commit hook returning nonzero makes SQLite turn COMMIT into a rollback and fail it with a
    // constraint error.
    sqlite3_commit_hook(db, [](void*) { return 1; }, nullptr);
    QString error;
    const bool ok = StoreInvoice(Header(6, QStringLiteral("鈴木")), Work({Line("B", 1, 1, 1)}), &error);
    sqlite3_commit_hook(db, nullptr, nullptr);
    QVERIFY(!ok);
    // The error starts with the name of the commit step and holds the engine's constraint message,
    // with no rollback text.
    QVERIFY2(error.startsWith(QStringLiteral("登録の確定")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("constraint failed")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("rollback")), qPrintable(error));
    // The old header is intact.
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 6").toString(), QStringLiteral("山田商店"));
    // The connection is left out of any transaction: the next store works.
    QVERIFY2(StoreInvoice(Header(6, QStringLiteral("鈴木")), Work({Line("B", 1, 1, 1)}), &error), qPrintable(error));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名 from 請求書ヘッダ where 伝票番号 = 6").toString(), QStringLiteral("鈴木"));
}

void InvoiceStoreTest::deleteMarkedHistory()
{
    for (int no : {1, 2, 3, 4})
        QVERIFY(StoreInvoice(Header(no), Work({Line("A", 1, 1, 1)})));
    int n = 0;
    // An empty filter lists all four invoices.
    QVERIFY(ReadHistory({}, &n));
    QCOMPARE(n, 4);
    int deleted = -1;
    // With nothing marked the call still succeeds and reports 0 deleted.
    QVERIFY(DeleteMarkedHistory(&deleted));
    QCOMPARE(deleted, 0);
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 4);

    // Marks are set in the work file, as the page sets its check boxes.
    QVERIFY(SqlExec(WorkDb(), "update w履歴リスト set チェック = 1 where 伝票番号 in (2, 4)"));
    QCOMPARE(MarkedHistoryNumbers(), (QList<qint32>{2, 4}));
    // A failure deletes nothing and leaves the list.
    SetStoreStepHook([](const QString&) { return false; });
    QVERIFY(!DeleteMarkedHistory(&deleted));
    SetStoreStepHook({});
    QCOMPARE(Count("select count(*) from 請求書ヘッダ"), 4);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w履歴リスト").toInt(), 4);

    // Both marked invoices go, header and lines, and only the unmarked rows stay in the list.
    QVERIFY(DeleteMarkedHistory(&deleted));
    QCOMPARE(deleted, 2);
    QCOMPARE(SqlScalar(DataDb(), "select group_concat(伝票番号) from 請求書ヘッダ").toString(), QStringLiteral("1,3"));
    QCOMPARE(Count("select count(*) from 請求書 where 伝票番号 in (2, 4)"), 0);
    QCOMPARE(SqlScalar(WorkDb(), "select group_concat(伝票番号) from w履歴リスト").toString(), QStringLiteral("1,3"));
}

void InvoiceStoreTest::upgradeAddsMissingIndexes()
{
    auto indexes = [] {
        // Indexes that SQLite creates on its own for constraints have no sql text, so only
        // declared indexes are counted.
        return SqlScalar(DataDb(), "select count(*) from sqlite_master where type = 'index' and sql is not null").toInt();
    };
    const int all = int(DataFileIndexes().size());
    QCOMPARE(indexes(), all);
    for (const IndexDef& ix : DataFileIndexes())
        QVERIFY(SqlExec(DataDb(), "drop index " + QuoteIdent(ix.name)));
    QCOMPARE(indexes(), 0);
    Updateテーブル();
    QCOMPARE(indexes(), all);
    // The look-ups by number use them.
    QSqlQuery plan = SqlQuery(DataDb(), "explain query plan select * from 請求書 where 伝票番号 = 1 order by 伝票区分, 行番号");
    QString detail;
    while (plan.next())
        detail += plan.value(3).toString();
    QVERIFY2(detail.contains(QStringLiteral("請求書_伝票")), qPrintable(detail));
}

void InvoiceStoreTest::dataFileAloneIsCompleteAfterCheckpoint()
{
    QVERIFY(StoreInvoice(Header(31), Work({Line("A", 1, 1, 1)})));
    // The checkpoint writes what the log holds into the data file itself.
    CheckpointDataStore();
    // A copy of the data file without its log holds the invoice.
    const QString copy = store_->folder() + "copy.db";
    // Only the data file is copied, without its log, so the copy shows what the file alone holds.
    QVERIFY(QFile::copy(DataFilePath, copy));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QCOMPARE(SqlScalar(db, "select count(*) from 請求書ヘッダ where 伝票番号 = 31").toInt(), 1);
        QCOMPARE(SqlScalar(db, "select count(*) from 請求書 where 伝票番号 = 31").toInt(), 1);
        db.close();
    }
    // The connection is removed after the QSqlDatabase object has left its scope, so Qt does not
    // report it as still in use.
    QSqlDatabase::removeDatabase("copy");
}

// Runs the tests under a QCoreApplication, with no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(InvoiceStoreTest)
#include "test_invoicestore.moc"
