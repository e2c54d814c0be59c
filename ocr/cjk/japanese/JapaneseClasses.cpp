/*
 * Translates between character codes and the class numbers of the recognition data. The classes
 * form blocks laid end to end: kanji are placed by arithmetic on a linear code number, the letters
 * and digits by offset, the rest by their position in a table, so the order of a table is part of
 * the numbering. The lookups convert a stored code to natural form first, and the way back
 * converts two-byte codes to stored form last. JapaneseCodeToClassAll tries JapaneseCodeToClass
 * before the extra list, letters, digits and symbols.
 */
#include "ocr/cjk/japanese/JapaneseClasses.h"

#include "ocr/cjk/chinese/ChineseClasses.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Trail bytes run from 0x40 to 0xFC, 189 values, less the unused 0x7F.
constexpr uint32_t kTrailsPerLead = 188;

// The large kana in Shift-JIS order (the small kana, ヘ ベ ペ and ヵ ヶ have no class).
constexpr std::u32string_view kKana
    = U"あいうえおかがきぎくぐけげこごさざしじすずせぜそぞただちぢつづてでとどなにぬねのは"
      U"ばぱひびぴふぶぷへべぺほぼぽまみむめもやゆよらりるれろわゐゑをん"
      U"アイウエオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂツヅテデトドナニヌネノハ"
      U"バパヒビピフブプホボポマミムメモヤユヨラリルレロワヰヱヲンヴ";

// Shift-JIS of a kana: hiragana from 0x829F, katakana from 0x8340 with 0x837F left out.
constexpr uint16_t kanaCode(char32_t c)
{
    if (c < 0x30A0)
        return static_cast<uint16_t>(0x829F + (c - 0x3041));
    // From offset 0x3F on, one is added to step over 0x7F: ミ (U+30DF, offset 0x3E) gives 0x837E, ム
    // (U+30E0, offset 0x3F) gives 0x8380.
    const uint32_t offset = c - 0x30A1;
    return static_cast<uint16_t>(0x8340 + offset + (offset >= 0x3F ? 1 : 0));
}

constexpr std::array<uint16_t, 144> kanaCodes()
{
    std::array<uint16_t, 144> codes {};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = kanaCode(kKana[i]);
    return codes;
}

constexpr std::array<uint16_t, 144> kKanaCodes = kanaCodes();
// JapaneseCodeToClass searches this table with lower_bound, which needs ascending codes; the check
// on the last entry, ヴ, also covers the 0x7F step.
static_assert(kKana.size() == 144 && kKanaCodes[143] == 0x8394 && std::ranges::is_sorted(kKanaCodes));

constexpr std::array<uint16_t, 3> kFirstCodes {0x8157, 0x8158, 0x81A7};

// An entry's position gives its class, so inserting or moving one renumbers the classes after it
// and breaks the match with the data.
constexpr std::array<uint16_t, 28> kExtraCodes {0x81DC, 0x81DD, 0x81DE, 0x878A, 0x878C, 0x815A, 0x878B, 0x8840, 0x8841,
    0x8842, 0x8843, 0x8844, 0x8845, 0x8175, 0x8176, 0x8142, 0x81CA, 0x81C7, 0x8740, 0x8741, 0x8742, 0x8743, 0x8744,
    0x8745, 0x8746, 0x8747, 0x8748, 0x8749};
static_assert(kExtraCodes[JapaneseClass::FullStop - JapaneseClass::Extra] == 0x8142);

constexpr std::array<uint16_t, 35> kSymbolCodes {0x60, 0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29,
    0x2D, 0x5F, 0x3D, 0x2B, 0x5B, 0x7B, 0x5D, 0x7D, 0x3B, 0x3A, 0x27, 0x22, 0x3C, 0x2C, 0x3E, 0x2E, 0x3F, 0x2F, 0x5C,
    0x7C, 0x99, 0xA9, 0xAE};

// The linear number of a kanji code: 188 trail bytes a lead byte from 0x81 (0x7F left out).
uint32_t linear(uint32_t natural)
{
    // For 0x889F: 7 * 188 + (0x9F - 0x41) = 1316 + 94 = 1410. The trail must be a valid one;
    // JapaneseCodeToClass checks that before calling.
    const uint32_t trail = natural & 0xFF;
    return ((natural >> 8) - 0x81) * kTrailsPerLead + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
}

// The code of a linear number.
uint16_t fromLinear(uint32_t number)
{
    // Undoes linear: 1410 leaves remainder 94, which is at least 0x3F, so the trail is 0x41 + 94 =
    // 0x9F and the lead 0x81 + 7 = 0x88.
    const uint32_t r = number % kTrailsPerLead;
    return static_cast<uint16_t>(((0x81 + number / kTrailsPerLead) << 8) | (r < 0x3F ? 0x40 + r : 0x41 + r));
}

int positionIn(std::span<const uint16_t> codes, uint16_t natural)
{
    const auto found = std::find(codes.begin(), codes.end(), natural);
    return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

} // namespace

const CjkDataLayout& JapaneseDataLayout()
{
    static const CjkDataLayout layout {
        .fileName = "jocr", .classCount = JapaneseClass::End, .prototypeCount = 10311, .matrixOffset = 115766};
    return layout;
}

std::span<const uint16_t> JapaneseExtraCodes()
{
    return kExtraCodes;
}

std::span<const uint16_t> JapaneseSymbolCodes()
{
    return kSymbolCodes;
}

int JapaneseCodeToClass(uint16_t code)
{
    const uint32_t natural = naturalCode(code);
    if (natural < 0x100)
        return -1;
    const uint32_t lead = natural >> 8;
    const uint32_t trail = natural & 0xFF;
    if (lead == 0x81)
        return positionIn(kFirstCodes, static_cast<uint16_t>(natural));
    // Codes in this range that are not large kana, such as 0x8740, give -1 here and are found in
    // the extra list by JapaneseCodeToClassAll.
    if (lead <= 0x87) {
        const auto* found = std::lower_bound(kKanaCodes.begin(), kKanaCodes.end(), natural);
        return found != kKanaCodes.end() && *found == natural
            ? static_cast<int>(JapaneseClass::Kana + (found - kKanaCodes.begin()))
            : -1;
    }
    // Without this test a bad trail would give the number of another code: 0x7F would count as
    // 0x7E.
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
        return -1;
    // Each offset closes the gap before its range, so the classes run on: 0x889F is 1410 - 1263 =
    // 147, 0x9872 is 3111, 0x989F is 4418 - 1306 = 3112, 0x9FFC is 4521, 0xE040 is 17860 - 13338 =
    // 4522 and 0xEAA4 is 6501, the last before Extra. Codes between the ranges give -1.
    const auto number = static_cast<int>(linear(natural));
    if (natural >= 0x889F && natural <= 0x9872)
        return number - 1263;
    if (natural >= 0x989F && natural <= 0x9FFC)
        return number - 1306;
    if (natural >= 0xE040 && natural <= 0xEAA4)
        return number - 13338;
    return -1;
}

int JapaneseCodeToClassAll(uint16_t code)
{
    const int cls = JapaneseCodeToClass(code);
    if (cls >= 0)
        return cls;
    const uint16_t natural = naturalCode(code);
    if (natural >= 0x100) {
        const int extra = positionIn(kExtraCodes, natural);
        return extra < 0 ? -1 : static_cast<int>(JapaneseClass::Extra) + extra;
    }
    if (natural >= 'a' && natural <= 'z')
        return static_cast<int>(JapaneseClass::Letters + (natural - 'a'));
    if (natural >= 'A' && natural <= 'Z')
        return static_cast<int>(JapaneseClass::Letters + 26 + (natural - 'A'));
    if (natural >= '0' && natural <= '9')
        return static_cast<int>(JapaneseClass::Digits + (natural - '0'));
    const int symbol = positionIn(kSymbolCodes, natural);
    return symbol < 0 ? -1 : static_cast<int>(JapaneseClass::Symbols) + symbol;
}

uint16_t JapaneseClassCode(uint32_t cls)
{
    using namespace JapaneseClass;
    if (cls < Kana)
        return storedCode(kFirstCodes[cls]);
    if (cls < Level1)
        return storedCode(kKanaCodes[cls - Kana]);
    if (cls < Level2)
        return storedCode(fromLinear(cls + 1263));
    // Class 4521 is 0x9FFC, the last code before the jump to lead byte 0xE0, so the later classes
    // take the larger offset.
    if (cls < Extra)
        return storedCode(fromLinear(cls <= 4521 ? cls + 1306 : cls + 13338));
    if (cls < Letters)
        return storedCode(kExtraCodes[cls - Extra]);
    if (cls < Letters + 26)
        return static_cast<uint16_t>('a' + (cls - Letters));
    if (cls < Digits)
        return static_cast<uint16_t>('A' + (cls - Letters - 26));
    if (cls < Symbols)
        return static_cast<uint16_t>('0' + (cls - Digits));
    if (cls < End)
        return kSymbolCodes[cls - Symbols];
    return 0xFFFF;
}

uint16_t JapaneseClassToCode(uint32_t cls)
{
    if (cls < JapaneseClass::Kana)
        return storedCode(kFirstCodes[cls]);
    if (cls >= JapaneseClass::End)
        return 0xFFFF;
    // Here 0x7F counts as a trail, hence 189 a lead byte: class 3 is 0x8240 and class 192 is
    // 0x8340. JapaneseClassCode gives other codes for the same classes.
    const uint32_t k = cls - JapaneseClass::Kana;
    return storedCode(static_cast<uint16_t>(((0x82 + k / 189) << 8) | (0x40 + k % 189)));
}
