/*
 * Holds the 印刷フォーム layouts in a fixed in-memory cache and reads table rows into it. Columns()
 * lists each column and its default in record order, and ColumnIndex maps names to those positions
 * so that PrintFormRecord can read and write fields by name. LoadPrintForm picks the slot that
 * already holds the paper, or else a free one, and fills it from the database, using defaults for
 * Null values. ConvTwip converts layout lengths between tenths of a millimetre and twips.
 */
#include "printing/printform.h"

#include "app/datastore/db.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

// LoadPrintForm searches from slot 1, so slot 0 is never handed out and 0 can stand for "no slot".
std::array<PrintFormRecord, PrintFormCacheSize> PrintFormCache;

namespace {
struct Column {
    const char* name;
    QVariant def;
};

const QString Mincho = QStringLiteral("ＭＳ Ｐ明朝");

// The position of each column is its index into PrintFormRecord::values. 型番 must stay first,
// because isFree and LoadPrintForm read values[0] directly. The list may not grow past FieldCount,
// because loading writes values[i] for every column.
const std::vector<Column>& Columns()
{
    static const std::vector<Column> cols = [] {
        // Text columns default to an empty string rather than Null, numbers to 0, and font columns
        // to the Mincho face.
        const QVariant t = QString(), zero = 0, no = false, yes = true, mincho = Mincho;
        return std::vector<Column>{
            {"型番", t}, {"タイトル1", t}, {"タイトル2", t}, {"タイトル3", t},
            {"タイトル1色", zero}, {"タイトル2色", zero}, {"タイトル3色", zero},
            {"タイトル位置", QStringLiteral("右")}, {"LM", zero}, {"TM", zero},
            {"T1", zero}, {"T2", zero}, {"T3", zero}, {"TM1", zero}, {"TM2", zero}, {"TM3", zero},
            {"自社名", t}, {"自社名フォント", mincho}, {"自社名サイズ", 11}, {"自社名太字", no},
            {"自社名TM", zero}, {"自社名LM", zero}, {"自社名H", zero}, {"自社名W", zero}, {"自社名色", zero},
            {"自社名2", t}, {"自社名2フォント", mincho}, {"自社名2サイズ", 12},
            {"自社名2TM", zero}, {"自社名2LM", zero}, {"自社名2H", zero}, {"自社名2W", zero}, {"自社名2色", zero},
            {"自社情報印刷", yes}, {"自社情報", t}, {"自社情報フォント", mincho}, {"自社情報サイズ", 11},
            {"自社情報TM", zero}, {"自社情報LM", zero}, {"自社情報H", zero}, {"自社情報W", zero}, {"自社情報色", zero},
            {"白紙罫線色", zero},
            {"顧客名フォント", mincho}, {"顧客名サイズ", 16}, {"顧客名太字", no},
            {"顧客名TM", zero}, {"顧客名LM", zero}, {"顧客名H", zero}, {"顧客名W", zero}, {"顧客名色", zero},
            {"顧客情報フォント", mincho}, {"顧客情報サイズ", 11},
            {"顧客情報TM", zero}, {"顧客情報LM", zero}, {"顧客情報H", zero}, {"顧客情報W", zero}, {"顧客情報色", zero},
            {"顧客電話番号印刷", no}, {"顧客FAX番号印刷", no}, {"数量計印刷", yes},
            {"領収書自社名フォント", mincho}, {"領収書自社名サイズ", 14},
            {"領収書自社情報フォント", mincho}, {"領収書自社情報サイズ", 11},
            {"領収書顧客名フォント", mincho}, {"領収書顧客名サイズ", 14},
            {"領収書金額フォント", mincho}, {"領収書金額サイズ", 20}, {"領収書番号印刷", no},
            {"印鑑タイトル1", t}, {"印鑑タイトル2", t}, {"印鑑タイトル3", t}, {"印鑑タイトル4", t},
            {"ロゴ使用", no}, {"ロゴパス", t}, {"ロゴ位置X", zero}, {"ロゴ位置Y", zero}, {"ロゴH", zero},
            {"ロゴW", zero}, {"ロゴズーム", no},
            {"日付フォント", mincho}, {"日付色", zero},
            {"品名1フォント", mincho}, {"品名2フォント", mincho}, {"品名3フォント", mincho},
            {"品名1色", zero}, {"品名2色", zero}, {"品名3色", zero},
            {"単価1印刷", yes}, {"数量1印刷", yes}, {"金額1印刷", yes},
            {"単価2印刷", yes}, {"数量2印刷", yes}, {"金額2印刷", yes},
            {"単価3印刷", yes}, {"数量3印刷", yes}, {"金額3印刷", yes},
            {"タイトル文字色", qint64(16777215)},
        };
    }();
    return cols;
}

const QHash<QString, int>& ColumnIndex()
{
    // This index is built from Columns() itself, so each name's index matches the record's order.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& cols = Columns();
        for (int i = 0; i < int(cols.size()); ++i)
            h.insert(QString::fromUtf8(cols[i].name), i);
        return h;
    }();
    return index;
}
}  // namespace

const QStringList& PrintFormColumnNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (const auto& c : Columns())
            l << QString::fromUtf8(c.name);
        return l;
    }();
    return names;
}

QVariant PrintFormDefault(const QString& column)
{
    const int i = ColumnIndex().value(column, -1);
    return i < 0 ? QVariant() : Columns()[i].def;
}

QVariant PrintFormRecord::value(const QString& column) const
{
    const int i = ColumnIndex().value(column, -1);
    return i < 0 ? QVariant() : values[i];
}

void PrintFormRecord::setValue(const QString& column, const QVariant& v)
{
    const int i = ColumnIndex().value(column, -1);
    // An unknown column name is ignored, and nothing reports it.
    if (i >= 0)
        values[i] = v;
}

void ResetPrintFormCache()
{
    // A default-built record holds only invalid QVariants, whose text is empty, so every slot
    // becomes free.
    for (auto& r : PrintFormCache)
        r = PrintFormRecord{};
}

const PrintFormRecord* PrintFormAt(int slot)
{
    // Slots 0 and -1 give nullptr, so a caller can pass LoadPrintForm's failure results straight
    // in.
    return slot >= 1 && slot < PrintFormCacheSize ? &PrintFormCache[slot] : nullptr;
}

int LoadPrintForm(const QString& 型番)
{
    int n = 0;
    for (int i = 1; i < PrintFormCacheSize; ++i) {
        const QString owner = PrintFormCache[i].values[0].toString();
        // The search stops at the first slot that either already belongs to this 型番 or is free.
        if (owner == 型番 || owner.isEmpty()) {
            n = i;
            break;
        }
    }
    // Every slot from 1 to 19 belongs to another paper.
    if (n == 0)
        return 0;
    PrintFormRecord& rec = PrintFormCache[n];

    // The key is bound: a 型番 is never part of the statement's text.
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select * from 印刷フォーム where 型番 = ?"), {型番});
    // When the slot already belongs to this paper, its earlier values stay in place and its slot
    // is returned.
    if (!q.isActive())
        // A record that never held a layout would hand the reports empty values;
        // without a readable row they print with their built-in layout.
        return rec.isFree() ? -1 : n;
    // No row was found, so nothing is written and a free slot stays free for another paper.
    if (!q.next())
        return -1;

    const QSqlRecord row = q.record();
    const auto& cols = Columns();
    for (int i = 0; i < int(cols.size()); ++i) {
        // Columns are matched by name, so the table's column order need not match the record's.
        const int at = row.indexOf(QString::fromUtf8(cols[i].name));
        if (at < 0)
            continue;  // a column the upgrade has not added keeps what it held
        const QVariant v = q.value(at);
        // A Null value becomes the column's default; for example, a Null 自社名サイズ reads as 11.
        rec.values[i] = v.isNull() ? cols[i].def : v;
    }
    // values[0] now holds the row's 型番, so the next call for this paper finds the same slot.
    return n;
}

qint32 ConvTwip(double value, const QString& mode)
{
    if (value == 0)
        return 0;
    // Every mode other than "m" multiplies. With mode "T", 100 units becomes 567 twips; with mode
    // "m", 567 twips becomes 100 units.
    const double q = mode == QStringLiteral("m") ? value / 5.67 : value * 5.67;
    return qint32(std::nearbyint(q));  // default rounding mode: halves to even
}
