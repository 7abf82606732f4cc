/*
 * Copies the earlier release's Access data into the data file, one table per ConversionStep,
 * inside a single transaction. CheckEarlier first refuses a file that lacks a table or column that
 * the steps copy, and tells a damaged earlier file apart from another program's file.
 * ConvertEarlierTables then runs one Converter through the steps. The settings step copies only
 * the first row. Each keyed step matches earlier rows to stored rows by key and updates or inserts
 * them. Before the header step, classifyInvoices reads both invoice tables once and decides per
 * invoice number whether to add, replace or leave the invoice out. Any StepFailure rolls the whole
 * run back; at the end raiseCounter lifts the stored counter above every stored invoice number.
 */
#include "app/datastore/conversion.h"

#include "app/datastore/accessfile.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/messages/msg.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace {

// Empty parts are dropped, so an empty list text gives an empty list, which marks a step as having
// no keys or no order.
QStringList Split(const char* s) { return QString::fromUtf8(s).split(',', Qt::SkipEmptyParts); }

// Each step gives, in order, the procedure name, the data-file table, the progress text, the
// copied fields, the key fields and the sort order. The settings step must come first: it sets the
// tax class that the header step writes. The header step must come before the lines step, because
// classifyInvoices runs at the header step and reads both invoice tables.
QList<ConversionStep> MakeSteps()
{
    const QString dots = QStringLiteral("････");
    return {
        {"CnvJisyaInfo", "自社情報", "自社情報を変換しています" + dots,
         Split("自社名,自社情報,年号,税区分,税端数,行端数,小数,最大請求書番号,印刷用紙,商品リンクアプリ,"
               "商品リンクパス,顧客リンクアプリ,顧客リンクパス,郵便番号辞書パス,YubinDataPath,YubinLocalEria,"
               "YubinLocalEriaSw,Version,LastUpdate,白紙TopMargin,白紙LeftMargin,R707TopMargin,"
               "R707LeftMargin,白紙罫線色,商品表示順"),
         {}, {}},
        {"CnvKokyaku", "顧客マスタ", "顧客情報を変換しています" + dots, Split("顧客名,顧客情報,ふりがな,敬称"),
         Split("顧客名"), Split("ふりがな")},
        {"CnvSyohin", "商品マスタ", "商品情報を変換しています" + dots, Split("品名,単位,単価,非課税,ふりがな"),
         Split("品名"), Split("ふりがな")},
        {"CnvCode", "コードマスタ", "コード表を変換しています" + dots, Split("kcode,code,sname"),
         Split("kcode,code"), Split("kcode,code")},
        {"CnvSeikyuHeader", "請求書ヘッダ", "請求書をコンバートしています" + dots,
         Split("伝票番号,顧客名,日付,消費税,税抜計,合計,請求金額,敬称,済,顧客情報,件名,メモ"), Split("伝票番号"),
         Split("伝票番号")},
        {"CnvSeikyu", "請求書", "請求書をコンバートしています" + dots,
         Split("顧客名,日付,伝票番号,伝票区分,行番号,品名,単位,数量,単価,金額,非課税,ふりがな,小計"),
         Split("伝票番号,伝票区分,行番号"), Split("顧客名,日付,伝票番号,伝票区分,行番号")},
    };
}

// Both an invalid QVariant (the reader's Null) and a null one count as Null.
bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Key texts of these columns compare as the data file's "collate nocase" does.
bool IsCaselessKey(const QString& field)
{
    return field == QStringLiteral("顧客名") || field == QStringLiteral("品名");
}

// A double counts only when it is finite and integral, so 12.0 gives 12 and 12.5 gives nullopt.
// Other types go through toLongLong, so the text "42" gives 42 and "abc" gives nullopt.
std::optional<qint64> WholeNumber(const QVariant& v)
{
    if (IsNull(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d))
            return qint64(d);
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A text is trimmed and tried against each format, first as a date-time and then as a date. For
// example, "2001/03/05" fails both time formats and is taken by "yyyy/MM/dd" at midnight. A text
// that no format takes falls back to DateTimeFromDb.
QDateTime AsDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    default: break;
    }
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy/MM/dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy/MM/dd", "yyyy/M/d"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return DateTimeFromDb(s);
}

// An invoice date as the store writes it: the day, "yyyy-mm-dd", without the
// time of day that an earlier line may carry; written without the locale
// machinery (it runs for every line).
QVariant StoredDay(const QDateTime& dt)
{
    // An invalid date is stored as Null. The time of day is dropped, so 2001-03-05 14:30 gives
    // "2001-03-05".
    if (!dt.isValid())
        return QVariant();
    const QDate d = dt.date();
    // A year outside 1..9999 does not fit the four-digit form, so it is handed to DateToDb.
    if (d.year() < 1 || d.year() > 9999)
        return DateToDb(d);
    char buf[12];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(buf);
}

// DateTimeToDb's form, for a date read into a text field.
QVariant StoredDate(const QDateTime& dt)
{
    if (!dt.isValid())
        return QVariant();
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 1 || d.year() > 9999)
        return DateTimeToDb(dt);
    char buf[24];
    // Midnight is written without a time, so a date read with no time part stays "yyyy-mm-dd". For
    // example, 2001-03-05 00:00 gives "2001-03-05", and 14:30 the same day gives "2001-03-05
    // 14:30:00".
    if (t == QTime(0, 0))
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                      t.minute(), t.second());
    return QString::fromLatin1(buf);
}

// The stored form of a value in a data-file field of the given kind.
QVariant ToTarget(const QVariant& v, const FieldDef* field)
{
    // Null stays Null for every kind. A field with no definition gets the value unchanged.
    if (IsNull(v))
        return QVariant();
    if (!field)
        return v;
    switch (field->kind) {
    // Texts are kept as typed ones are: no control characters, and CR LF
    // between the lines of a text of several lines.
    case FieldKind::Text:
        // A date-time read into a text field gets StoredDate's form, not QVariant's own string
        // form.
        if (v.typeId() == QMetaType::QDateTime)
            return StoredDate(v.toDateTime());
        return DropControls(v.toString());
    case FieldKind::Memo:
        return LinesToDb(v.toString());
    case FieldKind::Date:
        return StoredDay(AsDateTime(v));
    case FieldKind::Boolean:
        // A text is true when it reads "true" in any letter case or is a nonzero number. So "1" is
        // true, while "Yes" and "0" are false.
        if (v.typeId() == QMetaType::QString)
            return BoolToDb(v.toString().compare("true", Qt::CaseInsensitive) == 0 || v.toDouble() != 0);
        return BoolToDb(v.toBool() || v.toDouble() != 0);
    case FieldKind::Long:
    case FieldKind::Integer:
    case FieldKind::Byte:
    case FieldKind::Counter:
        // A Yes/No value copied into a number field becomes -1 for true, as Jet stores true, and 0
        // for false.
        if (v.typeId() == QMetaType::Bool)
            return qint64(v.toBool() ? -1 : 0);
        if (v.typeId() == QMetaType::Double)
            return qint64(std::llround(v.toDouble()));
        return v.toLongLong();
    case FieldKind::Currency:
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            // Whole currency stays an integer and a fraction stays a double, matching how the
            // reader delivers currency. For example, 1500.0 gives 1500 and 1500.25 stays 1500.25.
            return d == std::trunc(d) ? QVariant(qint64(d)) : QVariant(d);
        }
        return v.toLongLong();
    case FieldKind::Number:
        return v.toDouble();
    }
    // Reached only for a kind the switch does not list.
    return v;
}

// The day of a date, read or stored ("yyyy-mm-dd", with or without a time
// of day), in the form the store writes; quicker than a parse for the usual
// forms.
QString DayKey(const QVariant& date)
{
    if (date.typeId() == QMetaType::QDateTime || date.typeId() == QMetaType::QDate)
        return StoredDay(AsDateTime(date)).toString();
    const QString s = date.toString().trimmed();
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-' && (s.size() == 10 || s[10] == ' '))
        return s.left(10);
    const QDateTime dt = DateTimeFromDb(s);
    return dt.isValid() ? StoredDay(dt).toString() : s;
}

// One key field's value in a form that equal keys share.
QString KeyPart(const QString& field, const FieldDef* def, const QVariant& stored)
{
    // Null gets its own part, "\x01", so a Null key never equals an empty text.
    if (IsNull(stored))
        return QStringLiteral("\x01");
    if (def && def->kind == FieldKind::Date)
        return DayKey(stored);
    if (def && (def->kind == FieldKind::Text || def->kind == FieldKind::Memo))
        return IsCaselessKey(field) ? FoldAscii(stored.toString()) : stored.toString();
    // Numbers key by their whole value, so 5, 5.0 and "5" all give "5".
    if (const auto n = WholeNumber(stored))
        return QString::number(*n);
    return stored.toString();
}

// Thrown out of Converter and caught only in ConvertEarlierTables. A set table means an earlier
// table could not be read, which is reported as a damaged file.
struct StepFailure {
    QString error;
    QString table;  // the earlier table that could not be read, if that was it
};

// One instance serves a whole run and keeps state across steps. The settings step sets
// earlierTaxClass_. classifyInvoices fills heads_, lines_ and the two invoice-number sets. Each
// step fills written_.
class Converter {
public:
    Converter(const EarlierSource& earlier, QSqlDatabase db, ConversionResult& result)
        : earlier_(earlier), db_(std::move(db)), result_(result)
    {
    }

    // written_ is cleared per step, so dropUnwritten spares only the rows this step wrote. A count
    // is appended even when the earlier table was absent or empty.
    void run(const ConversionStep& step)
    {
        ConversionTableCount count;
        count.table = step.table;
        written_.clear();
        if (step.keys.isEmpty())
            copyFirstRow(step, count);
        else
            copyKeyed(step, count);
        if (IsInvoiceTable(step.table))
            dropUnwritten(step.table, count);
        result_.counts << count;
    }

    void raiseCounter(const QVariant& before);

private:
    // The table is left empty, so ConvertEarlierTables names the step being run as the failed
    // table.
    [[noreturn]] void fail(const QString& why) { throw StepFailure{why, QString()}; }

    // An inactive query means the statement failed; its error text ends the run.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = SqlQuery(db_, sql, binds);
        if (!q.isActive())
            fail(DbErrorText(q));
        return q;
    }

    // Reads an earlier table; nullopt when the earlier file has no such table.
    std::optional<AccessRows> readSource(const QString& table)
    {
        // A missing table is not an error here; CheckEarlier has already refused files that lack a
        // table. A read failure throws with the table's name.
        if (!earlier_.hasTable(table))
            return std::nullopt;
        AccessRows rows;
        QString error;
        if (!earlier_.readTable(table, &rows, &error))
            throw StepFailure{error, table};
        return rows;
    }

    // Parallel lists: entry i of each describes one copied field.
    struct Mapping {
        QStringList targetNames;  // as the data file spells them
        QList<int> sourceIndex;
        QList<const FieldDef*> defs;
    };

    // Keeps a step field only when both the earlier table and the data-file table have it,
    // matching names without regard to letter case. The definition may be null, and ToTarget then
    // copies the value unchanged.
    Mapping mapFields(const ConversionStep& step, const AccessRows& source)
    {
        if (!TableExists(db_, step.table))
            fail(QStringLiteral("データファイルにテーブル %1 がありません。").arg(step.table));
        const QStringList targetColumns = TableColumns(db_, step.table);
        const TableDef* def = FindTable(DataFileTables(), step.table);
        Mapping m;
        for (const QString& f : step.fields) {
            const int src = source.columnIndex(f);
            auto it = std::find_if(targetColumns.begin(), targetColumns.end(),
                                   [&](const QString& c) { return c.compare(f, Qt::CaseInsensitive) == 0; });
            if (src < 0 || it == targetColumns.end())
                continue;  // a field one side lacks is passed over
            m.targetNames << *it;
            m.sourceIndex << src;
            m.defs << (def ? def->field(f) : nullptr);
        }
        return m;
    }

    QVariantList targetValues(const Mapping& m, const QVariantList& row)
    {
        QVariantList values;
        values.reserve(m.targetNames.size());
        for (int i = 0; i < m.targetNames.size(); ++i)
            values << ToTarget(row.value(m.sourceIndex[i]), m.defs[i]);
        return values;
    }

    // Columns a and b give "insert into T (a, b) values (?, ?)", with each name passed through
    // QuoteIdent.
    static QString InsertSql(const QString& table, const QStringList& cols)
    {
        QStringList quoted, marks;
        for (const QString& c : cols) {
            quoted << QuoteIdent(c);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(QuoteIdent(table), quoted.join(", "), marks.join(", "));
    }

    static QString UpdateSql(const QString& table, const QStringList& cols)
    {
        QStringList sets;
        for (const QString& c : cols)
            sets << QuoteIdent(c) + QStringLiteral(" = ?");
        // The rowid is the last placeholder, so callers append it after the field values.
        return QStringLiteral("update %1 set %2 where rowid = ?").arg(QuoteIdent(table), sets.join(", "));
    }

    QSqlQuery prepare(const QString& sql)
    {
        QSqlQuery q(db_);
        if (!q.prepare(sql))
            fail(DbErrorText(q));
        return q;
    }

    // Values are bound by position, so their order must match the column order of the prepared
    // statement.
    void execPrepared(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            fail(DbErrorText(q));
    }

    // The class the earlier release computed every invoice with: its
    // settings' 税区分, read as its settings page read it (empty: 内税).
    static QString TaxClassOf(const QVariant& v)
    {
        // Null and empty both give 内税.
        const QString s = IsNull(v) ? QString() : v.toString();
        return s.isEmpty() ? QStringLiteral("内税") : s;
    }

    // Only the first earlier row is copied. With three earlier rows, read is 3 and skipped is 2.
    // It overwrites the first stored row by rowid, or inserts a row when the table is empty.
    void copyFirstRow(const ConversionStep& step, ConversionTableCount& count)
    {
        std::optional<AccessRows> source = readSource(step.table);
        if (!source || source->isEmpty())
            return;  // nothing to copy
        count.read = source->size();
        count.skipped = source->size() - 1;  // only the first row holds the settings
        // Read before mapping, so the tax class is known even when no field maps.
        earlierTaxClass_ = TaxClassOf(source->value(0, QStringLiteral("税区分")));
        const Mapping m = mapFields(step, *source);
        if (m.targetNames.isEmpty())
            return;
        const QVariantList values = targetValues(m, source->rows.front());
        QSqlQuery first = exec(QStringLiteral("select rowid from %1 order by rowid limit 1").arg(QuoteIdent(step.table)));
        if (first.next()) {
            const qint64 rowid = first.value(0).toLongLong();
            // Ends the select before the update runs on the same connection.
            first.finish();
            QSqlQuery q = prepare(UpdateSql(step.table, m.targetNames));
            execPrepared(q, values + QVariantList{rowid});
            ++count.updated;
        } else {
            QSqlQuery q = prepare(InsertSql(step.table, m.targetNames));
            execPrepared(q, values);
            ++count.added;
        }
    }

public:
    // Sorts the earlier invoices by what the data file holds under their
    // numbers: nothing (added), the same invoice (replaced whole: header and
    // lines), or an invoice of another customer or day (left out).
    void classifyInvoices()
    {
        // An invoice is the customer (caseless) and day of its header; of
        // its lines where it has no header.
        struct Invoice {
            std::set<QString> headers, lines;
            const std::set<QString>& identity() const { return headers.empty() ? lines : headers; }
        };
        // Names go through ToTarget as a Text field, so they are compared as they would be
        // written, then folded. For example, customer "Abc" on 2001/03/05 becomes the folded name,
        // 0x1f, then "2001-03-05".
        const FieldDef customerDef = FieldDef{QStringLiteral("顧客名"), FieldKind::Text, 0};
        auto identity = [&](const QVariant& customer, const QVariant& date) {
            const QVariant name = ToTarget(customer, &customerDef);
            return (IsNull(name) ? QStringLiteral("\x01") : FoldAscii(name.toString())) + '\x1f' +
                   (IsNull(date) ? QStringLiteral("\x01") : DayKey(date));
        };
        std::map<qint64, Invoice> stored, earlier;
        for (const QString& table : {QStringLiteral("請求書ヘッダ"), QStringLiteral("請求書")}) {
            // A data file without one of the invoice tables contributes nothing from it.
            if (!TableExists(db_, table))
                continue;
            QSqlQuery q = exec(QStringLiteral("select 伝票番号, 顧客名, 日付 from %1 where 伝票番号 is not null")
                                   .arg(QuoteIdent(table)));
            while (q.next()) {
                // Stored numbers are taken with toLongLong; rows with a Null number are left out
                // by the query.
                Invoice& i = stored[q.value(0).toLongLong()];
                (table == QStringLiteral("請求書") ? i.lines : i.headers).insert(identity(q.value(1), q.value(2)));
            }
        }
        auto collect = [&](const AccessRows& rows, bool lines) {
            // A missing column gives index -1, so its value reads as Null. Earlier rows whose
            // number isn't a whole number are passed over.
            const int n = rows.columnIndex("伝票番号"), c = rows.columnIndex("顧客名"), d = rows.columnIndex("日付");
            for (const QVariantList& r : rows.rows) {
                if (const auto number = WholeNumber(r.value(n))) {
                    Invoice& i = earlier[*number];
                    (lines ? i.lines : i.headers).insert(identity(r.value(c), r.value(d)));
                }
            }
        };
        // Both tables are read before anything of them is written.
        heads_ = readSource(QStringLiteral("請求書ヘッダ"));
        if (heads_)
            collect(*heads_, false);
        lines_ = readSource(QStringLiteral("請求書"));
        if (lines_)
            collect(*lines_, true);
        // Only numbers present on both sides are sorted. The same identity means the invoice is
        // replaced; another identity means it is left out. Numbers not yet stored belong to
        // neither set and are added.
        for (const auto& [number, invoice] : earlier) {
            const auto it = stored.find(number);
            if (it == stored.end())
                continue;
            if (it->second.identity() == invoice.identity())
                replacedInvoices_.insert(number);
            else
                takenInvoices_.insert(number);
        }
        // Sorted ascending for the finishing message.
        result_.skippedInvoices = QList<qint64>(takenInvoices_.begin(), takenInvoices_.end());
        std::sort(result_.skippedInvoices.begin(), result_.skippedInvoices.end());
        result_.replacedInvoices = int(replacedInvoices_.size());
    }

private:
    // Copies rows matched on the step's keys: a match updates the first stored row of the key, and
    // no match inserts a row. The invoice tables reuse the rows classifyInvoices read. swap leaves
    // heads_ and lines_ empty, so they are used only once.
    void copyKeyed(const ConversionStep& step, ConversionTableCount& count)
    {
        std::optional<AccessRows> source;
        if (step.table == QStringLiteral("請求書ヘッダ") && heads_)
            source.swap(heads_);  // read once, by classifyInvoices
        else if (step.table == QStringLiteral("請求書") && lines_)
            source.swap(lines_);
        else
            source = readSource(step.table);
        if (!source || source->isEmpty())
            return;
        count.read = source->size();
        // The sort fixes the order in which rows are inserted, and so the rowid order of new rows.
        source->sortBy(step.order);
        const Mapping m = mapFields(step, *source);
        const TableDef* tdef = FindTable(DataFileTables(), step.table);

        // Key columns on both sides.
        QStringList targetKeys;
        QList<int> sourceKeys;
        QList<const FieldDef*> keyDefs;
        const QStringList targetColumns = TableColumns(db_, step.table);
        for (const QString& k : step.keys) {
            auto it = std::find_if(targetColumns.begin(), targetColumns.end(),
                                   [&](const QString& c) { return c.compare(k, Qt::CaseInsensitive) == 0; });
            // A key column the data file lacks ends the run. A key the earlier table lacks gets
            // index -1, so every row has a Null key and is skipped.
            if (it == targetColumns.end())
                fail(QStringLiteral("データファイルの %1 に %2 がありません。").arg(step.table, k));
            targetKeys << *it;
            sourceKeys << source->columnIndex(k);
            keyDefs << (tdef ? tdef->field(k) : nullptr);
        }
        auto keyOf = [&](auto valueAt) {
            QString key;
            for (int i = 0; i < targetKeys.size(); ++i) {
                key += KeyPart(targetKeys[i], keyDefs[i], valueAt(i));
                key += QChar(0x1f);
            }
            return key;
        };

        // The data file's rows by key; the first row of a key is the one
        // written, as a look-up that takes the first match would.
        QHash<QString, qint64> rowByKey;
        {
            QStringList quoted;
            for (const QString& k : targetKeys)
                quoted << QuoteIdent(k);
            QSqlQuery q = exec(QStringLiteral("select rowid, %1 from %2 order by rowid")
                                   .arg(quoted.join(", "), QuoteIdent(step.table)));
            while (q.next()) {
                const QString key = keyOf([&](int i) { return q.value(i + 1); });
                // When several stored rows share a key, the lowest rowid is kept.
                if (!rowByKey.contains(key))
                    rowByKey.insert(key, q.value(0).toLongLong());
            }
        }
        // Returns only after the stored keys are read, so a table with no mapped field still fails
        // on a missing key column.
        if (m.targetNames.isEmpty())
            return;

        // Earlier headers have no tax class. A header the run writes gets its
        // figures from the earlier file, so it takes the class they were
        // computed with, the earlier settings' class, and reads with them:
        // also over a class changed since an earlier run.
        QStringList classNames;
        QVariantList classValues;
        if (step.table == QStringLiteral("請求書ヘッダ")) {
            auto it = std::find_if(targetColumns.begin(), targetColumns.end(), [](const QString& c) {
                return c.compare(QStringLiteral("税区分"), Qt::CaseInsensitive) == 0;
            });
            // The tax class is added only when the data file has 税区分 and the step does not already
            // copy it.
            if (it != targetColumns.end() && !m.targetNames.contains(*it, Qt::CaseInsensitive)) {
                classNames << *it;
                classValues << earlierTaxClass_;
            }
        }
        // Both statements are prepared once and reused for every row.
        QSqlQuery insert = prepare(InsertSql(step.table, m.targetNames + classNames));
        QSqlQuery update = prepare(UpdateSql(step.table, m.targetNames + classNames));
        const int numberIndex = source->columnIndex("伝票番号");
        const bool invoices = IsInvoiceTable(step.table);
        for (const QVariantList& row : source->rows) {
            bool nullKey = false;
            QVariantList keyValues;
            for (int i = 0; i < targetKeys.size(); ++i) {
                const QVariant v = sourceKeys[i] >= 0 ? row.value(sourceKeys[i]) : QVariant();
                nullKey = nullKey || IsNull(v);
                // Keys are converted to their stored form first, so they compare as KeyPart reads
                // stored rows. For example, an earlier 12.0 double becomes 12.
                keyValues << ToTarget(v, keyDefs[i]);
            }
            if (nullKey) {
                // A Null key never matches a row: each run would add it again.
                ++count.skipped;
                ++result_.nullKeyRows;
                continue;
            }
            if (invoices) {
                const auto number = WholeNumber(row.value(numberIndex));
                // An invoice taken by another customer or day is skipped in both the header step
                // and the lines step.
                if (number && takenInvoices_.count(*number)) {
                    ++count.skipped;
                    continue;
                }
            }
            const QVariantList values = targetValues(m, row);
            const QString key = keyOf([&](int i) { return keyValues[i]; });
            auto it = rowByKey.constFind(key);
            if (it != rowByKey.constEnd()) {
                // Binding order is the values, then the tax class, then the rowid, as UpdateSql
                // lays out the placeholders.
                execPrepared(update, values + classValues + QVariantList{it.value()});
                written_.insert(it.value());
                ++count.updated;
            } else {
                execPrepared(insert, values + classValues);
                // The new rowid is recorded, so a later earlier row with the same key updates this
                // row instead of adding a second one.
                const qint64 rowid = insert.lastInsertId().toLongLong();
                rowByKey.insert(key, rowid);
                written_.insert(rowid);
                ++count.added;
            }
        }
    }

    static bool IsInvoiceTable(const QString& table)
    {
        return table == QStringLiteral("請求書ヘッダ") || table == QStringLiteral("請求書");
    }

    // A replaced invoice is the earlier one whole: its stored rows that the
    // step did not write (lines beyond the earlier invoice's, a second row
    // of a line) go.
    void dropUnwritten(const QString& table, ConversionTableCount& count)
    {
        if (replacedInvoices_.empty() || !TableExists(db_, table))
            return;
        QSqlQuery rows = prepare(QStringLiteral("select rowid from %1 where 伝票番号 = ?").arg(QuoteIdent(table)));
        QSqlQuery drop = prepare(QStringLiteral("delete from %1 where rowid = ?").arg(QuoteIdent(table)));
        for (const qint64 number : replacedInvoices_) {
            execPrepared(rows, {number});
            QList<qint64> gone;
            while (rows.next()) {
                if (!written_.contains(rows.value(0).toLongLong()))
                    gone << rows.value(0).toLongLong();
            }
            rows.finish();
            for (const qint64 rowid : gone) {
                execPrepared(drop, {rowid});
                ++count.removed;
            }
        }
    }

    const EarlierSource& earlier_;
    QSqlDatabase db_;
    ConversionResult& result_;
    std::optional<AccessRows> heads_, lines_;
    std::set<qint64> takenInvoices_, replacedInvoices_;
    // Holds rowids of both updated and inserted rows.
    QSet<qint64> written_;  // rows of the data file the current step wrote
    // Kept when the earlier file has no settings row.
    QString earlierTaxClass_ = QStringLiteral("内税");
};

// The counter never falls below a number already stored, so the next proposed
// number can't overwrite a stored invoice.
void Converter::raiseCounter(const QVariant& before)
{
    QSqlQuery first = exec(QStringLiteral("select rowid, 最大請求書番号 from 自社情報 order by rowid limit 1"));
    if (!first.next())
        return;
    const qint64 rowid = first.value(0).toLongLong();
    const QVariant copied = first.value(1);
    first.finish();
    std::optional<qint64> highest;
    auto take = [&](const QVariant& v) {
        if (const auto n = WholeNumber(v))
            highest = highest ? std::max(*highest, *n) : *n;
    };
    take(copied);
    take(before);
    take(SqlScalar(db_, QStringLiteral("select max(伝票番号) from 請求書ヘッダ")));
    take(SqlScalar(db_, QStringLiteral("select max(伝票番号) from 請求書")));
    if (highest && WholeNumber(copied) != highest) {
        exec(QStringLiteral("update 自社情報 set 最大請求書番号 = ? where rowid = ?"), {*highest, rowid});
        result_.counterRaised = true;
    }
}

}  // namespace

const QList<ConversionStep>& ConversionSteps()
{
    // Built once, on the first call.
    static const QList<ConversionStep> steps = MakeSteps();
    return steps;
}

// Reads the whole table only to learn its column names; AccessSource replaces this with a read of
// the catalogue.
QStringList EarlierSource::columnNames(const QString& table, QString* error) const
{
    AccessRows rows;
    if (!readTable(table, &rows, error))
        return {};
    return rows.columnNames();
}

bool ConversionResult::wroteAnything() const
{
    // Skipped rows alone do not count as written.
    return counterRaised || std::any_of(counts.begin(), counts.end(), [](const ConversionTableCount& c) {
               return c.added > 0 || c.updated > 0 || c.removed > 0;
           });
}

namespace {

// What repairs a damaged earlier file.
QString RepairAdvice()
{
    return QStringLiteral("バックアップしてある %1 に置き換えるか、Microsoft Access の「最適化/修復」で修復してから、"
                          "もう一度実行してください。")
        .arg(QString::fromUtf8(EarlierDataFileName));
}

// damaged decides whether RepairAdvice is added to the failure text.
struct EarlierCheck {
    QString text;  // empty: the file holds what the steps copy
    bool damaged = false;  // the earlier release's file, damaged
};

EarlierCheck CheckEarlier(const EarlierSource& earlier, const QString& fileName)
{
    // Every copied field is read from the earlier file: one it lacks would
    // be written as Null everywhere, so such a file is not converted at all.
    QStringList missing;
    int tables = 0;
    for (const ConversionStep& step : ConversionSteps()) {
        if (!earlier.hasTable(step.table)) {
            missing << QStringLiteral("テーブル %1").arg(step.table);
            continue;
        }
        ++tables;
        QString error;
        const QStringList cols = earlier.columnNames(step.table, &error);
        // A column list that can't be read ends the check at once, as a damaged file.
        if (!error.isEmpty())
            return {error, true};  // a damaged table definition
        for (const QString& field : MissingColumns(cols, step.fields))
            missing << QStringLiteral("%1 の列 %2").arg(step.table, field);
    }
    if (missing.isEmpty())
        return {};
    // A file that holds most of the six tables is the earlier release's: a
    // name it lacks is a damaged one. Another program's file holds one or two.
    if (tables * 2 > ConversionSteps().size())
        return {QStringLiteral("%1 は以前のリリースのデータファイルですが、壊れているため変換できません。\n足りないもの：%2")
                    .arg(fileName, missing.join(QStringLiteral("、"))),
                true};
    return {QStringLiteral("%1 は以前のリリースのデータファイルではないため、変換できません。\n足りないもの：%2")
                .arg(fileName, missing.join(QStringLiteral("、"))),
            false};
}

}  // namespace

// An empty text means the file can be converted.
QString CheckEarlierSource(const EarlierSource& earlier, const QString& fileName)
{
    return CheckEarlier(earlier, fileName).text;
}

namespace {
// Adapts an open AccessFile to EarlierSource by reference, so the file must outlive the source.
class AccessSource : public EarlierSource {
public:
    explicit AccessSource(const AccessFile& file) : file_(file) {}
    bool hasTable(const QString& table) const override { return file_.hasTable(table); }
    bool readTable(const QString& table, AccessRows* out, QString* error) const override
    {
        return file_.readTable(table, out, error);
    }
    QStringList columnNames(const QString& table, QString* error) const override
    {
        QStringList names;
        for (const AccessColumn& c : file_.columns(table, error))
            names << c.name;
        return names;
    }

private:
    const AccessFile& file_;
};
}  // namespace

QString CheckEarlierFile(const AccessFile& earlier)
{
    return CheckEarlierSource(AccessSource(earlier), QFileInfo(earlier.path()).fileName());
}

// The check runs before any transaction, so a refused file never touches the data file.
ConversionResult ConvertEarlierSource(const EarlierSource& earlier, const QString& fileName, QSqlDatabase db,
                                      const ConversionProgress& progress)
{
    // Nothing is written from tables that lack what the steps copy.
    const EarlierCheck check = CheckEarlier(earlier, fileName);
    if (!check.text.isEmpty()) {
        ConversionResult result;
        result.status = ConversionResult::OpenFailed;
        result.error = check.text;
        result.damaged = check.damaged;
        return result;
    }
    return ConvertEarlierTables(earlier, db, progress);
}

ConversionResult ConvertEarlierData(const QString& earlierPath, QSqlDatabase db, const ConversionProgress& progress)
{
    ConversionResult result;
    // Anything that isn't a regular file, a folder included, counts as not found.
    if (!QFileInfo(earlierPath).isFile()) {
        result.status = ConversionResult::NotFound;
        return result;
    }
    AccessFile earlier;
    QString error;
    if (!earlier.open(earlierPath, &error)) {
        result.status = ConversionResult::OpenFailed;
        result.error = error;
        // Only a damaged file gets the repair advice; a missing reader or an unreadable file does
        // not.
        result.damaged = earlier.openFailure() == AccessFile::Failure::Damaged;
        return result;
    }
    return ConvertEarlierSource(AccessSource(earlier), QFileInfo(earlierPath).fileName(), db, progress);
}

// Runs every step in one transaction and commits only when all of them succeed.
ConversionResult ConvertEarlierTables(const EarlierSource& earlier, QSqlDatabase db, const ConversionProgress& progress)
{
    ConversionResult result;
    SqlTransaction tx(db);
    if (!tx.active()) {
        result.status = ConversionResult::Failed;
        result.error = tx.error();
        return result;
    }
    Converter converter(earlier, db, result);
    // Read before the settings step overwrites the counter with the copied one, so raiseCounter
    // never lowers it below what the data file held.
    const QVariant counterBefore =
        TableExists(db, QStringLiteral("自社情報"))
            ? SqlScalar(db, QStringLiteral("select 最大請求書番号 from 自社情報 order by rowid limit 1"))
            : QVariant();
    // The table named on a failure that carries no earlier table.
    QString current;
    try {
        for (const ConversionStep& step : ConversionSteps()) {
            current = step.table;
            if (progress)
                progress(step.progressText);
            if (step.procedure == QStringLiteral("CnvSeikyuHeader"))
                converter.classifyInvoices();
            converter.run(step);
        }
        current = QStringLiteral("自社情報");
        converter.raiseCounter(counterBefore);
    } catch (const StepFailure& f) {
        tx.rollback();
        // The result is reset, so the counts of the rolled-back steps are not reported.
        result = ConversionResult{};
        result.status = ConversionResult::Failed;
        result.failedTable = f.table.isEmpty() ? current : f.table;
        result.error = f.error;
        result.damaged = !f.table.isEmpty();  // a table of the earlier file could not be read
        return result;
    }
    if (!tx.commit()) {
        result = ConversionResult{};
        result.status = ConversionResult::Failed;
        result.error = tx.error();
        return result;
    }
    result.status = ConversionResult::Done;
    return result;
}

QString EarlierNotFoundText(const QString& folder)
{
    const QString name = QString::fromUtf8(EarlierDataFileName);
    QString text = QStringLiteral("Access97のデータは見つかりませんでした。\n探したフォルダ：%1\n探したファイル名：%2")
                       .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), name);
    // A name that differs only in letter case is not taken on a guess: the
    // user is told which file is there.
    QStringList others;
    // Every file whose name matches the expected name only without regard to letter case is
    // listed.
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0 && f != name)
            others << f;
    if (!others.isEmpty())
        text += QStringLiteral("\nフォルダには %1 があります。変換するには、ファイル名を %2 に変えてから、もう一度実行してください。")
                    .arg(others.join(QStringLiteral("、")), name);
    return text;
}

QString ConversionDoneText(const ConversionResult& result)
{
    QString text = QStringLiteral("コンバートが終了しました");
    // Replaced invoices are reported only as a count; skipped ones are listed by number.
    if (result.replacedInvoices > 0)
        text += QStringLiteral("\n\n登録済みの請求書 %1 件を、以前のデータの同じ請求書（伝票番号・顧客・日付が同じもの）で"
                               "明細ごと置き換えました。")
                    .arg(result.replacedInvoices);
    if (!result.skippedInvoices.isEmpty()) {
        QStringList numbers;
        for (qint64 n : result.skippedInvoices)
            numbers << QString::number(n);
        text += QStringLiteral("\n\n次の伝票番号は別の顧客・日付の請求書として登録済みのため、変換しませんでした：\n") +
                ListForMessage(numbers, QStringLiteral(", "));
    }
    if (result.nullKeyRows > 0)
        text += QStringLiteral("\n\nキー項目が空欄のため変換しなかった行：%1 件").arg(result.nullKeyRows);
    return text;
}

QString ConversionFailedText(const ConversionResult& result)
{
    QString text;
    // For OpenFailed the error is the whole message; for Failed it follows the table line.
    if (result.status == ConversionResult::OpenFailed)
        text = result.error;
    else if (!result.failedTable.isEmpty())
        text = QStringLiteral("%1 の変換に失敗しました。").arg(result.failedTable);
    else
        text = QStringLiteral("データ変換に失敗しました。");
    text += QStringLiteral("\nデータファイルは変更していません。");
    if (result.status == ConversionResult::Failed && !result.error.isEmpty())
        text += QStringLiteral("\n") + result.error;
    if (result.damaged)
        text += QStringLiteral("\n") + RepairAdvice();
    return text;
}

ConversionResult ExecChg97to2000(const ConversionProgress& progress)
{
    // DataFolder is prepended as it is, so it must end with a separator.
    const QString path = DataFolder + QString::fromUtf8(EarlierDataFileName);
    ConversionResult result = ConvertEarlierData(path, DataDb(), progress);
    // Each status shows exactly one message, and the result is returned for the caller.
    switch (result.status) {
    case ConversionResult::NotFound:
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), EarlierNotFoundText(DataFolder));
        break;
    case ConversionResult::Done:
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), ConversionDoneText(result));
        break;
    case ConversionResult::OpenFailed:
    case ConversionResult::Failed:
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), ConversionFailedText(result));
        break;
    }
    return result;
}
