#pragma once

// Formatting and reading dates with the platform's date patterns ("yyyy.MM.dd", "yy/MM/dd
// HH:mm:ss:SSS", "EEE, d MMM yyyy"; Unicode date field symbols), through ICU as on the platform the
// application was designed for. Unless a locale is given, texts are in the "en-US" locale, so
// month and day names do not follow the user's language. An invalid QTimeZone means the local one.
// Reentrant.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace DateFormat {

// The date in the pattern; null for an invalid date or a null pattern.
QString stringWithFormat(const QDateTime& date, const QString& pattern);
QString stringWithFormat(const QDateTime& date, const QString& pattern, const QTimeZone& timeZone);
QString stringWithFormat(
    const QDateTime& date, const QString& pattern, const QTimeZone& timeZone, const QLocale& locale);

// The date that the whole text gives in the pattern; invalid when either is empty or the text
// does not parse.
QDateTime dateFromString(const QString& string, const QString& pattern);
QDateTime dateFromString(const QString& string, const QString& pattern, const QTimeZone& timeZone);

// The title of a date list's section: "yyyy.MM.dd" for a date in the same week-of-month as today
// (same year, month and ordinal of the weekday in the month), the localised "MLS_ThisMonth" for
// another date of this month, else "yyyy.MM". Null for an invalid date.
QString sectionTitle(const QDateTime& date);
// The same with separator in place of "." when it is not empty, as of the moment now.
QString sectionTitleWithDateSeparator(
    const QDateTime& date, const QString& separator, const QDateTime& now = QDateTime::currentDateTime());

} // namespace DateFormat
