#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// The two connections of the program. Both are opened at the main window's
// load and held for the program's life.
QSqlDatabase DataDb();
QSqlDatabase WorkDb();

// Name under which the data file is attached to the work connection, for the
// statements that read data-file tables into work tables.
inline constexpr const char* AttachedDataSchema = "data";

// Opens an existing SQLite file read-write under a connection name; never
// creates a file. On failure the connection is removed and error says why.
bool OpenDatabaseFile(const QString& connectionName, const QString& path, QString* error);
void CloseDatabase(const QString& connectionName);

// Opens DataDb on DataFilePath, then WorkDb on WorkFilePath, and attaches the
// data file to WorkDb. Stops at the first file that fails; error names it.
bool OpenDataStore(QString* error);
// Closes DataDb and reopens it on DataFilePath (the schema upgrade does this).
bool ReopenDataDb(QString* error = nullptr);
void CloseDataStore();
// The engine's full check of the data and work files: every page, and every
// index against its table. It reads the files through (about a second for
// 100 MB), so it runs in a thread of its own, on read-only connections of
// its own, while the program is used. done runs in the calling thread once
// the check is over, with the damaged-file message of the first finding
// (empty when it found none); never after a stop. A check that runs is
// stopped first.
void StartDamageCheck(std::function<void(const QString& damaged)> done);
// Stops a check that runs and waits for its end (the engine breaks off at
// once). Closing the store and the checkpoint before the immediate end do this.
void StopDamageCheck();
// From the start of a check until its done has run or it was stopped.
bool DamageCheckRunning();
// Writes what the write-ahead logs hold into the files themselves, so that
// the data file alone is complete (the immediate end closes nothing).
void CheckpointDataStore();
bool IsDataStoreOpen();

class QSqlError;

// What a failed statement means to the user. For the causes a user can meet
// (the file busy or locked, the disk full, the file read-only, damaged or no
// database at all) it says in Japanese what happened and what to do, naming
// the file, with the engine's words in parentheses; any other error gives the
// engine's words alone. The files are those of the connection (its own and
// any it has attached), or the one path given.
QString DbErrorText(const QSqlError& error, const QSqlDatabase& db);
QString DbErrorText(const QSqlError& error, const QString& path);
// The last error of a query, on the files of its connection.
QString DbErrorText(const QSqlQuery& query);
// A file found damaged: names it, says what to do, and what showed the
// damage in parentheses.
QString DamagedFileText(const QString& path, const QString& why);

// Runs one statement with bound values. Returns false (and DbErrorText in
// error) when it fails.
bool SqlExec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {},
             QString* error = nullptr);
// Prepares and runs a statement that returns rows. The query is inactive when
// it failed; lastError() tells why.
QSqlQuery SqlQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant SqlScalar(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});

// One transaction on a connection; rolls back unless commit() succeeded.
// It takes the file's write lock at once (begin immediate), so a writer on
// another connection makes it wait the busy timeout instead of failing half
// way. A connection with attached files begins deferred: an immediate begin
// would lock every attached file too. Once it has ended and its statements
// are gone (at its end of scope), a write-ahead log grown large by it, kept
// or rolled back, is written into its file and cut back, so the disk space
// it took is free again at once.
class SqlTransaction {
public:
    explicit SqlTransaction(QSqlDatabase db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    bool active() const { return active_; }
    bool commit();
    void rollback();
    // Why the begin or the commit failed; a rollback's error never replaces it.
    QString error() const { return error_; }

private:
    QSqlDatabase db_;
    bool active_ = false;
    QString error_;
};

// One insert statement run for many rows, its values bound straight on the
// connection's handle (as the driver binds them: Null, whole numbers, doubles,
// text, bytes). The driver names every placeholder anew on each bind, which
// costs more than the insert itself when a hundred rows are written at once.
struct sqlite3_stmt;
class BulkInsert {
public:
    BulkInsert(const QSqlDatabase& db, const QString& sql);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;
    bool prepared() const { return stmt_ != nullptr; }
    // Binds the values in order and runs the statement once.
    bool run(const QVariantList& values);
    // Why the preparation or the last run failed, as DbErrorText tells it.
    QString error() const { return error_; }

private:
    void fail();
    QSqlDatabase db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};

// Identifier quoting for names that come from data (catalogue rows and the like).
QString QuoteIdent(const QString& name);
bool TableExists(const QSqlDatabase& db, const QString& table, const QString& schema = {});
// Column names of a table in their order (PRAGMA table_info).
QStringList TableColumns(const QSqlDatabase& db, const QString& table, const QString& schema = {});

// A user's pattern for `like ... escape '\'`: %, _ and \ are escaped, * and ?
// become % and _.
QString LikePattern(const QString& userPattern);
// A key text as a "collate nocase" column compares it: Latin capitals folded,
// nothing else.
QString FoldAscii(const QString& s);

// Stored forms of the value kinds.
QVariant DateToDb(const QDate& d);                 // "yyyy-MM-dd", Null for an invalid date
QVariant DateTimeToDb(const QDateTime& dt);        // adds " hh:mm:ss" only when there is a time of day
QDate DateFromDb(const QVariant& v);               // accepts both forms
QDateTime DateTimeFromDb(const QVariant& v);
// Control characters (C0 such as NUL, DEL, C1) have no place in a text: other
// tools cut a text at NUL or show boxes. They are dropped, but for the line
// breaks (CR, LF, U+2028/2029) of a text of several lines and Tab where a box
// takes it.
// Null stays Null.
enum ControlKeep { KeepNoControls = 0, KeepLineBreaks = 1, KeepTab = 2 };
QString DropControls(const QString& text, int keep = KeepNoControls);
// The same for a value: a text loses its controls, any other value stays.
QVariant DropControls(const QVariant& value, int keep = KeepNoControls);
// A text of several lines as stored: CR LF between lines, whatever break the
// text came with (LF from a text box, CR LF, a lone CR, a Unicode line or
// paragraph separator), and no other control character. Null stays Null.
QString LinesToDb(const QString& text);
inline QVariant BoolToDb(bool b) { return b ? 1 : 0; }
inline bool BoolFromDb(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }
// A Null text stays Null; an empty one stays empty.
inline QVariant TextOrNull(const QString& s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
// An empty box is stored as Null.
inline QVariant EmptyToNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
QVariant NullValue();

// Byte limits are counted in CP932, as the users' files always were.
int Cp932ByteCount(const QString& s);
// The longest prefix of s within maxBytes CP932 bytes; never splits a character.
QString Cp932Cut(const QString& s, int maxBytes);
