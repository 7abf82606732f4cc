#pragma once
// Totals and tax of the invoice being edited, as a function of its lines.
#include "workbench/lines.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

inline const QString Tax外税 = QStringLiteral("外税");
inline const QString Tax内税 = QStringLiteral("内税");

struct InvoiceTotals {
    qint64 total = 0;    // every line but subtotal lines
    qint64 taxable = 0;  // of those, the taxable ones
    // The four boxes; empty (nullopt) where the page shows nothing.
    std::optional<qint64> 税抜計;
    std::optional<qint64> 消費税;
    std::optional<qint64> 合計;
    // Amount of every line after the run: a subtotal line holds its group's sum.
    std::vector<std::optional<qint64>> amounts;
    // A figure of the boxes would pass ±AmountLimit: the page refuses the
    // change that leads here (the figures above are then not to be shown).
    bool overLimit = false;
};

// The figures of the lines under the invoice's tax class (外税, 内税, other: no
// tax), the tax rounding mode and the rate of the invoice date. No line with
// an amount: 税抜計 0, 消費税 and 合計 empty.
InvoiceTotals ComputeTotals(const EntryLines& lines, const QString& taxClass, const QString& taxRounding,
                            const QDate& invoiceDate);
// Whether 税抜計, 消費税 or 合計 of t passes ±AmountLimit.
bool FiguresBeyondLimit(const InvoiceTotals& t);

// What the figures of lines stand on: in line order, each amount with its
// non-taxable mark, and each subtotal line (its own amount is one of the
// figures). Names, units, readings, quantities, prices and blank lines are no
// part of it: lines that differ only in those have the same figures.
struct FiguresBasisEntry {
    std::optional<qint64> 金額;  // empty for a subtotal line
    bool 非課税 = false;
    bool 小計 = false;
    bool operator==(const FiguresBasisEntry&) const = default;
};
using FiguresBasis = std::vector<FiguresBasisEntry>;
FiguresBasis FiguresBasisOf(const EntryLines& lines);
