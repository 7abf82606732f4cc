#include "app/datastore/upgrade.h"

#include "app/datastore/db.h"
#include "app/datastore/schema.h"
#include "app/version.h"

#include <QSqlQuery>

namespace {

const QString PrintForm = QStringLiteral("印刷フォーム");

// Column type created for each catalogue type name; the names compare exactly.
QString ColumnTypeFor(const QString& typeName)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("dbBoolean"), QStringLiteral("INTEGER")}, {QStringLiteral("dbText"), QStringLiteral("TEXT")},
        {QStringLiteral("dbInteger"), QStringLiteral("INTEGER")}, {QStringLiteral("dbByte"), QStringLiteral("INTEGER")},
        {QStringLiteral("dbLong"), QStringLiteral("INTEGER")},    {QStringLiteral("dbDate"), QStringLiteral("TEXT")},
        {QStringLiteral("dbCurrency"), QStringLiteral("INTEGER")},
    };
    return types.value(typeName);
}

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

bool StampDataFile()
{
    const QVariant first = SqlScalar(DataDb(), QStringLiteral("select rowid from 自社情報 order by rowid limit 1"));
    if (first.isValid())
        return SqlExec(DataDb(), QStringLiteral("update 自社情報 set Version = ?, LastUpdate = ? where rowid = ?"),
                       {AppVersion, AppLastUpdate, first});
    return SqlExec(DataDb(), QStringLiteral("insert into 自社情報 (Version, LastUpdate) values (?, ?)"),
                   {AppVersion, AppLastUpdate});
}

}  // namespace

void Create印刷フォーム()
{
    if (TableExists(DataDb(), PrintForm))
        return;
    SqlExec(DataDb(), QStringLiteral("create table 印刷フォーム (型番 TEXT)"));
    ReopenDataDb();
}

void Updateテーブル()
{
    Create印刷フォーム();
    // Files of earlier releases and older builds lack the indexes.
    CreateMissingIndexes(DataDb());
    if (IsCurrent())
        return;

    // Stamp only a file that was really brought up to date: the catalogue must
    // be read and hold rows, and every step and every add must succeed, or the
    // next start tries again (a stamped file is never looked at again).
    QSqlDatabase work = WorkDb();
    if (!SqlExec(work, QStringLiteral("delete from 更新テーブル名")) ||
        !SqlExec(work, QStringLiteral("insert into 更新テーブル名 select distinct テーブル名 from テーブル更新情報")))
        return;

    QStringList tables;
    {
        QSqlQuery q = SqlQuery(work, QStringLiteral("select テーブル名 from 更新テーブル名 order by rowid"));
        if (!q.isActive())
            return;
        while (q.next())
            tables << q.value(0).toString();
    }
    if (tables.isEmpty())
        return;

    // The adds and the stamp belong together.
    SqlTransaction tx(DataDb());
    if (!tx.active())
        return;
    for (const QString& table : tables) {
        if (!SqlExec(work, QStringLiteral("update テーブル更新情報 set 存在 = 0")))
            return;
        if (!TableExists(DataDb(), table))
            continue;
        for (const QString& col : TableColumns(DataDb(), table))
            if (!SqlExec(work,
                         QStringLiteral("update テーブル更新情報 set 存在 = 1 where rowid = (select rowid from テーブル更新情報 "
                                        "where テーブル名 = ? and フィールド名 = ? order by rowid limit 1)"),
                         {table, col}))
                return;
        QSqlQuery missing = SqlQuery(
            work, QStringLiteral("select フィールド名, 型 from テーブル更新情報 where テーブル名 = ? and 存在 = 0 order by rowid"),
            {table});
        if (!missing.isActive())
            return;
        QList<QPair<QString, QString>> adds;
        while (missing.next())
            adds.append({missing.value(0).toString(), missing.value(1).toString()});
        for (const auto& [field, typeName] : adds) {
            const QString type = ColumnTypeFor(typeName);
            if (type.isEmpty() || field.isEmpty())
                continue;
            if (!SqlExec(DataDb(), QStringLiteral("alter table %1 add column %2 %3")
                                       .arg(QuoteIdent(table), QuoteIdent(field), type)))
                return;  // rolled back
        }
    }
    if (!StampDataFile())
        return;
    tx.commit();
}
