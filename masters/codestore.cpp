#include "masters/codestore.h"

#include "app/datastore/db.h"

#include <QSqlQuery>

QString SlotCode(int slot) { return QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')); }

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Writes the 30 slots into wコードマスタ in one transaction.
bool WriteSlots(const QVariantList& names, QString* error)
{
    SqlTransaction tx(WorkDb());
    bool ok = SqlExec(WorkDb(), QStringLiteral("delete from wコードマスタ"), {}, error);
    for (int i = 0; ok && i < CodeSlots; ++i)
        ok = SqlExec(WorkDb(), QStringLiteral("insert into wコードマスタ (チェック, code, sname) values (0, ?, ?)"),
                     {SlotCode(i + 1), i < names.size() ? names[i] : NullValue()}, error);
    return ok && tx.commit();
}

}  // namespace

bool Clearコードワーク(QString* error) { return SqlExec(WorkDb(), QStringLiteral("delete from wコードマスタ"), {}, error); }

bool Readコード(const QString& kind, QString* error)
{
    if (kind.isEmpty())
        return true;
    QVariantList names;
    for (int i = 0; i < CodeSlots; ++i)
        names << NullValue();
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select code, sname from コードマスタ where kcode = ? order by code, rowid"),
                           {kind});
    if (!q.isActive()) {
        SetError(error, kind + QStringLiteral("の読込に失敗しました。"));
        return false;
    }
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        const QString code = q.value(0).toString();
        for (int i = 0; i < CodeSlots; ++i) {
            if (SlotCode(i + 1) == code) {
                names[i] = q.value(1).isNull() ? NullValue() : q.value(1);
                break;
            }
        }
    }
    if (!WriteSlots(names, error)) {
        SetError(error, kind + QStringLiteral("の一覧を作れませんでした。"));
        return false;
    }
    return true;
}

bool Entryコード(const QString& kind, QString* error)
{
    if (kind.isEmpty())
        return true;
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select code, sname from wコードマスタ order by 行番号"));
    if (!q.isActive()) {
        SetError(error, kind + QStringLiteral("の一覧を読めませんでした。"));
        return false;
    }
    QList<QVariantList> rows;
    while (q.next())
        rows << QVariantList{q.value(0), q.value(1)};
    SqlTransaction tx(DataDb());
    bool ok = SqlExec(DataDb(), QStringLiteral("delete from コードマスタ where kcode = ?"), {kind});
    for (const QVariantList& r : rows) {
        // A cleared name stays a free slot.
        const QVariant name = r[1].isNull() || r[1].toString().isEmpty() ? NullValue() : r[1];
        ok = ok && SqlExec(DataDb(), QStringLiteral("insert into コードマスタ (kcode, code, sname) values (?, ?, ?)"),
                           {kind, r[0], name});
    }
    if (!ok || !tx.commit()) {
        SetError(error, kind + QStringLiteral("を登録できませんでした。"));
        return false;
    }
    return true;
}

bool Delete行(const QString& kind, QString* error)
{
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select チェック, sname from wコードマスタ order by code, 行番号"));
    if (!q.isActive()) {
        SetError(error, QStringLiteral("一覧を読めませんでした。"));
        return false;
    }
    QVariantList names;
    while (q.next()) {
        if (BoolFromDb(q.value(0)) || names.size() >= CodeSlots)
            continue;
        names << (q.value(1).isNull() || q.value(1).toString().isEmpty() ? NullValue() : q.value(1));
    }
    while (names.size() < CodeSlots)
        names << NullValue();

    // The stored rows take the names by position, before the list changes.
    {
        QSqlQuery stored = SqlQuery(DataDb(), QStringLiteral("select rowid from コードマスタ where kcode = ? order by code, rowid"),
                                    {kind});
        const bool readOk = stored.isActive();
        QVariantList rowids;
        while (stored.next())
            rowids << stored.value(0);
        stored.finish();
        SqlTransaction tx(DataDb());
        bool ok = readOk;
        for (int i = 0; ok && i < rowids.size() && i < names.size(); ++i)
            ok = SqlExec(DataDb(), QStringLiteral("update コードマスタ set sname = ? where rowid = ?"), {names[i], rowids[i]});
        if (!ok || !tx.commit()) {
            SetError(error, kind + QStringLiteral("を削除できませんでした。"));
            return false;
        }
    }
    if (!WriteSlots(names, error)) {
        SetError(error, QStringLiteral("一覧を書き換えられませんでした。"));
        return false;
    }
    return true;
}
