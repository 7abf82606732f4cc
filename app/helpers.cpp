#include "app/helpers.h"

#include "app/datastore/db.h"
#include "app/services.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QSqlQuery>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// Beyond it an amount can't be rounded: Calc端数 gives 0.
constexpr double AmountLimitValue = 9999999999.99;

// num / den (den > 0), formed exactly, as the double handed to Calc端数.
// Within the amount limit num and den are whole numbers that a double holds
// exactly, so the division is rounded once, and the fractions these amounts
// can have (ten-thousandths, hundredths, 1/103 to 1/110 of a yen) stay far
// from the edges of the rule. Past the limit a double may no longer hold num
// exactly, but the value stays past the limit.
double Quotient(__int128 num, __int128 den) { return double(num) / double(den); }
}  // namespace

qint64 Calc端数(double value, const QString& mode)
{
    if (value > AmountLimitValue || value < -AmountLimitValue)
        return 0;
    if (mode == Mode切り捨て) {
        if (value > 0)
            value += 0.00000001;
        return qint64(std::trunc(value));
    }
    if (mode == Mode四捨五入)
        return qint64(std::trunc(value > 0 ? value + 0.5 : value - 0.5));
    return qint64(std::trunc(value > 0 ? value + 0.99999 : value - 0.99999));
}

qint64 ScaledDecimal(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    if (!(std::abs(v) < 1e12) || decimals < 0 || decimals > 6)
        return qint64(std::llround(v * scale));
    // Rounded as the decimal number the user typed: 1.255 is 1.26, though the
    // double nearest to it lies just below. Millionths are exact for every
    // figure taken here, so no binary residue decides.
    const qint64 millionths = QString::number(std::abs(v), 'f', 6).remove(QLatin1Char('.')).toLongLong();
    qint64 unit = 1;
    for (int i = decimals; i < 6; ++i)
        unit *= 10;
    const qint64 scaled = (millionths + unit / 2) / unit;
    return v < 0 ? -scaled : scaled;
}

qint64 ToHundredths(double v) { return ScaledDecimal(v, 2); }

double RoundToDecimals(double v, int decimals)
{
    if (decimals <= 0)
        return std::round(v);
    return double(ScaledDecimal(v, decimals)) / std::pow(10.0, decimals);
}

int HeldDecimals(double v)
{
    const qint64 hundredths = ToHundredths(v);
    return hundredths % 100 == 0 ? 0 : hundredths % 10 == 0 ? 1 : 2;
}

int ShownDecimals(double v, int setting) { return std::max(setting, HeldDecimals(v)); }

bool LineAmount(double quantity, double unitPrice, const QString& mode, qint64* yen)
{
    const double amount = Quotient(__int128(ToHundredths(quantity)) * ToHundredths(unitPrice), 10000);
    // Told apart from an amount that rounds to 0: the line refuses it.
    if (amount > AmountLimitValue || amount < -AmountLimitValue)
        return false;
    *yen = Calc端数(amount, mode);
    return true;
}

int TaxRatePercent(const QDate& date)
{
    if (!date.isValid() || date < QDate(1989, 4, 1))
        return 0;
    if (date < QDate(1997, 4, 1))
        return 3;
    if (date < QDate(2014, 4, 1))
        return 5;
    if (date < QDate(2019, 10, 1))
        return 8;
    return 10;
}

qint64 ExclusiveTax(qint64 taxable, int ratePercent, const QString& mode)
{
    return Calc端数(Quotient(__int128(taxable) * ratePercent, 100), mode);
}

qint64 InclusiveTax(qint64 taxable, int ratePercent, const QString& mode)
{
    return Calc端数(Quotient(__int128(taxable) * ratePercent, 100 + ratePercent), mode);
}

namespace {
// The rows the code window shows: codes "01" to "30" of the kind, each slot by
// its last stored row. Rows of other codes (odd ones, Null) are no slot.
QString CodeSlotRowsSql(const QString& columns, const QString& schema)
{
    return QStringLiteral("select %1 from %2コードマスタ c where c.kcode = ? "
                          "and c.code glob '[0-3][0-9]' and c.code between '01' and '30' "
                          "and c.rowid = (select max(d.rowid) from %2コードマスタ d where d.kcode = c.kcode and d.code = c.code) ")
        .arg(columns, schema);
}
}  // namespace

QString CodeNamesSql(const QString& schema)
{
    return CodeSlotRowsSql(QStringLiteral("c.sname"), schema) + QStringLiteral("and c.sname is not null order by c.code");
}

bool RegisterCodeName(const QString& kcode, const QVariant& name)
{
    // A missing or blank name never takes a slot.
    const QString text = DropControls(name.toString());
    if (name.isNull() || text.trimmed().isEmpty())
        return false;
    // Only the slots the lists show: a name put anywhere else would show nowhere.
    QSqlQuery q = SqlQuery(DataDb(), CodeSlotRowsSql(QStringLiteral("c.rowid, c.sname"), {}) + QStringLiteral("order by c.code"),
                           {kcode});
    QVariant freeRow;
    bool any = false;
    while (q.next()) {
        any = true;
        const QVariant sname = q.value(1);
        if (!sname.isNull() && sname.toString() == text)
            return false;
        if (sname.isNull() && !freeRow.isValid())
            freeRow = q.value(0);
    }
    if (!any || !freeRow.isValid())
        return false;
    return SqlExec(DataDb(), QStringLiteral("update コードマスタ set sname = ? where rowid = ?"), {text, freeRow});
}

std::optional<double> ParseTypedNumber(const QString& text)
{
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    // The minus sign (U+2212) has no compatibility form of its own.
    t.replace(QChar(0x2212), QLatin1Char('-'));
    t.remove(',');
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString FormatPostalCode(const QString& code)
{
    if (code.isEmpty())
        return QString();
    if (code.contains('-'))
        return code;
    if (code.size() != 7)
        return code;
    return code.left(3) + '-' + code.right(4);
}

void SetImeOpen(QWidget* window, bool open)
{
    if (!window)
        return;
    // Qt cannot switch the input method itself: enable it for the widget and
    // hint the kind of text expected.
    window->setAttribute(Qt::WA_InputMethodEnabled, open);
    Qt::InputMethodHints hints = window->inputMethodHints();
    hints.setFlag(Qt::ImhPreferLatin, !open);
    hints.setFlag(Qt::ImhLatinOnly, !open);
    window->setInputMethodHints(hints);
    if (window->hasFocus() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

QStringList QtFileFilters(const QString& filter)
{
    QStringList pieces = filter.split('|');
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    QStringList out;
    for (int i = 0; i + 1 < pieces.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(pieces[i], QString(pieces[i + 1]).replace(';', ' '));
    return out;
}

long ShowOpenFile(QWidget* owner, OpenFileParam& params)
{
    params.path.clear();
    params.fileTitle.clear();
    const QStringList filters = QtFileFilters(params.filter);
    const QString selected = (params.filterIndex >= 1 && params.filterIndex <= filters.size())
                                 ? filters[params.filterIndex - 1]
                                 : QString();
    const QString path = Services().chooseOpenFile
                             ? Services().chooseOpenFile(owner, params.title, params.initialFolder,
                                                         filters.join(";;"), selected)
                             : QString();
    if (path.isEmpty())
        return 0;
    params.path = path;
    params.fileTitle = QFileInfo(path).fileName();
    return 1;
}
