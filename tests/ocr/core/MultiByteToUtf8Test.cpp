/*
 * Converts short byte strings of several code pages to UTF-8 and checks both the answer and the
 * bytes written. The answer is 0 when the input was converted and 1 when the conversion stopped
 * early or was refused; in the first case of 1, the text before the stop stays in the output. The
 * helper prefills its buffer, so untouched output can be told from an empty text.
 */
#include "ocr/core/MultiByteToUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Conversion {
    int answer;
    std::string text;
};

Conversion convert(std::vector<uint8_t> in, uint32_t codePage, size_t capacity = 64)
{
    // The filler shows what was written: a refused call leaves 64 question marks, as the unknown
    // code page does below.
    std::vector<uint8_t> out(capacity, '?');
    const int answer = MultiByteToUtf8(out, in, codePage);
    // Without a zero byte the search ends at out.end(), so the text is the whole buffer and
    // nothing beyond it is read.
    const auto end = std::find(out.begin(), out.end(), uint8_t {0});
    return {answer, std::string(out.begin(), end)};
}

TEST(MultiByteToUtf8, EachCodePageReadsItsCharacters)
{
    struct Case {
        const char* name;
        uint32_t codePage;
        std::vector<uint8_t> in;
        int answer;
        std::string text;
    };
    // A lead byte at the very end is dropped and still answers 0, whereas a complete pair without
    // a character stops the conversion with 1 and loses what follows, such as the 'b' after 87 90.
    // The expected bytes are plain UTF-8: 88 EA is U+4E00, thus E4 B8 80.
    const Case cases[] = {
        {"half-width katakana", 932, {0xB1}, 0, "\xEF\xBD\xB1"},
        {"kanji", 932, {'x', 0x88, 0xEA}, 0, "x\xE4\xB8\x80"}, // 一
        {"a row of its own", 932, {0x81, 0x43}, 0, "\xC2\xB8"},
        {"a code without a character", 932, {'a', 0x87, 0x90, 'b'}, 1, "a"},
        {"a pair outside the table", 932, {'a', 0xFC, 0x40}, 1, "a"},
        {"a lead byte without its trail", 932, {'a', 0x88}, 0, "a"},
        {"Big5", 950, {0xA4, 0x40}, 0, "\xE4\xB8\x80"},
        {"Big5 user rows in the private-use area", 950, {0xC6, 0xA1}, 0, "\xEF\x9A\xB1"}, // U+F6B1
        {"Big5 codes left empty", 950, {0xA2, 0xCC}, 1, ""},
        {"GBK", 936, {0xD2, 0xBB}, 0, "\xE4\xB8\x80"},
        {"GBK user area", 936, {0xA2, 0x40}, 0, "\xEE\x94\xA6"}, // U+E526
        {"Latin-1", 28591, {'a', 0xE9, 0xA9}, 0, "a\xC3\xA9\xC2\xA9"},
        {"UTF-8 copied", 65001, {0xC3, 0xA9}, 0, "\xC3\xA9"},
        {"an unknown code page", 1252, {'a'}, 1, "????????????????????????????????????????????????????????????????"},
    };
    for (const Case& c : cases) {
        const Conversion result = convert(c.in, c.codePage);
        EXPECT_EQ(result.answer, c.answer) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
    }
}

TEST(MultiByteToUtf8, OutputsKeepToTheirCapacity)
{
    // Double-byte code pages keep three bytes free: "abcd" in 7 bytes takes 4 and the zero.
    EXPECT_EQ(convert({'a', 'b', 'c', 'd'}, 932, 7).answer, 0);
    // After "abcd" only three of the seven bytes are free, so 'e' is refused although it would
    // need just one.
    const Conversion cut = convert({'a', 'b', 'c', 'd', 'e'}, 950, 7);
    EXPECT_EQ(cut.answer, 1);
    EXPECT_EQ(cut.text, "abcd");
    // Below four bytes nothing fits: empty and cut, for every double-byte code page alike.
    for (const uint32_t codePage : {932u, 936u, 950u}) {
        const Conversion tiny = convert({'a'}, codePage, 3);
        EXPECT_EQ(tiny.answer, 1) << codePage;
        EXPECT_EQ(tiny.text, "") << codePage;
    }
    // Latin-1 needs room for the whole character and the zero byte.
    const Conversion latin = convert({'a', 0xE9}, 28591, 3);
    // 'a', the two bytes of U+00E9 and the zero make four, one more than there is; the character
    // is left out whole, not split.
    EXPECT_EQ(latin.answer, 1);
    EXPECT_EQ(latin.text, "a");
    EXPECT_EQ(convert({'a'}, 28591, 1).answer, 1);
    // UTF-8 is copied only when it fits with its zero byte.
    EXPECT_EQ(convert({'a', 'b'}, 65001, 2).answer, 1);
    EXPECT_EQ(convert({'a', 'b'}, 65001, 3).text, "ab");
    // With no output at all there is no place even for the zero byte, so the call must answer 1
    // without writing.
    EXPECT_EQ(MultiByteToUtf8({}, std::vector<uint8_t> {'a'}, 932), 1);
}

} // namespace
