#pragma once
#include "accessreader/accesstypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// libmdb run in the calling process. Only MarvAccessReader (and the
// benchmark) use it directly: a damaged file can crash or hang libmdb.
//
// Values come typed: Null is an invalid QVariant, apart from the empty text;
// text and memo QString; byte, integer, long QLongLong; single, double and
// decimal double; currency QLongLong when it holds whole units, else double;
// date/time QDateTime in Qt::UTC holding the stored wall-clock date and time
// (Jet keeps no zone); Yes/No bool; binary QByteArray.
class MdbReader {
public:
    MdbReader();
    ~MdbReader();
    MdbReader(const MdbReader&) = delete;
    MdbReader& operator=(const MdbReader&) = delete;

    // Opens an existing file and reads its catalogue; false with a text in
    // error for a missing, unreadable or damaged file.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const;
    bool isJet3() const;
    QStringList tables() const { return tables_; }
    // Actual name of a table, found without regard to letter case.
    QString tableName(const QString& name) const;

    QList<AccessColumn> columns(const QString& table, QString* error = nullptr) const;

    // Receives a table's rows as they are read.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void begin(const QList<AccessColumn>& columns, quint32 expectedRows) {}
        virtual void row(QVariantList&& values) = 0;
        virtual void page() {}  // after each data page
    };
    // False, with a text in error, when the table is missing, its definition
    // can't be walked, a row is not whole, the rows found are not as many as
    // it states, or a long text can't be read whole and of its stated length;
    // rows already given to the sink are then to be dropped.
    bool readTable(const QString& table, Sink& sink, QString* error = nullptr) const;

    // The texts of a file that can't be opened and of a damaged table.
    static QString OpenFailedText(const QString& path, const QString& why);
    static QString DamagedFileText(const QString& path);
    static QString DamagedTableText(const QString& table);

private:
    struct Handle;
    Handle* h_ = nullptr;
    QString path_;
    qint64 fileSize_ = 0;
    QStringList tables_;
};
