#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/datastore/upgrade.h"
#include "app/services.h"
#include "support/testsupport.h"
#include "workbench/invoicestore.h"
#include "workbench/settings.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace {
// While it lives, no file of this process grows past bytes: a write there
// fails (EFBIG), which the engine tells as an I/O error, as it tells a disk
// that has no room where it extends its shared memory.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (ok_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
    bool ok_ = false;
};
}  // namespace

class DataStoreTest : public QObject {
    Q_OBJECT
private slots:
    void freshFilesHaveEveryField();
    void catalogueListsEveryDataField();
    void templatesNeverOverwrite();
    void openRefusesMissingOrDamaged_data();
    void openRefusesMissingOrDamaged();
    void quotesAndNulls();
    void upgrade_data();
    void upgrade();
    void upgradeFailureLeavesNoStamp();
    void transactionsTakeTheirOwnFilesWriteLock_data();
    void transactionsTakeTheirOwnFilesWriteLock();
    void largeWriteGivesTheDiskBack_data();
    void largeWriteGivesTheDiskBack();
    void upgradeNeedsCatalogue_data();
    void upgradeNeedsCatalogue();
    void upgradeCreatesEveryCatalogueType_data();
    void upgradeCreatesEveryCatalogueType();
    void everyCatalogueTypeIsTested();
    void upgradeTellsFieldsItCannotCreate();
    void templateHasFreeCodeSlots();
    void upgradeAddsMissingCodeSlots_data();
    void upgradeAddsMissingCodeSlots();
    void errorTextSaysCauseAndRemedy_data();
    void errorTextSaysCauseAndRemedy();
    void startOnAFullDiskSaysFull_data();
    void startOnAFullDiskSaysFull();
    void freeSpaceIsTheFoldersDisks();
};

void DataStoreTest::freshFilesHaveEveryField()
{
    TempDataStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    for (const TableDef& t : DataFileTables()) {
        QStringList expected;
        for (const FieldDef& f : t.fields)
            expected << f.name;
        QCOMPARE(TableColumns(DataDb(), t.name), expected);
    }
    for (const TableDef& t : WorkFileTables())
        QVERIFY2(TableExists(WorkDb(), t.name), qPrintable(t.name));
    // The print layout carries its key and 98 layout columns.
    QCOMPARE(TableColumns(DataDb(), "印刷フォーム").size(), 99);
    QCOMPARE(TableColumns(DataDb(), "印刷フォーム").last(), QStringLiteral("タイトル文字色"));
}

void DataStoreTest::catalogueListsEveryDataField()
{
    TempDataStore store;
    QVERIFY(store.ok());
    int fields = 0;
    for (const TableDef& t : DataFileTables()) {
        for (const FieldDef& f : t.fields) {
            ++fields;
            const QVariant type = SqlScalar(WorkDb(), "select 型 from テーブル更新情報 where テーブル名 = ? and フィールド名 = ?",
                                            {t.name, f.name});
            QVERIFY2(type.isValid(), qPrintable(t.name + "." + f.name));
            QCOMPARE(type.toString(), CatalogueTypeName(f.kind));
        }
    }
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from テーブル更新情報").toInt(), fields);
    QVERIFY(SqlScalar(WorkDb(), "select count(*) from VexHint").toInt() >= 3);
    // A fresh file is current: the upgrade finds nothing missing and stamps it.
    Updateテーブル();
    QCOMPARE(SqlScalar(DataDb(), "select Version from 自社情報").toString(), QString("2.40"));
    QCOMPARE(SqlScalar(DataDb(), "select LastUpdate from 自社情報").toString(), QString("2006/05/27"));
}

void DataStoreTest::templatesNeverOverwrite()
{
    QTemporaryDir dir;
    QVERIFY(CreateMissingDataFiles(dir.path()));
    QFile f(dir.path() + "/MarvSData2K.db");
    const qint64 size = f.size();
    QVERIFY(f.open(QIODevice::Append));
    f.write("tail");
    f.close();
    QVERIFY(CreateMissingDataFiles(dir.path()));
    QCOMPARE(QFile(dir.path() + "/MarvSData2K.db").size(), size + 4);
    QVERIFY(!CreateDataFile(dir.path() + "/MarvSData2K.db"));
}

void DataStoreTest::openRefusesMissingOrDamaged_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<bool>("damage");
    QTest::newRow("missing data file") << "MarvSData2K.db" << false;
    QTest::newRow("missing work file") << "MarvSWork2K.db" << false;
    QTest::newRow("damaged data file") << "MarvSData2K.db" << true;
    QTest::newRow("damaged work file") << "MarvSWork2K.db" << true;
}

void DataStoreTest::openRefusesMissingOrDamaged()
{
    QFETCH(QString, broken);
    QFETCH(bool, damage);
    TempDataStore store(false);
    QVERIFY(store.ok());
    const QString path = DataFolder + broken;
    QFile::remove(path);
    if (damage) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    QString error;
    QVERIFY(!OpenDataStore(&error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(QFile::exists(path), damage);
    QVERIFY(!DataDb().isOpen() && !WorkDb().isOpen());
}

void DataStoreTest::quotesAndNulls()
{
    // A folder with a quote in its name works like any other.
    QTemporaryDir dir(QDir::tempPath() + "/O'Brien's-XXXXXX");
    SetDataPaths(dir.path());
    QVERIFY(CreateMissingDataFiles(DataFolder));
    QString error;
    QVERIFY2(OpenDataStore(&error), qPrintable(error));
    const QString name = "O'Brien商会 100%_";
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, 敬称) values (?, ?, ?)", {name, NullValue(), ""}));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ where 顧客名 = ?", {name.toUpper()}).toInt(), 1);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ where 顧客名 like ? escape '\\'",
                       {LikePattern("*100%*")}).toInt(), 1);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ where 顧客名 like ? escape '\\'",
                       {LikePattern("*1000*")}).toInt(), 0);
    QSqlQuery q = SqlQuery(DataDb(), "select 顧客情報, 敬称 from 顧客マスタ where 顧客名 = ?", {name});
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(!q.value(1).isNull() && q.value(1).toString().isEmpty());
    // The work connection reaches the data file's tables.
    QCOMPARE(SqlScalar(WorkDb(), "select count(*) from data.顧客マスタ").toInt(), 1);
    QVERIFY(SqlExec(DataDb(), "delete from 顧客マスタ where 顧客名 = ?", {name}));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 0);
    CloseDataStore();
}

// Scenarios of the upgrade, each on a real file.
void DataStoreTest::upgrade_data()
{
    QTest::addColumn<QString>("setup");           // statements on the data file, ';'-separated
    QTest::addColumn<QString>("catalogueSetup");  // statements on the work file
    QTest::addColumn<QString>("expectVersion");
    QTest::addColumn<QStringList>("expectColumns");  // "table.column" that must exist afterwards
    QTest::addColumn<QStringList>("expectAbsent");   // "table.column" that must not exist

    QTest::newRow("current: print table created, nothing added, stamp kept")
        << "drop table 印刷フォーム;alter table 顧客マスタ drop column 税区分;insert into 自社情報 (Version, LastUpdate) values ('2.40', 'old')"
        << "" << "2.40" << QStringList{"印刷フォーム.型番"}
        << QStringList{"顧客マスタ.税区分", "印刷フォーム.タイトル1"};
    QTest::newRow("older: missing fields added and stamped")
        << "alter table 顧客マスタ drop column 税区分;alter table 商品マスタ drop column 商品区分;insert into 自社情報 (Version) values ('1.30')"
        << "" << "2.40" << QStringList{"顧客マスタ.税区分", "商品マスタ.商品区分"} << QStringList{};
    QTest::newRow("later version is upgraded too")
        << "alter table 顧客マスタ drop column 税区分;insert into 自社情報 (Version) values ('3.00')"
        << "" << "2.40" << QStringList{"顧客マスタ.税区分"} << QStringList{};
    QTest::newRow("no print table, old stamp: full layout")
        << "drop table 印刷フォーム" << "" << "2.40"
        << QStringList{"印刷フォーム.型番", "印刷フォーム.タイトル文字色", "印刷フォーム.自社名太字"} << QStringList{};
    QTest::newRow("no Version field: added, then stamped")
        << "alter table 自社情報 drop column Version;alter table 自社情報 drop column LastUpdate" << "" << "2.40"
        << QStringList{"自社情報.Version", "自社情報.LastUpdate"} << QStringList{};
    QTest::newRow("letter case: no second field")
        << "alter table 自社情報 rename column Version to VERSION;insert into 自社情報 (VERSION) values ('1.0')"
        << "" << "2.40" << QStringList{"自社情報.VERSION"} << QStringList{};
    QTest::newRow("catalogue names a missing table")
        << "alter table 顧客マスタ drop column 税区分"
        << "insert into テーブル更新情報 (テーブル名, フィールド名, 型, 長さ) values ('無いテーブル', 'x', 'dbText', 10)"
        << "2.40" << QStringList{"顧客マスタ.税区分"} << QStringList{};
    QTest::newRow("unknown type adds nothing and leaves the file unstamped")
        << "insert into 自社情報 (Version) values ('1.30')"
        << "insert into テーブル更新情報 (テーブル名, フィールド名, 型, 長さ) values ('顧客マスタ', '新項目', 'dbtext', 10)"
        << "1.30" << QStringList{} << QStringList{"顧客マスタ.新項目"};
    QTest::newRow("quote in a catalogue field name")
        << "" << "insert into テーブル更新情報 (テーブル名, フィールド名, 型, 長さ) values ('顧客マスタ', 'it''s', 'dbText', 20)"
        << "2.40" << QStringList{"顧客マスタ.it's"} << QStringList{};
}

static bool HasColumn(const QString& tc)
{
    const QString table = tc.section('.', 0, 0), col = tc.section('.', 1);
    for (const QString& c : TableColumns(DataDb(), table))
        if (c == col)
            return true;
    return false;
}

void DataStoreTest::upgrade()
{
    QFETCH(QString, setup);
    QFETCH(QString, catalogueSetup);
    QFETCH(QString, expectVersion);
    QFETCH(QStringList, expectColumns);
    QFETCH(QStringList, expectAbsent);
    TempDataStore store;
    QVERIFY(store.ok());
    for (const QString& s : setup.split(';', Qt::SkipEmptyParts))
        QVERIFY2(SqlExec(DataDb(), s), qPrintable(s));
    for (const QString& s : catalogueSetup.split(';', Qt::SkipEmptyParts))
        QVERIFY2(SqlExec(WorkDb(), s), qPrintable(s));
    const QString told = Updateテーブル();
    // Only a file left unstamped has something to tell.
    QVERIFY2(told.isEmpty() == (expectVersion == "2.40"), qPrintable(told));
    QVERIFY(DataDb().isOpen());
    QCOMPARE(SqlScalar(DataDb(), "select * from 自社情報 order by rowid limit 1").isValid(), true);
    const QStringList cols = TableColumns(DataDb(), "自社情報");
    const QString versionCol = cols.contains("VERSION") ? "VERSION" : "Version";
    QCOMPARE(SqlScalar(DataDb(), QString("select %1 from 自社情報 order by rowid limit 1").arg(versionCol)).toString(),
             expectVersion);
    for (const QString& c : expectColumns)
        QVERIFY2(HasColumn(c), qPrintable(c));
    for (const QString& c : expectAbsent)
        QVERIFY2(!HasColumn(c), qPrintable(c));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 自社情報").toInt(), 1);
}

void DataStoreTest::upgradeFailureLeavesNoStamp()
{
    TempDataStore store;
    QVERIFY(store.ok());
    QVERIFY(SqlExec(DataDb(), "alter table 顧客マスタ drop column 税区分"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (Version) values ('1.30')"));
    // A field the table cannot take (its name clashes with an existing one in another case).
    QVERIFY(SqlExec(WorkDb(), "insert into テーブル更新情報 (テーブル名, フィールド名, 型, 長さ) values ('顧客マスタ', 'x', 'dbText', 1)"));
    QVERIFY(SqlExec(WorkDb(), "insert into テーブル更新情報 (テーブル名, フィールド名, 型, 長さ) values ('顧客マスタ', 'X', 'dbText', 1)"));
    const QString told = Updateテーブル();
    QVERIFY2(told.contains(QStringLiteral("顧客マスタ.X")) && told.contains(DataFilePath), qPrintable(told));
    QCOMPARE(SqlScalar(DataDb(), "select Version from 自社情報").toString(), QString("1.30"));
    QVERIFY(!HasColumn("顧客マスタ.税区分"));
    // Once the catalogue is mended the next start completes the upgrade.
    QVERIFY(SqlExec(WorkDb(), "delete from テーブル更新情報 where フィールド名 = 'X' and テーブル名 = '顧客マスタ' and 長さ = 1 and rowid = (select max(rowid) from テーブル更新情報)"));
    Updateテーブル();
    QCOMPARE(SqlScalar(DataDb(), "select Version from 自社情報").toString(), QString("2.40"));
    QVERIFY(HasColumn("顧客マスタ.税区分"));
}

void DataStoreTest::transactionsTakeTheirOwnFilesWriteLock_data()
{
    QTest::addColumn<bool>("onDataDb");
    QTest::addColumn<bool>("othersMayWrite");
    // A store on the data file holds its lock from the start; the work
    // connection, which has the data file attached, leaves the data file free.
    QTest::newRow("data connection") << true << false;
    QTest::newRow("work connection") << false << true;
}

void DataStoreTest::transactionsTakeTheirOwnFilesWriteLock()
{
    QFETCH(bool, onDataDb);
    QFETCH(bool, othersMayWrite);
    TempDataStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    bool wrote = false;
    QString why;
    {
        SqlTransaction tx(onDataDb ? DataDb() : WorkDb());
        QVERIFY2(tx.active(), qPrintable(tx.error()));
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(DataFilePath);
            other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
            QVERIFY(other.open());
            wrote = SqlExec(other, "insert into 顧客マスタ (顧客名) values ('他')", {}, &why);
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        QVERIFY(tx.commit());
    }
    QVERIFY2(wrote == othersMayWrite, qPrintable(why));
    if (!wrote)
        QVERIFY2(why.contains("locked"), qPrintable(why));
}

void DataStoreTest::largeWriteGivesTheDiskBack_data()
{
    QTest::addColumn<bool>("onDataDb");
    QTest::addColumn<bool>("kept");
    QTest::newRow("data connection, committed") << true << true;
    QTest::newRow("data connection, rolled back") << true << false;
    QTest::newRow("work connection, committed") << false << true;
    QTest::newRow("work connection, rolled back") << false << false;
}

// A transaction of 16 MB (4,000 rows of 4,000 bytes) leaves its file's
// write-ahead log at no more than 1 MB once it is over, kept or not.
void DataStoreTest::largeWriteGivesTheDiskBack()
{
    QFETCH(bool, onDataDb);
    QFETCH(bool, kept);
    TempDataStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const QSqlDatabase db = onDataDb ? DataDb() : WorkDb();
    const QString log = (onDataDb ? DataFilePath : WorkFilePath) + "-wal";
    const QString table = onDataDb ? "顧客マスタ" : "w顧客マスタ";
    const QString text(4000, QLatin1Char('x'));
    {
        SqlTransaction tx(db);
        QVERIFY2(tx.active(), qPrintable(tx.error()));
        for (int i = 0; i < 4000; ++i)
            QVERIFY(SqlExec(db, QStringLiteral("insert into %1 (顧客名, 顧客情報) values (?, ?)").arg(table),
                            {QString::number(i), text}));
        // The engine spills what the transaction wrote into the log before it ends.
        QVERIFY2(QFileInfo(log).size() > (8 << 20), qPrintable(QString::number(QFileInfo(log).size())));
        if (kept)
            QVERIFY(tx.commit());
        else
            tx.rollback();
    }
    QVERIFY2(QFileInfo(log).size() <= (1 << 20), qPrintable(QString::number(QFileInfo(log).size())));
    QCOMPARE(SqlScalar(db, QStringLiteral("select count(*) from %1").arg(table)).toInt(), kept ? 4000 : 0);
}

// A catalogue that can't be read or holds no rows upgrades nothing, so the
// file is not stamped and the next start tries again.
void DataStoreTest::upgradeNeedsCatalogue_data()
{
    QTest::addColumn<QString>("catalogueSetup");
    QTest::newRow("empty catalogue") << "delete from テーブル更新情報";
    QTest::newRow("no catalogue table") << "drop table テーブル更新情報";
    QTest::newRow("no table list") << "drop table 更新テーブル名";
}

void DataStoreTest::upgradeNeedsCatalogue()
{
    QFETCH(QString, catalogueSetup);
    TempDataStore store;
    QVERIFY(store.ok());
    QVERIFY(SqlExec(DataDb(), "alter table 顧客マスタ drop column 税区分"));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (Version, LastUpdate) values ('1.30', '2001/01/01')"));
    QVERIFY(SqlExec(WorkDb(), catalogueSetup));
    Updateテーブル();
    QCOMPARE(SqlScalar(DataDb(), "select Version from 自社情報").toString(), QString("1.30"));
    QCOMPARE(SqlScalar(DataDb(), "select LastUpdate from 自社情報").toString(), QString("2001/01/01"));
    QVERIFY(!HasColumn("顧客マスタ.税区分"));
}

// The catalogue's type names and the column each must give, as the data
// model stores them: texts and dates as text, whole numbers, yes/no and yen
// as integers, fractions as real numbers.
struct CatalogueTypeCase {
    const char* typeName;
    const char* table;
    const char* field;
    const char* column;
};
static const CatalogueTypeCase CatalogueTypeCases[] = {
    {"dbText", "顧客マスタ", "税区分", "TEXT"},
    {"dbMemo", "請求書ヘッダ", "メモ", "TEXT"},
    {"dbLong", "自社情報", "最大請求書番号", "INTEGER"},
    {"dbInteger", "自社情報", "白紙TopMargin", "INTEGER"},
    {"dbBoolean", "請求書ヘッダ", "済", "INTEGER"},
    {"dbDate", "請求書", "日付", "TEXT"},
    {"dbCurrency", "請求書ヘッダ", "消費税", "INTEGER"},
    {"dbDouble", "商品マスタ", "単価", "REAL"},
};

// A file of an earlier version lacking one field of each type: the field is
// created with its column type, the file is stamped, and an invoice with a
// product line stores again.
void DataStoreTest::upgradeCreatesEveryCatalogueType_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    for (const CatalogueTypeCase& c : CatalogueTypeCases)
        QTest::newRow(c.typeName) << QString::fromUtf8(c.table) << QString::fromUtf8(c.field) << QString::fromUtf8(c.column);
}

void DataStoreTest::upgradeCreatesEveryCatalogueType()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, column);
    TempDataStore store;
    QVERIFY(store.ok());
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (Version, LastUpdate) values ('2.30', '2004/01/01')"));
    QVERIFY(SqlExec(DataDb(), QString("alter table %1 drop column %2").arg(QuoteIdent(table), QuoteIdent(field))));
    QVERIFY(!HasColumn(table + "." + field));

    const QString told = Updateテーブル();
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QCOMPARE(SqlScalar(DataDb(), "select type from pragma_table_info(?) where name = ?", {table, field}).toString(), column);
    QCOMPARE(SqlScalar(DataDb(), "select Version || ' ' || LastUpdate from 自社情報").toString(), QString("2.40 2006/05/27"));

    InvoiceHeader h;
    h.伝票番号 = 5;
    h.日付 = QDate(2024, 4, 1);
    h.顧客名 = QStringLiteral("山田商店");
    h.メモ = QStringLiteral("メモ");
    h.消費税 = 10;
    EntryLine line;
    line.品名 = QStringLiteral("ねじ");
    line.数量 = 2;
    line.単価 = 50;
    line.金額 = 100;
    QString error;
    QVERIFY2(StoreInvoice(h, {line}, &error), qPrintable(error));
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = 'ねじ'").toDouble(), 50.0);
}

// Every type name the shipped catalogue uses has its case above.
void DataStoreTest::everyCatalogueTypeIsTested()
{
    TempDataStore store;
    QVERIFY(store.ok());
    QStringList tested;
    for (const CatalogueTypeCase& c : CatalogueTypeCases)
        tested << c.typeName;
    QSqlQuery q = SqlQuery(WorkDb(), "select distinct 型 from テーブル更新情報");
    int types = 0;
    while (q.next()) {
        ++types;
        QVERIFY2(tested.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
    }
    QVERIFY(types > 0);
}

// A field still missing after the run: the fields that could be created are
// there, the file is not stamped, and the text names the missing field; the
// next start, with the catalogue mended, completes and stamps.
void DataStoreTest::upgradeTellsFieldsItCannotCreate()
{
    TempDataStore store;
    QVERIFY(store.ok());
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (Version, LastUpdate) values ('2.30', '2004/01/01')"));
    QVERIFY(SqlExec(DataDb(), "alter table 商品マスタ drop column 単価"));
    QVERIFY(SqlExec(DataDb(), "alter table 顧客マスタ drop column 税区分"));
    QVERIFY(SqlExec(WorkDb(), "update テーブル更新情報 set 型 = 'dbSingle' where テーブル名 = '商品マスタ' and フィールド名 = '単価'"));

    QString told = Updateテーブル();
    QVERIFY2(told.contains(QStringLiteral("商品マスタ.単価")), qPrintable(told));
    QVERIFY2(told.contains(DataFilePath), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("顧客マスタ.税区分")), qPrintable(told));
    QVERIFY(!HasColumn("商品マスタ.単価"));
    QVERIFY(HasColumn("顧客マスタ.税区分"));
    QCOMPARE(SqlScalar(DataDb(), "select Version || ' ' || LastUpdate from 自社情報").toString(), QString("2.30 2004/01/01"));

    QVERIFY(SqlExec(WorkDb(), "update テーブル更新情報 set 型 = 'dbDouble' where テーブル名 = '商品マスタ' and フィールド名 = '単価'"));
    told = Updateテーブル();
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QVERIFY(HasColumn("商品マスタ.単価"));
    QCOMPARE(SqlScalar(DataDb(), "select Version from 自社情報").toString(), QString("2.40"));
}

static QStringList CodeRows(const QSqlDatabase& db)
{
    QStringList rows;
    QSqlQuery q = SqlQuery(db, "select kcode, code, coalesce(sname, '<null>') from コードマスタ order by kcode, code, rowid");
    while (q.next())
        rows << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
    return rows;
}

static QStringList FreeSlots(const QString& kind, int from = 1)
{
    QStringList rows;
    for (int i = from; i <= 30; ++i)
        rows << kind + "/" + QString::asprintf("%02d", i) + "/<null>";
    return rows;
}

void DataStoreTest::templateHasFreeCodeSlots()
{
    QTemporaryDir dir;
    QVERIFY(CreateDataFile(dir.path() + "/MarvSData2K.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "template");
        db.setDatabaseName(dir.path() + "/MarvSData2K.db");
        QVERIFY(db.open());
        // Ordered by kcode: 単位 (U+5358) before 商品区分 (U+5546).
        QCOMPARE(CodeRows(db), FreeSlots("単位") + FreeSlots("商品区分"));
        db.close();
    }
    QSqlDatabase::removeDatabase("template");
}

// The upgrade adds the slots a file lacks, free, and leaves the rows it has;
// also on a file already stamped. The data reset keeps every slot, freed.
void DataStoreTest::upgradeAddsMissingCodeSlots_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("older file") << "2.30";
    QTest::newRow("stamped file") << "2.40";
}

void DataStoreTest::upgradeAddsMissingCodeSlots()
{
    QFETCH(QString, version);
    TempDataStore store;
    QVERIFY(store.ok());
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (Version) values (?)", {version}));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個'), ('単位', '02', null), "
                              "('単位', '1', '古い'), ('商品区分', '03', '文具')"));
    const QString told = Updateテーブル();
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QStringList expected = {"単位/01/個", "単位/02/<null>"};
    expected << FreeSlots("単位", 3).mid(0, 7);  // 03 .. 09
    expected << "単位/1/古い";
    expected << FreeSlots("単位", 10);
    expected << "商品区分/01/<null>" << "商品区分/02/<null>" << "商品区分/03/文具" << FreeSlots("商品区分", 4);
    QCOMPARE(CodeRows(DataDb()), expected);
    // Nothing more at the next start.
    QVERIFY(Updateテーブル().isEmpty());
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ").toInt(), 61);

    QString error;
    QVERIFY2(ResetAllData(&error), qPrintable(error));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ").toInt(), 61);
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where sname is not null").toInt(), 0);
}

// A store, read or open that fails for a cause the user can meet says what
// happened and what to do, names the file, and keeps the engine's words.
void DataStoreTest::errorTextSaysCauseAndRemedy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("busy") << "busy" << QStringList{"ほかのプログラムが使用中", "しばらく待って", "database is locked"};
    QTest::newRow("disk full") << "full" << QStringList{"ディスクがいっぱい", "空きを増やして", "database or disk is full"};
    QTest::newRow("read-only") << "readonly" << QStringList{"読み取り専用", "書き込めるように", "readonly"};
    QTest::newRow("damaged") << "damaged" << QStringList{"壊れています", "コピーから戻して", "malformed"};
    QTest::newRow("not a database") << "notadb" << QStringList{"データベースのファイルではない", "コピーから戻して", "file is not a database"};
    QTest::newRow("cannot open") << "cantopen"
                                 << QStringList{"を開けませんでした", "読み書きが許されていません", "読み書きできることを確かめて",
                                                "（unable to open database file）"};
    QTest::newRow("missing field") << "field"
                                   << QStringList{"項目 商品マスタ.単価 がありません", "起動し直して",
                                                  "（table 商品マスタ has no column named 単価）"};
    QTest::newRow("other") << "other" << QStringList{"を読み書きできませんでした", "（no such function: nofunction）"};
}

void DataStoreTest::errorTextSaysCauseAndRemedy()
{
    QFETCH(QString, cause);
    QFETCH(QStringList, says);
    TempDataStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    InvoiceHeader h;
    h.伝票番号 = 1;
    h.日付 = QDate(2024, 4, 1);
    h.顧客名 = QStringLiteral("山田商店");
    EntryLine line;
    line.品名 = QStringLiteral("ねじ");
    line.数量 = 1;
    QVERIFY(StoreInvoice(h, {line}));
    QString file = DataFilePath;
    QString error;
    if (cause == "busy") {
        // Another connection holds the write lock; this one does not wait.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(DataFilePath);
        QVERIFY(other.open() && SqlExec(other, "begin immediate"));
        QVERIFY(SqlExec(DataDb(), "pragma busy_timeout = 0"));
        QVERIFY(!StoreInvoice(h, {line}, &error));
        SqlExec(other, "rollback");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    } else if (cause == "full") {
        // The file may grow no more: a long memo needs new pages.
        QVERIFY(SqlExec(DataDb(), "pragma max_page_count = " + SqlScalar(DataDb(), "pragma page_count").toString()));
        h.メモ = QString(200000, QChar('x'));
        QVERIFY(!StoreInvoice(h, {line}, &error));
    } else if (cause == "field") {
        // A field the start could not create: a store that needs it.
        QVERIFY(SqlExec(DataDb(), "alter table 商品マスタ drop column 単価"));
        QVERIFY(!StoreInvoice(h, {line}, &error));
    } else if (cause == "other") {
        QVERIFY(!SqlExec(DataDb(), "select nofunction(1)", {}, &error));
    } else if (cause == "readonly" || cause == "damaged" || cause == "notadb" || cause == "cantopen") {
        CheckpointDataStore();
        file = store.folder() + "copy.db";
        QVERIFY(QFile::copy(DataFilePath, file));
        if (cause == "damaged") {
            // Bytes over the first page of 請求書 in the copy.
            const qint64 root = SqlScalar(DataDb(), "select rootpage from sqlite_master where name = '請求書'").toLongLong();
            const qint64 pageSize = SqlScalar(DataDb(), "pragma page_size").toLongLong();
            QFile f(file);
            QVERIFY(root > 1 && f.open(QIODevice::ReadWrite) && f.seek((root - 1) * pageSize));
            f.write(QByteArray(64, '\xff'));
        } else if (cause == "notadb") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(8192, 'x'));
        }
        if (cause == "cantopen") {
            // The copy keeps a write-ahead log, whose shared-memory file is
            // here a link to nowhere: the engine may not open it (root neither).
            QVERIFY(QFile::link(store.folder() + "nowhere", file + "-shm"));
        }
        if (cause == "notadb" || cause == "cantopen") {
            QVERIFY(!OpenDatabaseFile("copy", file, &error));
        } else {
            QVERIFY2(OpenDatabaseFile("copy", file, &error), qPrintable(error));
            {
                QSqlDatabase copy = QSqlDatabase::database("copy", false);
                if (cause == "readonly")
                    QVERIFY(SqlExec(copy, "pragma query_only = 1"));
                QSqlQuery q = SqlQuery(copy, cause == "readonly" ? "delete from 請求書" : "select * from 請求書 where 伝票番号 = 1");
                while (q.isActive() && q.next()) {
                }
                QVERIFY(q.lastError().isValid());
                error = DbErrorText(q);
            }
            CloseDatabase("copy");
        }
    }
    QCOMPARE(error.count(file), 1);
    for (const QString& s : says)
        QVERIFY2(error.contains(s), qPrintable(error));
}

// A start that the engine can't make for an I/O error says the disk is full
// where the free space of the data folder's disk shows that to be the cause,
// in the words of a store that found the disk full; on a disk with room (or
// of unknown room) it stays an I/O error.
void DataStoreTest::startOnAFullDiskSaysFull_data()
{
    const QStringList full{"のあるディスクがいっぱいのため、書き込めませんでした。"
                           "ディスクの空きを増やしてから、もう一度やり直してください。（disk I/O error）"};
    const QStringList io{"のあるディスクを読み書きできませんでした。"
                         "ディスクがつながっていて使えることを確かめてから、もう一度やり直してください。（disk I/O error）"};
    QTest::addColumn<qint64>("free");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("8 KB free") << qint64(8 << 10) << full;
    QTest::newRow("40 KB free") << qint64(40 << 10) << full;
    QTest::newRow("just under 1 MiB free") << qint64((1 << 20) - 1) << full;
    QTest::newRow("1 MiB free") << qint64(1 << 20) << io;
    QTest::newRow("room to spare") << qint64(10) * (1 << 30) << io;
    QTest::newRow("room unknown") << qint64(-1) << io;
}

void DataStoreTest::startOnAFullDiskSaysFull()
{
    QFETCH(qint64, free);
    QFETCH(QStringList, says);
    TempDataStore store(false);
    QVERIFY(store.ok());
    QStringList asked;
    Services().freeDiskBytes = [&](const QString& folder) {
        asked << QDir(folder).canonicalPath();
        return free;
    };
    QString error;
    bool opened = true;
    {
        const FileSizeLimit limit(16 << 10);
        QVERIFY(limit.ok());
        opened = OpenDataStore(&error);
    }
    ResetServices();
    QVERIFY(!opened);
    for (const QString& s : says)
        QVERIFY2(error.contains(s), qPrintable(error));
    QVERIFY(asked.contains(QDir(DataFolder).canonicalPath()));
    QVERIFY(!DataDb().isOpen() && !WorkDb().isOpen());
}

// The free space asked is what a user may still write on the folder's own
// disk, as the system tells it (other work on the disk may change it a little
// in between).
void DataStoreTest::freeSpaceIsTheFoldersDisks()
{
    QTemporaryDir dir;
    struct statvfs disk {};
    QVERIFY(::statvfs(QFile::encodeName(dir.path()).constData(), &disk) == 0);
    const qint64 system = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    const qint64 asked = Services().freeDiskBytes(dir.path());
    QVERIFY2(std::abs(asked - system) < (64 << 20), qPrintable(QStringLiteral("%1 / %2").arg(asked).arg(system)));
}

QTEST_GUILESS_MAIN(DataStoreTest)
#include "test_datastore.moc"
