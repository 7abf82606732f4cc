/*
 * Converts between dates and the texts a user sees or types, taking the Japanese era from ICU's
 * Japanese calendar. EraOf maps a date to one of five modern eras by ICU's era number, with the
 * year within that era. FormatDate replaces tokens with parts of the date and its era. ParseDate
 * tries era forms, then Western forms, and checks that an era date lies in its era. FirstEntryDate
 * finds by bisection the first day ICU puts in 明治, and DateRefusal uses that range to explain a
 * refused text.
 */
#include "app/ui/eradate.h"

#include <QRegularExpression>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

namespace {

// One row per era: the full name, matched and shown by ggg, and the one-letter initial, matched in
// either case and shown by g.
struct EraName {
    const char* name;
    const char* initial;
};
// ICU numbers the eras of the Japanese calendar; 明治 is 232.
constexpr int FirstModernEra = 232;
const EraName ModernEras[] = {{"明治", "M"}, {"大正", "T"}, {"昭和", "S"}, {"平成", "H"}, {"令和", "R"}};

int EraIndexByName(const QString& s)
{
    for (int i = 0; i < int(std::size(ModernEras)); ++i)
        if (s == QString::fromUtf8(ModernEras[i].name) || s.compare(QLatin1String(ModernEras[i].initial), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Western year in which an era's year 1 falls (its 31 December is always in it).
int EraFirstYear(int index)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::Locale("ja_JP@calendar=japanese"), status));
    if (U_FAILURE(status))
        return 0;
    // clear() drops the calendar's current time, so only the era, year, month and day set below
    // decide the instant.
    cal->clear();
    cal->set(UCAL_ERA, FirstModernEra + index);
    cal->set(UCAL_YEAR, 1);
    cal->set(UCAL_MONTH, UCAL_DECEMBER);
    cal->set(UCAL_DATE, 31);
    // The instant is read back through a Gregorian calendar to get the Western year: for 令和, whose
    // year 1 is 2019, this yields 2019.
    const UDate ms = cal->getTime(status);
    icu::GregorianCalendar g(status);
    g.setTime(ms, status);
    // 0 on any ICU failure; ParseDate refuses the text on 0.
    return U_FAILURE(status) ? 0 : g.get(UCAL_YEAR, status);
}

}  // namespace

JapaneseEra EraOf(const QDate& date)
{
    JapaneseEra era;
    if (!date.isValid())
        return era;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::Locale("ja_JP@calendar=japanese"), status));
    if (U_FAILURE(status))
        return era;
    cal->clear();
    // Noon avoids any time-zone edge.
    std::unique_ptr<icu::GregorianCalendar> g(new icu::GregorianCalendar(status));
    g->clear();
    // ICU months start at 0, hence month() - 1.
    g->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
    cal->setTime(g->getTime(status), status);
    // Subtracting 232 turns ICU's era number into an index into ModernEras; a date before 明治 gives
    // a negative index and the empty era.
    const int index = cal->get(UCAL_ERA, status) - FirstModernEra;
    if (U_FAILURE(status) || index < 0 || index >= int(std::size(ModernEras)))
        return era;
    era.name = QString::fromUtf8(ModernEras[index].name);
    era.initial = QString::fromLatin1(ModernEras[index].initial);
    era.year = cal->get(UCAL_YEAR, status);
    return era;
}

QString FormatDate(const QDate& date, const QString& format)
{
    if (!date.isValid())
        return QString();
    // ICU is consulted only when the format holds an era token; otherwise era stays empty.
    const JapaneseEra era = format.contains('g') || format.contains('e') ? EraOf(date) : JapaneseEra{};
    QString out;
    for (int i = 0; i < format.size();) {
        // At each position longer tokens are tried first, so "ggg" wins over "g"; a year 8 of an
        // era prints through "ee" as "08".
        auto at = [&](const char* tok) { return format.mid(i, int(strlen(tok))) == QLatin1String(tok); };
        if (at("yyyy")) {
            out += QString::number(date.year()).rightJustified(4, '0');
            i += 4;
        } else if (at("ggg")) {
            out += era.name;
            i += 3;
        } else if (at("g")) {
            out += era.initial;
            i += 1;
        } else if (at("ee")) {
            out += QString::number(era.year).rightJustified(2, '0');
            i += 2;
        } else if (at("mm")) {
            out += QString::number(date.month()).rightJustified(2, '0');
            i += 2;
        } else if (at("dd")) {
            out += QString::number(date.day()).rightJustified(2, '0');
            i += 2;
        } else {
            // A lone letter such as a single "y", "m" or "e" is not a token and is copied as it
            // stands.
            out += format.at(i++);
        }
    }
    return out;
}

QDate ParseDate(const QString& input, const QString& format, const QDate& today)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    // Full-width digits and separators count as their ASCII forms.
    QString s;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // The full-width forms U+FF01 to U+FF5E lie 0xFEE0 above ASCII 0x21 to 0x7E: full-width
        // "1", U+FF11, becomes U+0031.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(u - 0xFEE0);
        s += c;
    }
    QRegularExpressionMatch m;
    // Era forms: 令和08年12月17日, 令和 8年12月17日, R08/12/17, R8.12.17;
    // the first year of an era is written 元年 as well (令和元年5月1日).
    static const QRegularExpression eraRe(
        QStringLiteral("^(明治|大正|昭和|平成|令和|[MTSHRmtshr])\\s*(\\d{1,2}|元)[年/.\\-](\\d{1,2})[月/.\\-](\\d{1,2})日?$"));
    m = eraRe.match(s);
    if (m.hasMatch()) {
        const int index = EraIndexByName(m.captured(1));
        const int first = EraFirstYear(index);
        if (first == 0)
            return {};
        const int year = m.captured(2) == QStringLiteral("元") ? 1 : m.captured(2).toInt();
        // Western year = first + year - 1: year 8 of an era whose year 1 is 2019 gives 2026. An
        // impossible month or day leaves d invalid; EraOf of an invalid date has an empty name, so
        // the check below refuses it.
        const QDate d(first + year - 1, m.captured(3).toInt(), m.captured(4).toInt());
        // The date must lie in that era (平成31年5月1日 does not exist).
        return EraOf(d).name == QString::fromUtf8(ModernEras[index].name) ? d : QDate();
    }
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[年/.\\-](\\d{1,2})[月/.\\-](\\d{1,2})日?$"));
    m = ymd.match(s);
    // QDate is invalid for an impossible month or day, so such text reads as no date.
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    m = compact.match(s);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression md(QStringLiteral("^(\\d{1,2})[月/.\\-](\\d{1,2})日?$"));
    m = md.match(s);
    if (m.hasMatch())
        return QDate(today.year(), m.captured(1).toInt(), m.captured(2).toInt());
    Q_UNUSED(format);
    return {};
}

QDate FirstEntryDate()
{
    // The first day that ICU counts in an era of ours; days before 明治 have no era name to show.
    static const QDate first = [] {
        // Bisection: lo always has no era name and hi always has one, so when they are a day apart
        // hi is the first day of 明治; the static computes this once.
        QDate lo(1800, 1, 1), hi(1900, 1, 1);
        while (lo.daysTo(hi) > 1) {
            const QDate mid = lo.addDays(lo.daysTo(hi) / 2);
            (EraOf(mid).name.isEmpty() ? lo : hi) = mid;
        }
        return hi;
    }();
    return first;
}

QDate LastEntryDate() { return QDate(9999, 12, 31); }

QString DateRefusal(const QString& text, const QString& format, QDate* date, const QDate& today)
{
    const QDate d = ParseDate(text, format, today);
    // The date read is written back even when the text is refused: invalid when nothing was read.
    if (date)
        *date = d;
    // An empty or blank text is taken, meaning no date.
    if (text.trimmed().isEmpty())
        return QString();
    // The range is given in both the Western and the era form of the first day.
    const QString range = QStringLiteral("%1（%2）から %3 まで")
                              .arg(FormatDate(FirstEntryDate(), QStringLiteral("yyyy/mm/dd")),
                                   FormatDate(FirstEntryDate(), QStringLiteral("gggee年mm月dd日")),
                                   FormatDate(LastEntryDate(), QStringLiteral("yyyy/mm/dd")));
    if (!d.isValid())
        return QStringLiteral("「%1」は日付として正しくありません。%2の日付を、年/月/日の順に入力してください。")
            .arg(text.trimmed(), range);
    // Western forms can read a date before the first day of 明治, which is refused here.
    if (d < FirstEntryDate() || d > LastEntryDate())
        return QStringLiteral("「%1」は入力できる日付の範囲外です。%2の日付を入力してください。").arg(text.trimmed(), range);
    return QString();
}
