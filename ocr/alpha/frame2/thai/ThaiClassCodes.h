/*
 * Builds, at compile time, the two tables that turn a class number into its codes:
 * kThaiSingleCodes for the classes of one code and kThaiCombinedCodes for the stacked ones. The
 * combined table is expanded from compact text rows by combinedBlock, one block for each number of
 * codes, and the blocks are then laid end to end. A builder whose entry count is off returns zeros
 * instead of a partial table, which makes the static_asserts stop the build, so rows, counts and
 * class numbers must change together.
 */
#pragma once

// The numbering of the Thai module's 1,109 classes: classes 0-168 stand for one code each (Latin
// letters, ASCII digits and signs, four CJK brackets, the Thai letters, signs and digits that stand
// alone), classes 169-1108 for a consonant with the marks stacked on it, two codes (169-616) or
// three (617-1108). The combinations are made here from the lists of marks each consonant takes,
// in ascending code order, so that a search by halves finds them.

#include "ocr/alpha/frame2/LatinSingleCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int32_t kThaiSingleClasses = 169;
// This count and the next must equal the number of entries their rows expand to; adding a mark to
// a row shifts every later class, so the classifier's numbering would have to shift with it.
inline constexpr int32_t kThaiTwoCodeClasses = 448;
inline constexpr int32_t kThaiThreeCodeClasses = 492;
inline constexpr int32_t kThaiCombinedClasses = kThaiTwoCodeClasses + kThaiThreeCodeClasses;
inline constexpr int32_t kThaiClassCount = kThaiSingleClasses + kThaiCombinedClasses;
inline constexpr uint16_t kThaiFirstThaiClass = 98;
inline constexpr uint16_t kThaiFirstThreeCodeClass = kThaiSingleClasses + kThaiTwoCodeClasses;

inline constexpr std::array<char16_t, kThaiSingleClasses> kThaiSingleCodes = [] {
    std::array<char16_t, kThaiSingleClasses> codes {};
    // The shared Latin start and the four brackets fill classes 0 to 97, so n is 98 when the Thai
    // codes begin.
    size_t n = startSingleCodes(codes, u"\u300A\u300B\u300C\u300D");
    // 48 codes, classes 98 to 145. U+0E31, U+0E34 to U+0E3A and U+0E47 to U+0E4D get no single
    // class; they occur only as marks in the rows below.
    for (char16_t c = 0x0E01; c <= 0x0E30; ++c)
        codes[n++] = c;
    codes[n++] = 0x0E32;
    codes[n++] = 0x0E33;
    for (char16_t c = 0x0E3F; c <= 0x0E46; ++c)
        codes[n++] = c;
    for (char16_t c = 0x0E4F; c <= 0x0E5B; ++c)
        codes[n++] = c;
    // 98 + 48 + 2 + 8 + 13 = 169; any other sum gives an all-zero table, which the assertion below
    // rejects.
    return n == kThaiSingleClasses ? codes : std::array<char16_t, kThaiSingleClasses> {};
}();

static_assert(kThaiSingleCodes[62] == u'`' && kThaiSingleCodes[93] == u'|' && kThaiSingleCodes[94] == 0x300A
        && kThaiSingleCodes[98] == 0x0E01 && kThaiSingleCodes[145] == 0x0E30 && kThaiSingleCodes[146] == 0x0E32
        && kThaiSingleCodes[148] == 0x0E3F && kThaiSingleCodes[156] == 0x0E4F && kThaiSingleCodes[168] == 0x0E5B,
    "the single-code classes lie where the class numbering puts them");

namespace thai_rows {

// The consonants (last two hexadecimal digits of their U+0Exx codes) and the marks they carry.
struct MarkRow {
    // Two digits and a space per consonant, so the parser moves in steps of three; consonants that
    // share a row take the same marks.
    std::string_view consonants;
    std::string_view marks; // "31 34" for two-code classes, "31+48 34+49" for three-code ones
};

// The order of the rows is free, because combinedBlock goes by consonant first. Within a row the
// marks must ascend, and a consonant may stand in one row only, or the block would not ascend
// strictly.
inline constexpr std::array kTwoCodeRows = {
    MarkRow {"01 1B 21 23", "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C 4D"},
    MarkRow {"02", "31 34 35 36 37 38 39 47 48 49 4C 4D"},
    MarkRow {"03", "39 49"},
    MarkRow {"04 0A 2E", "31 34 35 36 37 38 39 3A 47 48 49 4A 4C"},
    MarkRow {"05 12", "31 34 48"},
    MarkRow {"06", "31 34 35 38 48 49 4C"},
    MarkRow {"07 15", "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C"},
    MarkRow {"08 14 1A", "31 34 35 36 37 38 39 47 48 49 4A 4B 4C 4D"},
    MarkRow {"09 16", "31 34 35 36 37 38 39 48 49 4C"},
    MarkRow {"0B 1F", "31 34 35 36 37 38 39 47 48 49 4C"},
    MarkRow {"0C", "31 34 38 47 4C"},
    MarkRow {"0D", "31 34 35 38 39 3A 48 49 4C"},
    MarkRow {"0E", "34 35 38 4C"},
    MarkRow {"0F 10 29", "31 34 35 38 4C"},
    MarkRow {"11", "31 34 35 38 39 4C"},
    MarkRow {"13 28", "31 34 35 36 38 39 4C"},
    MarkRow {"17 2B", "31 34 35 36 37 38 39 47 48 49 4A 4C 4D"},
    MarkRow {"18", "31 34 35 36 37 38 39 48 4C 4D"},
    MarkRow {"19", "31 34 35 36 37 38 39 3A 47 48 49 4A 4C 4D"},
    MarkRow {"1C", "31 34 35 36 37 38 39 47 48 49"},
    MarkRow {"1D", "31 35 36 37 38 39 3A 48 49"},
    MarkRow {"1E 25", "31 34 35 36 37 38 39 47 48 49 4A 4C"},
    MarkRow {"20", "31 34 35 38 39 47 49 4C"},
    MarkRow {"22", "31 34 35 36 37 38 39 47 48 49 4A 4B 4C"},
    MarkRow {"27", "31 34 35 37 38 39 47 48 49 4A 4B 4C 4D"},
    MarkRow {"2A", "31 34 35 36 37 38 39 3A 47 48 49 4C 4D"},
    MarkRow {"2C", "31 34 35 38"},
    MarkRow {"2D", "31 34 35 36 37 38 39 47 48 49 4A 4B 4D"},
};

// The first mark of each pair is stored before the second. Where a list runs over several
// literals, each but the last must end in a space, or the step of six characters would fall out of
// line.
inline constexpr std::array kThreeCodeRows = {
    MarkRow {"01",
        "31+48 31+49 31+4A 31+4B 34+48 34+49 34+4A 34+4B 35+48 35+49 35+4A 35+4B 36+48 36+49 36+4A "
        "36+4B 37+49 37+4B 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A 39+4B 4D+48"},
    MarkRow {"02", "31+49 34+48 35+48 35+49 36+49 37+48 37+49 38+48 39+48"},
    MarkRow {"04", "31+48 31+49 34+48 34+49 35+48 35+49 36+48 37+49 38+48 38+49 39+48 39+49 39+4A 4D+48 4D+49"},
    MarkRow {"06 18", "35+48"},
    MarkRow {"07",
        "31+48 31+49 34+48 34+49 34+4A 35+48 35+49 35+4A 35+4B 37+48 37+49 38+48 38+49 39+48 39+49 "
        "4D+49"},
    MarkRow {"08 2D",
        "31+48 31+49 31+4A 31+4B 34+48 34+49 34+4A 34+4B 35+48 35+49 35+4A 35+4B 36+48 36+49 "
        "36+4A 36+4B 37+48 37+49 37+4A 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A 39+4B 4D+49"},
    MarkRow {"09", "31+48 34+48 34+49 35+48 36+48 37+48 38+48 39+48"},
    MarkRow {"0A 0B",
        "31+48 31+49 34+48 34+49 35+48 35+49 35+4A 36+48 36+49 37+48 37+49 38+48 38+49 39+48 "
        "39+49 4D+49"},
    MarkRow {"0D", "34+49 34+4B 35+48"},
    MarkRow {"0E", "34+49"},
    MarkRow {"14",
        "31+48 31+49 31+4A 31+4B 34+48 34+49 34+4A 35+48 35+49 35+4A 35+4B 36+48 36+4A 36+4B 37+48 "
        "37+49 37+4A 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A 39+4B"},
    MarkRow {"15",
        "31+48 31+49 31+4A 31+4B 34+48 34+49 34+4A 34+4B 35+48 35+49 35+4A 35+4B 36+48 36+49 36+4A "
        "36+4B 37+48 37+49 37+4A 37+4B 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A 39+4B 4D+48"},
    MarkRow {"16", "31+48 34+48 35+48 35+49 37+48 38+49 4D+49"},
    MarkRow {"17", "31+48 31+49 34+48 34+49 35+48 35+49 36+48 36+49 37+48 37+49 38+48 38+49 39+48 39+49"},
    MarkRow {"19",
        "31+48 31+49 34+48 34+49 34+4A 35+48 35+49 35+4A 36+48 37+48 37+49 38+48 38+49 38+4A 39+48 "
        "39+49 4D+48 4D+49"},
    MarkRow {"1A",
        "31+48 31+49 31+4A 34+48 34+49 34+4A 34+4B 35+48 35+49 35+4A 35+4B 36+48 36+49 37+48 37+49 "
        "37+4A 37+4B 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A"},
    MarkRow {"1B",
        "31+48 31+49 31+4A 31+4B 34+48 34+49 34+4A 34+4B 35+48 35+49 35+4A 35+4B 36+48 36+49 36+4A "
        "36+4B 37+48 37+49 37+4A 37+4B 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A 39+4B 4D+49"},
    MarkRow {"1C", "34+49 35+49 36+48 36+49 37+48 38+49 39+48 39+49"},
    MarkRow {"1D", "31+48 34+48 35+48 37+48 38+48"},
    MarkRow {"1E", "31+48 31+49 31+4A 34+48 34+49 35+48 35+49 35+4A 36+48 37+48 37+49 38+48 38+49 39+48 39+49"},
    MarkRow {"1F", "31+48 31+49 34+48 34+49 35+48 35+49 36+48 37+48 37+49 38+48 38+49 39+48 39+49 39+4A"},
    MarkRow {"20", "39+48"},
    MarkRow {"21",
        "31+48 31+49 31+4A 34+48 34+49 35+48 35+49 35+4A 36+49 37+48 37+49 38+48 38+49 39+48 39+49 "
        "4D+48"},
    MarkRow {"22", "31+48 31+49 34+48 34+49 35+48 35+49 37+48 37+49 38+48 38+49 39+48 39+49 4D+48 4D+49"},
    MarkRow {"23",
        "31+48 31+49 34+48 34+49 34+4A 34+4B 35+48 35+49 35+4A 36+48 36+49 36+4A 37+48 37+49 37+4A "
        "37+4B 38+48 38+49 38+4A 38+4B 39+48 39+49 39+4A 39+4B 4C+48 4D+48"},
    MarkRow {"25",
        "31+48 31+49 31+4A 34+48 34+49 34+4A 35+48 35+49 35+4A 36+48 36+49 37+48 37+49 38+48 38+49 "
        "38+4A 39+48 39+49 4D+48 4D+49"},
    MarkRow {"27",
        "31+48 31+49 34+48 34+49 34+4A 35+48 35+49 35+4A 36+48 37+49 38+48 38+49 39+48 39+49 39+4A "
        "4D+48"},
    MarkRow {"2A", "31+48 31+49 34+48 34+49 35+48 35+49 37+48 37+49 38+48 38+49 39+48 39+49"},
    MarkRow {"2B",
        "31+48 31+49 34+48 34+49 35+48 35+49 36+48 36+49 36+4A 37+48 37+49 38+48 38+49 39+48 39+49 "
        "4D+48"},
    MarkRow {"2E", "31+48 31+49 31+4A 34+49 34+4A 35+48 35+49 36+48 36+49 37+48 37+49 38+48 38+49 39+49"},
};

constexpr int hexDigit(char c)
{
    // Takes 0-9 and capital A-F only; a small letter would give a wrong value, not an error.
    return c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10;
}

// The U+0E00-block code of two hexadecimal digits at position i.
constexpr char16_t codeAt(std::string_view text, size_t i)
{
    // "4D" gives 0x0E00 + 16 * 4 + 13 = 0x0E4D. Both characters must lie inside the text.
    return static_cast<char16_t>(0x0E00 + 16 * hexDigit(text[i]) + hexDigit(text[i + 1]));
}

constexpr bool listsConsonant(std::string_view consonants, char16_t c)
{
    // Testing i + 1 lets the last consonant match although no space follows it.
    for (size_t i = 0; i + 1 < consonants.size(); i += 3) {
        if (codeAt(consonants, i) == c)
            return true;
    }
    return false;
}

// The entries of one block, by consonant and then by marks as listed (ascending); every entry ends
// in at least one zero.
template <size_t N, size_t Rows>
constexpr std::array<std::array<char16_t, 4>, N> combinedBlock(const std::array<MarkRow, Rows>& rows, size_t marks)
{
    std::array<std::array<char16_t, 4>, N> block {};
    size_t n = 0;
    const size_t step = 3 * marks; // "31 " or "31+48 "
    // The outer loop runs over consonants, which makes the block ascend whatever the order of the
    // rows. A consonant in no row, such as U+0E24, adds nothing.
    for (char16_t c = 0x0E01; c <= 0x0E2E; ++c) {
        for (const MarkRow& row : rows) {
            if (!listsConsonant(row.consonants, c))
                continue;
            // The last entry has no trailing space, hence step - 1: "39 49" is 5 long and yields
            // entries at 0 and 3, as 3 + 2 <= 5, and "35+48" yields one at 0, as 0 + 5 <= 5.
            for (size_t i = 0; i + step - 1 <= row.marks.size(); i += step) {
                // More entries than N would write past the block, so the whole block is given up
                // as zeros.
                if (n == N)
                    return {};
                // In a pair such as "31+48" the second mark starts three characters on, past the
                // plus sign; with one mark the third place stays zero.
                block[n] = {c, codeAt(row.marks, i), marks == 2 ? codeAt(row.marks, i + 3) : char16_t {0}, 0};
                ++n;
            }
        }
    }
    // Too few entries also give zeros, so a block is either whole or empty.
    return n == N ? block : std::array<std::array<char16_t, 4>, N> {};
}

} // namespace thai_rows

// Entry k is class k + 169: two codes (entries 0-447) or three (448-939), then zeros.
inline constexpr std::array<std::array<char16_t, 4>, kThaiCombinedClasses> kThaiCombinedCodes = [] {
    // U+0E01 takes 15 marks in the two-code rows, so it holds classes 169 to 183 and U+0E02 starts
    // at 184; in the three-code rows it takes 27 pairs, classes 617 to 643.
    const auto two = thai_rows::combinedBlock<kThaiTwoCodeClasses>(thai_rows::kTwoCodeRows, 1);
    const auto three = thai_rows::combinedBlock<kThaiThreeCodeClasses>(thai_rows::kThreeCodeRows, 2);
    std::array<std::array<char16_t, 4>, kThaiCombinedClasses> table {};
    for (size_t i = 0; i < two.size(); ++i)
        table[i] = two[i];
    // The three-code block starts at entry 448, right behind the two-code one, which makes its
    // first class 169 + 448 = 617.
    for (size_t i = 0; i < three.size(); ++i)
        table[two.size() + i] = three[i];
    return table;
}();

namespace thai_rows {

constexpr bool isEntry(size_t cls, char16_t a, char16_t b, char16_t c = 0)
{
    // cls must be 169 or more, as the subtraction would wrap below that. With c left at 0 the test
    // also proves that a two-code entry ends after its second code.
    const std::array<char16_t, 4>& e = kThaiCombinedCodes[cls - kThaiSingleClasses];
    return e[0] == a && e[1] == b && e[2] == c && e[3] == 0;
}

constexpr bool blocksAscend()
{
    for (size_t k = 1; k < kThaiCombinedCodes.size(); ++k) {
        // Entry 448 opens the three-code block at U+0E01 again, below the U+0E2E that ends the
        // two-code block. A search by halves must therefore stay within one block.
        if (k == static_cast<size_t>(kThaiTwoCodeClasses))
            continue;
        // Arrays compare code by code from the first; the strict test also refuses an entry listed
        // twice.
        if (!(kThaiCombinedCodes[k - 1] < kThaiCombinedCodes[k]))
            return false;
    }
    return true;
}

} // namespace thai_rows

// As a miscounted block is all zeros, one matching entry proves its length; the first and last
// entries of each block also pin where it begins and ends.
static_assert(thai_rows::isEntry(169, 0x0E01, 0x0E31) && thai_rows::isEntry(176, 0x0E01, 0x0E3A)
        && thai_rows::isEntry(183, 0x0E01, 0x0E4D) && thai_rows::isEntry(196, 0x0E03, 0x0E39)
        && thai_rows::isEntry(616, 0x0E2E, 0x0E4C) && thai_rows::isEntry(617, 0x0E01, 0x0E31, 0x0E48)
        && thai_rows::isEntry(1108, 0x0E2E, 0x0E39, 0x0E49),
    "the combined classes lie where the class numbering puts them, each block whole");
static_assert(thai_rows::blocksAscend(), "each block of combined classes ascends, so that a search by halves works");
