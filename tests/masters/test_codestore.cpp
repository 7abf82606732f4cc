/*
 * Tests for the code-master store: Readコード loads one kind's rows from コードマスタ in DataDb into the
 * 30-slot work list wコードマスタ in WorkDb, Entryコード writes the list back, and Delete行 removes the
 * marked slots, shifts later names up and writes the master too. Each test opens a fresh
 * TempDataStore in init and drops it in cleanup, so no rows carry over. The helpers turn rows into
 * "code=name" strings, so one QCOMPARE checks a whole kind. The last test makes writes fail
 * partway and checks that neither the master nor the list is left half changed.
 */
#include "app/datastore/db.h"
#include "masters/codestore.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {

// Stored names of a kind as "code=name" in code order ("code=" for a free
// slot, "null=name" for a row without a code).
QStringList Stored(const QString& kind)
{
    QStringList out;
    // Ordering by code, then rowid, keeps two rows of one code in insert order; SQLite sorts Null
    // codes first, which is why the expected lists start with "null=z".
    QSqlQuery q = SqlQuery(DataDb(), "select code, sname from コードマスタ where kcode = ? order by code, rowid", {kind});
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString()) + '=' + q.value(1).toString();
    return out;
}

// Rows given as "code=name" ("null" for a Null code, nothing after = for a Null name).
void StoreRows(const QString& kind, const QStringList& rows)
{
    for (const QString& r : rows) {
        // The code is the text before the first '=' and the name is everything after it, so "01="
        // stores a Null name and "null=z" stores a Null code with name "z".
        const QString code = r.section('=', 0, 0);
        const QString name = r.section('=', 1);
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values (?, ?, ?)",
                        {kind, code == "null" ? NullValue() : QVariant(code), name.isEmpty() ? NullValue() : QVariant(name)}));
    }
}

// The 30 slots "01=.." to "30=.." with the given names first ("-" or nothing: free).
QStringList AllSlots(const QStringList& names)
{
    QStringList out;
    for (int i = 1; i <= CodeSlots; ++i) {
        // The size check comes first, so short lists leave the remaining slots free:
        // AllSlots({"A", "-", "C"}) gives "01=A", "02=", "03=C", then "04=" through "30=".
        const QString n = i <= names.size() && names[i - 1] != "-" ? names[i - 1] : QString();
        out << SlotCode(i) + '=' + n;
    }
    return out;
}

// The list's names in slot order, "-" for a free slot (Null), trailing free slots cut.
QStringList ListNames()
{
    QStringList out;
    QSqlQuery q = SqlQuery(WorkDb(), "select code, sname from wコードマスタ order by 行番号");
    int slot = 0;
    while (q.next()) {
        ++slot;
        // Each row, read in 行番号 order, must carry its own slot's code; on a mismatch the helper
        // returns a one-item list naming the code, so the failed QCOMPARE shows the cause.
        if (q.value(0).toString() != SlotCode(slot))
            return {"bad code " + q.value(0).toString()};
        out << (q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString());
    }
    if (slot != CodeSlots)
        return {QStringLiteral("%1 slots").arg(slot)};
    // Cutting trailing free slots makes a list of 30 free slots equal an empty QStringList.
    while (!out.isEmpty() && out.last() == "-")
        out.removeLast();
    return out;
}

// Takes QVariant pairs, unlike StoreRows, so a Null code or a number-like string can be passed as
// it stands.
void Store(const QString& kind, const QList<QPair<QVariant, QVariant>>& rows)
{
    for (const auto& r : rows)
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values (?, ?, ?)", {kind, r.first, r.second}));
}

// Sets チェック on work rows by code; a code missing from the list matches no row and still passes.
void Mark(const QStringList& codes)
{
    for (const QString& c : codes)
        QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set チェック = 1 where code = ?", {c}));
}

}  // namespace

class CodeStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readSlots();
    void entryWritesThirtyRows();
    void deleteRows_data();
    void deleteRows();
    void deleteWithoutKind();
    void failedWriteChangesNothing();

private:
    std::unique_ptr<TempDataStore> store_;
};

void CodeStoreTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    ScriptMessages();
}

// Dropping the store here gives the next test's init a fresh one.
void CodeStoreTest::cleanup() { store_.reset(); }

void CodeStoreTest::readSlots()
{
    // A kind without rows: 30 free slots.
    QVERIFY(Readコード("単位"));
    QCOMPARE(ListNames(), QStringList{});
    // Odd codes are passed over; of two rows of one code the later wins; the other kind stays apart.
    Store("単位", {{"03", "個"}, {"1", "x"}, {"31", "y"}, {NullValue(), "z"}, {"05", "本"}, {"05", "箱"}});
    Store("商品区分", {{"01", "文具"}});
    QVERIFY(Readコード("単位"));
    // 個 sits in slot 3 and 箱 in slot 5; the 商品区分 row does not show up in the 単位 list.
    QCOMPARE(ListNames(), (QStringList{"-", "-", "個", "-", "箱"}));
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from wコードマスタ where チェック <> 0").toInt(), 0);
}

void CodeStoreTest::entryWritesThirtyRows()
{
    Store("単位", {{"31", "y"}, {"01", "個"}});
    Store("商品区分", {{"01", "文具"}});
    QVERIFY(Readコード("単位"));
    // The padded name is stored with its spaces; the check on the next lines compares " 本 "
    // exactly.
    QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = ' 本 ' where code = '02'"));
    QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = '' where code = '01'"));  // cleared: free
    QVERIFY(Entryコード("単位"));
    // Exactly 30 rows and only 02 named: the cleared 01 becomes Null, and the stored "31=y" name
    // does not survive.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where kcode = '単位'").toInt(), CodeSlots);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where kcode = '単位' and sname is null").toInt(), CodeSlots - 1);
    QCOMPARE(SqlScalar(DataDb(), "select sname from コードマスタ where kcode = '単位' and code = '02'").toString(), " 本 ");
    QCOMPARE(Stored("商品区分"), QStringList{"01=文具"});
}

void CodeStoreTest::deleteRows_data()
{
    QTest::addColumn<QStringList>("stored");  // rows of the kind before, "code=name"
    QTest::addColumn<QStringList>("typed");   // names typed into the list, not registered, "code=name"
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("list");    // names of the list after, "-" free
    QTest::addColumn<QStringList>("after");   // stored rows after
    // Every slot code, used as the mark list for the "all marked" case.
    QStringList all;
    for (int i = 1; i <= CodeSlots; ++i)
        all << SlotCode(i);

    // Marking 02 drops B, and each later slot moves up one: C goes from 04 to 03.
    QTest::newRow("30 slots, one marked") << AllSlots({"A", "B", "-", "C"}) << QStringList{} << QStringList{"02"}
                                          << QStringList{"A", "-", "C"} << AllSlots({"A", "-", "C"});
    QTest::newRow("30 slots, none marked") << AllSlots({"A", "-", "C"}) << QStringList{} << QStringList{}
                                           << QStringList{"A", "-", "C"} << AllSlots({"A", "-", "C"});
    QTest::newRow("30 slots, all marked") << AllSlots({"A", "B"}) << QStringList{} << all << QStringList{} << AllSlots({});
    QTest::newRow("gap, none marked: each name stays in its code")
        << QStringList{"01=AAA", "03=CCC", "04=DDD"} << QStringList{} << QStringList{}
        << QStringList{"AAA", "-", "CCC", "DDD"} << QStringList{"01=AAA", "03=CCC", "04=DDD"};
    // Marking 01 drops AAA, so CCC and DDD move to 02 and 03. Code 02 had no row and gets one, and
    // 01 and 04 keep their rows with Null names.
    QTest::newRow("gap, first marked: a moved name gets the row of its new code")
        << QStringList{"01=AAA", "03=CCC", "04=DDD"} << QStringList{} << QStringList{"01"}
        << QStringList{"-", "CCC", "DDD"} << QStringList{"01=", "02=CCC", "03=DDD", "04="};
    QTest::newRow("gap marked") << QStringList{"01=AAA", "03=CCC", "04=DDD"} << QStringList{} << QStringList{"02"}
                                << QStringList{"AAA", "CCC", "DDD"}
                                << QStringList{"01=AAA", "02=CCC", "03=DDD", "04="};
    // The rows with odd codes and the Null-code row are not slots, so they stay as they were while
    // B moves from 02 to 01.
    QTest::newRow("odd and Null codes keep their names")
        << QStringList{"01=A", "1=x", "31=y", "null=z", "02=B", "3=w"} << QStringList{} << QStringList{"01"}
        << QStringList{"B"} << QStringList{"null=z", "01=B", "02=", "1=x", "3=w", "31=y"};
    QTest::newRow("odd codes, none marked")
        << QStringList{"null=z", "1=x", "02=B"} << QStringList{} << QStringList{}
        << QStringList{"-", "B"} << QStringList{"null=z", "02=B", "1=x"};
    // Reading takes the later A2 for code 01, and writing sets both rows of that code to it.
    QTest::newRow("two rows of one code take the same name")
        << QStringList{"01=A", "01=A2", "02=B"} << QStringList{} << QStringList{}
        << QStringList{"A2", "B"} << QStringList{"01=A2", "01=A2", "02=B"};
    // Typed names reach the master only through the delete: after 01 is removed, X and Y move to
    // 01 and 02, and no row is made for the now free 03.
    QTest::newRow("typed names are written at once")
        << QStringList{"01=A", "02=B"} << QStringList{"02=X", "03=Y"} << QStringList{"01"}
        << QStringList{"X", "Y"} << QStringList{"01=X", "02=Y"};
    QTest::newRow("no stored rows: named slots get rows")
        << QStringList{} << QStringList{"01=P", "02=Q", "03=R"} << QStringList{"02"}
        << QStringList{"P", "R"} << QStringList{"01=P", "02=R"};
}

void CodeStoreTest::deleteRows()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, list);
    QFETCH(QStringList, after);
    StoreRows("単位", stored);
    StoreRows("商品区分", {"01=文具", "02=家具"});
    QVERIFY(Readコード("単位"));
    // Typing is simulated by writing names straight into the work list, so the master has not seen
    // them yet.
    for (const QString& t : typed)
        QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = ? where code = ?", {t.section('=', 1), t.section('=', 0, 0)}));
    Mark(marked);
    QVERIFY(Delete行("単位"));
    QCOMPARE(ListNames(), list);
    // The delete clears every mark, even in cases where nothing was marked.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from wコードマスタ where チェック <> 0").toInt(), 0);
    QCOMPARE(Stored("単位"), after);
    QCOMPARE(Stored("商品区分"), (QStringList{"01=文具", "02=家具"}));
}

void CodeStoreTest::deleteWithoutKind()
{
    Store("単位", {{"01", "個"}});
    // With an empty kind, Delete行 still succeeds but writes no master rows; the list ends as 30
    // free slots and 単位 keeps its row.
    QVERIFY(Clearコードワーク());
    QVERIFY(Delete行(""));
    QCOMPARE(ListNames(), QStringList{});
    QCOMPARE(Stored("単位"), QStringList{"01=個"});
}

void CodeStoreTest::failedWriteChangesNothing()
{
    StoreRows("単位", AllSlots({"A", "B"}));
    QVERIFY(Readコード("単位"));
    QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = 'X' where code = '01'"));
    Mark({"02"});
    // Inserts and updates of code 15 abort, so any write that covers all 30 slots fails partway.
    QVERIFY(SqlExec(DataDb(), "create trigger refuse before insert on コードマスタ when new.code = '15' "
                              "begin select raise(abort, 'refused'); end"));
    QVERIFY(SqlExec(DataDb(), "create trigger refuse2 before update on コードマスタ when new.code = '15' "
                              "begin select raise(abort, 'refused'); end"));
    QString error;
    QVERIFY(!Entryコード("単位", &error));
    QVERIFY(!error.isEmpty());
    // Slot 01 still shows A, not the typed X, so the rows written before code 15 were rolled back
    // as well.
    QCOMPARE(Stored("単位").mid(0, 3), (QStringList{"01=A", "02=B", "03="}));
    QCOMPARE(Stored("単位").size(), CodeSlots);
    // The delete stops before the list changes.
    QVERIFY(!Delete行("単位", &error));
    QCOMPARE(Stored("単位").mid(0, 3), (QStringList{"01=A", "02=B", "03="}));
    QCOMPARE(ListNames(), (QStringList{"X", "B"}));
    // The list fails after the master was written: the master goes back too.
    QVERIFY(SqlExec(DataDb(), "drop trigger refuse2"));
    QVERIFY(SqlExec(WorkDb(), "create trigger main.refuse3 before insert on wコードマスタ "
                              "begin select raise(abort, 'refused'); end"));
    QVERIFY(!Delete行("単位", &error));
    QVERIFY(!error.isEmpty());
    // The master had already taken the delete, yet it is back to A and B, and the one mark is
    // still set.
    QCOMPARE(Stored("単位"), AllSlots({"A", "B"}));
    QCOMPARE(ListNames(), (QStringList{"X", "B"}));
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from wコードマスタ where チェック <> 0").toInt(), 1);
}

QTEST_GUILESS_MAIN(CodeStoreTest)
#include "test_codestore.moc"
