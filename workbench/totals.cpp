#include "workbench/totals.h"

#include "app/helpers.h"

InvoiceTotals ComputeTotals(const EntryLines& lines, const QString& taxClass, const QString& taxRounding,
                            const QDate& invoiceDate)
{
    InvoiceTotals t;
    bool anyAmount = false;
    qint64 running = 0;
    t.amounts.reserve(lines.size());
    for (const EntryLine& line : lines) {
        if (line.小計) {
            t.amounts.push_back(running);
            running = 0;
            continue;
        }
        t.amounts.push_back(line.金額);
        if (!line.金額)
            continue;
        anyAmount = true;
        running += *line.金額;
        t.total += *line.金額;
        if (!line.非課税)
            t.taxable += *line.金額;
    }
    t.税抜計 = t.total;
    // Lines whose amounts cancel out still carry tax on their taxable part;
    // only an invoice without any amount shows no tax and no total.
    if (!anyAmount)
        return t;
    const int rate = TaxRatePercent(invoiceDate);
    // The tax helpers give 0 for a tax past the limit: test it here first.
    auto taxFits = [&](__int128 den) {
        const __int128 num = __int128(t.taxable) * rate;
        const __int128 absNum = num < 0 ? -num : num;
        return absNum <= __int128(AmountLimit) * den;
    };
    if (taxClass == Tax外税) {
        if (!taxFits(100))
            t.overLimit = true;
        t.消費税 = ExclusiveTax(t.taxable, rate, taxRounding);
        t.合計 = t.total + *t.消費税;
    } else if (taxClass == Tax内税) {
        if (!taxFits(100 + rate))
            t.overLimit = true;
        t.消費税 = InclusiveTax(t.taxable, rate, taxRounding);
        t.合計 = t.total;
        // So that 税抜計 + 消費税 = 税込合計 also with non-taxable lines.
        t.税抜計 = t.total - *t.消費税;
    } else {
        t.合計 = t.total;
    }
    if (FiguresBeyondLimit(t))
        t.overLimit = true;
    return t;
}

bool FiguresBeyondLimit(const InvoiceTotals& t)
{
    for (const std::optional<qint64>& v : {t.税抜計, t.消費税, t.合計})
        if (v && (*v > AmountLimit || *v < -AmountLimit))
            return true;
    return false;
}

FiguresBasis FiguresBasisOf(const EntryLines& lines)
{
    FiguresBasis basis;
    for (const EntryLine& line : lines) {
        if (line.小計)
            basis.push_back({std::nullopt, false, true});
        else if (line.金額)
            basis.push_back({line.金額, line.非課税, false});
    }
    return basis;
}
