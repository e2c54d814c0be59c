/*
 * Converts between two-byte character codes and the recognizer's class numbers for Big5 and GB
 * 2312. Two fixed layouts hold the block boundaries of each set, and the hanzi blocks are computed
 * from lead and trail byte, so a table is needed only for symbols and ASCII marks.
 * ChineseCodeToClass answers for hanzi alone, while ClassToChineseCode also covers the later
 * blocks, so the two are inverses only within the hanzi levels. Boundaries, symbol lists and
 * arithmetic constants depend on each other and must change together.
 */
#include "ocr/cjk/chinese/ChineseClasses.h"

#include "ocr/core/CjkCellImage.h"

#include <array>
#include <vector>

namespace {

// Codes per lead byte: Big5 trails run 40-7E (63) and A1-FE (94), together 157; GB 2312 has only
// A1-FE.
constexpr uint32_t kBig5Trails = 157;
constexpr uint32_t kGbTrails = 94;
constexpr uint32_t kLevel1Big5 = 5401;
constexpr uint32_t kLevel1Gb = 3755;

// Appends first..last (lead byte first) to the list.
constexpr void appendRange(std::vector<uint16_t>& codes, uint16_t first, uint16_t last)
{
    // The counter is wider than the codes, so a range ending at 0xFFFF would still terminate.
    for (uint32_t code = first; code <= last; ++code)
        codes.push_back(static_cast<uint16_t>(code));
}

// The order is the class order: entry k belongs to class symbolsStart + k. The list has 102
// entries, exactly 17346 - 17244, so inserting or moving one shifts the reading of every symbol
// after it.
std::vector<uint16_t> traditionalSymbols()
{
    std::vector<uint16_t> codes {0xA142, 0xA143, 0xA14B};
    appendRange(codes, 0xA1A5, 0xA1AC);
    codes.insert(codes.end(), {0xA15F, 0xA160});
    appendRange(codes, 0xA167, 0xA17C);
    codes.insert(codes.end(), {0xA1D1, 0xA1D2, 0xA1D3, 0xA1D8, 0xA1D9, 0xA1DA, 0xA1AF, 0xA1B0, 0xA1B1, 0xA1C0});
    appendRange(codes, 0xC6A1, 0xC6B4);
    appendRange(codes, 0xA2B9, 0xA2C2);
    appendRange(codes, 0xC6B5, 0xC6BE);
    appendRange(codes, 0xA1B3, 0xA1BF);
    codes.insert(codes.end(), {0xC6D1, 0xC6D2, 0x85D0, 0xC8E0});
    return codes;
}

// Same rule as the traditional list: 83 entries fill the classes 8785 to 8867.
std::vector<uint16_t> simplifiedSymbols()
{
    std::vector<uint16_t> codes {0xA1A2, 0xA1A3, 0xA1AD, 0xA1AE, 0xA1AF, 0xA1B0, 0xA1B1, 0xA1E5, 0xA3E0, 0xA3A7, 0xA1BE,
        0xA1BF, 0xA1BC, 0xA1BD, 0xA1B6, 0xA1B7, 0xA1B4, 0xA1B5, 0xA1B8, 0xA1B9, 0xA1BA, 0xA1BB, 0xA1C1, 0xA1C2, 0xA1C0,
        0xA1DC, 0xA1DD, 0xA1D9, 0xA1F9, 0xA1EC};
    appendRange(codes, 0xA2D9, 0xA2E2);
    appendRange(codes, 0xA2C5, 0xA2CE);
    appendRange(codes, 0xA2E5, 0xA2EE);
    appendRange(codes, 0xA2F1, 0xA2FA);
    codes.insert(codes.end(),
        {0xA1F0, 0xA1F1, 0xA1F7, 0xA1F8, 0xA1F2, 0xA1EE, 0xA1EF, 0xA1F3, 0xA1F4, 0xA1F5, 0xA1F6, 0xA1D0, 0xA6E1});
    return codes;
}

const std::vector<uint16_t>& symbolsOf(bool traditional)
{
    // The layouts keep only a span over these vectors, so they have to be static and stay
    // unmodified.
    static const std::vector<uint16_t> traditionalList = traditionalSymbols();
    static const std::vector<uint16_t> simplifiedList = simplifiedSymbols();
    return traditional ? traditionalList : simplifiedList;
}

uint8_t leadOf(uint16_t stored)
{
    return static_cast<uint8_t>(stored & 0xFF);
}

uint8_t trailOf(uint16_t stored)
{
    return static_cast<uint8_t>(stored >> 8);
}

uint16_t stored(uint32_t lead, uint32_t trail)
{
    return static_cast<uint16_t>(lead | (trail << 8));
}

} // namespace

const ChineseClassLayout* ChineseLayoutOf(uint16_t classSet)
{
    // The numbers interlock: 5401 + 7659 = 13060 hanzi, and lettersStart + 94 = 17440 is the class
    // count.
    static const ChineseClassLayout traditional {.classSet = CjkCellClasses::Traditional,
        .file
        = CjkDataLayout {.fileName = "cocr_trad", .classCount = 17440, .prototypeCount = 60518, .matrixOffset = 349324},
        .level1Count = kLevel1Big5,
        .level2Count = 7659,
        .hanziCount = 13060,
        .symbolsStart = 17244,
        .lettersStart = 17346,
        .level2Penalty = 300,
        .extendedPenalty = 300,
        .symbols = symbolsOf(true)};
    static const ChineseClassLayout simplified {.classSet = CjkCellClasses::Simplified,
        .file
        = CjkDataLayout {.fileName = "cocr_sim", .classCount = 8962, .prototypeCount = 41199, .matrixOffset = 257404},
        .level1Count = kLevel1Gb,
        .level2Count = 3008,
        .hanziCount = 6763,
        .symbolsStart = 8785,
        .lettersStart = 8868,
        .level2Penalty = 300,
        .extendedPenalty = 0,
        .symbols = symbolsOf(false)};
    if (classSet == CjkCellClasses::Traditional)
        return &traditional;
    if (classSet == CjkCellClasses::Simplified)
        return &simplified;
    return nullptr;
}

int ChineseCodeToClass(uint16_t code, uint16_t classSet)
{
    const uint16_t natural = naturalCode(code);
    const uint32_t lead = leadOf(code);
    const uint32_t trail = trailOf(code);
    if (classSet == CjkCellClasses::Traditional) {
        // Level 1 ends at C67E and level 2 starts at C940; codes between them, before A440 or
        // after F9DC have no class.
        if (natural <= 0xA43F || natural >= 0xF9DD || (natural >= 0xC67F && natural <= 0xC93F))
            return -1;
        // Closes the hole between the two trail ranges: 7E stays 126 and A1 (161) becomes 127.
        const uint32_t t = trail < 0x7F ? trail : trail - 34;
        // 25812 is 0xA4 * 157 + 0x40, so A440 gives class 0 and C67E gives 5400. C940 would give
        // 5809; subtracting 408 more makes it 5401, the first level-2 class.
        const auto cls = static_cast<int>(lead * kBig5Trails + t) - 25812;
        return cls > 5400 ? static_cast<int>(lead * kBig5Trails + t) - 26220 : cls;
    }
    if (classSet == CjkCellClasses::Simplified) {
        if (natural <= 0xB0A0 || natural >= 0xF7FF || (natural >= 0xD7FA && natural <= 0xD8A0))
            return -1;
        // B0A1 is 176 * 94 + 161 = 16705, class 0. Row D7 stops at F9, five codes short, hence
        // 16710 for level 2: D8A1 becomes 3755.
        return static_cast<int>(lead * kGbTrails + trail) - (natural <= 0xD7F9 ? 16705 : 16710);
    }
    return -1;
}

uint16_t ClassToChineseCode(uint32_t cls, uint16_t classSet)
{
    const ChineseClassLayout* layout = ChineseLayoutOf(classSet);
    if (layout == nullptr)
        return 0xFFFF;
    const bool traditional = classSet == CjkCellClasses::Traditional;
    if (cls < layout->hanziCount) {
        const bool level1 = cls < layout->level1Count;
        const uint32_t index = level1 ? cls : cls - layout->level1Count;
        if (traditional) {
            const uint32_t lead = (level1 ? 0xA4 : 0xC9) + index / kBig5Trails;
            const uint32_t r = index % kBig5Trails;
            // The first 63 remainders map to 40-7E and the rest start at A1: class 62 is A47E,
            // class 63 is A4A1.
            return stored(lead, r < 63 ? 0x40 + r : 0xA1 + r - 63);
        }
        return stored((level1 ? 0xB0 : 0xD8) + index / kGbTrails, 0xA1 + index % kGbTrails);
    }
    if (cls < layout->symbolsStart)
        return 0xFFFF;
    if (cls < layout->lettersStart)
        return cls - layout->symbolsStart < layout->symbols.size()
            ? storedCode(layout->symbols[cls - layout->symbolsStart])
            : uint16_t {0xFFFF};
    if (cls < layout->lettersStart + 26)
        return static_cast<uint16_t>('a' + (cls - layout->lettersStart));
    if (cls < layout->digitsStart())
        return static_cast<uint16_t>('A' + (cls - layout->lettersStart - 26));
    if (cls < layout->punctuationStart())
        return static_cast<uint16_t>('0' + (cls - layout->digitsStart()));
    if (cls < layout->end())
        return static_cast<uint8_t>(kChinesePunctuation[cls - layout->punctuationStart()]);
    return 0xFFFF;
}
