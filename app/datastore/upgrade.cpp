#include "app/datastore/upgrade.h"

#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/version.h"

#include <QSqlQuery>

namespace {

const QString PrintForm = QStringLiteral("印刷フォーム");

bool IsCurrent()
{
    const QStringList cols = TableColumns(DataDb(), QStringLiteral("自社情報"));
    bool hasVersion = false;
    for (const QString& c : cols)
        hasVersion |= c.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0;
    if (!hasVersion)
        return false;
    const QVariant v = SqlScalar(DataDb(), QStringLiteral("select Version from 自社情報 order by rowid limit 1"));
    return !v.isNull() && v.toString() == QLatin1String(AppVersion);
}

bool StampDataFile(QString* error)
{
    const QVariant first = SqlScalar(DataDb(), QStringLiteral("select rowid from 自社情報 order by rowid limit 1"));
    if (first.isValid())
        return SqlExec(DataDb(), QStringLiteral("update 自社情報 set Version = ?, LastUpdate = ? where rowid = ?"),
                       {AppVersion, AppLastUpdate, first}, error);
    return SqlExec(DataDb(), QStringLiteral("insert into 自社情報 (Version, LastUpdate) values (?, ?)"),
                   {AppVersion, AppLastUpdate}, error);
}

QString NotUpgraded(const QString& why)
{
    return QStringLiteral("データファイル %1 を新しい版に更新できませんでした。\n%2\n"
                          "データファイルは変更していません。次の起動でもう一度更新します。")
        .arg(DataFilePath, why);
}

// Every free slot of the code lists, so that names typed elsewhere find one.
// Slots are data, not schema: a file stamped without them gets them too.
QString AddCodeSlots()
{
    QString why;
    const int missing = MissingCodeSlotCount(DataDb(), &why);
    if (missing == 0)
        return {};
    if (missing > 0) {
        SqlTransaction tx(DataDb());
        why = tx.error();
        if (tx.active() && AddMissingCodeSlots(DataDb(), &why)) {
            if (tx.commit())
                return {};
            why = tx.error();
        }
    }
    return QStringLiteral("データファイル %1 のコードマスタに空きの枠を作れませんでした。\n%2").arg(DataFilePath, why);
}

}  // namespace

bool Create印刷フォーム(QString* error)
{
    if (TableExists(DataDb(), PrintForm))
        return true;
    const bool ok = SqlExec(DataDb(), QStringLiteral("create table 印刷フォーム (型番 TEXT)"), {}, error);
    ReopenDataDb();
    return ok;
}

QString Updateテーブル()
{
    QStringList told;
    QString why;
    if (!Create印刷フォーム(&why))
        told << QStringLiteral("データファイル %1 に表 印刷フォーム を作れませんでした。\n%2").arg(DataFilePath, why);
    // Files of earlier releases and older builds lack the indexes.
    CreateMissingIndexes(DataDb());
    if (const QString codes = AddCodeSlots(); !codes.isEmpty())
        told << codes;
    const auto result = [&told] { return told.join(QStringLiteral("\n\n")); };
    if (IsCurrent())
        return result();

    // Stamp only a file that was really brought up to date: the catalogue must
    // be read and hold rows, every step must succeed and every field it lists
    // must be there afterwards, or the next start tries again (a stamped file
    // is never looked at again).
    QSqlDatabase work = WorkDb();
    if (!SqlExec(work, QStringLiteral("delete from 更新テーブル名"), {}, &why) ||
        !SqlExec(work, QStringLiteral("insert into 更新テーブル名 select distinct テーブル名 from テーブル更新情報"), {}, &why)) {
        told << NotUpgraded(why);
        return result();
    }

    QStringList tables;
    {
        QSqlQuery q = SqlQuery(work, QStringLiteral("select テーブル名 from 更新テーブル名 order by rowid"));
        if (!q.isActive()) {
            told << NotUpgraded(DbErrorText(q));
            return result();
        }
        while (q.next())
            tables << q.value(0).toString();
    }
    if (tables.isEmpty()) {
        told << NotUpgraded(QStringLiteral("作業ファイル %1 の項目の一覧（テーブル更新情報）が空です。").arg(WorkFilePath));
        return result();
    }

    // The adds and the stamp belong together.
    SqlTransaction tx(DataDb());
    if (!tx.active()) {
        told << NotUpgraded(tx.error());
        return result();
    }
    struct Row {
        QString table, field, typeName;
    };
    QList<Row> listed;  // catalogue rows of the tables the file has
    for (const QString& table : tables) {
        if (!SqlExec(work, QStringLiteral("update テーブル更新情報 set 存在 = 0"), {}, &why)) {
            told << NotUpgraded(why);
            return result();
        }
        if (!TableExists(DataDb(), table))
            continue;
        for (const QString& col : TableColumns(DataDb(), table))
            if (!SqlExec(work,
                         QStringLiteral("update テーブル更新情報 set 存在 = 1 where rowid = (select rowid from テーブル更新情報 "
                                        "where テーブル名 = ? and フィールド名 = ? order by rowid limit 1)"),
                         {table, col}, &why)) {
                told << NotUpgraded(why);
                return result();
            }
        QSqlQuery rows = SqlQuery(
            work, QStringLiteral("select フィールド名, 型, 存在 from テーブル更新情報 where テーブル名 = ? order by rowid"), {table});
        if (!rows.isActive()) {
            told << NotUpgraded(DbErrorText(rows));
            return result();
        }
        QList<Row> adds;
        while (rows.next()) {
            const Row r{table, rows.value(0).toString(), rows.value(1).toString()};
            listed << r;
            if (!BoolFromDb(rows.value(2)))
                adds << r;
        }
        for (const Row& r : std::as_const(adds)) {
            const QString type = ColumnTypeForCatalogueName(r.typeName);
            if (type.isEmpty() || r.field.isEmpty())
                continue;  // left missing; told below
            if (!SqlExec(DataDb(), QStringLiteral("alter table %1 add column %2 %3")
                                       .arg(QuoteIdent(table), QuoteIdent(r.field), type),
                         {}, &why)) {
                // Rolled back: nothing of the run stays.
                told << NotUpgraded(QStringLiteral("項目 %1.%2 を作れません。%3").arg(table, r.field, why));
                return result();
            }
        }
    }

    // A field the run could not create leaves the file unstamped; the fields
    // it did create stay, so everything else works meanwhile.
    QStringList missing;
    QHash<QString, QStringList> columns;
    for (const Row& r : std::as_const(listed)) {
        if (!columns.contains(r.table))
            columns.insert(r.table, TableColumns(DataDb(), r.table));
        if (r.field.isEmpty() || !columns.value(r.table).contains(r.field, Qt::CaseInsensitive))
            missing << QStringLiteral("%1.%2（型 \"%3\"）").arg(r.table, r.field, r.typeName);
    }
    if (missing.isEmpty() && !StampDataFile(&why)) {
        told << NotUpgraded(why);
        return result();
    }
    if (!tx.commit()) {
        told << NotUpgraded(tx.error());
        return result();
    }
    if (!missing.isEmpty())
        told << QStringLiteral("データファイル %1 に次の項目を作れませんでした。\n%2\n"
                               "この項目を使う登録や読込はできません。作業ファイル %3 の項目の一覧（テーブル更新情報）を"
                               "確かめてください。次の起動でもう一度更新します。")
                    .arg(DataFilePath, missing.join(QStringLiteral("\n")), WorkFilePath);
    return result();
}
