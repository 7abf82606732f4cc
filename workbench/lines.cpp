/*
 * Turns cell text and products into line fields, works out amounts, and keeps the fixed-length
 * list of detail lines as lines and subtotals come and go. ApplyCellEdit, ApplyProductPick and
 * ApplyMasterProduct refuse subtotal lines and set a line's fields. When quantity and price are
 * both present and the price changed, they run ApplyAmountRule. Each reports back through
 * CellEditResult. The list functions keep the size that EmptyLines gives: an insert drops the last
 * line and a delete appends an empty one, so an insert needs the last line to be empty.
 */
#include "workbench/lines.h"

#include "app/datastore/db.h"
#include "app/helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed directly by the Col constants in LineFieldName, so the order here must follow the column
// numbering.
const char* const FieldNames[LineColumnCount] = {"行番号", "品名", "数量", "単位", "単価",
                                                 "金額", "非課税", "ふりがな", "小計", "商品区分"};

// An empty cell becomes no value rather than an empty string, so hasData and the Null checks treat
// it as blank.
std::optional<QString> TextOrEmpty(const QString& s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

QString OverflowMessage()
{
    return QStringLiteral("金額が 9,999,999,999 円を超えるため計算できません。数量と単価を確かめてください。");
}

// A typed number for a column, with its range and decimals. Empty text gives
// an empty value; nothing at all when the text is not a number.
struct TypedNumber {
    bool ok = false;
    bool outOfRange = false;
    std::optional<double> value;
};
// Three outcomes: blank text is ok with no value (the cell is cleared), text that isn't a number
// is not ok, and a number outside ±limit is ok but outOfRange.
TypedNumber TakeNumber(const QString& text, double limit, int decimals)
{
    TypedNumber r;
    if (text.trimmed().isEmpty()) {
        r.ok = true;
        return r;
    }
    const std::optional<double> v = ParseTypedNumber(text);
    if (!v)
        return r;
    r.ok = true;
    // The limit is checked before rounding as well, so a huge number is refused without being
    // rounded.
    if (*v > limit || *v < -limit) {
        r.outOfRange = true;
        return r;
    }
    const double rounded = RoundToDecimals(*v, decimals);
    // Rounding to the shown decimals can step over the limit (999999.5 → 1000000).
    if (rounded > limit || rounded < -limit) {
        r.outOfRange = true;
        return r;
    }
    r.value = rounded;
    return r;
}

// A master price as it comes into a line: with the decimals in effect, as
// a typed one.
std::optional<double> EnteredPrice(double price, const CellEditSettings& settings)
{
    // For example, a master price of 123.456 with priceDecimals 2 comes into the line as 123.46,
    // the same as if it had been typed.
    return RoundToDecimals(price, settings.priceDecimals);
}

}  // namespace

// The amount column has one range text for every decimals setting; the quantity and price texts
// switch on whole versus two decimals.
QString NumberRefusalText(int column, int decimals)
{
    // Without decimals 999,999.99 is taken as 1,000,000: the range is whole.
    const bool whole = decimals <= 0;
    switch (column) {
    case Col数量:
        return whole ? QStringLiteral("数量は -999,999 から 999,999 までの数で入力してください。")
                     : QStringLiteral("数量は -999,999.99 から 999,999.99 までの数で入力してください。");
    case Col単価:
        return whole ? QStringLiteral("単価は -99,999,999 から 99,999,999 までの数で入力してください。")
                     : QStringLiteral("単価は -99,999,999.99 から 99,999,999.99 までの数で入力してください。");
    default: return QStringLiteral("金額は -9,999,999,999 から 9,999,999,999 までの数で入力してください。");
    }
}

// A column outside 0 .. LineColumnCount-1 gives an empty name.
QString LineFieldName(int column)
{
    if (column < 0 || column >= LineColumnCount)
        return QString();
    return QString::fromUtf8(FieldNames[column]);
}

bool EntryLine::hasData() const
{
    // A subtotal line or a line with only the non-taxable flag also counts as holding data.
    return 品名 || 数量 || 単位 || 単価 || 金額 || 非課税 || ふりがな || 小計 || 商品区分;
}

// Every line-list function below assumes the list keeps this size.
EntryLines EmptyLines() { return EntryLines(LineCount); }

EntryLine PlainLine(EntryLine line)
{
    // Only the text fields lose control characters; numbers and flags pass through as they are.
    for (std::optional<QString>* t : {&line.品名, &line.単位, &line.ふりがな, &line.商品区分})
        if (*t)
            **t = DropControls(**t);
    return line;
}

// Only the settings "数量+単価" and "数量" give 2 decimals; any other text, including an empty one,
// gives 0.
int QuantityDecimals(const QString& 小数)
{
    return (小数 == QStringLiteral("数量+単価") || 小数 == QStringLiteral("数量")) ? 2 : 0;
}

int PriceDecimals(const QString& 小数)
{
    return (小数 == QStringLiteral("数量+単価") || 小数 == QStringLiteral("単価")) ? 2 : 0;
}

// Rounds to 2 decimals whatever the setting is, e.g. a quantity of 1.234 shows as 1.23.
EntryLine ShownLine(EntryLine line)
{
    if (line.数量)
        line.数量 = RoundToDecimals(*line.数量, 2);
    if (line.単価)
        line.単価 = RoundToDecimals(*line.単価, 2);
    return line;
}

// The amount is cleared first. A missing quantity or price, or an overflow past AmountLimit,
// therefore leaves the line with no amount; only the overflow sets a message.
void ApplyAmountRule(EntryLine& line, const CellEditSettings& settings, QString* message)
{
    line.金額.reset();
    if (!line.数量 || !line.単価)
        return;
    // The values as held are the values shown: a stored 1.5 stays 1.5 under
    // a setting without decimals, and so does its amount.
    qint64 yen = 0;
    if (!LineAmount(*line.数量, *line.単価, settings.行端数, &yen) || yen > AmountLimit || yen < -AmountLimit) {
        if (message)
            *message = OverflowMessage();
        return;
    }
    line.金額 = yen;
}

// Only lines whose amount still equals the one the old settings compute are recomputed. An amount
// typed over the computed one no longer matches and is kept. Subtotal lines and lines missing a
// figure are skipped.
bool FollowAmountRule(EntryLines& lines, const CellEditSettings& before, const CellEditSettings& after)
{
    bool changed = false;
    for (EntryLine& line : lines) {
        if (line.小計 || !line.数量 || !line.単価)
            continue;
        EntryLine computed = line;
        ApplyAmountRule(computed, before, nullptr);
        if (computed.金額 != line.金額)
            continue;
        ApplyAmountRule(computed, after, nullptr);
        if (computed.金額 != line.金額) {
            line.金額 = computed.金額;
            changed = true;
        }
    }
    return changed;
}

bool HasAmounts(const EntryLines& lines)
{
    // Subtotal lines are ignored: only an amount on an ordinary line counts.
    return std::any_of(lines.begin(), lines.end(), [](const EntryLine& l) { return !l.小計 && l.金額; });
}

CellEditResult ApplyCellEdit(EntryLine& line, int column, const QString& text, const CellEditSettings& settings,
                             const ProductSeek& seek)
{
    CellEditResult r;
    // A subtotal line refuses the columns from Col品名 to Col単価; its other columns go through the
    // switch as on any line.
    if (line.小計) {
        if (column >= Col品名 && column <= Col単価) {
            r.message = QStringLiteral("小計行は変更できません。行削除してください。");
            return r;
        }
    }
    switch (column) {
    case Col品名: {
        // The name is cut to ProductNameBytes of CP932 before the lookup, so the lookup and the
        // line both use the cut name.
        const QString name = CutProductName(DropControls(text)).trimmed();
        const ProductLookupRecord found = seek ? seek(name) : ProductLookupRecord{};
        const std::optional<double> oldPrice = line.単価;
        line.品名 = TextOrEmpty(name);
        line.単位 = TextOrEmpty(found.単位);
        // A found price of 0 counts as no price and leaves the price empty. Unit, reading and
        // non-taxable flag are taken from the lookup even when they are empty.
        line.単価 = found.単価 == 0 ? std::nullopt : EnteredPrice(found.単価, settings);
        line.非課税 = found.非課税;
        line.ふりがな = found.ふりがな && !found.ふりがな->isEmpty() ? found.ふりがな : std::nullopt;
        // A master price with a quantity present: the amount follows it. A name
        // without one (not in the master, or no price there) keeps the amount.
        if (line.数量 && line.単価 && line.単価 != oldPrice) {
            ApplyAmountRule(line, settings, &r.message);
            r.linesChanged = true;
        }
        r.accepted = true;
        return r;
    }
    case Col数量:
    case Col単価: {
        const bool quantity = column == Col数量;
        const TypedNumber n = TakeNumber(text, quantity ? QuantityLimit : PriceLimit,
                                         quantity ? settings.quantityDecimals : settings.priceDecimals);
        // Not a number, or out of the range: refused with a word; the line
        // keeps its value and the cell what was typed.
        if (!n.ok || n.outOfRange) {
            r.message = NumberRefusalText(column, quantity ? settings.quantityDecimals : settings.priceDecimals);
            r.keepTyped = true;
            return r;
        }
        (quantity ? line.数量 : line.単価) = n.value;
        ApplyAmountRule(line, settings, &r.message);
        r.linesChanged = true;
        r.accepted = true;
        return r;
    }
    case Col金額: {
        const TypedNumber n = TakeNumber(text, double(AmountLimit), 0);
        if (!n.ok || n.outOfRange) {
            r.message = NumberRefusalText(column);
            r.keepTyped = true;
            return r;
        }
        // The number was rounded to 0 decimals and limited to AmountLimit, so the cast to qint64
        // is exact.
        line.金額 = n.value ? std::optional<qint64>(qint64(*n.value)) : std::nullopt;
        r.linesChanged = true;
        r.accepted = true;
        return r;
    }
    case Col単位: {
        const QString unit = DropControls(text);
        line.単位 = TextOrEmpty(unit);
        // Only a non-empty unit is handed back for registering; clearing the unit registers
        // nothing.
        if (!unit.isEmpty())
            r.unitToRegister = unit;
        r.accepted = true;
        return r;
    }
    default:
        return r;
    }
}

namespace {

// A handed-over name as the line takes it; a cut one is told, and so is a
// cut that another stored product is named by.
std::optional<QString> HandedName(const std::optional<QString>& name, QString* message,
                                  const ProductNameStored& stored)
{
    // No name passes through as none; a name that fits is returned unchanged with no message.
    if (!name)
        return name;
    const QString cut = CutProductName(*name);
    if (cut == *name)
        return cut;
    *message = QStringLiteral("品名「%1」は請求書の品名（%2バイト、全角%3文字まで）に入りきらないため、「%4」として記入しました。")
                   .arg(*name)
                   .arg(ProductNameBytes)
                   .arg(ProductNameBytes / 2)
                   .arg(cut);
    // The store can't tell the two apart by the line's name: it leaves both.
    if (stored && stored(cut))
        *message += QStringLiteral("\n商品マスタには品名「%1」の別の商品があり、「%2」と同じ品名になります。"
                                   "この行を登録しても、どちらの商品も商品マスタでは更新されません。"
                                   "商品情報でどちらかの品名を変えてください。")
                        .arg(cut, *name);
    return cut;
}

// The amount rule after a hand-over: its message comes after the name's.
void ApplyHandedAmount(EntryLine& line, const CellEditSettings& settings, QString* message)
{
    // The overflow goes into a separate text so it is appended after any name message rather than
    // replacing it.
    QString overflow;
    ApplyAmountRule(line, settings, &overflow);
    if (!overflow.isEmpty())
        *message = message->isEmpty() ? overflow : *message + QLatin1Char('\n') + overflow;
}

}  // namespace

QString CutProductName(const QString& name) { return Cp932Cut(name, ProductNameBytes); }

CellEditResult ApplyProductPick(EntryLine& line, const PickedProduct& picked, const CellEditSettings& settings,
                                const ProductNameStored& stored)
{
    CellEditResult r;
    if (line.小計) {
        r.message = QStringLiteral("小計行は変更できません。行削除してください。");
        return r;
    }
    PickedProduct pick = picked;
    pick.品名 = HandedName(pick.品名, &r.message, stored);
    const std::optional<double> oldPrice = line.単価;
    // A pick replaces every product field of the line: an empty or missing value in the pick
    // clears the field.
    line.品名 = pick.品名 && !pick.品名->isEmpty() ? pick.品名 : std::nullopt;
    line.単位 = pick.単位 && !pick.単位->isEmpty() ? pick.単位 : std::nullopt;
    line.単価 = pick.単価 ? EnteredPrice(*pick.単価, settings) : std::nullopt;
    line.非課税 = pick.非課税;
    line.ふりがな = pick.ふりがな && !pick.ふりがな->isEmpty() ? pick.ふりがな : std::nullopt;
    if (line.数量 && line.単価 && line.単価 != oldPrice) {
        ApplyHandedAmount(line, settings, &r.message);
        r.linesChanged = true;
    }
    r.accepted = true;
    return r;
}

CellEditResult ApplyMasterProduct(EntryLine& line, const PickedProduct& product, const QString& 商品区分,
                                  const CellEditSettings& settings, const ProductNameStored& stored)
{
    CellEditResult r;
    if (line.小計) {
        r.message = QStringLiteral("小計行は変更できません。行削除してください。");
        return r;
    }
    const std::optional<double> oldPrice = line.単価;
    // Unlike a pick, a master product only overwrites with non-empty values; the non-taxable flag
    // is always taken.
    if (product.品名 && !product.品名->isEmpty())
        line.品名 = HandedName(product.品名, &r.message, stored);
    if (product.単位 && !product.単位->isEmpty())
        line.単位 = product.単位;
    if (product.単価)
        line.単価 = EnteredPrice(*product.単価, settings);
    if (product.ふりがな && !product.ふりがな->isEmpty())
        line.ふりがな = product.ふりがな;
    line.非課税 = product.非課税;
    if (!商品区分.isEmpty())
        line.商品区分 = 商品区分;
    // The price can only change to a value here, never to none, so a change with a quantity
    // present always computes a new amount.
    if (line.数量 && line.単価 != oldPrice) {
        ApplyHandedAmount(line, settings, &r.message);
        r.linesChanged = true;
    }
    r.accepted = true;
    return r;
}

// p is the 1-based position where the subtotal is inserted. The line at p and the one above are
// checked in turn; an empty result means the subtotal is allowed. The last line must be empty
// because the insert drops it.
QString SubtotalRefusal(const EntryLines& lines, int p)
{
    if (p < 1 || p > int(lines.size()))
        return QString();
    if (p == 1)
        return QStringLiteral("1行目には小計を作成できません。");
    const EntryLine& here = lines[p - 1];
    const EntryLine& above = lines[p - 2];
    if (here.小計)
        return QStringLiteral("小計行を重ねて計を作成することはできません。");
    if (above.小計)
        return QStringLiteral("小計の次行には小計は作成できません。");
    if (!above.品名 || above.品名->isEmpty())
        return QStringLiteral("直前行が空白行のとき小計は作成できません。");
    if (p < int(lines.size()) && lines[p].小計)
        return QStringLiteral("小計の前行には小計は作成できません。");
    if (lines.back().hasData())
        return QStringLiteral("99行目に明細があるため小計行を挿入できません。");
    return QString();
}

// Sums the amounts from just after the nearest subtotal above p up to the line before p. For
// example, with a subtotal at index 2 and p = 6, indexes 3 and 4 are summed. Lines with no amount
// add nothing.
qint64 GroupSum(const EntryLines& lines, int p)
{
    int from = 0;  // index of the first line of the group
    for (int i = p - 2; i >= 0; --i) {
        if (lines[i].小計) {
            from = i + 1;
            break;
        }
    }
    qint64 sum = 0;
    for (int i = from; i < p - 1; ++i)
        if (!lines[i].小計 && lines[i].金額)
            sum += *lines[i].金額;
    return sum;
}

// Insert then pop_back keeps the list at its size; a refusal is returned as its text and the list
// is left untouched.
QString CreateSubtotal(EntryLines& lines, int p)
{
    if (p < 1 || p > int(lines.size()))
        return QString();
    const QString refusal = SubtotalRefusal(lines, p);
    if (!refusal.isEmpty())
        return refusal;
    EntryLine sub;
    sub.品名 = SubtotalName;
    sub.小計 = true;
    sub.金額 = GroupSum(lines, p);
    lines.insert(lines.begin() + (p - 1), sub);
    lines.pop_back();
    return QString();
}

// The erased line is replaced by an empty one at the end, so the list keeps its size.
bool DeleteLine(EntryLines& lines, int p)
{
    if (p < 1 || p > int(lines.size()))
        return false;
    lines.erase(lines.begin() + (p - 1));
    lines.push_back(EntryLine{});
    return true;
}

// Refused while the last line holds data, since pop_back would drop it; an out-of-range p changes
// nothing and gives an empty text.
QString InsertLine(EntryLines& lines, int p)
{
    if (p < 1 || p > int(lines.size()))
        return QString();
    if (lines.back().hasData())
        return QStringLiteral("99行目に明細があるため行を挿入できません。");
    lines.insert(lines.begin() + (p - 1), EntryLine{});
    lines.pop_back();
    return QString();
}
