/*
 * Checks that DateFormat writes dates by pattern, reads them back and builds section titles. Most
 * expectations come from one fixed moment in UTC, shown in another zone or language where that
 * matters. Calls without a zone use the local one, so their expected values are computed in local
 * time and hold on any machine. The section tests also need the fixture's strings, as one of the
 * titles is a translated text.
 */
#include "FixtureResources.h"

#include "foundation/text/DateFormat.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kUtc = QTimeZone::utc();
// Eight hours ahead of UTC, so the moment at 14:07 reads 22:07 here.
const QTimeZone kTaipei(QByteArrayLiteral("Asia/Taipei"));

// 2024-03-05 14:07:09.042 UTC, a Tuesday.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 7, 9, 42), kUtc);

TEST(DateFormat, FormatsPatternsInUsEnglish)
{
    // SSS pads the 42 milliseconds to three digits, giving 042.
    EXPECT_EQ(DateFormat::stringWithFormat(kMoment, QStringLiteral("yy/MM/dd HH:mm:ss:SSS"), kUtc),
        QStringLiteral("24/03/05 14:07:09:042"));
    EXPECT_EQ(DateFormat::stringWithFormat(kMoment, QStringLiteral("EEE, d MMM yyyy h:mm a"), kUtc),
        QStringLiteral("Tue, 5 Mar 2024 2:07 PM"));
    // Quoted parts are copied as they stand; without the quotes the final h would be read as an
    // hour field.
    EXPECT_EQ(DateFormat::stringWithFormat(kMoment, QStringLiteral("EEEE MMMM 'at' HH'h'"), kTaipei),
        QStringLiteral("Tuesday March at 22h"));
    EXPECT_EQ(
        DateFormat::stringWithFormat(kMoment, QStringLiteral("yyMMdd_HHmmss"), kUtc), QStringLiteral("240305_140709"));
}

TEST(DateFormat, FormatsInTheLocalZoneAndTheGivenLocale)
{
    const QDateTime local = kMoment.toLocalTime();
    EXPECT_EQ(DateFormat::stringWithFormat(kMoment, QStringLiteral("yyyy-MM-dd HH:mm")),
        local.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(
        DateFormat::stringWithFormat(kMoment, QStringLiteral("EEEE d MMMM"), kUtc, QLocale(QStringLiteral("fr_FR"))),
        QStringLiteral("mardi 5 mars"));
}

TEST(DateFormat, NothingToFormatGivesNull)
{
    // A null pattern and an invalid date both give a null string, not merely an empty one.
    EXPECT_TRUE(DateFormat::stringWithFormat(kMoment, QString()).isNull());
    EXPECT_TRUE(DateFormat::stringWithFormat(QDateTime(), QStringLiteral("yyyy")).isNull());
}

TEST(DateFormat, ReadsTheWholeText)
{
    const QDateTime read = DateFormat::dateFromString(
        QStringLiteral("2024-03-05 14:07:09"), QStringLiteral("yyyy-MM-dd HH:mm:ss"), kUtc);
    ASSERT_TRUE(read.isValid());
    // The text carries no milliseconds, so the result lies 42 before the moment.
    EXPECT_EQ(read.toMSecsSinceEpoch(), kMoment.toMSecsSinceEpoch() - 42);
    const QDateTime inTaipei
        = DateFormat::dateFromString(QStringLiteral("2024-03-05 22:07"), QStringLiteral("yyyy-MM-dd HH:mm"), kTaipei);
    // 22:07 in Taipei is 14:07 UTC, and the pattern has no seconds, which leaves it 9 seconds
    // short of the moment.
    EXPECT_EQ(inTaipei.toSecsSinceEpoch(), kMoment.toSecsSinceEpoch() - 9);
    const QDateTime local = DateFormat::dateFromString(QStringLiteral("05 Mar 2024"), QStringLiteral("dd MMM yyyy"));
    // Time fields missing from the pattern become midnight, in the local zone.
    EXPECT_EQ(local, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

TEST(DateFormat, TextThatDoesNotParseGivesNoDate)
{
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    // These fail on an empty text, a month 13, text left over after the date, another field order
    // and no date at all.
    for (const char* text : {"", "2024-13-05", "2024-03-05 trailing", "05/03/2024", "not a date"})
        EXPECT_FALSE(DateFormat::dateFromString(QString::fromUtf8(text), pattern).isValid()) << text;
    EXPECT_FALSE(DateFormat::dateFromString(QStringLiteral("2024-03-05"), QString()).isValid());
}

struct SectionCase {
    QDate date;
    const char* separator;
    const char* expected;
};

class DateFormatSection : public ::testing::TestWithParam<SectionCase> { };

TEST_P(DateFormatSection, TitlesByWeekOfMonthThenMonth)
{
    // Must stay alive through the call below, so that the month title is looked up in the
    // fixture's English strings.
    const FixtureResources resources;
    const QDateTime now(QDate(2024, 3, 20), QTime(12, 0)); // the 3rd Wednesday, weekday ordinal 3
    const SectionCase& c = GetParam();
    EXPECT_EQ(
        DateFormat::sectionTitleWithDateSeparator(QDateTime(c.date, QTime(9, 30)), QString::fromUtf8(c.separator), now),
        QString::fromUtf8(c.expected));
}

// Days 15 to 21 are the third of their weekday in the month, like the 20th, and get the full date.
// The 14th is a second Thursday and the 22nd a fourth Friday, so both give "This Month". Another
// month or year gives year and month only. An empty separator means a dot, and "y'" must come out
// literally although both characters mean something in a pattern.
INSTANTIATE_TEST_SUITE_P(Dates, DateFormatSection,
    ::testing::Values(SectionCase {QDate(2024, 3, 20), "", "2024.03.20"},
        SectionCase {QDate(2024, 3, 15), "", "2024.03.15"}, SectionCase {QDate(2024, 3, 21), "-", "2024-03-21"},
        SectionCase {QDate(2024, 3, 14), "", "This Month"}, SectionCase {QDate(2024, 3, 22), "", "This Month"},
        SectionCase {QDate(2024, 2, 20), "", "2024.02"}, SectionCase {QDate(2023, 3, 20), "/", "2023/03"},
        SectionCase {QDate(2023, 3, 20), "y'", "2023y'03"}));

TEST(DateFormat, SectionTitleOfNoDateIsNull)
{
    EXPECT_TRUE(DateFormat::sectionTitle(QDateTime()).isNull());
    // Without a given "now" the title is measured against the current time, so today gets its full
    // date with dots.
    EXPECT_EQ(DateFormat::sectionTitle(QDateTime::currentDateTime()),
        DateFormat::stringWithFormat(QDateTime::currentDateTime(), QStringLiteral("yyyy.MM.dd")));
}

} // namespace
