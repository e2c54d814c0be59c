/*
 * Feeds broken and valid UTF-8 to the healing function and to the conversion into text. Healing
 * puts EF BF BD, the encoding of U+FFFD, in place of an invalid sequence and copies valid text
 * unchanged. Bytes are written in hex where they could not be read as text.
 */
#include "foundation/crypto/DataAES256.h"

#include <gtest/gtest.h>

namespace {

using namespace DataAES256;

QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(DataAES256Utf8, HealingReplacesEachInvalidSequence)
{
    // In 61 c3 28 62 the c3 lacks its continuation, so it alone is replaced and 28 stays. A
    // sequence that needs more bytes than are left is dropped without a replacement: e2 announces
    // three bytes, so 61 e2 41 loses the 41 as well, while e2 41 61 is long enough and keeps both
    // letters.
    const struct {
        const char* input;
        const char* healed;
        const char* why;
    } cases[] = {
        {"61c32862", "61efbfbd2862", "lead byte without its continuation"},
        {"61e282", "61", "sequence cut off by the end"},
        {"61e241", "61", "cut off by the end, even though the next byte is no continuation"},
        {"e24161", "efbfbd4161", "three-byte lead byte without its continuations"},
        {"61806280", "61efbfbd62efbfbd", "stray continuation bytes"},
        {"61feff62", "61efbfbdefbfbd62", "bytes that never occur in UTF-8"},
        {"c0af41", "efbfbd41", "overlong form: one replacement for the whole sequence"},
        {"eda080", "efbfbd", "encoded surrogate"},
        {"f4908080", "efbfbd", "beyond U+10FFFF"},
        {"f888808080", "efbfbd", "five-byte form"},
        {"fc8480808080", "efbfbd", "six-byte form"},
        {"4f6bc3a9e282acf09f9880", "4f6bc3a9e282acf09f9880", "valid text stays as it is"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataByHealingUTF8Stream(bytes(c.input)).toHex(), QByteArray(c.healed)) << c.why;
}

TEST(DataAES256Utf8, HealingKeepsLongRunsOfValidText)
{
    // Longer than any buffer a healing pass would stage its copies in.
    const QByteArray run = QByteArray("\xC3\xA9", 2).repeated(1500);
    // 3000 valid bytes stand on each side of the one bad byte.
    const QByteArray input = run + QByteArray("\xFF") + run;
    EXPECT_EQ(dataByHealingUTF8Stream(input), run + QByteArray("\xEF\xBF\xBD") + run);
}

TEST(DataAES256Utf8, EmptyDataComeBackAsTheyAre)
{
    EXPECT_TRUE(dataByHealingUTF8Stream(QByteArray()).isEmpty());
    EXPECT_TRUE(UTF8String(QByteArray()).isEmpty());
}

TEST(DataAES256Utf8, TextOfValidAndOfBrokenData)
{
    EXPECT_EQ(UTF8String(QByteArray("caf\xC3\xA9")), QStringLiteral("caf\u00e9"));
    // A leading byte order mark is kept as a character, not stripped.
    EXPECT_EQ(UTF8String(QByteArray("\xEF\xBB\xBFhi")), QStringLiteral("\ufeffhi"));
    EXPECT_EQ(UTF8String(bytes("61c32862")), QStringLiteral("a\ufffd(b"));
}

} // namespace
