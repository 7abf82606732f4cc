#include "app/datastore/db.h"
#include "masters/codestore.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {

// Stored names of a kind as "code=name" in code order ("code=" for a free slot).
QStringList Stored(const QString& kind)
{
    QStringList out;
    QSqlQuery q = SqlQuery(DataDb(), "select code, sname from コードマスタ where kcode = ? order by code, rowid", {kind});
    while (q.next())
        out << q.value(0).toString() + '=' + q.value(1).toString();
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
        if (q.value(0).toString() != SlotCode(slot))
            return {"bad code " + q.value(0).toString()};
        out << (q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString());
    }
    if (slot != CodeSlots)
        return {QStringLiteral("%1 slots").arg(slot)};
    while (!out.isEmpty() && out.last() == "-")
        out.removeLast();
    return out;
}

void Store(const QString& kind, const QList<QPair<QVariant, QVariant>>& rows)
{
    for (const auto& r : rows)
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values (?, ?, ?)", {kind, r.first, r.second}));
}

void StoreSlots(const QString& kind, const QStringList& names)
{
    for (int i = 1; i <= CodeSlots; ++i) {
        const QString n = i <= names.size() ? names[i - 1] : QString();
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values (?, ?, ?)",
                        {kind, SlotCode(i), n.isEmpty() || n == "-" ? NullValue() : QVariant(n)}));
    }
}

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
    QCOMPARE(ListNames(), (QStringList{"-", "-", "個", "-", "箱"}));
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from wコードマスタ where チェック <> 0").toInt(), 0);
}

void CodeStoreTest::entryWritesThirtyRows()
{
    Store("単位", {{"31", "y"}, {"01", "個"}});
    Store("商品区分", {{"01", "文具"}});
    QVERIFY(Readコード("単位"));
    QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = ' 本 ' where code = '02'"));
    QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = '' where code = '01'"));  // cleared: free
    QVERIFY(Entryコード("単位"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where kcode = '単位'").toInt(), CodeSlots);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where kcode = '単位' and sname is null").toInt(), CodeSlots - 1);
    QCOMPARE(SqlScalar(DataDb(), "select sname from コードマスタ where kcode = '単位' and code = '02'").toString(), " 本 ");
    QCOMPARE(Stored("商品区分"), QStringList{"01=文具"});
}

void CodeStoreTest::deleteRows_data()
{
    QTest::addColumn<QStringList>("stored");   // names of the stored slots ("-" free)
    QTest::addColumn<int>("storedRows");        // how many of the 30 stored rows exist
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("list");      // list after the delete
    QTest::addColumn<QStringList>("after");     // stored rows after, "code=name"
    QTest::newRow("example") << QStringList{"A", "B", "-", "C"} << 30 << QStringList{"02"} << QStringList{"A", "-", "C"}
                             << QStringList{"01=A", "02=", "03=C", "04="};
    QTest::newRow("no mark writes the list") << QStringList{"A", "-", "C"} << 30 << QStringList{}
                                             << QStringList{"A", "-", "C"} << QStringList{"01=A", "02=", "03=C", "04="};
    QStringList all;
    for (int i = 1; i <= CodeSlots; ++i)
        all << SlotCode(i);
    QTest::newRow("all marked") << QStringList{"A", "B"} << 30 << all << QStringList{} << QStringList{"01=", "02=", "03=", "04="};
    QTest::newRow("fewer stored rows") << QStringList{"A", "B", "C"} << 2 << QStringList{"01"} << QStringList{"B", "C"}
                                       << QStringList{"01=B", "02=C"};
}

void CodeStoreTest::deleteRows()
{
    QFETCH(QStringList, stored);
    QFETCH(int, storedRows);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, list);
    QFETCH(QStringList, after);
    StoreSlots("単位", stored);
    QVERIFY(Readコード("単位"));
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ where kcode = '単位' and cast(code as integer) > ?", {storedRows}));
    Mark(marked);
    QVERIFY(Delete行("単位"));
    QCOMPARE(ListNames(), list);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from wコードマスタ where チェック <> 0").toInt(), 0);
    QCOMPARE(Stored("単位").mid(0, after.size()), after);
    QCOMPARE(Stored("単位").size(), storedRows);
}

void CodeStoreTest::deleteWithoutKind()
{
    Store("単位", {{"01", "個"}});
    QVERIFY(Clearコードワーク());
    QVERIFY(Delete行(""));
    QCOMPARE(ListNames(), QStringList{});
    QCOMPARE(Stored("単位"), QStringList{"01=個"});
}

void CodeStoreTest::failedWriteChangesNothing()
{
    StoreSlots("単位", {"A", "B"});
    QVERIFY(Readコード("単位"));
    QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = 'X' where code = '01'"));
    Mark({"02"});
    QVERIFY(SqlExec(DataDb(), "create trigger refuse before insert on コードマスタ when new.code = '15' "
                              "begin select raise(abort, 'refused'); end"));
    QVERIFY(SqlExec(DataDb(), "create trigger refuse2 before update on コードマスタ when new.code = '15' "
                              "begin select raise(abort, 'refused'); end"));
    QString error;
    QVERIFY(!Entryコード("単位", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(Stored("単位").mid(0, 3), (QStringList{"01=A", "02=B", "03="}));
    QCOMPARE(Stored("単位").size(), CodeSlots);
    // The delete stops before the list changes.
    QVERIFY(!Delete行("単位", &error));
    QCOMPARE(Stored("単位").mid(0, 3), (QStringList{"01=A", "02=B", "03="}));
    QCOMPARE(ListNames(), (QStringList{"X", "B"}));
}

QTEST_GUILESS_MAIN(CodeStoreTest)
#include "test_codestore.moc"
