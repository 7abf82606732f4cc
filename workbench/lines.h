#pragma once
// The lines of the invoice being edited, as a value type with the rules of a
// cell edit and of the line moves. No widgets and no SQL here: the page reads
// w明細 into a vector of LineCount lines, applies these rules and writes the
// result back (workbench/linestore.h).
#include "app/helpers.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

inline constexpr int LineCount = 99;

// Grid columns, in the order of w明細's fields.
enum LineColumn : int {
    Col行番号 = 0,
    Col品名 = 1,
    Col数量 = 2,
    Col単位 = 3,
    Col単価 = 4,
    Col金額 = 5,
    Col非課税 = 6,
    Colふりがな = 7,
    Col小計 = 8,
    Col商品区分 = 9,
    LineColumnCount = 10,
};
// Field name of a column.
QString LineFieldName(int column);

// Ranges of typed values.
inline constexpr double QuantityLimit = 999999.99;
inline constexpr double PriceLimit = 99999999.99;
inline constexpr qint64 AmountLimit = 9999999999LL;

// Text of a subtotal line's 品名.
inline const QString SubtotalName = QStringLiteral(" 小 計");
// Longest product name in CP932 bytes.
inline constexpr int ProductNameBytes = 40;
// A product name as an invoice line's 品名 holds it: its first
// ProductNameBytes CP932 bytes (a double-byte character the cut would split
// goes with the rest). Every way a name comes in takes this one rule.
QString CutProductName(const QString& name);

// One line. Texts and numbers are empty (Null) when not set.
struct EntryLine {
    std::optional<QString> 品名;
    std::optional<double> 数量;
    std::optional<QString> 単位;
    std::optional<double> 単価;
    std::optional<qint64> 金額;
    bool 非課税 = false;
    std::optional<QString> ふりがな;
    bool 小計 = false;
    std::optional<QString> 商品区分;

    // True when anything but the line number is set.
    bool hasData() const;
    bool operator==(const EntryLine&) const = default;
};
using EntryLines = std::vector<EntryLine>;

// LineCount empty lines.
EntryLines EmptyLines();
// The line with no control character in its texts.
EntryLine PlainLine(EntryLine line);

// Decimals shown (and kept) for quantity and price by the decimals setting.
int QuantityDecimals(const QString& 小数);
int PriceDecimals(const QString& 小数);

// Product master values found for a name (Seek商品).
struct ProductLookupRecord {
    QString 品名;
    QString 単位;   // "" when none
    double 単価 = 0;  // 0 when none
    bool 非課税 = false;
    std::optional<QString> ふりがな;
};

struct CellEditSettings {
    QString 行端数;
    // What a typed, picked or handed-over quantity or price is rounded to.
    int quantityDecimals = 0;
    int priceDecimals = 0;
};

// A quantity or price takes the decimals setting when it comes into a line
// (typed, picked, handed over); a line read back keeps its values as they are,
// and the grid and the paper show each with the decimals it holds
// (ShownDecimals), never fewer.

// The line with its quantity and price to the two decimals a value carries
// at most: as the grid and the paper show it.
EntryLine ShownLine(EntryLine line);

// The amount rule: 金額 := quantity × price as the line holds them (as shown),
// formed exactly and rounded by the line rounding, empty when either is
// empty. An amount beyond ±AmountLimit is refused: 金額 stays empty and
// *message says why.
void ApplyAmountRule(EntryLine& line, const CellEditSettings& settings, QString* message);
// After a change of the line rounding: a line whose amount is its quantity ×
// price under before (not typed over) takes the amount rule under after; an
// amount typed over it stays. The decimals change no amount: no value is
// rounded again. True when any amount changed.
bool FollowAmountRule(EntryLines& lines, const CellEditSettings& before, const CellEditSettings& after);
// True when a line other than a subtotal line carries an amount.
bool HasAmounts(const EntryLines& lines);

struct CellEditResult {
    bool accepted = false;      // false: the line is unchanged
    QString message;            // to show as a warning ("注意"), may be empty
    bool stayInColumn = false;  // the cursor stays in the edited column
    bool linesChanged = false;  // quantity, price or amount edited: g明細変更 := True
    QString unitToRegister;     // a typed unit for the code list
    bool keepTyped = false;     // refused: the cell keeps the typed text to be corrected
};

// Why a typed quantity, price or amount is refused: its range, shown with the
// decimals the column takes (whole numbers where it takes none).
QString NumberRefusalText(int column, int decimals = 2);

using ProductSeek = std::function<ProductLookupRecord(const QString& name)>;

// Takes a typed text into a cell of a line, with the checks before and the
// handling after the update. seek looks a product name up in the master.
CellEditResult ApplyCellEdit(EntryLine& line, int column, const QString& text, const CellEditSettings& settings,
                             const ProductSeek& seek);

// A product picked from the product drop-down: name, unit, price, flag and
// reading of the picked row; the amount follows a changed price.
struct PickedProduct {
    std::optional<QString> 品名;
    std::optional<QString> 単位;
    std::optional<double> 単価;
    bool 非課税 = false;
    std::optional<QString> ふりがな;
};
// Whether the product master holds a product of this name.
using ProductNameStored = std::function<bool(const QString& name)>;
// A name longer than a line holds (a product stored by an older release) is
// cut, and the message says so; a cut that gives the name of another stored
// product (stored tells) is told as a clash, naming both, since the invoice
// store then updates neither from the line.
CellEditResult ApplyProductPick(EntryLine& line, const PickedProduct& pick, const CellEditSettings& settings,
                                const ProductNameStored& stored = {});
// A product chosen in the product window: name, unit, price, reading and
// category each only when not empty, the flag always; the amount follows a
// changed price. A longer name is cut as for a pick.
CellEditResult ApplyMasterProduct(EntryLine& line, const PickedProduct& product, const QString& 商品区分,
                                  const CellEditSettings& settings, const ProductNameStored& stored = {});

// ---- Line moves over the LineCount lines; positions are line numbers 1..99 ----

// Why a subtotal can't go at line p ("" when it can).
QString SubtotalRefusal(const EntryLines& lines, int p);
// Sum of the amounts from the previous subtotal line (or line 1) up to line p - 1.
qint64 GroupSum(const EntryLines& lines, int p);
// Inserts a subtotal line at p; lines p.. move down one place. Returns the
// refusal text, "" when done.
QString CreateSubtotal(EntryLines& lines, int p);
// Deletes line p; the lines below move up and a blank line ends the table.
bool DeleteLine(EntryLines& lines, int p);
// Inserts a blank line at p; refused (text returned) when line 99 holds data.
QString InsertLine(EntryLines& lines, int p);
