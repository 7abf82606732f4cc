#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QWidget;

// Rounding modes of the settings.
inline const QString Mode切り捨て = QStringLiteral("切り捨て");
inline const QString Mode四捨五入 = QStringLiteral("四捨五入");
inline const QString Mode切り上げ = QStringLiteral("切り上げ");

// The one rounding rule of amounts: rounds to whole yen by the mode ("切り捨て"
// toward zero, "四捨五入" half away from zero, any other mode away from zero);
// 0 beyond ±9,999,999,999.99.
qint64 Calc端数(double value, const QString& mode);

// Amounts formed exactly, then rounded by Calc端数.
// v rounded half away from zero to that many decimals as the decimal number
// it stands for (1.005 → 1.01), times 10^decimals.
qint64 ScaledDecimal(double v, int decimals);
// Quantities and prices carry at most two decimals: as hundredths.
qint64 ToHundredths(double v);
// Half away from zero to the given decimals, as ScaledDecimal rounds (with
// two, the hundredths the amount is formed from); whole for 0.
double RoundToDecimals(double v, int decimals);
// The decimals a quantity or price holds, of the two it carries at most:
// 2 → 0, 1.5 → 1, 3,333.33 → 2.
int HeldDecimals(double v);
// The decimals a quantity or price shows (and prints) with under a setting
// of setting decimals: the setting's, or those the value holds where more.
int ShownDecimals(double v, int setting);
// Line amount quantity × unit price, formed exactly and rounded by the mode.
// False (and *yen untouched) when the amount is beyond ±9,999,999,999.99.
bool LineAmount(double quantity, double unitPrice, const QString& mode, qint64* yen);

// Consumption tax rate in percent on a date (0 before 1989-04-01).
int TaxRatePercent(const QDate& date);
// 外税: tax on a taxable total; 内税: the tax contained in a taxable total;
// both formed exactly and rounded by Calc端数.
qint64 ExclusiveTax(qint64 taxable, int ratePercent, const QString& mode);
qint64 InclusiveTax(qint64 taxable, int ratePercent, const QString& mode);

// Puts a new unit or category name into the first free slot of コードマスタ.
bool RegisterCodeName(const QString& kcode, const QVariant& name);
// The names of a kind as every list of it shows them, as the code window does:
// the slots "01" to "30" in code order, each with the name of its last stored
// row, free slots left out. A select of sname with one bound value, the kind;
// schema "data." where the data file is attached.
QString CodeNamesSql(const QString& schema = {});

QString FormatPostalCode(const QString& code);

// A typed number, in every number box and cell: digit grouping allowed, and
// the full-width digits, signs and decimal point the input method gives count
// as their plain forms. Nothing when the text is not a number.
std::optional<double> ParseTypedNumber(const QString& text);

// Input method on or off for the control that gets the input.
void SetImeOpen(QWidget* window, bool open);

struct OpenFileParam {
    QString filter;        // "desc|pattern|desc|pattern|"
    int filterIndex = 1;   // counted from 1
    QString title;
    int spare = 0;
    QString path;          // out
    QString fileTitle;     // out
    QString initialFolder;
};
// The "desc|pattern|" filter in Qt's form: "desc (pattern);;...".
QStringList QtFileFilters(const QString& filter);
// Non-zero when a file was chosen.
long ShowOpenFile(QWidget* owner, OpenFileParam& params);
