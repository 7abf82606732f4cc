/*
 * Moves one kind's code names between the stored table コードマスタ on the data connection and the
 * 30-row work list wコードマスタ on the work connection. Readコード places stored names into slots "01" to
 * "30" and rewrites the list. Entryコード copies the list back over the kind's stored rows. Delete行
 * drops the checked rows and moves the other names up, then writes the master (through the data
 * schema attached to the work connection) and the list in one transaction. Each call reports
 * failure by returning false and through the optional error text.
 */
#include "masters/codestore.h"

#include "app/datastore/db.h"

#include <QSqlQuery>

// Pads to two digits: slot 3 gives "03" and slot 30 gives "30".
QString SlotCode(int slot) { return QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')); }

namespace {

// Callers may pass null for error; they then only get the false return.
void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Replaces the rows of wコードマスタ by the 30 slots, inside the caller's transaction.
bool ReplaceSlots(const QVariantList& names, QString* error)
{
    // Each insert runs only while ok holds, so the first failure ends the loop with its text in
    // error. Slots past the end of names are written as NullValue, which always makes 30 rows with
    // free slots at the end, none of them checked.
    bool ok = SqlExec(WorkDb(), QStringLiteral("delete from wコードマスタ"), {}, error);
    for (int i = 0; ok && i < CodeSlots; ++i)
        ok = SqlExec(WorkDb(), QStringLiteral("insert into wコードマスタ (チェック, code, sname) values (0, ?, ?)"),
                     {SlotCode(i + 1), i < names.size() ? names[i] : NullValue()}, error);
    return ok;
}

}  // namespace

bool Clearコードワーク(QString* error) { return SqlExec(WorkDb(), QStringLiteral("delete from wコードマスタ"), {}, error); }

bool Readコード(const QString& kind, QString* error)
{
    // An empty kind counts as success and leaves the work list untouched.
    if (kind.isEmpty())
        return true;
    // Every slot starts as null, so a slot with no stored row stays free.
    QVariantList names;
    for (int i = 0; i < CodeSlots; ++i)
        names << NullValue();
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select code, sname from コードマスタ where kcode = ? order by code, rowid"),
                           {kind});
    if (!q.isActive()) {
        SetError(error, kind + QStringLiteral("の読込に失敗しました。") + DbErrorText(q));
        return false;
    }
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        const QString code = q.value(0).toString();
        // A code such as "1" or "31" never equals a padded slot code, so its row is dropped. If
        // two rows share a code, the later one in rowid order overwrites the earlier.
        for (int i = 0; i < CodeSlots; ++i) {
            if (SlotCode(i + 1) == code) {
                names[i] = q.value(1).isNull() ? NullValue() : q.value(1);
                break;
            }
        }
    }
    SqlTransaction tx(WorkDb());
    // When ReplaceSlots fails, the commit is never tried. The generic message replaces whatever
    // text ReplaceSlots left in error.
    if (!ReplaceSlots(names, error) || !tx.commit()) {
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
    // The rows are gathered first, so the write loop works from a fixed copy of the list.
    QList<QVariantList> rows;
    while (q.next())
        rows << QVariantList{q.value(0), q.value(1)};
    SqlTransaction tx(DataDb());
    // why starts with the transaction's own error, so a transaction that failed to open still
    // explains the failure.
    QString why = tx.error();
    // All of the kind's rows are deleted and one row is inserted per list row, so the stored set
    // matches the list, with free slots stored as null.
    bool ok = tx.active() && SqlExec(DataDb(), QStringLiteral("delete from コードマスタ where kcode = ?"), {kind}, &why);
    for (const QVariantList& r : rows) {
        // A cleared name stays a free slot.
        const QString text = DropControls(r[1].toString());
        const QVariant name = r[1].isNull() || text.isEmpty() ? NullValue() : QVariant(text);
        ok = ok && SqlExec(DataDb(), QStringLiteral("insert into コードマスタ (kcode, code, sname) values (?, ?, ?)"),
                           {kind, r[0], name}, &why);
    }
    // The commit is tried only when every statement succeeded; if it fails, its error replaces
    // why.
    if (ok && !tx.commit()) {
        ok = false;
        why = tx.error();
    }
    if (!ok) {
        SetError(error, kind + QStringLiteral("を登録できませんでした。") + why);
        return false;
    }
    return true;
}

bool Delete行(const QString& kind, QString* error)
{
    // Ordering by code keeps the surviving names in slot order as they move up.
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select チェック, sname from wコードマスタ order by code, 行番号"));
    if (!q.isActive()) {
        SetError(error, QStringLiteral("一覧を読めませんでした。"));
        return false;
    }
    QVariantList names;
    while (q.next()) {
        // Checked rows are dropped. Once 30 names are kept, any further rows are passed over.
        if (BoolFromDb(q.value(0)) || names.size() >= CodeSlots)
            continue;
        const QString text = DropControls(q.value(1).toString());
        names << (q.value(1).isNull() || text.isEmpty() ? NullValue() : QVariant(text));
    }
    // Releases the read before the writes on the same connection.
    q.finish();
    // For example, with slots 02 and 05 checked, 28 names are kept: 03 and 04 move to 02 and 03,
    // 06 onward move up two, and 29 and 30 become null.
    while (names.size() < CodeSlots)
        names << NullValue();

    // The master and the list change together, through the data file attached
    // to the work connection. Each name goes to the stored row of its own slot
    // code; rows of other codes keep theirs. A name whose slot has no stored
    // row gets one, so a name that moves up is never lost.
    const QString master = QStringLiteral("%1.コードマスタ").arg(AttachedDataSchema);
    SqlTransaction tx(WorkDb());
    bool ok = tx.active();
    QString why = tx.error();
    // With an empty kind the loop never runs, and only the list is rewritten.
    for (int i = 0; ok && !kind.isEmpty() && i < CodeSlots; ++i) {
        const QString code = SlotCode(i + 1);
        // A null name here clears the name of an existing row; it does not delete the row.
        ok = SqlExec(WorkDb(), QStringLiteral("update %1 set sname = ? where kcode = ? and code = ?").arg(master),
                     {names[i], kind, code}, &why);
        // The insert adds a row only when the slot has none, so a named slot never gets a second
        // row with the same code.
        if (ok && !names[i].isNull())
            ok = SqlExec(WorkDb(),
                         QStringLiteral("insert into %1 (kcode, code, sname) select ?, ?, ? "
                                        "where not exists (select 1 from %1 where kcode = ? and code = ?)")
                             .arg(master),
                         {kind, code, names[i], kind, code}, &why);
    }
    if (!ok) {
        SetError(error, kind + QStringLiteral("を削除できませんでした。") + why);
        return false;
    }
    // The list rewrite shares the transaction with the master changes, so neither table changes
    // unless both succeed. The message prefers the transaction's error text.
    if (!ReplaceSlots(names, &why) || !tx.commit()) {
        SetError(error, QStringLiteral("一覧を書き換えられませんでした。") + (tx.error().isEmpty() ? why : tx.error()));
        return false;
    }
    return true;
}
