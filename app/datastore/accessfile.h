#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "accessreader/accesstypes.h"

// Read-only access to the Access (Jet 3 / Jet 4) files of the earlier release
// and of the link applications, over mdbtools' libmdb.
//
// libmdb crashes or loops on some damaged files, so the file is read by the
// child program MarvAccessReader (beside the program), with a memory limit
// and a time limit. A child that crashes, hangs or runs out of memory gives
// the texts of a damaged file, and this process goes on.
//
// Values come typed: Null is an invalid QVariant, apart from the empty text;
// text and memo QString; byte, integer, long QLongLong; single, double and
// decimal double; currency QLongLong when it holds whole units, else double;
// date/time QDateTime in Qt::UTC holding the stored wall-clock date and time
// (Jet keeps no zone); Yes/No bool; binary QByteArray.

// The rows of one table in file order; sorted on request.
class AccessRows {
public:
    QList<AccessColumn> columns;
    std::vector<QVariantList> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    QStringList columnNames() const;
    // Index of a column by name, without regard to letter case (as Jet
    // compares names); -1 when the table has none of that name.
    int columnIndex(const QString& name) const;
    // Null (invalid QVariant) for an unknown column.
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;
    QVariantMap rowMap(int row) const;

    // Stable ascending sort on the named columns, in the manner of Jet's
    // "order by": Null first, text without regard to letter case, numbers and
    // dates by value. Unknown column names are passed over.
    void sortBy(const QStringList& columnNames);
    // Stable sort on a reading column: Null first, then Japanese order (kana
    // of one sound together), as the readings of the data file are ordered.
    void sortByReading(const QString& columnName);
};

// The wanted columns that columns lacks, in the order wanted; names compare
// without regard to letter case, as Jet compares them. A file that lacks a
// column a copy reads is refused before anything is written.
QStringList MissingColumns(const QStringList& columns, const QStringList& wanted);

// Compares two values as the sort above does (<0, 0, >0).
int CompareAccessValues(const QVariant& a, const QVariant& b);

class MdbReader;

// The child's address space in MiB: 256, or the whole number that the
// environment variable MARV_READER_MEMORY_MB gives (0: no limit, for a build
// whose sanitizers reserve more address space than any limit leaves).
int ReaderMemoryMbSetting();

// Limits of the child that reads an Access file.
struct AccessReadLimits {
    // Address space of the child. It holds a page and a row batch at a time,
    // never a whole table.
    int memoryMb = ReaderMemoryMbSetting();
    // The child sends something at least every quarter second while it
    // reads; silence this long means it is stuck.
    int silenceMs = 5000;
    // Longest a request may take: a minute, plus a second per MiB of file
    // (reading runs at tens of MiB a second).
    int baseMs = 60000;
    int msPerMb = 1000;
    // The longest a request on a file of this size may take.
    qint64 requestMs(qint64 fileBytes) const { return baseMs + qint64(msPerMb) * (fileBytes >> 20); }
};

class AccessFile {
public:
    // In process: libmdb without a child or limits, for the benchmark and
    // the tests that compare both ways. The program always uses the child.
    enum class Where { Child, InProcess };
    explicit AccessFile(Where where = Where::Child);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // Opens an existing file read-only and reads its catalogue. A missing,
    // unreadable or damaged file gives false and a text in error.
    bool open(const QString& path, QString* error = nullptr);
    // Why the last open failed.
    enum class Failure { None, NoFile, Unreadable, ReaderNotStarted, Damaged };
    Failure openFailure() const { return failure_; }
    void close();
    bool isOpen() const;
    QString path() const { return path_; }
    // True for an Access 97 (Jet 3) file, whose text is read as CP932.
    bool isJet3() const;

    // The user tables in catalogue order (system tables left out).
    QStringList tables() const;
    // Actual name of a table, found without regard to letter case; empty when absent.
    QString tableName(const QString& name) const;
    bool hasTable(const QString& name) const { return !tableName(name).isEmpty(); }
    // Columns of a table in their order; empty with error set when it can't be read.
    QList<AccessColumn> columns(const QString& table, QString* error = nullptr) const;
    // Reads every row of a table. False, with a text in error, when the table
    // is missing or can't be read; out is then empty.
    bool readTable(const QString& table, AccessRows* out, QString* error = nullptr) const;

    // How the reader child was ended. The program tells every end alike (the
    // file is damaged); the tests tell which limit did it.
    enum class ReaderEnd {
        None,     // not ended by a limit
        Exited,   // it ended by itself (crashed, out of memory) or never started
        Stalled,  // silent longer than the silence limit
        Ceiling,  // the request took longer than its ceiling
        Garbled,  // it sent something that is no reply
    };
    ReaderEnd readerEnd() const;

    static AccessReadLimits Limits();
    // Replaces the limits (tests); the default values otherwise.
    static void SetLimits(const AccessReadLimits& limits);
    // The child program: MarvAccessReader in the running program's folder.
    static QString ReaderProgram();
    // Replaces the child program (tests: a stand-in that misbehaves on
    // purpose); an empty path gives MarvAccessReader again.
    static void SetReaderProgram(const QString& program);

private:
    struct Child;
    Where where_;
    Child* child_ = nullptr;
    ReaderEnd end_ = ReaderEnd::None;  // of the last child, once closed
    MdbReader* local_ = nullptr;
    QString path_;
    QStringList tables_;
    bool jet3_ = false;
    Failure failure_ = Failure::None;
};
