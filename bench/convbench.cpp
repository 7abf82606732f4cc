// Converts an earlier release's file into a fresh data file and compares the
// time with reading the same six tables through libmdb alone.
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
#include <map>
#include <vector>

#include <mdbtools.h>

namespace {

const QStringList Tables = {"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"};

// The floor: every row of the six tables fetched into bound text buffers.
bool ReadFloor(const QString& path, std::map<QString, int>* rows, qint64* nsecs)
{
    QElapsedTimer t;
    t.start();
    qputenv("MDB_JET3_CHARSET", "CP932");
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        if (mdb)
            mdb_close(mdb);
        return false;
    }
    for (const QString& name : Tables) {
        QByteArray n = name.toUtf8();
        MdbTableDef* table = mdb_read_table_by_name(mdb, n.data(), MDB_TABLE);
        if (!table) {
            (*rows)[name] = -1;
            continue;
        }
        mdb_read_columns(table);
        std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> lengths(table->num_cols);
        for (unsigned i = 0; i < table->num_cols; ++i)
            mdb_bind_column(table, int(i) + 1, buffers[i].data(), &lengths[i]);
        mdb_rewind_table(table);
        int count = 0;
        while (mdb_fetch_row(table))
            ++count;
        (*rows)[name] = count;
        mdb_free_tabledef(table);
    }
    mdb_close(mdb);
    *nsecs = t.nsecsElapsed();
    return true;
}

struct ConversionRun {
    qint64 nsecs = 0;
    ConversionResult result;
    std::map<QString, int> targetRows;
};

bool Convert(const QString& path, ConversionRun* run)
{
    QTemporaryDir dir;
    SetDataPaths(dir.path());
    QString error;
    if (!CreateMissingDataFiles(DataFolder, &error) || !OpenDataStore(&error)) {
        std::fprintf(stderr, "data file: %s\n", qPrintable(error));
        return false;
    }
    QElapsedTimer t;
    t.start();
    run->result = ConvertEarlierData(path, DataDb());
    run->nsecs = t.nsecsElapsed();
    for (const QString& name : Tables)
        run->targetRows[name] = SqlScalar(DataDb(), QStringLiteral("select count(*) from %1").arg(QuoteIdent(name))).toInt();
    CloseDataStore();
    return run->result.ok();
}

// The reader alone: the six tables as typed rows, not yet sorted or written.
qint64 ReadTyped(const QString& path)
{
    QElapsedTimer t;
    t.start();
    AccessFile f;
    if (!f.open(path))
        return -1;
    for (const QString& name : Tables) {
        AccessRows rows;
        f.readTable(name, &rows);
    }
    return t.nsecsElapsed();
}

double Ms(qint64 ns) { return double(ns) / 1e6; }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString path = QStringLiteral(MARV_SOURCE_DIR "/../shared/fixtures/access/bench/MarvSData.mdb");
    int runs = 3;
    const QStringList args = app.arguments().mid(1);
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
    qint64 floor = -1;
    qint64 reader = -1;
    ConversionRun best;
    best.nsecs = -1;
    for (int r = 0; r < runs; ++r) {
        qint64 ns = 0;
        std::map<QString, int> rows;
        if (!ReadFloor(path, &rows, &ns)) {
            std::fprintf(stderr, "bench_conversion: libmdb can't read %s\n", qPrintable(path));
            return 1;
        }
        sourceRows = rows;
        if (floor < 0 || ns < floor)
            floor = ns;
        const qint64 typed = ReadTyped(path);
        if (reader < 0 || typed < reader)
            reader = typed;
        ConversionRun run;
        if (!Convert(path, &run)) {
            std::fprintf(stderr, "bench_conversion: conversion failed: %s %s\n", qPrintable(run.result.failedTable),
                         qPrintable(run.result.error));
            return 1;
        }
        if (best.nsecs < 0 || run.nsecs < best.nsecs)
            best = run;
    }

    std::printf("earlier file: %s\n", qPrintable(path));
    std::printf("best of %d runs\n", runs);
    std::printf("floor (libmdb read of the six tables): %9.1f ms\n", Ms(floor));
    std::printf("typed read through AccessFile:         %9.1f ms\n", Ms(reader));
    std::printf("conversion into a fresh data file:     %9.1f ms\n", Ms(best.nsecs));
    std::printf("ratio: %.2f (target: within 3)\n", double(best.nsecs) / double(floor));
    std::printf("\n%-14s %9s %9s %9s %9s %9s %9s\n", "table", "earlier", "data", "added", "updated", "skipped", "ok");
    bool allAccounted = true;
    for (const QString& name : Tables) {
        ConversionTableCount c;
        for (const ConversionTableCount& x : best.result.counts)
            if (x.table == name)
                c = x;
        const int source = sourceRows[name];
        // Every earlier row was added, or rewrote a row, or was skipped for a reason.
        const bool ok = source == c.read && c.read == c.added + c.updated + c.skipped &&
                        best.targetRows[name] == c.added;
        allAccounted = allAccounted && ok;
        std::printf("%-*s %9d %9d %9d %9d %9d %9s\n", 14 + int(name.toUtf8().size() - name.size()), qPrintable(name),
                    source, best.targetRows[name], c.added, c.updated, c.skipped, ok ? "yes" : "NO");
    }
    std::printf("\nevery row accounted for: %s\n", allAccounted ? "yes" : "NO");
    return allAccounted ? 0 : 1;
}
