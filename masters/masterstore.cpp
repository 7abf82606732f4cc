/*
 * Keeps the master tables in the data database and their editable work lists in the work database
 * in step. Filtered masters are copied into a work list by Refill, and a work list is written back
 * through EntryAll and UpsertByKey, keyed by its first field. Deletion works from the ticked rows
 * (チェック <> 0). An import fills the list and then calls MarkImportedList, which records its empty
 * cells in a temporary marks table kept current by triggers. EntryAll reads those marks so that an
 * imported empty cell keeps the stored value. Product names too long for an invoice line are
 * fitted here, avoiding clashes with names already in use.
 */
#include "masters/masterstore.h"

#include "app/datastore/db.h"
#include "app/helpers.h"
#include "workbench/lines.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <vector>

namespace {

// A null error pointer lets the caller ignore the text.
void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Rows of a query as lists of values.
std::vector<QVariantList> ReadRows(const QSqlDatabase& db, const QString& sql, int columns,
                                   const QVariantList& binds = {}, bool* ok = nullptr)
{
    std::vector<QVariantList> rows;
    // ok tells whether the query ran, so an empty result can be told apart from a failed query: a
    // failure returns no rows and sets ok to false.
    QSqlQuery q = SqlQuery(db, sql, binds);
    if (ok)
        *ok = q.isActive();
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.value(i);
        rows.push_back(r);
    }
    return rows;
}

// Updates the first row (in table order) whose key equals values[0], or adds
// one. An empty value of a field in keep leaves the stored one as it is.
bool UpsertByKey(const QSqlDatabase& db, const QString& table, const QStringList& fields, const QVariantList& given,
                 const QStringList& keep, QString* error)
{
    // No control character reaches the master, whatever brought it to the list
    // (the line breaks of an information block were made CR LF before).
    QVariantList values;
    // fields.value(i) gives an empty name past the end of fields, so such a value is cleaned with
    // KeepNoControls.
    for (int i = 0; i < given.size(); ++i)
        values << DropControls(given[i], fields.value(i) == QStringLiteral("顧客情報") ? KeepLineBreaks : KeepNoControls);
    const QString t = QuoteIdent(table);
    const QString key = QuoteIdent(fields.first());
    // If several rows share the key, only the one with the lowest rowid is updated. An invalid
    // result means no row matched, and the values are inserted.
    const QVariant rowid = SqlScalar(db, QStringLiteral("select rowid from %1 where %2 = ? order by rowid limit 1").arg(t, key),
                                     {values.first()});
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QuoteIdent(f);
    if (rowid.isValid()) {
        QStringList sets;
        // The key (i == 0) is always set plainly. A kept field uses nullif/coalesce, so Null or ''
        // leaves the stored value: with keep = {敬称}, '' keeps the old 敬称 and '様' replaces it.
        for (int i = 0; i < quoted.size(); ++i)
            sets << (i > 0 && keep.contains(fields[i]) ? QStringLiteral("%1 = coalesce(nullif(?, ''), %1)").arg(quoted[i])
                                         : quoted[i] + QStringLiteral(" = ?"));
        // The binds follow the set list in field order, with the rowid last for the where clause.
        QVariantList binds = values;
        binds << rowid;
        return SqlExec(db, QStringLiteral("update %1 set %2 where rowid = ?").arg(t, sets.join(", ")), binds, error);
    }
    // keep has no effect on a new row; every value is inserted as given, empty or not.
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    return SqlExec(db, QStringLiteral("insert into %1 (%2) values (%3)").arg(t, quoted.join(", "), marks.join(", ")),
                   values, error);
}

bool NameEmpty(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// The marks of imported empty cells: a temporary table beside the work list,
// one row per work row (by rowid), one flag per field.
QString MarksTable(const MasterTable& t) { return t.work + QStringLiteral("_取込空欄"); }

// Runs create … if not exists, so it can be called before every read. The marks table is temporary
// and lasts for the connection. The delete trigger drops a deleted work row's marks, so a later
// row given the same rowid does not inherit them.
bool EnsureImportMarks(const MasterTable& t, QString* error)
{
    const QString marks = QuoteIdent(MarksTable(t));
    const QString work = QuoteIdent(t.work);
    QStringList flags{QStringLiteral("row integer primary key")};
    for (const QString& f : t.fields.mid(1))
        flags << QuoteIdent(f) + QStringLiteral(" integer");
    // Each update trigger compares the old and new values with Null taken as ''. Changing '' to
    // Null therefore leaves the flag alone, while typing '様' sets the flag to 0.
    bool ok = SqlExec(WorkDb(), QStringLiteral("create temp table if not exists %1 (%2)").arg(marks, flags.join(", ")), {}, error) &&
              SqlExec(WorkDb(),
                      QStringLiteral("create temp trigger if not exists %1 after delete on main.%2 begin "
                                     "delete from %3 where row = old.rowid; end")
                          .arg(QuoteIdent(MarksTable(t) + QStringLiteral("_削除")), work, marks),
                      {}, error);
    // A cell the user edits holds what the user typed, empty or not; an
    // editor closed on an empty cell without typing changes nothing.
    for (const QString& f : t.fields.mid(1))
        ok = ok && SqlExec(WorkDb(),
                           QStringLiteral("create temp trigger if not exists %1 after update of %2 on main.%3 "
                                          "when coalesce(old.%2, '') is not coalesce(new.%2, '') begin "
                                          "update %4 set %2 = 0 where row = old.rowid; end")
                               .arg(QuoteIdent(MarksTable(t) + QStringLiteral("_") + f), QuoteIdent(f), work, marks),
                           {}, error);
    return ok;
}

// Writes every row of a work table into its master by the key (first field).
bool EntryAll(const MasterTable& t, QString* error)
{
    // The select returns the n fields and then n − 1 flags. The left join turns a row with no
    // marks into all-zero flags, so nothing is kept. For the customer table n = 5, giving 9
    // columns with the flags at 5 to 8.
    const QStringList& fields = t.fields;
    const QString& what = t.what;
    QStringList quoted, flags;
    for (const QString& f : fields)
        quoted << QStringLiteral("w.") + QuoteIdent(f);
    for (const QString& f : fields.mid(1))
        flags << QStringLiteral("ifnull(m.%1, 0)").arg(QuoteIdent(f));
    // Creating the marks first lets the join work on a list that was never imported. An error here
    // is reported as a failed read.
    bool ok = EnsureImportMarks(t, nullptr);
    const int n = int(fields.size());
    const auto rows = ok ? ReadRows(WorkDb(),
                                    QStringLiteral("select %1, %2 from %3 w left join %4 m on m.row = w.rowid order by w.rowid")
                                        .arg(quoted.join(", "), flags.join(", "), QuoteIdent(t.work), QuoteIdent(MarksTable(t))),
                                    2 * n - 1, {}, &ok)
                         : std::vector<QVariantList>{};
    if (!ok) {
        SetError(error, what + QStringLiteral("の一覧を読めませんでした。"));
        return false;
    }
    // -1 for a table without 顧客情報, such as the product table, which skips the line conversion.
    const qsizetype lines = fields.indexOf(QStringLiteral("顧客情報"));
    SqlTransaction tx(DataDb());
    // Without a transaction a failure half-way would leave half the list stored.
    if (!tx.active()) {
        SetError(error, what + QStringLiteral("を登録できませんでした。") + tx.error());
        return false;
    }
    for (const QVariantList& all : rows) {
        QVariantList r = all.mid(0, n);
        // A row whose key is empty once control characters are removed is skipped, not stored.
        if (NameEmpty(DropControls(r.first())))
            continue;
        // Only the import's empty cells keep the stored values.
        QStringList keep;
        // Field i's flag sits at column n + i − 1.
        for (int i = 1; i < n; ++i)
            if (all[n + i - 1].toInt() != 0)
                keep << fields[i];
        if (lines >= 0 && !r[lines].isNull())
            r[lines] = LinesToDb(r[lines].toString());
        QString why;
        // The first failing row returns before the commit, and the message names that row's key.
        if (!UpsertByKey(DataDb(), t.master, fields, r, keep, &why)) {
            SetError(error, what + QStringLiteral("「") + r.first().toString() + QStringLiteral("」を登録できませんでした。") + why);
            return false;
        }
    }
    if (!tx.commit()) {
        SetError(error, what + QStringLiteral("を登録できませんでした。") + tx.error());
        return false;
    }
    return true;
}

// Deletes the master rows of every ticked name, then the ticked work rows.
bool DeleteTicked(const QString& work, const QString& master, const QString& key, const QString& what, int* names,
                  QString* error)
{
    // Set to zero first, so a failure or an empty selection reports no names.
    if (names)
        *names = 0;
    bool ok = false;
    const auto rows = ReadRows(WorkDb(), QStringLiteral("select %1 from %2 where チェック <> 0 order by rowid")
                                             .arg(QuoteIdent(key), QuoteIdent(work)),
                               1, {}, &ok);
    if (!ok) {
        SetError(error, what + QStringLiteral("の一覧を読めませんでした。"));
        return false;
    }
    if (rows.empty())
        return true;
    // Counts ticked rows, so a name ticked twice counts twice. Each delete removes every master
    // row with that key.
    if (names)
        *names = int(rows.size());
    {
        // The block ends the data transaction before the work list is touched.
        SqlTransaction tx(DataDb());
        if (!tx.active()) {
            SetError(error, what + QStringLiteral("を削除できませんでした。") + tx.error());
            return false;
        }
        for (const QVariantList& r : rows) {
            QString why;
            if (!SqlExec(DataDb(), QStringLiteral("delete from %1 where %2 = ?").arg(QuoteIdent(master), QuoteIdent(key)),
                         {r.first()}, &why)) {
                SetError(error, what + QStringLiteral("「") + r.first().toString() + QStringLiteral("」を削除できませんでした。") + why);
                return false;
            }
        }
        if (!tx.commit()) {
            SetError(error, what + QStringLiteral("を削除できませんでした。") + tx.error());
            return false;
        }
    }
    // Runs only after the master deletion is committed. If it fails, that deletion stays stored.
    if (!SqlExec(WorkDb(), QStringLiteral("delete from %1 where チェック <> 0").arg(QuoteIdent(work)))) {
        SetError(error, what + QStringLiteral("の一覧から削除できませんでした。"));
        return false;
    }
    return true;
}

bool ClearWork(const QString& work, QString* error)
{
    return SqlExec(WorkDb(), QStringLiteral("delete from %1").arg(QuoteIdent(work)), {}, error);
}

// Replaces a work table by a select over the attached data file, in one transaction.
bool Refill(const QString& work, const QString& insertSql, const QVariantList& binds, int* read, const QString& what,
            QString* error)
{
    SqlTransaction tx(WorkDb());
    // Read before the active check, so a transaction that failed to begin passes its text into the
    // message.
    QString why = tx.error();
    if (!tx.active() || !SqlExec(WorkDb(), QStringLiteral("delete from %1").arg(QuoteIdent(work)), {}, &why) ||
        !SqlExec(WorkDb(), insertSql, binds, &why)) {
        SetError(error, what + QStringLiteral("を読込めませんでした。") + why);
        return false;
    }
    // Counted inside the transaction, after the insert. *read is set only when the commit
    // succeeds.
    const int n = SqlScalar(WorkDb(), QStringLiteral("select count(*) from %1").arg(QuoteIdent(work))).toInt();
    if (!tx.commit()) {
        SetError(error, what + QStringLiteral("を読込めませんでした。"));
        return false;
    }
    if (read)
        *read = n;
    return true;
}

// Wraps the pattern for a substring match; the callers' escape '\\' goes with LikePattern.
QString Contains(const QString& text) { return QLatin1Char('%') + LikePattern(text) + QLatin1Char('%'); }

// The names returned come from CodeNames, not from what the work table ended up holding.
QStringList RefillNames(const QString& table, const QString& kcode)
{
    const QStringList names = CodeNames(kcode);
    SqlTransaction tx(WorkDb());
    SqlExec(WorkDb(), QStringLiteral("delete from %1").arg(QuoteIdent(table)));
    for (const QString& n : names)
        SqlExec(WorkDb(), QStringLiteral("insert into %1 (sname) values (?)").arg(QuoteIdent(table)), {n});
    tx.commit();
    return names;
}

}  // namespace

// Zero gives an empty string rather than "0". The English locale groups digits with commas: 12345
// → "12,345".
QString FormatCount(qint64 n)
{
    if (n == 0)
        return QString();
    QLocale c(QLocale::English, QLocale::UnitedStates);
    return c.toString(n);
}

// read 12 of total 500 gives "12/500"; read 0 of total 1234 gives "/1,234".
QString CountText(const ReadCount& count) { return FormatCount(count.read) + QLatin1Char('/') + FormatCount(count.total); }

// Built once on first use. The first field is the key UpsertByKey matches on. The field order must
// match the value lists in Store顧客 and the link import.
const MasterTable& CustomerTable()
{
    static const MasterTable t{QStringLiteral("顧客マスタ"), QStringLiteral("w顧客マスタ"),
                               {QStringLiteral("顧客名"), QStringLiteral("顧客情報"), QStringLiteral("ふりがな"),
                                QStringLiteral("敬称"), QStringLiteral("税区分")},
                               QStringLiteral("顧客情報")};
    return t;
}

const MasterTable& ProductTable()
{
    static const MasterTable t{QStringLiteral("商品マスタ"), QStringLiteral("w商品マスタ"),
                               {QStringLiteral("品名"), QStringLiteral("単位"), QStringLiteral("単価"),
                                QStringLiteral("非課税"), QStringLiteral("ふりがな"), QStringLiteral("商品区分")},
                               QStringLiteral("商品情報")};
    return t;
}

bool EntryMasterList(const MasterTable& table, QString* error) { return EntryAll(table, error); }

// Rebuilds every mark from the current work rows: a non-key field that is Null or '' gets flag 1,
// any other gets 0. A row with 敬称 '' and 税区分 Null keeps both stored values when EntryAll runs,
// until the user edits them. It must follow the insert of the imported rows.
bool MarkImportedList(const MasterTable& table, QString* error)
{
    QStringList fields, flags;
    for (const QString& f : table.fields.mid(1)) {
        fields << QuoteIdent(f);
        flags << QStringLiteral("coalesce(%1, '') = ''").arg(QuoteIdent(f));
    }
    return EnsureImportMarks(table, error) &&
           SqlExec(WorkDb(), QStringLiteral("delete from %1").arg(QuoteIdent(MarksTable(table))), {}, error) &&
           SqlExec(WorkDb(), QStringLiteral("insert into %1 (row, %2) select rowid, %3 from %4")
                                 .arg(QuoteIdent(MarksTable(table)), fields.join(", "), flags.join(", "), QuoteIdent(table.work)),
                   {}, error);
}

bool DeleteTickedRows(const MasterTable& table, int* names, QString* error)
{
    return DeleteTicked(table.work, table.master, table.key(), table.what, names, error);
}

bool ClearMasterList(const MasterTable& table, QString* error) { return ClearWork(table.work, error); }

// Runs its own transaction on the data database. Unlike EntryAll, it ignores the import marks and
// keeps only the fields the caller names.
bool StoreMasterRow(const MasterTable& table, const QVariantList& values, const QStringList& keepWhenEmpty, QString* error)
{
    // A customer block is stored with CR LF between its lines, however it was typed.
    QVariantList row = values;
    const qsizetype lines = table.fields.indexOf(QStringLiteral("顧客情報"));
    // The size check lets a short value list pass without conversion.
    if (lines >= 0 && lines < row.size() && !row[lines].isNull())
        row[lines] = LinesToDb(row[lines].toString());
    SqlTransaction tx(DataDb());
    if (!tx.active()) {
        SetError(error, tx.error());
        return false;
    }
    // The commit is attempted only after the upsert succeeds.
    return UpsertByKey(DataDb(), table.master, table.fields, row, keepWhenEmpty, error) && tx.commit();
}

bool RemoveMasterRows(const MasterTable& table, const QString& name, QString* error)
{
    // Deletes every master row with that key, outside any transaction, and leaves the work list as
    // it is.
    return SqlExec(DataDb(), QStringLiteral("delete from %1 where %2 = ?").arg(QuoteIdent(table.master), QuoteIdent(table.key())),
                   {name}, error);
}

QString PriceRefusalText()
{
    // The invoice's prices: the grid's words.
    return NumberRefusalText(Col単価);
}

// Blank or whitespace-only text is accepted as Null.
bool ParsePriceEntry(const QString& text, QVariant* value, QString* why)
{
    if (text.trimmed().isEmpty()) {
        if (value)
            *value = NullValue();
        return true;
    }
    // The limit is checked both before and after rounding to two decimals, and the rounded value
    // is the one returned.
    const std::optional<double> v = ParseTypedNumber(text);
    // Rounding to the two decimals may step over the limit.
    if (!v || *v > PriceLimit || *v < -PriceLimit || std::abs(RoundToDecimals(*v, 2)) > PriceLimit) {
        if (why)
            *why = PriceRefusalText();
        return false;
    }
    if (value)
        *value = RoundToDecimals(*v, 2);
    return true;
}

QString ProductNamedAlready(const QString& name, const QString& own, bool inList)
{
    // The query runs on the work connection, reaching the master through data. own excludes the
    // product's current name, and a Null own matches nothing.
    QString sql = QStringLiteral("select 品名 from data.商品マスタ where 品名 = ? and 品名 <> coalesce(?, '')");
    QVariantList binds{name, own};
    if (inList) {
        sql += QStringLiteral(" union all select 品名 from w商品マスタ where 品名 = ? and 品名 <> coalesce(?, '')");
        binds << name << own;
    }
    // Returns the first clashing name, or an empty string when none exists.
    return SqlScalar(WorkDb(), sql + QStringLiteral(" limit 1"), binds).toString();
}

QString CutNameClashText(const QString& typed, const QString& cut, const QString& other)
{
    return QStringLiteral("品名「%1」は請求書の品名に入る%2バイト（全角%3文字）を超えます。切ると「%4」になり、"
                          "別の商品「%5」と同じ品名になって、二つの商品が一つになってしまいます。"
                          "どちらかの品名を変えてください。")
        .arg(typed)
        .arg(ProductNameBytes)
        .arg(ProductNameBytes / 2)
        .arg(cut, other);
}

bool StoredLongProductName(const QString& name)
{
    // True only for a name too long to fit that the master already holds whole; such a name is
    // left uncut.
    return CutProductName(name) != name && !ProductNamedAlready(name, QString(), false).isEmpty();
}

// Returns the typed name unchanged when it fits or is already stored long. Returns nullopt with a
// clash message when the cut form names another product in the master or the list. Otherwise it
// returns the cut form with a notice.
std::optional<QString> FitProductName(const QString& typed, const QString& own, QString* notice)
{
    const QString cut = CutProductName(typed);
    if (cut == typed || StoredLongProductName(typed))
        return typed;
    if (const QString other = ProductNamedAlready(cut, own, true); !other.isEmpty()) {
        if (notice)
            *notice = CutNameClashText(typed, cut, other);
        return std::nullopt;
    }
    if (notice)
        *notice = QStringLiteral("品名は請求書の品名に入る%1バイト（全角%2文字）までです。入りきらない分を切り、「%3」としました。")
                      .arg(ProductNameBytes)
                      .arg(ProductNameBytes / 2)
                      .arg(cut);
    return cut;
}

bool Prepare顧客リスト(QString* error)
{
    SqlTransaction tx(WorkDb());
    // The chained ok stops at the first failure, and the commit runs only when every statement
    // succeeded.
    bool ok = SqlExec(WorkDb(), QStringLiteral("delete from w顧客税区分"), {}, error) &&
              SqlExec(WorkDb(), QStringLiteral("delete from w顧客敬称"), {}, error);
    for (const QString& s : 税区分リスト)
        ok = ok && SqlExec(WorkDb(), QStringLiteral("insert into w顧客税区分 (税区分) values (?)"), {s}, error);
    for (const QString& s : 敬称リスト)
        ok = ok && SqlExec(WorkDb(), QStringLiteral("insert into w顧客敬称 (敬称) values (?)"), {s}, error);
    return ok && tx.commit();
}

bool Read顧客マスタ(const QString& name, const QString& kana, ReadCount* count, QString* error)
{
    // where 1 = 1 lets each filter begin with "and". Every copied row starts unticked (チェック 0).
    QString sql = QStringLiteral(
        "insert into w顧客マスタ (チェック, 顧客名, 顧客情報, ふりがな, 敬称, 税区分) "
        "select 0, 顧客名, 顧客情報, ふりがな, 敬称, 税区分 from data.顧客マスタ where 1 = 1");
    QVariantList binds;
    if (!name.isEmpty()) {
        sql += QStringLiteral(" and 顧客名 like ? escape '\\'");
        binds << Contains(name);
    }
    if (!kana.isEmpty()) {
        sql += QStringLiteral(" and ふりがな like ? escape '\\'");
        binds << Contains(kana);
    }
    // rowid breaks ties between equal readings, so the order is stable.
    sql += QStringLiteral(" order by ふりがな collate japanese, rowid");
    ReadCount c;
    const bool ok = Refill(QStringLiteral("w顧客マスタ"), sql, binds, &c.read, QStringLiteral("顧客情報"), error);
    // total counts every non-null 顧客名 in the whole master, ignoring the filters and whether the
    // refill succeeded. With 500 customers and 12 matches, the count is 12 of 500.
    c.total = SqlScalar(DataDb(), QStringLiteral("select count(顧客名) from 顧客マスタ")).toLongLong();
    if (count)
        *count = c;
    return ok;
}

bool Store顧客(const CustomerRow& row, QString* error)
{
    // An empty keep list means empty values overwrite the stored ones.
    return StoreMasterRow(CustomerTable(), {row.顧客名, row.顧客情報, row.ふりがな, row.敬称, row.税区分}, {}, error);
}

bool Read商品マスタ(const ProductFilter& filter, ReadCount* count, QString* error)
{
    QString sql = QStringLiteral(
        "insert into w商品マスタ (チェック, 品名, 単位, 単価, 非課税, ふりがな, 商品区分) "
        "select 0, 品名, 単位, 単価, 非課税, ふりがな, 商品区分 from data.商品マスタ where 1 = 1");
    QVariantList binds;
    // 商品区分 must match exactly, while the name and reading filters match substrings.
    if (!filter.商品区分.isEmpty()) {
        sql += QStringLiteral(" and 商品区分 = ?");
        binds << filter.商品区分;
    }
    if (!filter.品名.isEmpty()) {
        sql += QStringLiteral(" and 品名 like ? escape '\\'");
        binds << Contains(filter.品名);
    }
    if (!filter.かな.isEmpty()) {
        sql += QStringLiteral(" and ふりがな like ? escape '\\'");
        binds << Contains(filter.かな);
    }
    // byName sorts by the plain 品名 order instead of the reading.
    sql += filter.byName ? QStringLiteral(" order by 品名, rowid") : QStringLiteral(" order by ふりがな collate japanese, rowid");
    ReadCount c;
    const bool ok = Refill(QStringLiteral("w商品マスタ"), sql, binds, &c.read, QStringLiteral("商品情報"), error);
    c.total = SqlScalar(DataDb(), QStringLiteral("select count(品名) from 商品マスタ")).toLongLong();
    if (count)
        *count = c;
    return ok;
}

bool Store商品(const ProductRow& row, QString* error)
{
    return StoreMasterRow(ProductTable(), {row.品名, row.単位, row.単価, row.非課税, row.ふりがな, row.商品区分}, {}, error);
}

QStringList CodeNames(const QString& kcode)
{
    QStringList names;
    // A query that fails yields no rows, so the list comes back empty.
    QSqlQuery q = SqlQuery(DataDb(), CodeNamesSql(), {kcode});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList Read単位参照() { return RefillNames(QStringLiteral("w単位参照"), QStringLiteral("単位")); }
QStringList Read商品区分参照() { return RefillNames(QStringLiteral("w商品区分参照"), QStringLiteral("商品区分")); }
