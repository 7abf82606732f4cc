#include "app/datastore/db.h"
#include "masters/masterstore.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {

void AddCustomer(const QVariant& name, const QVariant& kana, const QVariant& info = QString(), const QVariant& tax = QVariant())
{
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values (?, ?, ?, '様', ?)",
                    {name, info, kana, tax.isValid() ? tax : NullValue()}));
}

void AddProduct(const QString& name, const QVariant& kana, const QVariant& category, double price = 100)
{
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) values (?, '個', ?, 0, ?, ?)",
                    {name, price, kana, category}));
}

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
    void referenceLists();

private:
    std::unique_ptr<TempDataStore> store_;
};

void MasterStoreTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    ScriptMessages();
}

void MasterStoreTest::cleanup() { store_.reset(); }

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
    const QStringList all = {"<null>", "青木工業", "O'Brien商会", "100%商事", "山田商店"};
    QTest::newRow("no filter: ふりがな order") << "" << "" << all;
    QTest::newRow("name anywhere") << "商" << "" << QStringList{"O'Brien商会", "100%商事", "山田商店"};
    QTest::newRow("name and kana") << "商" << "や" << QStringList{"山田商店"};
    QTest::newRow("kana only") << "" << "あお" << QStringList{"青木工業"};
    QTest::newRow("quote") << "'B" << "" << QStringList{"O'Brien商会"};
    QTest::newRow("percent is text") << "%" << "" << QStringList{"100%商事"};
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
    ReadCount count;
    QVERIFY(Read顧客マスタ(name, kana, &count));
    QCOMPARE(Column(WorkDb(), "select 顧客名 from w顧客マスタ order by rowid"), names);
    QCOMPARE(count.read, names.size());
    QCOMPARE(count.total, qint64(4));  // names that are not Null
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w顧客マスタ where チェック <> 0").toInt(), 0);
}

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
    QVERIFY(Entry顧客情報());
    QCOMPARE(Column(DataDb(), "select 顧客名 || '|' || ifnull(顧客情報, '-') || '|' || ifnull(敬称, '-') || '|' || ifnull(税区分, '-') "
                              "from 顧客マスタ order by rowid"),
             (QStringList{"山田商店|新住所\r\n2F|御中|内税", "山田商店|二行目|様|-", "青木工業|-|殿|-", "新顧客|〒100-0001|様|非課税"}));
    // The list keeps its rows and ticks.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w顧客マスタ where チェック <> 0").toInt(), 1);
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from w顧客マスタ").toInt(), 4);
}

void MasterStoreTest::customerDelete()
{
    AddCustomer("O'Brien商会", "お");
    AddCustomer("O'Brien商会", "お2");
    AddCustomer("山田商店", "や");
    QVERIFY(Read顧客マスタ("", "", nullptr));
    int names = -1;
    // Nothing ticked: nothing happens.
    QVERIFY(Delete顧客(&names));
    QCOMPARE(names, 0);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 3);
    QVERIFY(SqlExec(WorkDb(), "update w顧客マスタ set チェック = 1 where rowid = (select min(rowid) from w顧客マスタ)"));
    QVERIFY(Delete顧客(&names));
    QCOMPARE(names, 1);
    QCOMPARE(Column(DataDb(), "select 顧客名 from 顧客マスタ"), QStringList{"山田商店"});
    QCOMPARE(Column(WorkDb(), "select 顧客名 from w顧客マスタ order by rowid"), (QStringList{"O'Brien商会", "山田商店"}));
}

void MasterStoreTest::failedEntryChangesNothing()
{
    AddCustomer("山田商店", "やまだ", "旧住所");
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名, 顧客情報) values ('山田商店', '新住所'), ('拒否', null)"));
    QVERIFY(SqlExec(DataDb(), "create trigger refuse before insert on 顧客マスタ when new.顧客名 = '拒否' "
                              "begin select raise(abort, 'refused'); end"));
    QString error;
    QVERIFY(!Entry顧客情報(&error));
    QVERIFY(error.contains("拒否"));
    QCOMPARE(Column(DataDb(), "select 顧客情報 from 顧客マスタ"), QStringList{"旧住所"});
}

void MasterStoreTest::customerDetailStoreAndRemove()
{
    AddCustomer("Yamada", "や", "旧");
    AddCustomer("Yamada", "や2", "旧2");
    // Names compare without letter case; the first row of the name is updated, as typed.
    QVERIFY(Store顧客({"YAMADA", "新", "やまだ", "様", "内税"}));
    QCOMPARE(Column(DataDb(), "select 顧客名 || ':' || 顧客情報 from 顧客マスタ order by rowid"), (QStringList{"YAMADA:新", "Yamada:旧2"}));
    // A block in any line-break form is stored with CR LF.
    QVERIFY(Store顧客({"YAMADA", "〒1\n東京\rTEL", "やまだ", "様", "内税"}));
    QCOMPARE(SqlScalar(DataDb(), "select 顧客情報 from 顧客マスタ where 顧客名 = 'YAMADA'").toString(), QStringLiteral("〒1\r\n東京\r\nTEL"));
    QVERIFY(Store顧客({"D'Arcy", "", "", "", "内税"}));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ where 顧客名 = 'D''Arcy' and 顧客情報 = ''").toInt(), 1);
    QVERIFY(Remove顧客("D'Arcy"));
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
    QTest::newRow("all by name") << "" << "" << "" << true << QStringList{"Bペン", "Tom's ペン", "ノート"};
    QTest::newRow("all by kana") << "" << "" << "" << false << QStringList{"ノート", "Tom's ペン", "Bペン"};
    QTest::newRow("category exact") << "文具" << "" << "" << true << QStringList{"Bペン", "ノート"};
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
    QCOMPARE(count.total, qint64(3));
}

void MasterStoreTest::productEntryDeleteAndDetail()
{
    AddProduct("ノート", "の", "文具", 150);
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (チェック, 品名, 単位, 単価, 非課税, ふりがな, 商品区分) values "
                              "(0, 'ノート', '冊', 98.5, 1, 'のーと', null), (1, 'Joe''s クリップ', '箱', null, 0, 'じょー', '文具')"));
    QVERIFY(Entry商品情報());
    QCOMPARE(Column(DataDb(), "select 品名 || '|' || 単位 || '|' || ifnull(単価, '-') || '|' || 非課税 || '|' || ifnull(商品区分, '-') "
                              "from 商品マスタ order by rowid"),
             (QStringList{"ノート|冊|98.5|1|-", "Joe's クリップ|箱|-|0|文具"}));
    int names = 0;
    QVERIFY(Delete商品(&names));
    QCOMPARE(names, 1);
    QCOMPARE(Column(DataDb(), "select 品名 from 商品マスタ"), QStringList{"ノート"});
    QCOMPARE(Column(WorkDb(), "select 品名 from w商品マスタ"), QStringList{"ノート"});
    QVERIFY(Store商品({"NOTE", "冊", NullValue(), 0, "", ""}));
    QVERIFY(Store商品({"note", "冊", 10.0, 1, "", ""}));
    QCOMPARE(Column(DataDb(), "select 品名 || '|' || 単価 from 商品マスタ where 品名 = 'Note'"), QStringList{"note|10.0"});
    QVERIFY(Remove商品("ノート"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 商品マスタ").toInt(), 1);
}

void MasterStoreTest::referenceLists()
{
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values "
                              "('単位', '02', '本'), ('単位', '01', '個'), ('単位', '03', null), ('商品区分', '01', '文具')"));
    QVERIFY(SqlExec(WorkDb(), "insert into w単位参照 (sname) values ('古い')"));
    QCOMPARE(Read単位参照(), (QStringList{"個", "本"}));
    QCOMPARE(Column(WorkDb(), "select sname from w単位参照 order by rowid"), (QStringList{"個", "本"}));
    QCOMPARE(Read商品区分参照(), QStringList{"文具"});
    QCOMPARE(Column(WorkDb(), "select sname from w商品区分参照"), QStringList{"文具"});
}

QTEST_GUILESS_MAIN(MasterStoreTest)
#include "test_masterstore.moc"
