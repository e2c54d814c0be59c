/*
 * Tests printf-like formatting that also knows %@, both with a list of QVariants and with native
 * C++ arguments. A table of cases feeds one parameterised test, and separate tests cover non-Latin
 * text and the limits on field sizes. A placeholder without an argument gives no text, and surplus
 * arguments are ignored.
 */
#include "platform/core/StringFormat.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct FormatCase {
    const char* format;
    QVariantList arguments;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the format in its messages in place
// of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << '"' << c.format << '"';
}

class StringFormatCases : public ::testing::TestWithParam<FormatCase> { };

TEST_P(StringFormatCases, RendersLikeThePlatform)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(StringFormat::formatWithArguments(QString::fromUtf8(c.format), c.arguments).toStdString(), c.expected);
}

// The conversion sets the integer width: -1 gives 4294967295 (2^32 - 1) under %u but
// 18446744073709551615 (2^64 - 1) under %lu. 2.5 is a tie, which %.0f rounds to the even 2. The
// cases are named by index, since format texts hold characters that test names may not.
INSTANTIATE_TEST_SUITE_P(Placeholders, StringFormatCases,
    ::testing::Values(
        FormatCase {"%@-%@.txt", {QStringLiteral("240501_093005"), QStringLiteral("app")}, "240501_093005-app.txt"},
        FormatCase {"[%@] %@\r\n", {QStringLiteral("t"), QStringLiteral("hello")}, "[t] hello\r\n"},
        FormatCase {"%ld/%lu/%td/%d", {qint64(-5), quint64(7), qint64(3), 42}, "-5/7/3/42"},
        FormatCase {"%s and %%", {QStringLiteral("text")}, "text and %"},
        FormatCase {"%f|%.2f|%.0f", {1.5, 3.14159, 2.5}, "1.500000|3.14|2"}, FormatCase {"%02X%02x", {255, 10}, "FF0a"},
        FormatCase {"%5d|%-5d|%05d", {42, 42, 42}, "   42|42   |00042"},
        FormatCase {"%@ is %@", {QVariant(), 5}, "(null) is 5"}, FormatCase {"%@", {true}, "1"},
        FormatCase {"%u", {-1}, "4294967295"}, FormatCase {"%lu", {qint64(-1)}, "18446744073709551615"},
        FormatCase {"no placeholders", {1}, "no placeholders"},
        FormatCase {"missing %@ and %d", {QStringLiteral("one")}, "missing one and "},
        FormatCase {"trailing %", {}, "trailing %"}, FormatCase {"%c", {65}, "A"}),
    [](const ::testing::TestParamInfo<FormatCase>& param) { return "Case" + std::to_string(param.index); });

TEST(StringFormat, VariadicFormAcceptsNativeTypes)
{
    const size_t count = 3;
    // Larger than 32 bits can hold, so a narrowed argument would show.
    const int64_t big = 9'000'000'000LL;
    EXPECT_EQ(StringFormat::format(QStringLiteral("%lu %ld %@ %s %.1f"), count, big, QStringLiteral("x"), "y", 0.25f),
        QStringLiteral("3 9000000000 x y 0.2"));
}

TEST(StringFormat, KeepsNonLatinText)
{
    EXPECT_EQ(
        StringFormat::format(QStringLiteral("中文 %@ ✓"), QStringLiteral("한국어")), QStringLiteral("中文 한국어 ✓"));
}

} // namespace

// A format text is read, never trusted: a field size is bounded however many digits it has, and
// only ASCII digits make one, so that nothing unknown reaches printf.
TEST(StringFormat, BoundsFieldSizesAndReadsOnlyAsciiDigits)
{
    // The width is cut to 1024: 1023 characters of padding and the 7.
    EXPECT_EQ(StringFormat::formatWithArguments(QStringLiteral("%2000000000d"), {7}).size(), 1024);
    // Twenty nines exceed even 64 bits, so reading the digits must not overflow on the way to the
    // limit.
    EXPECT_EQ(StringFormat::formatWithArguments(QStringLiteral("%99999999999999999999@"), {QStringLiteral("x")}).size(),
        1024);
    // 1024 decimals plus the two characters of "1." make 1026.
    EXPECT_EQ(StringFormat::formatWithArguments(QStringLiteral("%.2000000000f"), {1.0}).size(), 1026);
    // U+0663 is a digit in Unicode but not in ASCII: it is dropped with the percent sign, and the
    // d stays as plain text.
    EXPECT_EQ(StringFormat::formatWithArguments(QStringLiteral("[%\u0663d]"), {7}), QStringLiteral("[d]"));
}
