#pragma once
#include <QDate>
#include <QString>

// Dates in the display formats of the settings. Tokens: yyyy, mm, dd,
// g (era initial, "R"), ggg (era name, "令和"), ee (two-digit year of the era);
// everything else is copied as it stands.
QString FormatDate(const QDate& date, const QString& format);
// Reads what a user typed: the format itself, yyyy/mm/dd, yyyy-mm-dd,
// yyyymmdd, or mm/dd of the current year. Invalid when it is none of them.
QDate ParseDate(const QString& text, const QString& format, const QDate& today = QDate::currentDate());

struct JapaneseEra {
    QString name;     // 令和
    QString initial;  // R
    int year = 0;     // year within the era
};
// The era of a date by the Japanese imperial calendar (明治 onwards); empty
// name before 明治.
JapaneseEra EraOf(const QDate& date);

// The dates a date box takes, under the era display and the Western one
// alike: from the first day of 明治 in ICU's Japanese calendar (1868/09/08)
// to the last day of a four-digit year.
QDate FirstEntryDate();
QDate LastEntryDate();
// Why a typed text is not taken as a date, naming the range; empty when it is
// taken (an empty text is: it means no date). *date gets the date read.
QString DateRefusal(const QString& text, const QString& format, QDate* date,
                    const QDate& today = QDate::currentDate());
