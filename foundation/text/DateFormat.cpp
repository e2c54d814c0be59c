/*
 * Formats and parses dates through ICU's C interface. Each operation opens its own formatter with
 * makeFormatter() and closes it through the unique_ptr, so no formatter is shared between threads.
 * The shorter overloads fill in the local zone and the en_US locale and end in the fullest one.
 * Section titles compare the date with today and then pick a pattern, a localised text or ICU's
 * short style.
 */
#include "foundation/text/DateFormat.h"

#include "foundation/text/StringAdditions.h"

#include <unicode/udat.h>

#include <memory>

namespace DateFormat {
namespace {

const QString kUnitedStates = QStringLiteral("en_US");

// ICU and QString both use UTF-16, so the units are passed without copying. The pointer is valid
// only while the text lives unchanged.
const UChar* units(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.constData());
}

int32_t length(const QString& text)
{
    return static_cast<int32_t>(text.size());
}

struct FormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using Formatter = std::unique_ptr<UDateFormat, FormatCloser>;

// Qt names its C locale "C", which is not a regular ICU locale name; en_US_POSIX is ICU's
// counterpart.
QByteArray icuLocale(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QByteArrayLiteral("en_US_POSIX") : locale.name().toLatin1();
}

QString zoneId(const QTimeZone& timeZone)
{
    return QString::fromLatin1(timeZone.isValid() ? timeZone.id() : QTimeZone::systemTimeZoneId());
}

// A formatter of the pattern, or of the styles when the pattern is null; none when ICU refuses.
Formatter makeFormatter(
    const QString& pattern, UDateFormatStyle dateStyle, const QTimeZone& timeZone, const QByteArray& locale)
{
    const QString zone = zoneId(timeZone);
    UErrorCode status = U_ZERO_ERROR;
    // Null, not empty, selects the style: an empty pattern that is not null still counts as a
    // pattern.
    const bool patterned = !pattern.isNull();
    // ICU takes the time style before the date style, so UDAT_NONE in first place gives a date
    // without a time. UDAT_PATTERN must stand in both places for the pattern to be used. A null
    // locale means ICU's default one.
    Formatter formatter(udat_open(patterned ? UDAT_PATTERN : UDAT_NONE, patterned ? UDAT_PATTERN : dateStyle,
        locale.isEmpty() ? nullptr : locale.constData(), units(zone), length(zone),
        patterned ? units(pattern) : nullptr, patterned ? length(pattern) : 0, &status));
    if (U_FAILURE(status))
        return nullptr;
    return formatter;
}

QString formatInstant(const UDateFormat* formatter, const QDateTime& date)
{
    const UDate instant = static_cast<UDate>(date.toMSecsSinceEpoch());
    UErrorCode status = U_ZERO_ERROR;
    // The first call only measures: without a buffer ICU returns the needed length and reports an
    // overflow, which is the expected result here and not a failure.
    const int32_t needed = udat_format(formatter, instant, nullptr, 0, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return QString();
    QString out(needed, Qt::Uninitialized);
    // ICU functions do nothing when the status passed in already holds an error, so the overflow
    // must be cleared before the second call.
    status = U_ZERO_ERROR;
    udat_format(formatter, instant, reinterpret_cast<UChar*>(out.data()), needed, nullptr, &status);
    // The buffer has no room for ICU's terminator. ICU reports that as a warning, which
    // U_FAILURE() does not count.
    return U_FAILURE(status) ? QString() : out;
}

QString separated(const QString& pattern, const QString& separator)
{
    if (separator.isEmpty())
        return pattern;
    // Letters in a pattern are date fields, so the separator is quoted: "d" turns "yyyy.MM" into
    // "yyyy'd'MM". A quote within the separator is doubled to stay literal.
    QString quoted = separator;
    quoted.replace(u'\'', QStringLiteral("''"));
    return QString(pattern).replace(u'.', u'\'' + quoted + u'\'');
}

int weekdayOrdinal(const QDate& date)
{
    // Counts blocks of seven days from the first of the month, not calendar weeks: days 1-7 give
    // 1, 8-14 give 2 and 29-31 give 5.
    return (date.day() - 1) / 7 + 1;
}

} // namespace

QString stringWithFormat(const QDateTime& date, const QString& pattern)
{
    return stringWithFormat(date, pattern, QTimeZone(), QLocale(kUnitedStates));
}

QString stringWithFormat(const QDateTime& date, const QString& pattern, const QTimeZone& timeZone)
{
    return stringWithFormat(date, pattern, timeZone, QLocale(kUnitedStates));
}

QString stringWithFormat(
    const QDateTime& date, const QString& pattern, const QTimeZone& timeZone, const QLocale& locale)
{
    // A null pattern has to stop here, because makeFormatter() would take it as a request for a
    // style.
    if (!date.isValid() || pattern.isNull())
        return QString();
    const Formatter formatter = makeFormatter(pattern, UDAT_NONE, timeZone, icuLocale(locale));
    return formatter ? formatInstant(formatter.get(), date) : QString();
}

QDateTime dateFromString(const QString& string, const QString& pattern)
{
    return dateFromString(string, pattern, QTimeZone());
}

QDateTime dateFromString(const QString& string, const QString& pattern, const QTimeZone& timeZone)
{
    if (string.isEmpty() || pattern.isEmpty())
        return QDateTime();
    const Formatter formatter = makeFormatter(pattern, UDAT_NONE, timeZone, kUnitedStates.toLatin1());
    if (!formatter)
        return QDateTime();
    // Strict parsing refuses out-of-range fields such as month 13, which ICU would otherwise carry
    // over into the next year.
    udat_setLenient(formatter.get(), false);
    UErrorCode status = U_ZERO_ERROR;
    int32_t end = 0;
    const UDate instant = udat_parse(formatter.get(), units(string), length(string), &end, &status);
    // ICU succeeds when just the beginning of the text fits, so the end position is checked too:
    // "2024.01.05x" is refused for "yyyy.MM.dd".
    if (U_FAILURE(status) || end != length(string))
        return QDateTime();
    const auto milliseconds = static_cast<qint64>(instant);
    // Both branches give the same instant; the zone only decides in which local time the result
    // presents it.
    return timeZone.isValid() ? QDateTime::fromMSecsSinceEpoch(milliseconds, timeZone)
                              : QDateTime::fromMSecsSinceEpoch(milliseconds);
}

QString sectionTitle(const QDateTime& date)
{
    return sectionTitleWithDateSeparator(date, QString());
}

QString sectionTitleWithDateSeparator(const QDateTime& date, const QString& separator, const QDateTime& now)
{
    if (!date.isValid())
        return QString();
    // Both moments are turned into local days first, to agree with the local zone in which the
    // title is formatted.
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    // Without a valid "now" there is nothing to compare with, so the title is ICU's short date in
    // its default locale, and the separator is not used.
    if (!today.isValid()) {
        const Formatter shortStyle = makeFormatter(QString(), UDAT_SHORT, QTimeZone(), QByteArray());
        return shortStyle ? formatInstant(shortStyle.get(), date) : QString();
    }
    // With today 2024-05-20 (ordinal 3), 2024-05-15 shows its full date, 2024-05-14 (ordinal 2)
    // gives the "MLS_ThisMonth" text, and 2024-04-20 gives "2024.04".
    const bool thisMonth = day.year() == today.year() && day.month() == today.month();
    if (thisMonth && weekdayOrdinal(day) == weekdayOrdinal(today))
        return stringWithFormat(date, separated(QStringLiteral("yyyy.MM.dd"), separator));
    if (thisMonth)
        return StringAdditions::localized(QStringLiteral("MLS_ThisMonth"));
    return stringWithFormat(date, separated(QStringLiteral("yyyy.MM"), separator));
}

} // namespace DateFormat
