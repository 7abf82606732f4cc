#include "app/datastore/db.h"

#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/services.h"
#include "collation/japanesecollation.h"
#include "collation/sqlitehandle.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringConverter>
#include <QStringEncoder>
#include <QUrl>
#include <sqlite3.h>

namespace {
constexpr const char* DataConnection = "DataDb";
constexpr const char* WorkConnection = "WorkDb";
}

namespace {

// The engine's own words ("database is locked") without the driver's.
QString EngineText(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The engine's primary result code of an error; 0 when it can't be told. The
// driver gives it as the native code, except where Qt words the error itself
// (a commit through QSqlDatabase); the engine's words still tell it then.
int SqliteCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    if (ok && code > 0)
        return code & 0xff;
    const QString text = EngineText(e);
    for (int c : {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_FULL, SQLITE_READONLY, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CANTOPEN,
                  SQLITE_IOERR})
        if (text.contains(QString::fromUtf8(sqlite3_errstr(c)), Qt::CaseInsensitive))
            return c;
    return 0;
}

QString FileOfUri(const QString& name)
{
    QString path = name;
    if (path.startsWith(QLatin1String("file:"))) {
        path = path.mid(5);
        path = QUrl::fromPercentEncoding(path.left(path.indexOf('?')).toUtf8());
    }
    return path;
}

// The files a connection works on: its own, then any it has attached.
QStringList ConnectionFiles(sqlite3* h)
{
    QStringList files;
    for (const char* schema : {"main", AttachedDataSchema}) {
        const char* f = h ? sqlite3_db_filename(h, schema) : nullptr;
        if (f && *f)
            files << QString::fromUtf8(f);
    }
    return files;
}

// The field or table that a statement missed ("table T has no column named
// F", "no such column: F", "no such table: T"), in words; empty when the
// error is another.
QString MissingSchemaPart(const QString& engineText)
{
    static const QRegularExpression columnOf(QStringLiteral("^table (\\S+) has no column named (\\S+)$"));
    static const QRegularExpression column(QStringLiteral("^no such column: (\\S+)$"));
    static const QRegularExpression table(QStringLiteral("^no such table: (\\S+)$"));
    const QString text = engineText.trimmed();
    if (const QRegularExpressionMatch m = columnOf.match(text); m.hasMatch())
        return QStringLiteral("項目 %1.%2").arg(m.captured(1), m.captured(2));
    if (const QRegularExpressionMatch m = column.match(text); m.hasMatch())
        return QStringLiteral("項目 %1").arg(m.captured(1));
    if (const QRegularExpressionMatch m = table.match(text); m.hasMatch())
        return QStringLiteral("表 %1").arg(m.captured(1));
    return {};
}

// Whether a disk that holds one of the files has no room left. Less than
// this free, a write of the engine may well have failed for want of space:
// a store of the largest invoice writes a few hundred KB into the log.
bool OnFullDisk(const QStringList& files)
{
    constexpr qint64 RoomToWork = 1 << 20;
    for (const QString& f : files) {
        const qint64 free = Services().freeDiskBytes ? Services().freeDiskBytes(QFileInfo(f).absolutePath()) : -1;
        if (free >= 0 && free < RoomToWork)
            return true;
    }
    return false;
}

QString CauseText(const QSqlError& e, const QStringList& files)
{
    const QString file = files.join(QStringLiteral(" または "));
    QString text;
    switch (SqliteCode(e)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("%1 はほかのプログラムが使用中のため、使えませんでした。"
                              "しばらく待ってから、もう一度やり直してください。");
        break;
    case SQLITE_IOERR:
        // Where the engine extends its shared memory or its log, a disk
        // without room comes as an I/O error: the free space tells the cause.
        if (!OnFullDisk(files)) {
            text = QStringLiteral("%1 のあるディスクを読み書きできませんでした。"
                                  "ディスクがつながっていて使えることを確かめてから、もう一度やり直してください。");
            break;
        }
        [[fallthrough]];
    case SQLITE_FULL:
        text = QStringLiteral("%1 のあるディスクがいっぱいのため、書き込めませんでした。"
                              "ディスクの空きを増やしてから、もう一度やり直してください。");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        text = QStringLiteral("%1 は読み取り専用のため、書き込めませんでした。"
                              "ファイルとフォルダに書き込めるようにしてから、もう一度やり直してください。");
        break;
    case SQLITE_CORRUPT:
        return DamagedFileText(file, EngineText(e));
    case SQLITE_NOTADB:
        text = QStringLiteral("%1 はデータベースのファイルではないか、壊れています。保存しておいたコピーから戻してください。");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("%1 を開けませんでした。ファイルがないか、ファイルかそのフォルダの読み書きが許されていません。"
                              "ファイルがあることと、ファイルとフォルダを読み書きできることを確かめてから、もう一度やり直してください。");
        break;
    default:
        if (const QString missing = MissingSchemaPart(EngineText(e)); !missing.isEmpty())
            return QStringLiteral("%1 に、この処理に要る%2 がありません。ファイルがこの版の形になっていません。"
                                  "プログラムを起動し直して、起動時のメッセージを確かめてください。（%3）")
                .arg(file, missing, EngineText(e));
        text = QStringLiteral("%1 を読み書きできませんでした。もう一度やり直してください。");
        break;
    }
    return text.arg(file) + QStringLiteral("（%1）").arg(EngineText(e));
}

}  // namespace

QString DamagedFileText(const QString& path, const QString& why)
{
    return QStringLiteral("%1 は壊れています。保存しておいたコピーから戻してください。（%2）").arg(path, why);
}

QString DbErrorText(const QSqlError& error, const QSqlDatabase& db)
{
    QStringList files = ConnectionFiles(SqliteHandle(db));
    if (files.isEmpty() && !db.databaseName().isEmpty())
        files << FileOfUri(db.databaseName());
    return CauseText(error, files);
}

QString DbErrorText(const QSqlQuery& query)
{
    return CauseText(query.lastError(), ConnectionFiles(SqliteHandle(query.driver())));
}

QString DbErrorText(const QSqlError& error, const QString& path) { return CauseText(error, {path}); }

QSqlDatabase DataDb() { return QSqlDatabase::database(DataConnection, false); }
QSqlDatabase WorkDb() { return QSqlDatabase::database(WorkConnection, false); }

bool OpenDatabaseFile(const QString& connectionName, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (QSqlDatabase::contains(connectionName))
            QSqlDatabase::removeDatabase(connectionName);
        // The engine's causes name the file themselves.
        if (error)
            *error = why.startsWith(path) ? why : QStringLiteral("%1 を開けません。%2").arg(path, why);
        return false;
    };
    if (!QFileInfo(path).isFile()) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (folder.isDir() && !folder.isExecutable())
            return fail(QStringLiteral("フォルダ %1 の中を読むことが許されていません。"
                                       "フォルダを読み書きできるようにしてから、もう一度起動してください。")
                            .arg(folder.filePath()));
        return fail(QStringLiteral("ファイルがありません。保存しておいたコピーをフォルダ %1 に戻してから、もう一度起動してください。")
                        .arg(folder.filePath()));
    }
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        // mode=rw: opening never creates a file.
        db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))));
        db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
        if (!db.open()) {
            const QString why = DbErrorText(db.lastError(), path);
            db = QSqlDatabase();
            return fail(why);
        }
        // A damaged file opens lazily; read the schema to find out now.
        QSqlQuery q(db);
        if (!q.exec("select count(*) from sqlite_master") || !q.next()) {
            const QString why = DbErrorText(q.lastError(), path);
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            return fail(why);
        }
        // Readings are ordered with it on this connection and on the files it attaches.
        if (!RegisterJapaneseCollation(db)) {
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            return fail(QStringLiteral("並び順を設定できません。"));
        }
    }
    return true;
}

void CloseDatabase(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

static bool AttachDataFile(QString* error)
{
    QString err;
    if (!SqlExec(WorkDb(), QStringLiteral("attach database ? as %1").arg(AttachedDataSchema),
                 {DataFilePath}, &err)) {
        if (error)
            *error = QStringLiteral("%1 を開けません。%2").arg(DataFilePath, err);
        return false;
    }
    return true;
}

// A file that opened must be one of this program's files and writable before
// anything is written into it: SQLite takes an empty or foreign file as a new
// database, and opens a write-protected one read-only without a word. Empty
// when the file serves, else why not, naming it.
static QString StoreFileProblem(const QSqlDatabase& db, const QString& path, const QStringList& tables,
                                const QString& what)
{
    const QFileInfo file(path);
    if (file.size() == 0)
        return QStringLiteral("%1 を開けません。空のファイルで、このプログラムの%2ではありません。").arg(path, what);
    QStringList missing;
    for (const QString& t : tables)
        if (!TableExists(db, t))
            missing << t;
    if (!missing.isEmpty()) {
        const QString list = missing.size() > 3 ? missing.mid(0, 3).join(QStringLiteral("、")) + QStringLiteral(" ほか")
                                                : missing.join(QStringLiteral("、"));
        return QStringLiteral("%1 を開けません。このプログラムの%2ではありません（テーブル %3 がありません）。")
            .arg(path, what, list);
    }
    const QString cannotWrite = QStringLiteral("%1 に書き込めません。%2");
    const QString allowWrites = QStringLiteral("ファイルとフォルダに書き込めるようにしてから、もう一度起動してください。");
    if (!file.isWritable())
        return cannotWrite.arg(path, QStringLiteral("ファイルが書き込み禁止になっています。") + allowWrites);
    if (!QFileInfo(file.absolutePath()).isWritable())
        return cannotWrite.arg(path, QStringLiteral("フォルダ %1 が書き込み禁止になっています。").arg(file.absolutePath()) +
                                         allowWrites);
    // Root passes the permission tests; the engine still knows when it could
    // only open the file for reading (or its format allows no writes).
    if (sqlite3* h = SqliteHandle(db); h && sqlite3_db_readonly(h, "main") == 1)
        return cannotWrite.arg(path, QStringLiteral("読み取り専用でしか開けないファイルです。"
                                                    "書き込めるコピーに置き換えてから、もう一度起動してください。"));
    return {};
}

static bool CheckStoreFile(const QString& connectionName, const QString& path, const QStringList& tables,
                           const QString& what, QString* error)
{
    const QString problem = StoreFileProblem(QSqlDatabase::database(connectionName, false), path, tables, what);
    if (problem.isEmpty())
        return true;
    CloseDatabase(connectionName);
    if (error)
        *error = problem;
    return false;
}

bool OpenDataStore(QString* error)
{
    if (!OpenDatabaseFile(DataConnection, DataFilePath, error) ||
        !CheckStoreFile(DataConnection, DataFilePath, DataFileIdentityTables(), QStringLiteral("データファイル"), error))
        return false;
    if (!OpenDatabaseFile(WorkConnection, WorkFilePath, error) ||
        !CheckStoreFile(WorkConnection, WorkFilePath, WorkFileIdentityTables(), QStringLiteral("作業ファイル"), error)) {
        CloseDatabase(DataConnection);
        return false;
    }
    // A write-ahead log: a commit waits for one flush instead of three, and
    // stays as durable. The work tables are refilled for every operation, so
    // their commits need not wait for the disk at all.
    SqlExec(DataDb(), QStringLiteral("pragma main.journal_mode = wal"));
    SqlExec(WorkDb(), QStringLiteral("pragma main.journal_mode = wal"));
    SqlExec(WorkDb(), QStringLiteral("pragma main.synchronous = normal"));
    if (!AttachDataFile(error)) {
        CloseDataStore();
        return false;
    }
    return true;
}

bool ReopenDataDb(QString* error)
{
    CloseDatabase(DataConnection);
    return OpenDatabaseFile(DataConnection, DataFilePath, error);
}

void CloseDataStore()
{
    StopDamageCheck();
    CloseDatabase(DataConnection);
    CloseDatabase(WorkConnection);
}

namespace {

// Runs the engine's full check on one file, through a read-only connection
// of its own, until stopped turns true. The damaged-file message of the first
// finding; empty when there is none or the check was stopped.
QString FullDamageCheck(const QString& path, std::atomic<bool>* stopped)
{
    sqlite3* h = nullptr;
    QString finding;
    auto engineError = [&](QSqlError::ErrorType type) {
        const int code = h ? sqlite3_extended_errcode(h) : SQLITE_CANTOPEN;
        const QString why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(code));
        return DbErrorText(QSqlError(QString(), why, type, QString::number(code)), path);
    };
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        finding = engineError(QSqlError::ConnectionError);
        sqlite3_close(h);
        return finding;
    }
    sqlite3_busy_timeout(h, 5000);
    sqlite3_progress_handler(
        h, 1000, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; }, stopped);
    // The quick check leaves out whether each index holds every row of its
    // table and no other: only the full one sees a damaged index.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(h, "pragma main.integrity_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        finding = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (finding == QLatin1String("ok")) {
            finding.clear();
        } else {
            // Without the engine's heading "*** in database main ***".
            static const QRegularExpression heading(QStringLiteral("^\\*\\*\\* in database \\S+ \\*\\*\\*\\s*"));
            finding = DamagedFileText(path, finding.remove(heading).simplified());
        }
    } else if (!stopped->load()) {
        finding = engineError(QSqlError::StatementError);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    return stopped->load() ? QString() : finding;
}

// The check that runs, if any. Its thread posts to the receiver only while
// the check is not stopped; a stop waits for the thread's end.
struct DamageCheckRun {
    std::thread thread;
    std::atomic<bool> stopped{false};
    std::mutex posting;
    QObject* receiver = nullptr;  // in the starting thread; done runs there
    // A program that ends without closing the store still waits for the thread.
    ~DamageCheckRun()
    {
        {
            const std::lock_guard lock(posting);
            stopped = true;
        }
        if (thread.joinable())
            thread.join();
    }
};
std::unique_ptr<DamageCheckRun> g_check;

// Waits for the thread of the check and lets it go with its receiver (and
// whatever it posted there). From the receiver's own call, it goes later.
void EndDamageCheck(bool fromReceiver)
{
    g_check->thread.join();
    if (fromReceiver)
        g_check->receiver->deleteLater();
    else
        delete g_check->receiver;
    g_check.reset();
}

}  // namespace

void StartDamageCheck(std::function<void(const QString& damaged)> done)
{
    StopDamageCheck();
    g_check = std::make_unique<DamageCheckRun>();
    DamageCheckRun* r = g_check.get();
    r->receiver = new QObject;
    const QStringList files{DataFilePath, WorkFilePath};
    r->thread = std::thread([r, files, done = std::move(done)] {
        QString finding;
        for (const QString& path : files) {
            finding = FullDamageCheck(path, &r->stopped);
            if (!finding.isEmpty())
                break;
        }
        const std::lock_guard lock(r->posting);
        if (r->stopped)
            return;
        QMetaObject::invokeMethod(
            r->receiver,
            [finding, done] {
                // Over before done runs, so that done may start another.
                EndDamageCheck(true);
                done(finding);
            },
            Qt::QueuedConnection);
    });
}

void StopDamageCheck()
{
    if (!g_check)
        return;
    {
        const std::lock_guard lock(g_check->posting);
        g_check->stopped = true;
    }
    EndDamageCheck(false);
}

bool DamageCheckRunning() { return g_check != nullptr; }

void CheckpointDataStore()
{
    // A check reading the files keeps the logs from being cut back.
    StopDamageCheck();
    if (QSqlDatabase::contains(DataConnection) && DataDb().isOpen())
        SqlExec(DataDb(), QStringLiteral("pragma main.wal_checkpoint(truncate)"));
    if (QSqlDatabase::contains(WorkConnection) && WorkDb().isOpen())
        SqlExec(WorkDb(), QStringLiteral("pragma main.wal_checkpoint(truncate)"));
}

bool IsDataStoreOpen() { return DataDb().isOpen() && WorkDb().isOpen(); }

QSqlQuery SqlQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return q;
    for (const QVariant& v : binds)
        q.addBindValue(v);
    q.exec();
    return q;
}

bool SqlExec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlQuery q = SqlQuery(db, sql, binds);
    if (q.isActive())
        return true;
    if (error)
        *error = DbErrorText(q.lastError(), db);
    return false;
}

QVariant SqlScalar(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = SqlQuery(db, sql, binds);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
}

SqlTransaction::SqlTransaction(QSqlDatabase db) : db_(std::move(db))
{
    if (!db_.isOpen()) {
        error_ = QStringLiteral("データベースが開いていません。");
        return;
    }
    // Schema 0 is main, 1 temp; any further one is attached. Asked of the
    // handle, not by a statement: every store, read and list runs this.
    sqlite3* h = SqliteHandle(db_);
    const bool attached =
        h ? sqlite3_db_name(h, 2) != nullptr
          : SqlScalar(db_, QStringLiteral("select count(*) from pragma_database_list where name not in ('main', 'temp')")).toInt() > 0;
    QSqlQuery q(db_);
    active_ = q.exec(attached ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
    if (!active_)
        error_ = DbErrorText(q.lastError(), db_);
}

namespace {
// Larger than any everyday store; a conversion or a data reset goes past it.
constexpr qint64 LargestKeptLog = 4 << 20;

// Writes the logs over LargestKeptLog into their files and cuts them to
// nothing. The engine leaves a log at its largest until the file is closed,
// rolled-back frames included: on a small disk every later write would fail.
void GiveBackLogs(const QSqlDatabase& db)
{
    sqlite3* h = SqliteHandle(db);
    if (!h)
        return;
    for (int i = 0; const char* schema = sqlite3_db_name(h, i); ++i) {
        const char* file = sqlite3_db_filename(h, schema);
        if (!file || !*file)
            continue;  // temp, or a file in memory
        if (QFileInfo(QString::fromUtf8(file) + QStringLiteral("-wal")).size() > LargestKeptLog)
            sqlite3_wal_checkpoint_v2(h, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
}
}  // namespace

SqlTransaction::~SqlTransaction()
{
    if (active_)
        rollback();
    GiveBackLogs(db_);
}

bool SqlTransaction::commit()
{
    if (!active_)
        return false;
    active_ = false;
    // As a statement of our own, so the error keeps the engine's code.
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("commit")))
        return true;
    error_ = DbErrorText(q.lastError(), db_);
    // A failed commit may have ended the transaction already; the rollback
    // then fails too. Run as a statement of our own, its error leaves the
    // connection's last error, the commit's, alone.
    QSqlQuery(db_).exec(QStringLiteral("rollback"));
    return false;
}

void SqlTransaction::rollback()
{
    if (active_)
        QSqlQuery(db_).exec(QStringLiteral("rollback"));
    active_ = false;
}

namespace {
// As the driver tells Null: an invalid or null value, a null text or byte
// array, an invalid date or time.
bool IsNullForBind(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    default: return false;
    }
}
}  // namespace

BulkInsert::BulkInsert(const QSqlDatabase& db, const QString& sql) : db_(db)
{
    sqlite3* h = SqliteHandle(db_);
    if (!h) {
        error_ = QStringLiteral("データベースが開いていません。");
        return;
    }
    if (sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(QChar)), &stmt_, nullptr) != SQLITE_OK) {
        fail();
        stmt_ = nullptr;
    }
}

BulkInsert::~BulkInsert() { sqlite3_finalize(stmt_); }

void BulkInsert::fail()
{
    sqlite3* h = SqliteHandle(db_);
    const int code = h ? sqlite3_extended_errcode(h) : SQLITE_ERROR;
    const QString engine = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(code));
    error_ = DbErrorText(QSqlError(QString(), engine, QSqlError::StatementError, QString::number(code)), db_);
}

bool BulkInsert::run(const QVariantList& values)
{
    if (!stmt_)
        return false;
    sqlite3_reset(stmt_);
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& v = values[i];
        const int at = i + 1;
        if (IsNullForBind(v)) {
            rc = sqlite3_bind_null(stmt_, at);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, at, v.toInt()); break;
        case QMetaType::UInt:
        case QMetaType::LongLong: rc = sqlite3_bind_int64(stmt_, at, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt_, at, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const auto* b = static_cast<const QByteArray*>(v.constData());
            rc = sqlite3_bind_blob(stmt_, at, b->constData(), int(b->size()), SQLITE_STATIC);
            break;
        }
        case QMetaType::QString: {
            const auto* t = static_cast<const QString*>(v.constData());
            rc = sqlite3_bind_text16(stmt_, at, t->utf16(), int(t->size() * sizeof(QChar)), SQLITE_STATIC);
            break;
        }
        default: {
            const QString t = v.toString();
            rc = sqlite3_bind_text16(stmt_, at, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fail();
        sqlite3_reset(stmt_);
        return false;
    }
    sqlite3_reset(stmt_);
    return true;
}

QString QuoteIdent(const QString& name)
{
    QString s = name;
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

bool TableExists(const QSqlDatabase& db, const QString& table, const QString& schema)
{
    const QString master = schema.isEmpty() ? QStringLiteral("sqlite_master")
                                            : QuoteIdent(schema) + ".sqlite_master";
    return SqlScalar(db, QStringLiteral("select count(*) from %1 where type = 'table' and name = ? collate nocase").arg(master),
                     {table}).toInt() > 0;
}

QStringList TableColumns(const QSqlDatabase& db, const QString& table, const QString& schema)
{
    QStringList names;
    const QString prefix = schema.isEmpty() ? QString() : QuoteIdent(schema) + '.';
    // table_info takes the table name as a bound argument of the table-valued form.
    QSqlQuery q = SqlQuery(db, QStringLiteral("select name from %1pragma_table_info(?) order by cid").arg(prefix), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString FoldAscii(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString LikePattern(const QString& userPattern)
{
    QString out;
    out.reserve(userPattern.size());
    for (QChar c : userPattern) {
        if (c == '%' || c == '_' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '*') {
            out += '%';
        } else if (c == '?') {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}

QString DropControls(const QString& text, int keep)
{
    auto dropped = [keep](QChar c) {
        const char16_t u = c.unicode();
        // Unicode's line and paragraph separators are line breaks where a text
        // keeps them (they become CR LF when stored); elsewhere they break a
        // one-line text as any control does, and so do DEL and the C1 controls.
        if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator)
            return !(keep & KeepLineBreaks);
        if (u >= 0x7F && u <= 0x9F)
            return true;
        if (u >= 0x20)
            return false;
        if ((keep & KeepLineBreaks) && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            return false;
        return !((keep & KeepTab) && c == QLatin1Char('\t'));
    };
    if (std::none_of(text.cbegin(), text.cend(), dropped))
        return text;
    QString s = text;
    s.removeIf(dropped);
    return s;
}

QVariant DropControls(const QVariant& value, int keep)
{
    if (value.typeId() != QMetaType::QString || value.isNull())
        return value;
    return DropControls(value.toString(), keep);
}

QString LinesToDb(const QString& text)
{
    if (text.isNull())
        return text;
    QString s = DropControls(text, KeepLineBreaks);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : s)
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QVariant NullValue() { return QVariant(QMetaType(QMetaType::QString)); }

QVariant DateToDb(const QDate& d)
{
    if (!d.isValid())
        return NullValue();
    return d.toString("yyyy-MM-dd");
}

QVariant DateTimeToDb(const QDateTime& dt)
{
    if (!dt.isValid())
        return NullValue();
    if (dt.time() == QTime(0, 0))
        return dt.date().toString("yyyy-MM-dd");
    return dt.toString("yyyy-MM-dd hh:mm:ss");
}

QDateTime DateTimeFromDb(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, "yyyy-MM-dd hh:mm:ss");
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), "yyyy-MM-dd"), QTime(0, 0));
    return dt.date().isValid() ? dt : QDateTime();
}

QDate DateFromDb(const QVariant& v) { return DateTimeFromDb(v).date(); }

int Cp932ByteCount(const QString& s)
{
    QStringEncoder enc("windows-31j");
    if (!enc.isValid())
        enc = QStringEncoder("Shift_JIS");
    const QByteArray bytes = enc.encode(s);
    return int(bytes.size());
}

QString Cp932Cut(const QString& s, int maxBytes)
{
    if (Cp932ByteCount(s) <= maxBytes)
        return s;
    int bytes = 0;
    QString out;
    for (int i = 0; i < s.size();) {
        const int len = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        const QString ch = s.mid(i, len);
        const int n = Cp932ByteCount(ch);
        if (bytes + n > maxBytes)
            break;
        bytes += n;
        out += ch;
        i += len;
    }
    return out;
}
