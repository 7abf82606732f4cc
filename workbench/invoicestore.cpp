#include "workbench/invoicestore.h"

#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/helpers.h"

#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString CounterField = QStringLiteral("最大請求書番号");

std::function<bool(const QString&)>& StepHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

// A failed step: the statement's error text under the step's name.
bool Fail(QString* error, const QString& step, const QString& why)
{
    if (error)
        *error = why.isEmpty() ? step : step + ": " + why;
    return false;
}

bool HookAllows(const QString& step, QString* error)
{
    if (StepHook() && !StepHook()(step))
        return Fail(error, step, QStringLiteral("中断されました"));
    return true;
}

bool Run(QSqlQuery& q, const QVariantList& binds, const QString& step, QString* error)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        return Fail(error, step, DbErrorText(q));
    return true;
}

bool Prepare(QSqlQuery& q, const QString& sql, const QString& step, QString* error)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return Fail(error, step, DbErrorText(q));
    return true;
}

QVariant Null() { return NullValue(); }

template <class T>
QVariant Value(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : Null();
}

// Text that must stay text when empty (not Null).
QVariant Text(const QString& s) { return s.isNull() ? QVariant(QString::fromUtf8("")) : QVariant(s); }

bool Blank(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }

QVariant Amount(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Null();
    return QVariant(static_cast<qint64>(std::llround(v.toDouble())));
}

QVariant TrimmedName(const std::optional<QString>& v) { return v ? QVariant(v->trimmed()) : Null(); }

std::optional<QString> TextFrom(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}
std::optional<double> NumberFrom(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// "Set" of the counter, inside the caller's transaction.
bool RaiseCounter(qint32 number, QString* error)
{
    const QString step = QStringLiteral("伝票番号の更新");
    QSqlQuery q(DataDb());
    if (!Prepare(q, QStringLiteral("select rowid, 最大請求書番号 from 自社情報 order by rowid limit 1"), step, error) ||
        !Run(q, {}, step, error))
        return false;
    if (!q.next()) {
        QSqlQuery add(DataDb());
        return Prepare(add, QStringLiteral("insert into 自社情報 (最大請求書番号) values (?)"), step, error) &&
               Run(add, {number}, step, error);
    }
    const QVariant rowid = q.value(0);
    const QVariant stored = q.value(1);
    q.finish();
    bool numeric = false;
    const qint64 current = stored.toString().trimmed().toLongLong(&numeric);
    if (!stored.isNull() && !stored.toString().trimmed().isEmpty() && numeric && current >= number)
        return true;
    QSqlQuery up(DataDb());
    return Prepare(up, QStringLiteral("update 自社情報 set 最大請求書番号 = ? where rowid = ?"), step, error) &&
           Run(up, {number, rowid}, step, error);
}

// Whether 請求書ヘッダ has 済, asked of the schema once per connection (the
// connection's driver keeps the answer): the upgrade adds the column before
// anything is stored, and a column added later holds nothing to keep.
bool HeaderHas済()
{
    QSqlDriver* driver = DataDb().driver();
    const char* const known = "headerHasDoneColumn";
    if (const QVariant v = driver->property(known); v.isValid())
        return v.toBool();
    const QStringList columns = TableColumns(DataDb(), QStringLiteral("請求書ヘッダ"));
    const bool has = columns.contains(QStringLiteral("済"));
    if (!columns.isEmpty())
        driver->setProperty(known, has);
    return has;
}

// The number rows of an invoice table hold, read from each row itself: an
// index asked for a number gives that number for any row it leads to.
class RowNumbers {
public:
    explicit RowNumbers(const QString& table) : q_(DataDb())
    {
        q_.setForwardOnly(true);
        prepared_ = q_.prepare(QStringLiteral("select 伝票番号 from %1 where rowid = ?").arg(table));
    }
    // The number of the row (-1 when there is none); false when it could not be read.
    bool of(qint64 rowid, qint64* number, QString* error)
    {
        if (prepared_) {
            q_.bindValue(0, rowid);
            if (q_.exec() && (q_.next() || !q_.lastError().isValid())) {
                *number = q_.isValid() && !q_.value(0).isNull() ? q_.value(0).toLongLong() : -1;
                q_.finish();
                return true;
            }
        }
        if (error)
            *error = DbErrorText(q_);
        return false;
    }

private:
    QSqlQuery q_;
    bool prepared_ = false;
};

QString RowOfAnotherNumberText(const QString& table, qint32 number, qint64 other)
{
    return DamagedFileText(DataFilePath, QStringLiteral("%1 の索引が請求書 %2 の行として示す行に、請求書 %3 の行があります")
                                             .arg(table)
                                             .arg(number)
                                             .arg(other));
}

// The rows of an invoice table that its index gives for a number, each
// checked against the row itself: a damaged index must never lead a store to
// another invoice's rows. False (the file named damaged) when one is not.
bool RowsOfNumber(const QString& table, qint32 number, std::vector<qint64>* rowids, const QString& step, QString* error)
{
    QSqlQuery q(DataDb());
    if (!Prepare(q, QStringLiteral("select rowid from %1 where 伝票番号 = ? order by rowid").arg(table), step, error) ||
        !Run(q, {number}, step, error))
        return false;
    while (q.next())
        rowids->push_back(q.value(0).toLongLong());
    if (q.lastError().isValid())
        return Fail(error, step, DbErrorText(q));
    q.finish();
    RowNumbers numbers(table);
    for (qint64 rowid : *rowids) {
        qint64 held = 0;
        if (!numbers.of(rowid, &held, error))
            return false;
        if (held != number) {
            if (error)
                *error = RowOfAnotherNumberText(table, number, held);
            return false;
        }
    }
    return true;
}

// Deletes those rows, each by its rowid and its number; a row that is not
// there under the number tells a damaged file.
bool DeleteRowsOfNumber(const QString& table, qint32 number, const std::vector<qint64>& rowids, const QString& step,
                        QString* error)
{
    QSqlQuery del(DataDb());
    if (!Prepare(del, QStringLiteral("delete from %1 where rowid = ? and 伝票番号 = ?").arg(table), step, error))
        return false;
    for (qint64 rowid : rowids) {
        if (!Run(del, {rowid, number}, step, error))
            return false;
        if (del.numRowsAffected() != 1) {
            if (error)
                *error = DamagedFileText(DataFilePath,
                                         QStringLiteral("%1 の請求書 %2 の行が索引と合いません").arg(table).arg(number));
            return false;
        }
    }
    return true;
}

// False when the table holds a header of the number that its index did not
// give (a damaged index), or the table could not be read; error says which.
// A pass over the table: asked only where something says the invoice is
// stored (its lines, or the caller) and the index gave no header.
bool IndexGaveTheHeader(qint32 number, QString* error)
{
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select 1 from 請求書ヘッダ not indexed where 伝票番号 = ? limit 1"), {number});
    const bool held = q.isActive() && q.next();
    if (!q.isActive() || q.lastError().isValid()) {
        if (error)
            *error = DbErrorText(q);
        return false;
    }
    if (held && error)
        *error = DamagedFileText(DataFilePath,
                                 QStringLiteral("請求書ヘッダ の索引に、表にある請求書 %1 の行がありません").arg(number));
    return !held;
}

QString YenText(qint64 yen)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);  // digits grouped
    return c.toString(yen);
}

// How many lines and what their amounts come to (subtotal lines count in no total).
struct LinesSum {
    qint64 count = 0;
    qint64 yen = 0;
    bool operator==(const LinesSum&) const = default;
    void add(std::optional<qint64> amount, bool subtotal)
    {
        ++count;
        if (!subtotal && amount)
            yen += *amount;
    }
};

// The figure of a header that its lines add up to when the page stored it:
// 合計 under 内税 (its 税抜計 leaves the tax out), 税抜計 under any other class.
std::optional<qint64> LinesFigure(const QString& taxClass, const QVariant& total, const QVariant& beforeTax)
{
    const QVariant& v = taxClass == QStringLiteral("内税") ? total : beforeTax;
    return v.isValid() && !v.isNull() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

// The lines of a number summed as a statement gives them; false when it failed.
bool SumLines(const QString& sql, qint32 number, LinesSum* sum, QString* error)
{
    QSqlQuery q = SqlQuery(DataDb(), sql, {number});
    while (q.isActive() && q.next())
        sum->add(q.value(0).isNull() ? std::nullopt : std::optional<qint64>(q.value(0).toLongLong()), BoolFromDb(q.value(1)));
    if (!q.isActive() || q.lastError().isValid()) {
        if (error)
            *error = DbErrorText(q);
        return false;
    }
    return true;
}

// A damaged index gives some of the lines, or another invoice's, without an
// error. Lines that miss the stored figure are counted again from the table
// itself: the earlier release stored no lines after one without a name
// although its totals counted them, so only a table that disagrees with its
// index tells damage. False when it does (error names the file damaged) or
// the table could not be read.
bool LinesAgreeWithTable(qint32 number, std::optional<qint64> figure, const LinesSum& read, QString* error)
{
    if (!figure || *figure == read.yen)
        return true;
    LinesSum table;
    if (!SumLines(QStringLiteral("select 金額, 小計 from 請求書 not indexed where 伝票番号 = ?"), number, &table, error))
        return false;
    if (table == read)
        return true;
    if (error)
        *error = DamagedFileText(DataFilePath, QStringLiteral("請求書 %1 の明細が、索引からは %2 行 %3 円、表からは %4 行 %5 円です")
                                                   .arg(number)
                                                   .arg(read.count)
                                                   .arg(YenText(read.yen))
                                                   .arg(table.count)
                                                   .arg(YenText(table.yen)));
    return false;
}

// Deletes the header and the lines of a number, inside the caller's
// transaction; rowids of its header rows are read first into headers. Only
// a whole invoice goes: a header the index misses while its lines (or the
// caller, stored) say there is one, or lines it misses while the header's
// figures count them, tell a damaged file, and nothing is deleted.
bool DeleteInvoiceRows(qint32 number, const std::vector<qint64>& headers, bool stored, const QString& step,
                       QString* error)
{
    const QString lineTable = QStringLiteral("請求書");
    std::vector<qint64> lines;
    if (!RowsOfNumber(lineTable, number, &lines, step, error))
        return false;
    if (headers.empty()) {
        if ((stored || !lines.empty()) && !IndexGaveTheHeader(number, error))
            return false;
    } else {
        QSqlQuery head = SqlQuery(DataDb(), QStringLiteral("select 税区分, 合計, 税抜計 from 請求書ヘッダ where rowid = ?"),
                                  {headers.front()});
        if (!head.isActive() || !head.next())
            return Fail(error, step, DbErrorText(head));
        const auto figure = LinesFigure(head.value(0).toString(), head.value(1), head.value(2));
        head.finish();
        LinesSum read;
        if (!SumLines(QStringLiteral("select 金額, 小計 from 請求書 where 伝票番号 = ?"), number, &read, error) ||
            !LinesAgreeWithTable(number, figure, read, error))
            return false;
    }
    return DeleteRowsOfNumber(QStringLiteral("請求書ヘッダ"), number, headers, step, error) &&
           DeleteRowsOfNumber(lineTable, number, lines, step, error);
}

}  // namespace

void SetStoreStepHook(std::function<bool(const QString&)> hook) { StepHook() = std::move(hook); }

std::optional<qint32> ParseInvoiceNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n < 1 || n > 2147483647LL)
        return std::nullopt;
    return static_cast<qint32>(n);
}

bool LineHoldsAnything(const EntryLine& l)
{
    return !Blank(l.品名) || !Blank(l.単位) || !Blank(l.ふりがな) || l.数量 || l.単価 || l.金額 || l.小計 || l.非課税;
}

QVariant Proc管理(const QString& fieldName, const QString& mode, const QVariant& value)
{
    if (fieldName != CounterField)
        return QString();
    if (mode == QLatin1String("Get")) {
        QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select 最大請求書番号 from 自社情報 order by rowid limit 1"));
        if (!q.next())
            return 1;
        const QVariant stored = q.value(0);
        if (stored.isNull() || stored.toString().trimmed().isEmpty())
            return 1;
        return stored.toLongLong() + 1;
    }
    if (mode == QLatin1String("Set")) {
        const auto n = ParseInvoiceNumber(value.toString());
        if (n)
            RaiseCounter(*n, nullptr);
    }
    return QString();
}

int StoredLineCount(const EntryLines& workLines)
{
    int n = int(workLines.size());
    while (n > 0 && !LineHoldsAnything(workLines[n - 1]))
        --n;
    return n;
}

bool AutoEntry顧客マスタ(const InvoiceHeader& h, QString* error)
{
    const QString step = QStringLiteral("顧客マスタの登録");
    QSqlQuery find(DataDb());
    if (!Prepare(find, QStringLiteral("select rowid from 顧客マスタ where 顧客名 = ? order by rowid limit 1"), step, error) ||
        !Run(find, {h.顧客名}, step, error))
        return false;
    if (!find.next()) {
        QSqlQuery add(DataDb());
        return Prepare(add, QStringLiteral("insert into 顧客マスタ (顧客名, 顧客情報, 敬称, 税区分) values (?, ?, ?, ?)"),
                       step, error) &&
               Run(add, {h.顧客名, Text(LinesToDb(h.顧客情報)), Text(h.敬称), Text(h.税区分)}, step, error);
    }
    const QVariant rowid = find.value(0);
    find.finish();
    // An empty field of the page never wipes what the master holds.
    QSqlQuery up(DataDb());
    return Prepare(up,
                   QStringLiteral("update 顧客マスタ set 顧客名 = ?, "
                                  "顧客情報 = coalesce(nullif(?, ''), 顧客情報), "
                                  "敬称 = coalesce(nullif(?, ''), 敬称), "
                                  "税区分 = coalesce(nullif(?, ''), 税区分) where rowid = ?"),
                   step, error) &&
           Run(up, {h.顧客名, Text(LinesToDb(h.顧客情報)), Text(h.敬称), Text(h.税区分), rowid}, step, error);
}

namespace {

// The products stored under a name longer than a line holds (an older release
// took any length), by the name a line holds them under: cut, and compared as
// the key column compares (nocase: Latin letters without case). Up to two of
// a name, in rowid order (more tell nothing new). Only the names that lines
// hold (keys, folded) are looked for.
using CutProducts = QHash<QString, QList<std::pair<QVariant, QString>>>;

bool ReadCutProducts(QSqlQuery& longer, const QStringList& keys, CutProducts* found, const QString& step,
                     QString* error)
{
    found->clear();
    // More than ProductNameBytes bytes takes more than half as many characters.
    if (!Run(longer, {ProductNameBytes / 2}, step, error))
        return false;
    while (longer.next()) {
        const QString s = longer.value(1).toString();
        // A cut costs an encoding of every character; only a name that starts
        // with a line's name (blanks before it aside) can be cut to it.
        const QString folded = FoldAscii(s.trimmed());
        if (std::none_of(keys.begin(), keys.end(), [&](const QString& key) { return folded.startsWith(key); }))
            continue;
        const QString cut = CutProductName(s);
        if (cut == s)
            continue;
        auto& same = (*found)[FoldAscii(cut.trimmed())];
        if (same.size() < 2)
            same.append({longer.value(0), s});
    }
    longer.finish();
    return true;
}

}  // namespace

bool AutoEntry商品(const EntryLines& workLines, QString* error)
{
    const QString step = QStringLiteral("商品マスタの登録");
    QSqlQuery find(DataDb()), longer(DataDb()), add(DataDb()), up(DataDb());
    if (!Prepare(find, QStringLiteral("select rowid from 商品マスタ where 品名 = ? order by rowid limit 1"), step, error) ||
        !Prepare(longer, QStringLiteral("select rowid, 品名 from 商品マスタ where length(品名) > ? order by rowid"), step, error) ||
        !Prepare(add, QStringLiteral("insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values (?, ?, ?, ?, ?)"),
                 step, error) ||
        !Prepare(up,
                 QStringLiteral("update 商品マスタ set 品名 = ?, 単位 = coalesce(nullif(?, ''), 単位), "
                                "単価 = case when ? is null then 単価 "
                                "when abs(round(単価, ?) - ?) < 0.000001 then 単価 else ? end, "
                                "非課税 = ?, ふりがな = coalesce(nullif(?, ''), ふりがな) where rowid = ?"),
                 step, error))
        return false;
    // The lines that stand for a product, and their names as the key compares.
    auto product = [](const EntryLine& l) { return l.品名 && !l.小計 && (l.数量 || l.単価); };
    QStringList keys;
    for (const EntryLine& l : workLines)
        if (product(l))
            keys << FoldAscii(l.品名->trimmed());
    keys.removeDuplicates();
    // The long names are read once, not for every line: a line's own write
    // changes them only when the line itself holds a long name, and then
    // they are read again.
    CutProducts cutProducts;
    bool cutProductsRead = false;
    for (const EntryLine& l : workLines) {
        if (!product(l))
            continue;
        const QString name = l.品名->trimmed();
        if (!cutProductsRead) {
            if (!ReadCutProducts(longer, keys, &cutProducts, step, error))
                return false;
            cutProductsRead = true;
        }
        // A name as short as those the long names' statement skips fits.
        if (name.size() > ProductNameBytes / 2 && CutProductName(name) != name)
            cutProductsRead = false;
        if (!Run(find, {name}, step, error))
            return false;
        // Every product the line may stand for: the one of its exact name,
        // and those stored under a longer name that the line holds cut.
        QList<std::pair<QVariant, QString>> candidates;
        if (find.next())
            candidates.append({find.value(0), name});
        find.finish();
        candidates += cutProducts.value(FoldAscii(name));
        if (candidates.isEmpty()) {
            if (!Run(add, {name, Value(l.単位), Value(l.単価), BoolToDb(l.非課税), Value(l.ふりがな)}, step, error))
                return false;
            continue;
        }
        // Two products under one line name: the line can't say which one it
        // is, and one must never take the other's values. Both stay as they
        // are (the hand-over told the clash).
        if (candidates.size() > 1)
            continue;
        // One product: updated under its own name (a longer one stays whole).
        const auto& [rowid, stored] = candidates.first();
        // A line's price that is the product's own price rounded to the
        // decimals shown is no new price: the product keeps its own.
        const QVariant price = Value(l.単価);
        const int held = l.単価 ? HeldDecimals(*l.単価) : 0;
        if (!Run(up, {stored, Value(l.単位), price, held, price, price, BoolToDb(l.非課税), Value(l.ふりがな), rowid}, step,
                 error))
            return false;
    }
    return true;
}

bool InvoiceNumberStored(qint32 number)
{
    return SqlScalar(DataDb(),
                     QStringLiteral("select exists (select 1 from 請求書ヘッダ where 伝票番号 = ?) "
                                    "or exists (select 1 from 請求書 where 伝票番号 = ?)"),
                     {number, number})
               .toInt() != 0;
}

QString InvoiceNumberTakenText(qint32 number)
{
    return QStringLiteral("伝票番号 %1 は登録済みです。\n新しい請求書で登録済みの請求書を置き換えることはできません。"
                          "伝票番号を確かめてください。")
        .arg(number);
}

bool StoreInvoice(const InvoiceHeader& page, const EntryLines& pageLines, QString* error, StoreAs as)
{
    // No control character reaches the file, whatever brought it to the page.
    InvoiceHeader h = page;
    for (QString* t : {&h.顧客名, &h.敬称, &h.件名, &h.税区分})
        *t = DropControls(*t);
    EntryLines workLines;
    for (const EntryLine& l : pageLines)
        workLines.push_back(PlainLine(l));
    if (h.伝票番号 < 1)
        return Fail(error, QStringLiteral("伝票番号"), {});
    SqlTransaction tx(DataDb());
    if (!tx.active())
        return Fail(error, QStringLiteral("登録の開始"), tx.error());
    if (as == StoreAs::NewInvoice && InvoiceNumberStored(h.伝票番号)) {
        if (error)
            *error = InvoiceNumberTakenText(h.伝票番号);  // names the number itself
        return false;
    }

    if (!HookAllows(QStringLiteral("顧客マスタ"), error) || !AutoEntry顧客マスタ(h, error))
        return false;
    if (!HookAllows(QStringLiteral("商品マスタ"), error) || !AutoEntry商品(workLines, error))
        return false;

    QString step = QStringLiteral("登録済み伝票の削除");
    if (!HookAllows(step, error))
        return false;
    // Only the rows of this number are replaced, whatever its index says.
    std::vector<qint64> headers;
    if (!RowsOfNumber(QStringLiteral("請求書ヘッダ"), h.伝票番号, &headers, step, error))
        return false;
    // 済 belongs to no window: what is stored stays when the invoice is
    // stored again.
    const bool has済 = HeaderHas済();
    QVariant kept済 = Null();
    if (has済 && !headers.empty()) {
        QSqlQuery old(DataDb());
        if (!Prepare(old, QStringLiteral("select 済 from 請求書ヘッダ where rowid = ?"), step, error) ||
            !Run(old, {headers.front()}, step, error))
            return false;
        if (old.next())
            kept済 = old.value(0);
    }
    if (!DeleteInvoiceRows(h.伝票番号, headers, as == StoreAs::Replacement, step, error))
        return false;

    step = QStringLiteral("明細の登録");
    if (!HookAllows(step, error))
        return false;
    const int count = StoredLineCount(workLines);
    QSqlQuery ins(DataDb());
    if (!Prepare(ins,
                 QStringLiteral("insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 数量, 単位, 単価, 金額, "
                                "非課税, ふりがな, 小計) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 step, error))
        return false;
    const QVariant date = DateToDb(h.日付);
    // In line order: a new unit takes the first free slot, so the order of
    // registration decides the slots.
    QStringList units;
    for (int i = 0; i < count; ++i) {
        // What the page and the paper show is what the invoice holds: each
        // value with the decimals it holds, two at most.
        const EntryLine l = ShownLine(workLines[i]);
        if (!Run(ins,
                 {h.伝票番号, i, h.顧客名, date, TrimmedName(l.品名), Value(l.数量), Value(l.単位), Value(l.単価),
                  Value(l.金額), BoolToDb(l.非課税), Value(l.ふりがな), BoolToDb(l.小計)},
                 step, error))
            return false;
        if (!Blank(l.単位) && !units.contains(*l.単位))
            units << *l.単位;
    }
    // A unit that cannot be registered does not spoil the invoice.
    for (const QString& u : std::as_const(units))
        RegisterCodeName(QStringLiteral("単位"), u);

    step = QStringLiteral("伝票ヘッダの登録");
    if (!HookAllows(step, error))
        return false;
    QSqlQuery head(DataDb());
    QVariantList headValues{h.伝票番号, date, h.顧客名, Text(LinesToDb(h.顧客情報)), Text(h.敬称),
                            EmptyToNull(LinesToDb(h.メモ)), EmptyToNull(h.件名), Amount(h.消費税), Amount(h.税抜計),
                            Amount(h.合計), Amount(h.請求金額), Text(h.税区分)};
    if (has済)
        headValues << kept済;
    if (!Prepare(head,
                 QStringLiteral("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 顧客情報, 敬称, メモ, 件名, 消費税, 税抜計, "
                                "合計, 請求金額, 税区分%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)")
                     .arg(has済 ? QStringLiteral(", 済") : QString(), has済 ? QStringLiteral(", ?") : QString()),
                 step, error) ||
        !Run(head, headValues, step, error))
        return false;

    if (!HookAllows(QStringLiteral("伝票番号の更新"), error) || !RaiseCounter(h.伝票番号, error))
        return false;
    if (!HookAllows(QStringLiteral("確定"), error))
        return false;
    if (!tx.commit())
        return Fail(error, QStringLiteral("登録の確定"), tx.error());
    return true;
}

namespace {

// The header row of a number into h; *found false when there is none.
bool FetchHeader(qint32 number, InvoiceHeader* h, bool* found, QString* error)
{
    *found = false;
    QSqlQuery q = SqlQuery(DataDb(),
                           QStringLiteral("select 日付, 顧客名, 顧客情報, 敬称, 消費税, 税抜計, 合計, 請求金額, メモ, 件名, 税区分, "
                                          "rowid from 請求書ヘッダ where 伝票番号 = ? order by rowid limit 1"),
                           {number});
    if (!q.isActive() || (!q.next() && q.lastError().isValid())) {
        if (error)
            *error = DbErrorText(q);
        return false;
    }
    if (!q.isValid())
        return true;
    // A damaged index can lead to another invoice's header.
    qint64 held = 0;
    if (!RowNumbers(QStringLiteral("請求書ヘッダ")).of(q.value(11).toLongLong(), &held, error))
        return false;
    if (held != number) {
        if (error)
            *error = RowOfAnotherNumberText(QStringLiteral("請求書ヘッダ"), number, held);
        return false;
    }
    *found = true;
    h->伝票番号 = number;
    h->日付 = DateFromDb(q.value(0));
    h->顧客名 = q.value(1).toString();
    h->顧客情報 = q.value(2).toString();
    h->敬称 = q.value(3).toString();
    auto amount = [&](int i) { return q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toLongLong()); };
    h->消費税 = amount(4);
    h->税抜計 = amount(5);
    h->合計 = amount(6);
    h->請求金額 = amount(7);
    h->メモ = q.value(8).toString();
    h->件名 = q.value(9).toString();
    h->税区分Null = q.value(10).isNull();
    h->税区分 = q.value(10).toString();
    return true;
}

// The stored lines of a number in their order; false when a row could not be read.
bool FetchLines(qint32 number, EntryLines* lines, QString* error)
{
    QSqlQuery q = SqlQuery(DataDb(),
                           QStringLiteral("select 品名, 数量, 単位, 単価, 金額, 非課税, ふりがな, 小計 from 請求書 "
                                          "where 伝票番号 = ? order by 伝票番号, 伝票区分, 行番号"),
                           {number});
    while (q.isActive() && q.next()) {
        EntryLine l;
        l.品名 = TextFrom(q.value(0));
        l.小計 = BoolFromDb(q.value(7));
        if (!l.小計) {
            l.数量 = NumberFrom(q.value(1));
            l.単位 = TextFrom(q.value(2));
            l.単価 = NumberFrom(q.value(3));
        }
        l.金額 = q.value(4).isNull() ? std::nullopt : std::optional<qint64>(q.value(4).toLongLong());
        l.非課税 = BoolFromDb(q.value(5));
        l.ふりがな = TextFrom(q.value(6));
        lines->push_back(l);
    }
    if (!q.isActive() || q.lastError().isValid()) {
        if (error)
            *error = DbErrorText(q);
        return false;
    }
    return true;
}

}  // namespace

InvoiceRead ReadInvoice(qint32 number, InvoiceHeader* header, EntryLines* lines, QString* error, bool listed)
{
    InvoiceHeader h;
    EntryLines l;
    bool found = false;
    if (!FetchHeader(number, &h, &found, error))
        return InvoiceRead::Failed;
    if (!found) {
        // A header the index misses must not show as a new page while its
        // lines, or the history's list, say the invoice is stored.
        const bool stored = listed || InvoiceNumberStored(number);
        return stored && !IndexGaveTheHeader(number, error) ? InvoiceRead::Failed : InvoiceRead::NotStored;
    }
    if (!FetchLines(number, &l, error))
        return InvoiceRead::Failed;
    LinesSum read;
    for (const EntryLine& line : l)
        read.add(line.金額, line.小計);
    if (!LinesAgreeWithTable(number, LinesFigure(h.税区分, h.合計, h.税抜計), read, error))
        return InvoiceRead::Failed;
    if (int(l.size()) > LineCount)
        l.resize(LineCount);
    *header = h;
    *lines = std::move(l);
    return InvoiceRead::Found;
}

bool ReadInvoiceHeader(qint32 number, InvoiceHeader* h)
{
    bool found = false;
    return FetchHeader(number, h, &found, nullptr) && found;
}

bool DeleteInvoices(const QList<qint32>& numbers, QString* error, bool stored)
{
    const QString step = QStringLiteral("伝票の削除");
    SqlTransaction tx(DataDb());
    if (!tx.active())
        return Fail(error, step, tx.error());
    for (qint32 n : numbers) {
        std::vector<qint64> headers;
        if (!HookAllows(step, error) || !RowsOfNumber(QStringLiteral("請求書ヘッダ"), n, &headers, step, error) ||
            !DeleteInvoiceRows(n, headers, stored, step, error))
            return false;
    }
    if (!tx.commit())
        return Fail(error, step, tx.error());
    return true;
}

bool ReadHistory(const HistoryFilter& f, int* count, QString* error)
{
    const QString step = QStringLiteral("履歴の読込");
    QStringList where;
    QVariantList binds;
    if (!f.顧客名.isEmpty()) {
        // The column compares without case (for the masters' keys); the filter
        // is the name exactly. The first test keeps the index in use.
        where << QStringLiteral("顧客名 = ? and 顧客名 = ? collate binary");
        binds << f.顧客名 << f.顧客名;
    }
    // A date may carry a time of day ("2024-03-31 10:30:00"); the invoice
    // still belongs to its day. A half-open range keeps the date index usable.
    if (f.開始.isValid()) {
        where << QStringLiteral("日付 >= ?");
        binds << DateToDb(f.開始);
    }
    if (f.終了.isValid()) {
        where << QStringLiteral("日付 < ?");
        binds << DateToDb(f.終了.addDays(1));
    }
    const QString sql =
        QStringLiteral("insert into w履歴リスト (伝票番号, 日付, 顧客名, 件名, チェック) "
                       "select 伝票番号, 日付, 顧客名, 件名, 0 from %1.請求書ヘッダ%2 "
                       "order by substr(日付, 1, 10) desc, 伝票番号")
            .arg(QLatin1String(AttachedDataSchema),
                 where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")));
    SqlTransaction tx(WorkDb());
    if (!tx.active())
        return Fail(error, step, tx.error());
    QSqlQuery del(WorkDb()), ins(WorkDb()), cnt(WorkDb());
    if (!Prepare(del, QStringLiteral("delete from w履歴リスト"), step, error) || !Run(del, {}, step, error) ||
        !Prepare(ins, sql, step, error) || !Run(ins, binds, step, error) ||
        !Prepare(cnt, QStringLiteral("select count(顧客名) from w履歴リスト"), step, error) || !Run(cnt, {}, step, error))
        return false;
    const int n = cnt.next() ? cnt.value(0).toInt() : 0;
    cnt.finish();
    if (!tx.commit())
        return Fail(error, step, tx.error());
    if (count)
        *count = n;
    return true;
}

bool ClearHistoryList() { return SqlExec(WorkDb(), QStringLiteral("delete from w履歴リスト")); }

QList<qint32> MarkedHistoryNumbers()
{
    QList<qint32> numbers;
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select 伝票番号 from w履歴リスト where チェック <> 0 and 伝票番号 is not null "
                                                    "order by rowid"));
    while (q.next())
        numbers << q.value(0).toInt();
    return numbers;
}

bool DeleteMarkedHistory(int* deleted, QString* error)
{
    const QList<qint32> numbers = MarkedHistoryNumbers();
    if (deleted)
        *deleted = numbers.size();
    if (numbers.isEmpty())
        return true;
    if (!DeleteInvoices(numbers, error, true))
        return false;
    QString why;
    if (!SqlExec(WorkDb(), QStringLiteral("delete from w履歴リスト where チェック <> 0"), {}, &why))
        return Fail(error, QStringLiteral("履歴リストの更新"), why);
    return true;
}
