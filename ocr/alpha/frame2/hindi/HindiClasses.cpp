/*
 * Converts between Hindi class numbers and the UTF-16 units they stand for, and sorts classes and
 * Devanagari codes into categories. Class numbers work as positions: the single codes come first
 * and the composed sequences follow in sections by length, so a composed class becomes a table row
 * by one subtraction. The way back searches the single codes, or bisects the section of the given
 * length. The functions share constant tables and no changing state, and compile-time checks hold
 * those tables to the order and numbering that the look-ups need.
 */
#include "ocr/alpha/frame2/hindi/HindiClasses.h"

#include "ocr/alpha/frame2/hindi/HindiSequenceRows.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <string_view>

namespace {

// A composed class minus kHindiSingleClasses is its row in the sequence table; if the counts
// disagreed, the highest classes would read past the rows or some rows would have no class.
static_assert(kHindiSingleClasses + kHindiSequenceCount == kHindiClassCount);

// First class of the sections of lengths 2 to 7, and the end of the last.
constexpr std::array<int32_t, 7> kSectionStarts = {162, 718, 1482, 2139, 2433, 2513, 2527};

constexpr size_t rowLength(const std::array<char16_t, 8>& row)
{
    size_t n = 0;
    while (n < row.size() && row[n] != 0)
        ++n;
    return n;
}

// The rows' sections, order, half forms and anchors: the numbers other code relies on.
static_assert(
    [] {
        for (size_t l = 0; l + 1 < kSectionStarts.size(); ++l) {
            for (int32_t c = kSectionStarts[l]; c < kSectionStarts[l + 1]; ++c) {
                const auto& row = kHindiSequenceRows[static_cast<size_t>(c - kHindiSingleClasses)];
                if (rowLength(row) != l + 2)
                    return false;
                // The first row of a section is exempt because the row before it has another
                // length. Strict order also rules out duplicates, which would leave a sequence
                // with two classes.
                if (c > kSectionStarts[l]
                    && !(kHindiSequenceRows[static_cast<size_t>(c - kHindiSingleClasses - 1)] < row))
                    return false;
            }
        }
        return true;
    }(),
    "every section holds sequences of its length in ascending code order");

constexpr bool rowIs(int32_t cls, std::u16string_view units)
{
    const auto& row = kHindiSequenceRows[static_cast<size_t>(cls - kHindiSingleClasses)];
    return std::u16string_view(row.data(), rowLength(row)) == units;
}
// Swapping one row for another inside a section can pass the check above yet shift the classes
// between them; these fixed pairs at section edges and at 212 help to catch that.
static_assert(rowIs(162, u"\u0905\u0901") && rowIs(212, u"\u0915\u094D") && rowIs(1481, u"\u0939\u094D\u200D")
        && rowIs(2138, u"\u0939\u094D\u200D\u093F") && rowIs(2513, u"\u0918\u094D\u0930\u094D\u0930\u094D\u0930"),
    "the telling rows stand where the class numbering puts them");

constexpr std::array<int, 3> suffixCounts()
{
    std::array<int, 3> counts {};
    for (const auto& row : kHindiSequenceRows) {
        const size_t n = rowLength(row);
        counts[0] += row[n - 1] == kZeroWidthJoiner ? 1 : 0;
        counts[1] += row[n - 1] == kVirama ? 1 : 0;
        // A half form followed by the left vowel sign ends in the sign, so the first count misses
        // it. The three counts do not overlap.
        counts[2] += n >= 2 && row[n - 2] == kZeroWidthJoiner && row[n - 1] == kLeftVowelSign ? 1 : 0;
    }
    return counts;
}
static_assert(suffixCounts() == std::array<int, 3> {47, 45, 30},
    "47 half forms, 45 visible viramas, 30 half forms before U+093F");

// An array rather than a plain constant, so that GetHindiClassSequence can return a span that
// stays valid after the call.
constexpr char16_t kVisargaUnits[] = {kVisarga};

} // namespace

uint8_t HindiClassCategory(uint16_t cls)
{
    // The bounds follow the order of the single codes: 26 + 26 + 10 + 32 ASCII classes make 94,
    // two quotation marks bring the signs up to 95, and the Devanagari letters and digits fill 96
    // to 161. Reordering that table means changing these bounds.
    if (cls < 26)
        return kHindiLetter | kHindiLowerLatin;
    if (cls < 52)
        return kHindiLetter | kHindiUpperLatin;
    if (cls < 62)
        return kHindiDigit;
    if (cls < 96)
        return kHindiSign;
    if (cls < 152)
        return kHindiLetter;
    if (cls < 162)
        return kHindiDigit;
    // The visarga class lies past kHindiClassCount, so it gets 0 here although it has a sequence.
    return cls < kHindiClassCount ? kHindiLetter : 0;
}

std::span<const char16_t> GetHindiClassSequence(uint16_t cls)
{
    if (cls < kHindiSingleClasses)
        return {&kHindiSingleCodes[cls], 1};
    if (cls < kHindiClassCount) {
        const auto& row = kHindiSequenceRows[static_cast<size_t>(cls - kHindiSingleClasses)];
        return {row.data(), rowLength(row)};
    }
    if (cls == kHindiVisargaClass)
        return kVisargaUnits;
    return {};
}

int HindiClassToUnicode(uint16_t cls, std::span<char16_t> buffer)
{
    const std::span<const char16_t> units = GetHindiClassSequence(cls);
    // The terminator needs a unit of its own, so a sequence of 7 takes a buffer of 8. On a 0
    // answer the buffer is left as it was.
    if (units.empty() || buffer.size() < units.size() + 1)
        return 0;
    std::copy(units.begin(), units.end(), buffer.begin());
    buffer[units.size()] = 0;
    return static_cast<int>(units.size());
}

uint16_t HindiCodeToClass(char16_t code)
{
    if (code < 128) {
        if (code < 33 || code > 126)
            return 255;
        // The 94 codes from 33 to 126 fill the first 94 places, but with the letters before the
        // digits and signs, so the place is searched for rather than computed from the code.
        const auto* at = std::find(kHindiSingleCodes.begin(), kHindiSingleCodes.begin() + 94, code);
        return static_cast<uint16_t>(at - kHindiSingleCodes.begin());
    }
    if (code == kVisarga)
        return kHindiVisargaClass;
    const auto* at = std::find(kHindiSingleCodes.begin() + 94, kHindiSingleCodes.end(), code);
    return at == kHindiSingleCodes.end() ? 0xFFFF : static_cast<uint16_t>(at - kHindiSingleCodes.begin());
}

int32_t HindiSequenceToClass(const char16_t* sequence, uint16_t length)
{
    if (sequence == nullptr || length == 0)
        return -1;
    if (length == 1) {
        const uint16_t cls = HindiCodeToClass(sequence[0]);
        // Both failure values become -1. Class 255 is itself a composed sequence, but one unit
        // cannot yield it, so nothing valid is lost here.
        return cls == 255 || cls == 0xFFFF ? -1 : cls;
    }
    const size_t section = std::min<size_t>(length, 7) - 2;
    // Bounds are row numbers, both inclusive: length 3 covers classes 718 to 1481, which are rows
    // 556 to 1319.
    int32_t low = kSectionStarts[section] - kHindiSingleClasses;
    int32_t high = kSectionStarts[section + 1] - 1 - kHindiSingleClasses;
    int32_t previous = -1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        if (middle == previous)
            break;
        previous = middle;
        // Bisection relies on this comparison agreeing with the code order checked above. Rows of
        // a section have equal length, so for 2 to 7 units a match over the given length is a
        // match of the whole row.
        const int order = Utf16CompareNoCaseN(sequence, kHindiSequenceRows[static_cast<size_t>(middle)].data(), length);
        if (order == 0)
            return middle + kHindiSingleClasses;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

int32_t HindiStringToClass(const char16_t* text)
{
    return text == nullptr ? -1 : HindiSequenceToClass(text, static_cast<uint16_t>(Utf16Length(text)));
}

int DevanagariCharCategory(char16_t c, int* index)
{
    auto answer = [&](int category, int position) {
        if (index != nullptr)
            *index = position;
        return category;
    };
    if (c >= 0x0904 && c <= 0x0914)
        return answer(1, c - 0x0904);
    // Positions run on across the separate code ranges: the first range gives 0 to 16, this one 17
    // and 18, the next 19 to 24. The consonants below are numbered in the same way from 0 to 51.
    if (c == 0x0960 || c == 0x0961)
        return answer(1, 17 + (c - 0x0960));
    if (c >= 0x0972 && c <= 0x0977)
        return answer(1, 19 + (c - 0x0972));
    if (c >= 0x0915 && c <= 0x0939)
        return answer(2, c - 0x0915);
    if (c >= 0x0958 && c <= 0x095F)
        return answer(2, 37 + (c - 0x0958));
    if (c >= 0x0978 && c <= 0x097C)
        return answer(2, 45 + (c - 0x0978));
    if (c == 0x097E || c == 0x097F)
        return answer(2, 50 + (c - 0x097E));
    constexpr std::array<std::u16string_view, 4> kSigns
        = {u"\u093A\u0945\u0946\u0947\u0948\u0955", u"\u0941\u0942\u0943\u0944\u0956\u0957\u0962\u0963",
            u"\u093B\u093E\u0940\u0949\u094A\u094B\u094C\u094F", u"\u093F\u094E"};
    // The string's number plus 3 is the category and the place in the string is the position, so
    // the order of both matters: U+0940 is at place 2 of the third string and gives category 5,
    // position 2.
    for (size_t k = 0; k < kSigns.size(); ++k) {
        const size_t at = kSigns[k].find(c);
        if (at != std::u16string_view::npos)
            return answer(static_cast<int>(k) + 3, static_cast<int>(at));
    }
    switch (c) {
    case 0x094D:
        return answer(7, 0);
    case 0x0951:
        return answer(8, 0);
    case 0x0952:
        return answer(9, 0);
    case 0x0953:
    case 0x0954:
        return answer(10, c - 0x0953);
    case 0x0900:
    case 0x0901:
    case 0x0902:
        return answer(11, c - 0x0900);
    case 0x093C:
        return answer(12, 0);
    case 0x0903:
        return answer(13, 0);
    case 0x200C:
        return answer(14, 0);
    case 0x200D:
        return answer(15, 0);
    default:
        return answer(0, 0);
    }
}
