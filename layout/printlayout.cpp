/*
 * Moves one paper's row of 印刷フォーム between PrintLayoutValues and the data file, and checks what the
 * size and margin boxes hold. PaperLayouts holds the fixed settings of each paper, which
 * PrintLayoutEditor reads through its paper_ reference. Clear印刷設定 and Read印刷設定 fill a
 * PrintLayoutValues. EntryColumns turns one back into column/value pairs: Entry印刷設定 writes them in
 * a transaction, and LayoutRecord lays them over the stored row to get what would print.
 * FontSizeOf, FontSizeForColumn and FontSizeText convert between a box's text and a number, and
 * LayoutBoxRules with LayoutBoxRefusal turn ranges into the messages the window shows.
 */
#include "layout/printlayout.h"

#include "app/datastore/db.h"
#include "app/helpers.h"
#include "app/messages/msg.h"
#include "printing/offsetlimits.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <functional>
#include <cmath>

namespace {
const QString Table = QStringLiteral("印刷フォーム");
constexpr qint64 DarkGreen = 0x475034;
constexpr qint64 LightBlue = 0xBD9C77;
constexpr qint64 White = 0xFFFFFF;

// A Null column gives a null QString.
QString StoredText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A stored number as a size box shows it.
QString SizeText(const QVariant& v)
{
    // A whole value shows without decimals, so 16.0 gives "16"; any other value goes through
    // FontSizeText, so 10.5 gives "10.5".
    const double d = v.toDouble();
    return d == std::floor(d) ? QString::number(qint64(d)) : FontSizeText(d);
}

// An empty number box (an invalid QVariant) stores 0. Any other value is rounded to the nearest
// whole number, so 12.7 becomes 13.
QVariant WholeNumber(const QVariant& boxValue) { return boxValue.isValid() ? QVariant(qRound64(boxValue.toDouble())) : QVariant(0); }
}  // namespace

const QList<PaperLayout>& PaperLayouts()
{
    // Built once on first use. PaperLayoutOf and every PrintLayoutEditor keep pointers and
    // references into this list, which stay valid because the list is static and const.
    static const QList<PaperLayout> papers{
        {"SetPrnSA4", "SA4", QStringLiteral("請求書　A4白紙"), QStringLiteral("A4白紙 伝票設定"), false, 0, std::nullopt,
         QSize(5235, 7335), 6285, 5760, false},
        {"SetPrnSB5", "SB5", QStringLiteral("請求書　B5白紙"), QStringLiteral("B5白紙 伝票設定"), false, 0, std::nullopt,
         QSize(4995, 6495), 6285, 5760, false},
        {"SetPrnSA4B", "SA4B", QStringLiteral("請求書　A4 Type B"), QStringLiteral("A4 Type B 伝票設定"), true, DarkGreen,
         DarkGreen, QSize(5175, 7275), 6285, 5760, false},
        {"SetPrnSA4C", "SA4C", QStringLiteral("請求書　A4 Type C"), QStringLiteral("A4 Type C 伝票設定"), true, LightBlue,
         DarkGreen, QSize(5175, 7275), 6285, 5760, false},
        {"SetPrnSA5", "SA5", QStringLiteral("請求書　A5"), QStringLiteral("A5白紙 伝票設定"), true, DarkGreen, DarkGreen,
         QSize(5235, 3675), 6345, 5880, true},
    };
    return papers;
}

const PaperLayout* PaperLayoutOf(const QString& 型番)
{
    // A linear search by 型番 that returns the first match.
    for (const PaperLayout& p : PaperLayouts())
        if (p.型番 == 型番)
            return &p;
    return nullptr;
}

// Rounds through float, formats with two decimals, then strips the trailing zeros and a bare
// point. 10.5 becomes "10.50" and then "10.5"; 16 becomes "16.00" and then "16"; 100 becomes
// "100.00" and then "100".
QString FontSizeText(double points)
{
    // Single precision, as the font dialog hands sizes over.
    return QString::number(double(float(points)), 'f', 2).remove(QRegularExpression("\\.?0+$"));
}

std::optional<double> FontSizeOf(const QString& text)
{
    // A typed number as every box takes it, full-width forms included; a
    // size or margin has no digit grouping.
    if (text.normalized(QString::NormalizationForm_KC).contains(QLatin1Char(',')))
        return std::nullopt;
    return ParseTypedNumber(text);
}

std::optional<QVariant> FontSizeForColumn(const QString& text)
{
    const std::optional<double> d = FontSizeOf(text);
    // A magnitude above 32767 counts as no number, the same as unparsable text.
    if (!d || std::fabs(*d) > 32767)
        return std::nullopt;
    // Hundredths at most, as the size boxes show them.
    const double points = std::round(*d * 100) / 100;
    // A whole result is kept as an integer (16.0 as 16) and any other result as a double.
    if (points == std::floor(points))
        return QVariant(qint64(points));
    return QVariant(points);
}

PrintFormRecord LayoutRecord(const PaperLayout& paper, const PrintLayoutValues& v)
{
    PrintFormRecord r;
    // Built in three layers, each later one winning: the column defaults, then the stored row's
    // non-Null values, then the window's values.
    for (const QString& column : PrintFormColumnNames())
        r.setValue(column, PrintFormDefault(column));
    // The columns the window does not show print as stored.
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select * from 印刷フォーム where 型番 = ? order by rowid limit 1"), {paper.型番});
    // With no row, or a query that failed, the defaults stay.
    if (q.isActive() && q.next()) {
        const QSqlRecord row = q.record();
        for (int i = 0; i < row.count(); ++i)
            if (!q.value(i).isNull())
                r.setValue(row.fieldName(i), q.value(i));
    }
    // A Null value from EntryColumns (an empty font box) does not overwrite. A size text that is
    // no number is absent from the list, so the stored size stays.
    for (const auto& [column, value] : PrintLayoutEditor(paper).EntryColumns(v))
        if (!value.isNull())
            r.setValue(column, value);
    return r;
}

QList<LayoutBoxRule> LayoutBoxRules(const PaperLayout& paper, const PrintLayoutValues& v)
{
    QList<LayoutBoxRule> rules;
    // Each rule names its box "txt" + block + "サイズ", for example "txt自社名サイズ", which is the
    // objectName the window gives that box. decimals stays -1, so sizes are checked as typed.
    for (const char* block : {"自社名", "自社情報", "顧客名", "顧客情報"}) {
        const QString name = QString::fromUtf8(block);
        rules.append({"txt" + name + "サイズ", name + QStringLiteral("のサイズ"), MinFontSize, MaxFontSize, QStringLiteral("ポイント")});
    }
    // The allowed margins come from 印刷余白範囲 applied to the record these values would print, so
    // changing a font or a size can move the margin range.
    const OffsetRange margins = 印刷余白範囲(paper.型番, LayoutRecord(paper, v));
    // The margin boxes keep whole numbers: 12.7 is stored, and checked, as 13.
    rules.append({QStringLiteral("numTM"), QStringLiteral("トップマージン(TM)"), margins.minTop, margins.maxTop, QStringLiteral("0.1mm 単位"), 0});
    rules.append({QStringLiteral("numLM"), QStringLiteral("レフトマージン(LM)"), margins.minLeft, margins.maxLeft, QStringLiteral("0.1mm 単位"), 0});
    return rules;
}

QString LayoutBoxMessage(const LayoutBoxRule& rule)
{
    // Both bounds go through FontSizeText, so 6 and 72 show as "6" and "72".
    return QStringLiteral("%1 には %2 から %3 までの数（%4）を入力してください。")
        .arg(rule.caption, FontSizeText(rule.min), FontSizeText(rule.max), rule.unit);
}

std::optional<QString> LayoutBoxRefusal(const LayoutBoxRule& rule, const QString& text)
{
    // Blank or whitespace-only text is accepted.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    std::optional<double> d = FontSizeOf(text);
    // With decimals 0, a typed 12.7 is rounded to 13 before the range check, which matches what
    // WholeNumber stores.
    if (d && rule.decimals >= 0)
        d = RoundToDecimals(*d, rule.decimals);
    // Text that is no number and a number out of range both fall through to the same message.
    if (d && *d >= rule.min && *d <= rule.max)
        return std::nullopt;
    return LayoutBoxMessage(rule);
}

void PrintLayoutEditor::Clear印刷設定(PrintLayoutValues& v) const
{
    // Only the fields set here change. 顧客名太字, and タイトル文字色 on papers without a title colour, keep
    // whatever v held.
    v.タイトル1 = QStringLiteral("請求書");
    v.タイトル位置 = QString();
    v.T1 = 0.0;
    v.TM = 0.0;
    v.LM = 0.0;
    v.自社情報印刷 = true;
    v.自社名サイズ = "16";
    v.自社名フォント = QStringLiteral("ＭＳ Ｐ明朝");
    v.自社名太字 = false;
    v.自社情報サイズ = "12";
    v.自社情報フォント = QStringLiteral("ＭＳ Ｐ明朝");
    v.顧客名サイズ = "16";
    v.顧客名フォント = QStringLiteral("ＭＳ Ｐ明朝");
    // 顧客名太字 has no factory state: it keeps what it shows.
    v.顧客情報サイズ = "11";
    v.顧客情報フォント = QStringLiteral("ＭＳ Ｐ明朝");
    // The paper's own clearRuleColour, which is 0 on the two white papers.
    v.白紙罫線色 = paper_.clearRuleColour;
    if (paper_.titleColour)
        v.タイトル文字色 = White;
}

bool PrintLayoutEditor::Read印刷設定(PrintLayoutValues& v) const
{
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select * from 印刷フォーム where 型番 = ? order by rowid limit 1"),
                           {paper_.型番});
    // With no row, this returns false before v is touched.
    if (!q.isActive() || !q.next())
        return false;
    const QSqlRecord r = q.record();
    // A column the table lacks is skipped; the control keeps its value.
    auto column = [&](const char* name, const std::function<void(const QVariant&)>& apply) {
        const int i = r.indexOf(QString::fromUtf8(name));
        if (i >= 0)
            apply(q.value(i));
    };
    // A Null title falls back to 請求書, as Clear印刷設定 does.
    column("タイトル1", [&](const QVariant& x) { v.タイトル1 = x.isNull() ? QStringLiteral("請求書") : x.toString(); });
    column("タイトル位置", [&](const QVariant& x) {
        const QString s = StoredText(x);
        // Anything other than 左 or 中央, Null included, reads as 右.
        v.タイトル位置 = (s == QStringLiteral("左") || s == QStringLiteral("中央")) ? s : QStringLiteral("右");
    });
    // A Null margin reads as 0. Values stay doubles here and are rounded only when stored.
    column("LM", [&](const QVariant& x) { v.LM = x.isNull() ? 0.0 : x.toDouble(); });
    column("TM", [&](const QVariant& x) { v.TM = x.isNull() ? 0.0 : x.toDouble(); });
    column("T1", [&](const QVariant& x) { v.T1 = x.isNull() ? 0.0 : x.toDouble(); });
    // Null or 0 gives the fallback; any other stored number shows through SizeText, so a stored
    // 10.5 shows as "10.5".
    auto size = [](const QVariant& x, const char* fallback) {
        return x.isNull() || x.toDouble() == 0 ? QString::fromUtf8(fallback) : SizeText(x);
    };
    // A Null bold column leaves the check box as it was.
    auto bold = [](const QVariant& x, bool& target) {
        if (!x.isNull())
            target = BoolFromDb(x);
    };
    column("自社名フォント", [&](const QVariant& x) { v.自社名フォント = StoredText(x); });
    column("自社名サイズ", [&](const QVariant& x) { v.自社名サイズ = size(x, "14"); });
    column("自社名太字", [&](const QVariant& x) { bold(x, v.自社名太字); });
    column("自社情報フォント", [&](const QVariant& x) { v.自社情報フォント = StoredText(x); });
    column("自社情報サイズ", [&](const QVariant& x) { v.自社情報サイズ = size(x, "12"); });
    // A Null value reads as printing; only a stored false clears the switch.
    column("自社情報印刷", [&](const QVariant& x) { v.自社情報印刷 = x.isNull() || BoolFromDb(x); });
    column("顧客名フォント", [&](const QVariant& x) { v.顧客名フォント = StoredText(x); });
    column("顧客名サイズ", [&](const QVariant& x) { v.顧客名サイズ = size(x, "14"); });
    column("顧客名太字", [&](const QVariant& x) { bold(x, v.顧客名太字); });
    column("顧客情報フォント", [&](const QVariant& x) { v.顧客情報フォント = StoredText(x); });
    column("顧客情報サイズ", [&](const QVariant& x) { v.顧客情報サイズ = size(x, "12"); });
    // A stored colour wins. On Null, papers with a nullRuleColour take it, and the others keep v's
    // colour.
    column("白紙罫線色", [&](const QVariant& x) {
        if (!x.isNull())
            v.白紙罫線色 = x.toLongLong();
        else if (paper_.nullRuleColour)
            v.白紙罫線色 = *paper_.nullRuleColour;
    });
    // Only papers with a title colour read this column; the others never touch タイトル文字色.
    if (paper_.titleColour)
        column("タイトル文字色", [&](const QVariant& x) { v.タイトル文字色 = x.isNull() ? White : x.toLongLong(); });
    return true;
}

QList<std::pair<QString, QVariant>> PrintLayoutEditor::EntryColumns(const PrintLayoutValues& v) const
{
    // The order of the put calls is the order of the column lists that Entry印刷設定 builds for update
    // and insert.
    QList<std::pair<QString, QVariant>> c;
    auto put = [&c](const char* name, const QVariant& value) { c.append({QString::fromUtf8(name), value}); };
    // An empty font box stores Null rather than an empty string.
    auto font = [](const QString& s) { return s.isEmpty() ? NullValue() : QVariant(s); };
    // An empty size stores whenEmpty and a parsable size stores the rounded number; any other text
    // adds no pair at all.
    auto size = [&](const char* name, const QString& text, qint64 whenEmpty) {
        if (text.isEmpty())
            return put(name, whenEmpty);
        // A text that is no number is not stored: the column keeps its content.
        if (const std::optional<QVariant> points = FontSizeForColumn(text))
            put(name, *points);
    };
    // 型番 is always written, so an inserted row is found again by the 型番 lookup.
    put("型番", paper_.型番);
    // A null title is stored as an empty string, not as Null.
    put("タイトル1", v.タイトル1.isNull() ? QStringLiteral("") : v.タイトル1);
    // Uses the same rule as Read: a position that is not 左 or 中央, including no option selected, is
    // stored as 右.
    put("タイトル位置", v.タイトル位置 == QStringLiteral("左") || v.タイトル位置 == QStringLiteral("中央") ? v.タイトル位置
                                                                                            : QStringLiteral("右"));
    put("TM", WholeNumber(v.TM));
    put("LM", WholeNumber(v.LM));
    put("T1", WholeNumber(v.T1));
    put("自社名フォント", font(v.自社名フォント));
    size("自社名サイズ", v.自社名サイズ, 14);
    put("自社名太字", BoolToDb(v.自社名太字));
    put("自社情報フォント", font(v.自社情報フォント));
    size("自社情報サイズ", v.自社情報サイズ, 12);
    put("自社情報印刷", BoolToDb(v.自社情報印刷));
    put("顧客名フォント", font(v.顧客名フォント));
    size("顧客名サイズ", v.顧客名サイズ, 14);
    put("顧客名太字", BoolToDb(v.顧客名太字));
    // An empty 顧客情報 size stores 11, while the name blocks store 14 and 自社情報 stores 12.
    size("顧客情報サイズ", v.顧客情報サイズ, 11);
    put("顧客情報フォント", font(v.顧客情報フォント));
    // Colours are written as they are; the title colour is written only on papers that have one.
    put("白紙罫線色", v.白紙罫線色);
    if (paper_.titleColour)
        put("タイトル文字色", v.タイトル文字色);
    return c;
}

PrintLayoutEditor::EntryResult PrintLayoutEditor::Entry印刷設定(const PrintLayoutValues& v) const
{
    // Answering No writes nothing.
    if (!ShowMsg登録(QStringLiteral("確認"), paper_.subject))
        return EntryResult::Declined;

    QString error;
    auto store = [&]() -> bool {
        QSqlDatabase db = DataDb();
        // Every return below that comes before commit() skips the commit, and error says why.
        SqlTransaction tx(db);
        if (!tx.active()) {
            error = tx.error();
            return false;
        }
        // Columns the table lacks (an old file before its upgrade) are left out.
        const QStringList existing = TableColumns(db, Table);
        // Without a 型番 column the row can neither be found nor keyed, so the store stops.
        if (!existing.contains(QStringLiteral("型番"))) {
            error = QStringLiteral("印刷フォームがありません。");
            return false;
        }
        QStringList names;
        QVariantList binds;
        // Only columns present in the table are bound. names and binds stay in step, one ? each.
        for (const auto& [name, value] : EntryColumns(v)) {
            if (!existing.contains(name))
                continue;
            names << QuoteIdent(name);
            binds << value;
        }
        QSqlQuery found = SqlQuery(db, QStringLiteral("select rowid from 印刷フォーム where 型番 = ? order by rowid limit 1"),
                                   {paper_.型番});
        if (!found.isActive()) {
            error = DbErrorText(found);
            return false;
        }
        bool ok;
        // Updates the row with the lowest rowid. Joining the names with " = ?, " and adding the
        // final " = ?" gives "set a = ?, b = ? where rowid = ?", and rowid is appended as the last
        // bind.
        if (found.next()) {
            const QVariant rowid = found.value(0);
            // The finished select is released before the write on the same connection.
            found = QSqlQuery();
            binds << rowid;
            ok = SqlExec(db, QStringLiteral("update 印刷フォーム set %1 = ? where rowid = ?").arg(names.join(" = ?, ")), binds,
                         &error);
        } else {
            found = QSqlQuery();
            QStringList marks;
            // One placeholder for each bound column.
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            ok = SqlExec(db, QStringLiteral("insert into 印刷フォーム (%1) values (%2)").arg(names.join(", "), marks.join(", ")),
                         binds, &error);
        }
        // SqlExec has already filled error.
        if (!ok)
            return false;
        if (!tx.commit()) {
            error = tx.error();
            return false;
        }
        return true;
    };
    // Any failure shows the paper's subject with the error text and reports Failed.
    if (!store()) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
                QStringLiteral("%1 を登録できませんでした。\n%2").arg(paper_.subject, error));
        return EntryResult::Failed;
    }
    return EntryResult::Stored;
}
