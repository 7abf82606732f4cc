// Converts an earlier release's file into a fresh data file and compares the
// time with a floor: the typed read of the six tables plus plain prepared
// inserts of the same rows through the SQLite C API in one transaction.
// The conversion is timed both ways: through the reader child (as the
// program runs it) and with the reader in this process.
//   bench_conversion [EARLIER.mdb] [--runs N]
#include "app/datastore/accessfile.h"
#include "app/datastore/conversion.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include <sqlite3.h>

namespace {

// The six tables read from the earlier file. The same list keys the row counts, inserts and the
// report.
const QStringList Tables = {"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"};

double Ms(qint64 ns) { return double(ns) / 1e6; }

// A fresh data file in a temporary folder, opened as DataDb.
struct FreshStore {
    // The data paths point into this folder, so every run works on its own new data file.
    QTemporaryDir dir;
    bool ok = false;
    FreshStore()
    {
        SetDataPaths(dir.path());
        QString error;
        ok = CreateMissingDataFiles(DataFolder, &error) && OpenDataStore(&error);
        if (!ok)
            std::fprintf(stderr, "data file: %s\n", qPrintable(error));
    }
    // The destructor body runs before the members are destroyed, so the store is closed before the
    // temporary folder is removed.
    ~FreshStore() { CloseDataStore(); }
};

// The six tables as typed rows.
bool ReadTyped(const QString& path, AccessFile::Where where, std::map<QString, AccessRows>* out, qint64* ns)
{
    // The timing includes opening the file as well as reading the tables.
    QElapsedTimer t;
    t.start();
    AccessFile f(where);
    if (!f.open(path))
        return false;
    for (const QString& name : Tables)
        if (!f.readTable(name, &(*out)[name]))
            return false;
    *ns = t.nsecsElapsed();
    return true;
}

// Binds one value with the SQLite type that matches its QVariant type. Column positions are
// 1-based as SQLite counts them.
void Bind(sqlite3_stmt* st, int i, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: sqlite3_bind_null(st, i); break;
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case QMetaType::LongLong: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(st, i, v.toDouble()); break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly 00:00:00 binds as yyyy-MM-dd; any other time binds as yyyy-MM-dd
        // HH:mm:ss.
        const QByteArray s = (dt.time() == QTime(0, 0) ? dt.toString("yyyy-MM-dd") : dt.toString("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because s is destroyed at the end of this
        // block.
        sqlite3_bind_text(st, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Strings and any other type are bound as their toString text in UTF-8.
        const QByteArray s = v.toString().toUtf8();
        sqlite3_bind_text(st, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

// The floor's writing half: the rows of each step's fields, inserted with one
// prepared statement per table in one transaction.
bool InsertPlain(const std::map<QString, AccessRows>& tables, qint64* ns)
{
    // The fresh store supplies the program's schema. Its column names are read through DataDb, and
    // then it is closed so that the raw connection below is the only one open.
    FreshStore store;
    if (!store.ok)
        return false;
    std::map<QString, QStringList> targetColumns;
    for (const QString& name : Tables)
        targetColumns[name] = TableColumns(DataDb(), name);
    CloseDataStore();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(DataFilePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    QElapsedTimer t;
    t.start();
    bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Steps run in the order ConversionSteps gives, each naming a table and its fields.
    for (const ConversionStep& step : ConversionSteps()) {
        const AccessRows& rows = tables.at(step.table);
        QStringList names;
        QList<int> from;
        for (const QString& f : step.fields) {
            const int c = rows.columnIndex(f);
            // A field is inserted only when the earlier rows have it and the target table has a
            // column of that name, compared case-insensitively.
            if (c >= 0 && targetColumns[step.table].contains(f, Qt::CaseInsensitive)) {
                names << QuoteIdent(f);
                from << c;
            }
        }
        // One ? per chosen column, e.g. three columns give "?,?,?".
        QStringList marks(names.size(), QStringLiteral("?"));
        const QByteArray sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(QuoteIdent(step.table), names.join(','), marks.join(','))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        // Once ok is false, no later step prepares or inserts anything. finalize still runs, and
        // SQLite accepts a null statement there.
        ok = ok && sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK;
        for (size_t r = 0; ok && r < rows.rows.size(); ++r) {
            for (int i = 0; i < from.size(); ++i)
                Bind(st, i + 1, rows.rows[r].value(from[i]));
            ok = sqlite3_step(st) == SQLITE_DONE;
            // Reset lets the next row reuse the statement. Each row binds every position again, so
            // no value is carried over.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    // Commit runs only when every insert succeeded. The time covers begin through commit, not the
    // open.
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    *ns = t.nsecsElapsed();
    sqlite3_close(db);
    return ok;
}

struct ConversionRun {
    qint64 nsecs = 0;
    ConversionResult result;
    std::map<QString, int> rowsBefore;  // the target's rows before the run (the template's code slots)
    // Row counts of the six tables after the conversion.
    std::map<QString, int> targetRows;
};

std::map<QString, int> RowCounts()
{
    std::map<QString, int> rows;
    for (const QString& name : Tables)
        rows[name] = SqlScalar(DataDb(), QStringLiteral("select count(*) from %1").arg(QuoteIdent(name))).toInt();
    return rows;
}

// Lets ConvertEarlierTables read from an AccessFile that is already open in this process.
class InProcessSource : public EarlierSource {
public:
    explicit InProcessSource(const AccessFile& f) : f_(f) {}
    bool hasTable(const QString& t) const override { return f_.hasTable(t); }
    bool readTable(const QString& t, AccessRows* out, QString* error) const override { return f_.readTable(t, out, error); }

private:
    // Only a reference: the AccessFile must outlive this source.
    const AccessFile& f_;
};

bool Convert(const QString& path, bool inProcess, ConversionRun* run)
{
    FreshStore store;
    if (!store.ok)
        return false;
    // Counted before the clock starts, so the counting is not part of the time.
    run->rowsBefore = RowCounts();
    QElapsedTimer t;
    t.start();
    if (inProcess) {
        // The program's steps, the reader in this process.
        AccessFile f(AccessFile::Where::InProcess);
        QString error;
        // The run fails when open fails or when CheckEarlierFile returns any text.
        if (!f.open(path, &error) || !CheckEarlierFile(f).isEmpty()) {
            run->result.error = error;
            return false;
        }
        // The temporary source lives until the end of the full expression, which covers the whole
        // conversion.
        run->result = ConvertEarlierTables(InProcessSource(f), DataDb());
    } else {
        // ConvertEarlierData is given only the path and reads the file through the reader child.
        run->result = ConvertEarlierData(path, DataDb());
    }
    run->nsecs = t.nsecsElapsed();
    run->targetRows = RowCounts();
    return run->result.ok();
}

// -1 means no time yet, so the first time is always kept.
void KeepBest(qint64* best, qint64 ns)
{
    if (*best < 0 || ns < *best)
        *best = ns;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The default input is a fixture under the source folder; MARV_SOURCE_DIR comes from the
    // build.
    QString path = QStringLiteral(MARV_SOURCE_DIR "/../shared/fixtures/access/bench/MarvSData.mdb");
    int runs = 3;
    const QStringList args = app.arguments().mid(1);
    // "--runs N" sets the count, with 1 at least; any other argument becomes the path, and the
    // last one wins.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            path = args[i];
    }
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "bench_conversion: %s not found\n", qPrintable(path));
        return 2;
    }
    path = QFileInfo(path).absoluteFilePath();

    std::map<QString, int> sourceRows;
    // Each best time starts at -1, meaning not yet measured.
    qint64 readLocal = -1, readChild = -1, insert = -1, floor = -1;
    ConversionRun child, local;
    child.nsecs = local.nsecs = -1;
    for (int r = 0; r < runs; ++r) {
        std::map<QString, AccessRows> rows;
        qint64 ns = 0;
        if (!ReadTyped(path, AccessFile::Where::InProcess, &rows, &ns)) {
            std::fprintf(stderr, "bench_conversion: can't read %s\n", qPrintable(path));
            return 1;
        }
        KeepBest(&readLocal, ns);
        for (const auto& [name, t] : rows)
            sourceRows[name] = t.size();
        qint64 ins = 0;
        if (!InsertPlain(rows, &ins)) {
            std::fprintf(stderr, "bench_conversion: plain inserts failed\n");
            return 1;
        }
        KeepBest(&insert, ins);
        // The floor is the best per-run sum of read and insert, not the sum of the two best times.
        KeepBest(&floor, ns + ins);
        std::map<QString, AccessRows> piped;
        if (!ReadTyped(path, AccessFile::Where::Child, &piped, &ns)) {
            std::fprintf(stderr, "bench_conversion: the reader child can't read %s\n", qPrintable(path));
            return 1;
        }
        KeepBest(&readChild, ns);
        // Each run converts through the child first and then in-process, each into a fresh store.
        for (bool inProcess : {false, true}) {
            ConversionRun run;
            if (!Convert(path, inProcess, &run)) {
                std::fprintf(stderr, "bench_conversion: conversion failed: %s %s\n",
                             qPrintable(run.result.failedTable), qPrintable(run.result.error));
                return 1;
            }
            // The whole fastest run is kept, counts included, so the table below reports that run.
            ConversionRun& best = inProcess ? local : child;
            if (best.nsecs < 0 || run.nsecs < best.nsecs)
                best = run;
        }
    }

    std::printf("earlier file: %s\n", qPrintable(path));
    std::printf("best of %d runs\n", runs);
    std::printf("typed read, in this process:          %9.1f ms\n", Ms(readLocal));
    std::printf("typed read, through the reader child: %9.1f ms\n", Ms(readChild));
    std::printf("plain prepared inserts (C API):       %9.1f ms\n", Ms(insert));
    std::printf("floor (typed read + plain inserts):   %9.1f ms\n", Ms(floor));
    // A ratio of 3.00 means the conversion took three times as long as the floor.
    std::printf("conversion, through the reader child: %9.1f ms  ratio %.2f\n", Ms(child.nsecs),
                double(child.nsecs) / double(floor));
    std::printf("conversion, reader in this process:   %9.1f ms  ratio %.2f\n", Ms(local.nsecs),
                double(local.nsecs) / double(floor));
    std::printf("target: the program's conversion (through the child) within 3 of the floor\n");
    std::printf("\n%-14s %9s %9s %9s %9s %9s %9s %9s\n", "table", "earlier", "before", "data", "added", "updated",
                "skipped", "ok");
    bool allAccounted = true;
    for (const ConversionRun* run : {&child, &local}) {
        for (const QString& name : Tables) {
            ConversionTableCount c;
            // A table missing from the result's counts keeps a default-constructed count.
            for (const ConversionTableCount& x : run->result.counts)
                if (x.table == name)
                    c = x;
            const int source = sourceRows[name];
            // Every earlier row was added, or rewrote a row (one already in
            // the target, as the template's code slots, or one added before
            // it), or was skipped for a reason; the target gained the added.
            const int before = run->rowsBefore.at(name), after = run->targetRows.at(name);
            // Example: 10 earlier rows, read 10, added 7, updated 2, skipped 1, with 3 rows before
            // and 10 after: 10 = 7 + 2 + 1 and 10 = 3 + 7, so the table is ok.
            const bool ok = source == c.read && c.read == c.added + c.updated + c.skipped &&
                            after == before + c.added;
            allAccounted = allAccounted && ok;
            // Both runs are checked, but only the child run is printed. printf pads by bytes, so
            // the width adds UTF-8 bytes minus two per character. For example, 顧客マスタ has 15 bytes
            // and 5 characters, giving a width of 19 bytes, which is 14 columns when each
            // character shows two columns wide.
            if (run == &child)
                std::printf("%-*s %9d %9d %9d %9d %9d %9d %9s\n", 14 + int(name.toUtf8().size() - 2 * name.size()),
                            qPrintable(name), source, before, after, c.added, c.updated, c.skipped, ok ? "yes" : "NO");
        }
    }
    std::printf("\nevery row accounted for (both ways): %s\n", allAccounted ? "yes" : "NO");
    // The exit status reports only whether every row is accounted for, not the timing target.
    return allAccounted ? 0 : 1;
}
