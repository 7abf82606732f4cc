#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Read-only access to the Access (Jet 3 / Jet 4) files of the earlier release
// and of the link applications, over mdbtools' libmdb.
//
// Values come typed: Null is an invalid QVariant, apart from the empty text;
// text and memo QString; byte, integer, long QLongLong; single, double and
// decimal double; currency QLongLong when it holds whole units, else double;
// date/time QDateTime in Qt::UTC holding the stored wall-clock date and time
// (Jet keeps no zone); Yes/No bool; binary QByteArray.

enum class AccessType {
    Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Binary, Text, Ole, Memo,
    ReplicationId, Decimal, Other,
};

struct AccessColumn {
    QString name;
    AccessType type = AccessType::Other;
    int size = 0;  // bytes as the file declares them
};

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
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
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

// Compares two values as the sort above does (<0, 0, >0).
int CompareAccessValues(const QVariant& a, const QVariant& b);

class AccessFile {
public:
    AccessFile();
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // Opens an existing file read-only and reads its catalogue. A missing,
    // unreadable or damaged file gives false and a text in error.
    bool open(const QString& path, QString* error = nullptr);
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

private:
    struct Handle;
    Handle* h_ = nullptr;
    QString path_;
    QStringList tables_;
};
