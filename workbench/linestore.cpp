/*
 * Moves invoice lines between EntryLine values and the w明細 work table, and fills and reads the
 * work tables w商品参照 and w単位参照 that feed the product and unit drop-downs. It also looks products
 * and customers up in the data database. On reading, empty text and NULL numbers become unset
 * optionals; on writing, unset optionals go back as typed nulls. WriteLines replaces all LineCount
 * rows in one transaction, while WriteLine updates a single row found by its rowid.
 */
#include "workbench/linestore.h"

#include "app/datastore/db.h"
#include "app/helpers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Text is stored without control characters, and unset text binds as NullValue().
QVariant Text(const std::optional<QString>& v) { return v ? QVariant(DropControls(*v)) : NullValue(); }
// An unset number binds as a null QVariant of the column's numeric type, so the cell becomes NULL
// rather than 0.
QVariant Number(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }
QVariant Yen(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong)); }

std::optional<QString> TextFrom(const QVariant& v)
{
    // Empty text read back counts as unset, the same as NULL, so "" and NULL give equal lines.
    if (v.isNull() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}
std::optional<double> NumberFrom(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that does not convert to a number reads as unset rather than 0.
    return ok ? std::optional<double>(d) : std::nullopt;
}
std::optional<qint64> YenFrom(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 y = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(y) : std::nullopt;
}

QVariantList LineBinds(int lineNo, const EntryLine& l)
{
    // The bind order follows the column list of InsertLineSql and the set list of WriteLine's
    // update, where the rowid is appended as the eleventh bind.
    return {lineNo,  Text(l.品名), Number(l.数量),     Text(l.単位),  Number(l.単価),
            Yen(l.金額), BoolToDb(l.非課税), Text(l.ふりがな), BoolToDb(l.小計), Text(l.商品区分)};
}

const QString InsertLineSql = QStringLiteral(
    "insert into w明細 (行番号, 品名, 数量, 単位, 単価, 金額, 非課税, ふりがな, 小計, 商品区分) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

}  // namespace

StoredLines ReadLines()
{
    StoredLines s;
    s.lines = EmptyLines();
    s.rowids.assign(LineCount, 0);
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select rowid, 行番号, 品名, 数量, 単位, 単価, 金額, 非課税, "
                                                     "ふりがな, 小計, 商品区分 from w明細 order by 行番号, rowid"));
    if (!q.isActive()) {
        s.error = DbErrorText(q);
        return s;
    }
    // ok is set once the query runs, even when w明細 holds no rows.
    s.ok = true;
    int i = 0;
    // Rows past LineCount are not read; when there are fewer rows, the remaining lines stay empty
    // with rowid 0.
    while (q.next() && i < LineCount) {
        EntryLine& l = s.lines[i];
        s.rowids[i] = q.value(0).toLongLong();
        l.品名 = TextFrom(q.value(2));
        l.数量 = NumberFrom(q.value(3));
        l.単位 = TextFrom(q.value(4));
        l.単価 = NumberFrom(q.value(5));
        l.金額 = YenFrom(q.value(6));
        l.非課税 = BoolFromDb(q.value(7));
        l.ふりがな = TextFrom(q.value(8));
        l.小計 = BoolFromDb(q.value(9));
        l.商品区分 = TextFrom(q.value(10));
        ++i;
    }
    return s;
}

bool WriteLines(const EntryLines& lines, QString* error)
{
    QSqlDatabase db = WorkDb();
    SqlTransaction tx(db);
    if (!tx.active()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Every row is deleted and LineCount rows are inserted, numbered 1 to 99. A shorter vector is
    // padded with empty lines, and entries past LineCount are not written.
    if (!SqlExec(db, QStringLiteral("delete from w明細"), {}, error))
        return false;
    BulkInsert insert(db, InsertLineSql);
    for (int i = 0; i < LineCount; ++i) {
        const EntryLine empty;
        if (!insert.run(LineBinds(i + 1, i < int(lines.size()) ? lines[i] : empty))) {
            if (error)
                *error = insert.error();
            return false;
        }
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

bool WriteLine(qint64 rowid, int lineNo, const EntryLine& line, QString* error)
{
    QVariantList binds = LineBinds(lineNo, line);
    binds << rowid;
    return SqlExec(WorkDb(),
                   QStringLiteral("update w明細 set 行番号 = ?, 品名 = ?, 数量 = ?, 単位 = ?, 単価 = ?, 金額 = ?, "
                                  "非課税 = ?, ふりがな = ?, 小計 = ?, 商品区分 = ? where rowid = ?"),
                   binds, error);
}

// Clearing means writing LineCount empty lines, so the table still holds 99 rows afterwards.
bool ClearLinesTable(QString* error) { return WriteLines(EmptyLines(), error); }

bool FillProductRefs(const QString& 商品表示順)
{
    QSqlDatabase db = WorkDb();
    SqlTransaction tx(db);
    if (!SqlExec(db, QStringLiteral("delete from w商品参照")))
        return false;
    // Any setting other than "品名順" orders by reading with the japanese collation; rowid then keeps
    // equal keys in master order, and ReadProductRefs reads this table back by rowid.
    const QString order = 商品表示順 == QStringLiteral("品名順") ? QStringLiteral("品名") : QStringLiteral("ふりがな collate japanese");
    if (!SqlExec(db, QStringLiteral("insert into w商品参照 (品名, 単位, 単価, 非課税, ふりがな) "
                                    "select 品名, 単位, 単価, 非課税, ふりがな from data.商品マスタ order by ") +
                         order + QStringLiteral(", rowid")))
        return false;
    return tx.commit();
}

bool FillUnitRefs()
{
    QSqlDatabase db = WorkDb();
    SqlTransaction tx(db);
    if (!SqlExec(db, QStringLiteral("delete from w単位参照")))
        return false;
    // The unit names come from the query that CodeNamesSql builds over the data. schema, with "単位"
    // as its bound value.
    if (!SqlExec(db, QStringLiteral("insert into w単位参照 (sname) ") + CodeNamesSql(QStringLiteral("data.")), {QStringLiteral("単位")}))
        return false;
    return tx.commit();
}

std::vector<PickedProduct> ReadProductRefs()
{
    std::vector<PickedProduct> out;
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select 品名, 単位, 単価, 非課税, ふりがな from w商品参照 order by rowid"));
    while (q.next()) {
        PickedProduct p;
        p.品名 = TextFrom(q.value(0));
        p.単位 = TextFrom(q.value(1));
        p.単価 = NumberFrom(q.value(2));
        p.非課税 = BoolFromDb(q.value(3));
        p.ふりがな = TextFrom(q.value(4));
        out.push_back(p);
    }
    return out;
}

QStringList ReadUnitRefs()
{
    QStringList out;
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select sname from w単位参照 order by rowid"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

ProductLookupRecord SeekProduct(const QString& name)
{
    ProductLookupRecord r;
    r.品名 = name;
    // When names repeat, the first stored product by rowid is the one used.
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select 単位, 単価, 非課税, ふりがな from 商品マスタ where 品名 = ? "
                                                    "order by rowid limit 1"),
                           {name});
    // When there is no match or the query fails, the record holds only the name, an empty unit, a
    // price of 0, the flag false and no reading.
    if (!q.isActive() || !q.next())
        return r;
    r.単位 = q.value(0).isNull() ? QString() : q.value(0).toString();
    r.単価 = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
    r.非課税 = BoolFromDb(q.value(2));
    r.ふりがな = TextFrom(q.value(3));
    return r;
}

void SeekCustomer(CustomerLookupRecord& record)
{
    // The fields are cleared first, so a name with no match keeps none of the previous customer's
    // values.
    record.顧客情報 = QVariant();
    record.ふりがな = QVariant();
    record.敬称 = QVariant();
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select 顧客情報, ふりがな, 敬称 from 顧客マスタ where 顧客名 = ? "
                                                    "order by rowid limit 1"),
                           {record.顧客名.toString()});
    if (!q.isActive() || !q.next())
        return;
    record.顧客情報 = q.value(0).isNull() ? QVariant() : q.value(0);
    record.ふりがな = q.value(1).isNull() ? QVariant() : q.value(1);
    record.敬称 = q.value(2).isNull() ? QVariant() : q.value(2);
}

std::optional<QStringList> CustomerNames()
{
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select 顧客名 from 顧客マスタ order by ふりがな collate japanese, rowid"));
    if (!q.isActive())
        return std::nullopt;
    bool any = false;
    QStringList names;
    while (q.next()) {
        any = true;
        if (!q.value(0).isNull())
            names << q.value(0).toString();
    }
    // Returns nullopt both for a failed query and for an empty master; rows with a NULL 顧客名 count
    // as rows but add no name.
    if (!any)
        return std::nullopt;
    return names;
}
