/*
 * Converts characters between the engine's native codes and Unicode, and tells or changes letter
 * case in the eight-bit Windows code pages. LoadCodeTable maps the table of a CJK language into
 * the shared engine state. The functions ending in In work on a table handed to them, while their
 * namesakes pass the engine's mapped one, so loading has to come first for the CJK languages.
 * CodePageToUnicodeIn picks the conversion by language. The way back from Unicode searches sorted
 * rows built once from that same forward conversion, which keeps both directions in step. The two
 * Big5-GB cross tables live in a structure the caller owns.
 */
#include "ocr/core/CodePages.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/SmallLetterRows.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

// The CJK code tables: 16-bit little-endian Unicode values, indexed from the lead and trail bytes.
constexpr uint32_t kBig5ArrayEntries = 18526;
// 87 lead bytes (0xA1-0xF7) times 94 trail bytes. The size must follow the ranges GbToUnicodeIn
// accepts, since it is also the distance to the second array.
constexpr uint32_t kGbArrayEntries = 8178;
// 106 lead bytes (0x81-0xEA) times 189 trail bytes (0x40-0xFC), the row width ShiftJisToUnicodeIn
// multiplies by.
constexpr uint32_t kShiftJisEntries = 20034;
// 78 lead bytes (0xB0-0xFD) times 94 trail bytes. The symbols of lower lead bytes are not in this
// table but in kKscSymbols.
constexpr uint32_t kKscEntries = 7332;

} // namespace

std::optional<CodeTableFile> CodeTableFileOf(uint16_t language)
{
    // Sizes are in bytes. The two Chinese files hold two arrays one after the other, hence the
    // leading factor 2; the last factor is the two bytes of an entry. GB thus needs 2 * 8178 * 2 =
    // 32712 bytes. A language without a table gives nothing, which LoadCodeTable takes as success.
    switch (language) {
    case OcrChineseBig5:
        return CodeTableFile {"tab_b5.dat", 2 * kBig5ArrayEntries * 2};
    case OcrChineseGb:
        return CodeTableFile {"tab_gb.dat", 2 * kGbArrayEntries * 2};
    case OcrJapanese:
        return CodeTableFile {"tab_jp.dat", kShiftJisEntries * 2};
    case OcrKorean:
        return CodeTableFile {"tab_ks.dat", kKscEntries * 2};
    default:
        return std::nullopt;
    }
}

namespace {

uint16_t tableValue(ByteReader table, uint32_t arrayStartEntry, uint32_t index)
{
    // The index counts entries and is doubled to a byte offset in 64 bits. An offset outside the
    // table, as with an empty reader, yields the replacement value instead of a read past the end.
    return table.u16le((arrayStartEntry + index) * 2ull).value_or(kCodeTableReplacement);
}

ByteReader engineTable()
{
    return ocrEngineState().file(EngineDataFile::CodeTable).reader();
}

// Native codes keep the lead byte in the low half, as the bytes lie in little-endian memory: lead
// 0xB0 with trail 0xA1 is the code 0xA1B0.
constexpr uint8_t leadOf(uint16_t code)
{
    return static_cast<uint8_t>(code & 0xFF);
}

constexpr uint8_t trailOf(uint16_t code)
{
    return static_cast<uint8_t>(code >> 8);
}

// Windows-1250, 0x80-0xFF; the five unassigned positions give 0.
constexpr auto kWindows1250 = std::to_array<uint16_t>({
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
});
static_assert(kWindows1250.size() == 0x100 - 0x80);

// Windows-1252, 0x80-0x9F, where it departs from ISO 8859-1; the five unassigned positions give 0.
constexpr auto kWindows1252Signs = std::to_array<uint16_t>({
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178, // 0x98
});
static_assert(kWindows1252Signs.size() == 0xA0 - 0x80);

// The KS X 1001 symbols answered without the table: (lead, trail) and the Unicode value.
struct KscSymbol {
    uint8_t lead;
    uint8_t trail;
    uint16_t unicode;
};

constexpr auto kKscSymbols = std::to_array<KscSymbol>({
    {.lead = 0xA1, .trail = 0xA2, .unicode = 0x3001},
    {.lead = 0xA1, .trail = 0xA3, .unicode = 0x3002},
    {.lead = 0xA1, .trail = 0xAE, .unicode = 0x2018},
    {.lead = 0xA1, .trail = 0xAF, .unicode = 0x2019},
    {.lead = 0xA1, .trail = 0xB0, .unicode = 0x201C},
    {.lead = 0xA1, .trail = 0xB1, .unicode = 0x201D},
    {.lead = 0xA1, .trail = 0xD2, .unicode = 0xFE35},
    {.lead = 0xA1, .trail = 0xD3, .unicode = 0xFE36},
    {.lead = 0xA1, .trail = 0xDB, .unicode = 0x25CB},
    {.lead = 0xA3, .trail = 0xA1, .unicode = 0xFF01},
    {.lead = 0xA3, .trail = 0xA2, .unicode = 0x301E},
    {.lead = 0xA3, .trail = 0xA3, .unicode = 0xFF03},
    {.lead = 0xA3, .trail = 0xA4, .unicode = 0xFF04},
    {.lead = 0xA3, .trail = 0xA5, .unicode = 0xFF05},
    {.lead = 0xA3, .trail = 0xA6, .unicode = 0xFF06},
    {.lead = 0xA3, .trail = 0xA7, .unicode = 0x2035},
    {.lead = 0xA3, .trail = 0xA8, .unicode = 0xFF08},
    {.lead = 0xA3, .trail = 0xA9, .unicode = 0xFF09},
    {.lead = 0xA3, .trail = 0xAA, .unicode = 0xFF0A},
    {.lead = 0xA3, .trail = 0xAB, .unicode = 0xFF0B},
    {.lead = 0xA3, .trail = 0xAC, .unicode = 0xFF0C},
    {.lead = 0xA3, .trail = 0xAD, .unicode = 0x2013},
    {.lead = 0xA3, .trail = 0xBA, .unicode = 0xFF1A},
    {.lead = 0xA3, .trail = 0xBB, .unicode = 0xFF1B},
    {.lead = 0xA3, .trail = 0xBC, .unicode = 0xFF1C},
    {.lead = 0xA3, .trail = 0xBD, .unicode = 0xFF1D},
    {.lead = 0xA3, .trail = 0xBE, .unicode = 0xFF1E},
    {.lead = 0xA3, .trail = 0xBF, .unicode = 0xFF1F},
    {.lead = 0xA3, .trail = 0xC0, .unicode = 0xFF20},
    {.lead = 0xA3, .trail = 0xDB, .unicode = 0xFE5D},
    {.lead = 0xA3, .trail = 0xDD, .unicode = 0xFE5E},
    {.lead = 0xA3, .trail = 0xDE, .unicode = 0xFE3F},
    {.lead = 0xA3, .trail = 0xE0, .unicode = 0x2032},
    {.lead = 0xA3, .trail = 0xFB, .unicode = 0xFE5B},
    {.lead = 0xA3, .trail = 0xFD, .unicode = 0xFE5C},
});

// Sorted by lead and trail, each pair once, so that no symbol shadows another.
constexpr bool symbolsAreSorted()
{
    for (size_t i = 1; i < kKscSymbols.size(); ++i) {
        const KscSymbol& a = kKscSymbols[i - 1];
        const KscSymbol& b = kKscSymbols[i];
        // Equal pairs fail as well as misplaced ones, so a duplicate symbol stops the build.
        if (a.lead > b.lead || (a.lead == b.lead && a.trail >= b.trail))
            return false;
    }
    return true;
}

static_assert(kKscSymbols.size() == 35 && symbolsAreSorted());

uint16_t windows1254(uint16_t code)
{
    // Only the six letters in which Turkish replaces the Icelandic ones of Latin-1 are listed;
    // other codes come back as they are.
    switch (code) {
    case 0xD0:
        return 0x011E;
    case 0xDD:
        return 0x0130;
    case 0xDE:
        return 0x015E;
    case 0xF0:
        return 0x011F;
    case 0xFD:
        return 0x0131;
    case 0xFE:
        return 0x015F;
    default:
        return code;
    }
}

uint16_t windows1251(uint16_t code)
{
    // The 64 letters from capital А to small я run in the same order in both sets, so one offset
    // serves: 0xE0 becomes 0x0430. Ё and ё stand apart and are handled below.
    if (code >= 0xC0 && code <= 0xFF)
        return static_cast<uint16_t>(code - 0xC0 + 0x0410);
    switch (code) {
    case 0xA8:
        return 0x0401;
    case 0xB8:
        return 0x0451;
    case 0xB9:
        return 0x2116;
    default:
        return code;
    }
}

uint16_t windows1252(uint16_t code)
{
    return code >= 0x80 && code < 0xA0 ? kWindows1252Signs[code - 0x80] : code;
}

uint16_t windows1250(uint16_t code)
{
    return code >= 0x80 && code <= 0xFF ? kWindows1250[code - 0x80] : code;
}

uint16_t windows1253Letters(uint16_t code)
{
    if (code < 0xA0 || code > 0xFF)
        return code;
    // Ά is the one accented capital outside the constant offset used below: 0xA2 + 0x2D0 would be
    // 0x0372, not 0x0386.
    if (code == 0xA2)
        return 0x0386;
    if (code == 0xAB || code == 0xBB)
        return code;
    // Greek letters lie 0x2D0 above their byte, so 0xC1 becomes 0x0391. The gaps 0xD2 and 0xFF,
    // and the signs of the upper half other than the two quotation marks, answer 0.
    const bool shifted
        = (code >= 0xB8 && code <= 0xBA) || code == 0xBC || (code >= 0xBE && code <= 0xFE && code != 0xD2);
    return shifted ? static_cast<uint16_t>(code + 0x2D0) : 0;
}

// The accented Greek capitals of Windows-1253 and their small letters.
struct GreekAccentedPair {
    uint8_t capital;
    uint8_t small;
};

// A list is needed because the distance between the forms varies: 0xDC - 0xA2 is 0x3A, 0xDD - 0xB8
// is 0x25 and 0xFC - 0xBC is 0x40.
constexpr auto kGreekAccented = std::to_array<GreekAccentedPair>({{.capital = 0xA2, .small = 0xDC},
    {.capital = 0xB8, .small = 0xDD}, {.capital = 0xB9, .small = 0xDE}, {.capital = 0xBA, .small = 0xDF},
    {.capital = 0xBC, .small = 0xFC}, {.capital = 0xBE, .small = 0xFD}, {.capital = 0xBF, .small = 0xFE}});

constexpr size_t kEightBitCodePages = static_cast<size_t>(EightBitCodePage::Windows1254) + 1;
static_assert(kSmallLetterCodePages.size() == kEightBitCodePages);
// The enum value is used directly as the column of a generated row, so these checks stop the build
// if the generator's column order and the enum drift apart.
static_assert(kSmallLetterCodePages[static_cast<size_t>(EightBitCodePage::Windows1250)] == 1250
    && kSmallLetterCodePages[static_cast<size_t>(EightBitCodePage::Windows1251)] == 1251
    && kSmallLetterCodePages[static_cast<size_t>(EightBitCodePage::Windows1252)] == 1252
    && kSmallLetterCodePages[static_cast<size_t>(EightBitCodePage::Windows1253)] == 1253
    && kSmallLetterCodePages[static_cast<size_t>(EightBitCodePage::Windows1254)] == 1254);

// The small letter of every byte, by code page, laid out from the generated rows.
constexpr auto kSmallLetterTables = [] {
    // Each table starts as the identity, so a byte without a generated row is its own small
    // letter. The rows then overwrite just the bytes they name, in every code page at once.
    std::array<std::array<uint8_t, 256>, kEightBitCodePages> tables {};
    for (std::array<uint8_t, 256>& table : tables)
        for (size_t byte = 0; byte < table.size(); ++byte)
            table[byte] = static_cast<uint8_t>(byte);
    for (const SmallLetterRow& row : kSmallLetterRows)
        for (size_t codePage = 0; codePage < kEightBitCodePages; ++codePage)
            tables[codePage][row.byte] = row.small[codePage];
    return tables;
}();

bool isCentralEuropean(uint16_t language)
{
    // Relies on the language codes from Polish to Croatian being consecutive; a language inserted
    // between them would be treated as Windows-1250.
    return language >= OcrPolish && language <= OcrCroatian;
}

bool inRange(uint8_t byte, uint8_t first, uint8_t last)
{
    return byte >= first && byte <= last;
}

// Maps the data folder followed by the name into the slot unless it holds a mapping already.
bool mapBig5GbFile(const char* name, const uint8_t*& base, int32_t& size)
{
    // A non-null base marks the slot as loaded, which makes repeated loading harmless and prevents
    // a second mapping from replacing the first without releasing it.
    if (base != nullptr)
        return true;
    const std::string path = std::string(ocrEngineState().values.dataFolder) + name;
    int32_t mappedSize = 0;
    void* mapped = mapDataFileReadOnly(path.c_str(), name, nullptr, &mappedSize);
    if (mapped == nullptr)
        return false;
    // The slot is written only once the mapping has succeeded, so after a failure it is still
    // empty and a later call tries again.
    base = static_cast<const uint8_t*>(mapped);
    size = mappedSize;
    return true;
}

void unmapBig5GbFile(const uint8_t*& base, int32_t& size)
{
    if (base != nullptr)
        unmapDataFile(const_cast<uint8_t*>(base), nullptr, size);
    // Clearing the slot lets a second unload pass without effect and lets the next load map the
    // file anew.
    base = nullptr;
    size = 0;
}

} // namespace

int LoadCodeTable(uint16_t language)
{
    OcrEngineState& state = ocrEngineState();
    if (state.file(EngineDataFile::CodeTable).mapped()) {
        // The mapped table is taken to belong to currentLanguage, which this function reads but
        // does not set. A caller that changes currentLanguage to the new language before calling
        // would therefore keep the old table.
        if (state.values.currentLanguage == language)
            return 1;
        UnloadCodeTable();
    }
    const std::optional<CodeTableFile> table = CodeTableFileOf(language);
    // A language without a table counts as loaded. The previous table has already been released at
    // this point.
    if (!table)
        return 1;
    if (!state.mapFile(EngineDataFile::CodeTable, table->name))
        return 0;
    // The size is checked once here so that a truncated file is refused as a whole rather than
    // giving replacements for its missing tail. A longer file is accepted.
    if (!state.file(EngineDataFile::CodeTable).reader().contains(0, table->bytes)) {
        UnloadCodeTable();
        return 0;
    }
    return 1;
}

void UnloadCodeTable()
{
    ocrEngineState().unmapFile(EngineDataFile::CodeTable);
}

uint16_t Big5ToUnicodeIn(ByteReader table, uint16_t code, int32_t tableSelector)
{
    const uint8_t lead = leadOf(code);
    const uint8_t trail = trailOf(code);
    if (lead < 0x89 || lead > 0xFE)
        return kCodeTableReplacement;
    // The trail bytes come in two runs with a gap: 0x40-0x7E fill columns 0-62 and 0xA1-0xFE fill
    // columns 63-156, which makes the 157 columns of a row.
    uint32_t column = 0;
    if (trail >= 0x40 && trail <= 0x7E)
        column = trail - 0x40u;
    else if (trail >= 0xA1 && trail <= 0xFE)
        column = 63u + (trail - 0xA1u);
    else
        return kCodeTableReplacement;
    // Selector 32 reads the second array, any other value the first. Lead 0xA4 with trail 0x40 is
    // entry 27 * 157 + 0 = 4239, or 18526 + 4239 = 22765 in the second array.
    return tableValue(table, tableSelector == 32 ? kBig5ArrayEntries : 0, (lead - 0x89u) * 157u + column);
}

uint16_t GbToUnicodeIn(ByteReader table, uint16_t code, int32_t tableSelector)
{
    const uint8_t lead = leadOf(code);
    const uint8_t trail = trailOf(code);
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
        return kCodeTableReplacement;
    // Selector 16 picks the second array here, where Big5 uses 32. Lead 0xB0 with trail 0xA1 is
    // entry 15 * 94 = 1410, or 8178 + 1410 = 9588 in the second array.
    return tableValue(table, tableSelector == 16 ? kGbArrayEntries : 0, (lead - 0xA1u) * 94u + (trail - 0xA1u));
}

uint16_t ShiftJisToUnicodeIn(ByteReader table, uint16_t code)
{
    const uint8_t lead = leadOf(code);
    const uint8_t trail = trailOf(code);
    if (lead < 0x81 || lead > 0xEA || trail < 0x40 || trail > 0xFC)
        return kCodeTableReplacement;
    // Rows span the whole trail range without closing gaps: lead 0x82 with trail 0xA0 is entry 1 *
    // 189 + 96 = 285.
    return tableValue(table, 0, (lead - 0x81u) * 189u + (trail - 0x40u));
}

uint16_t KscToUnicodeIn(ByteReader table, uint16_t code)
{
    const uint8_t lead = leadOf(code);
    const uint8_t trail = trailOf(code);
    // The table is consulted first, and only for leads from 0xB0 up. The listed symbols have leads
    // 0xA1 and 0xA3, so they still convert with an empty table, while a syllable then ends at the
    // replacement value.
    if (lead >= 0xB0 && lead <= 0xFD && trail >= 0xA1 && trail <= 0xFE && !table.empty())
        return tableValue(table, 0, (lead - 0xB0u) * 94u + (trail - 0xA1u));
    for (const KscSymbol& symbol : kKscSymbols)
        if (symbol.lead == lead && symbol.trail == trail)
            return symbol.unicode;
    return kCodeTableReplacement;
}

uint16_t CodePageToUnicodeIn(ByteReader table, uint16_t code, uint16_t language, int32_t tableSelector)
{
    // ASCII is common to all languages except that Japanese reads the backslash position as the
    // yen sign.
    if (code <= 127)
        return (language == OcrJapanese && code == 0x5C) ? 0x00A5 : code;
    if (code == 153)
        return 0x2122;
    if (code == 169 || code == 174)
        return code;
    switch (language) {
    case OcrChineseBig5:
        return Big5ToUnicodeIn(table, code, tableSelector);
    case OcrChineseGb:
        return GbToUnicodeIn(table, code, tableSelector);
    case OcrJapanese:
        return ShiftJisToUnicodeIn(table, code);
    case OcrKorean:
        return KscToUnicodeIn(table, code);
    case OcrTurkish:
        return windows1254(code);
    case OcrRussian:
        return windows1251(code);
    case OcrGreek:
        return windows1253Letters(code);
    default:
        if (language >= OcrPolish && language <= OcrCroatian)
            return windows1250(code);
        return windows1252(code);
    }
}

uint16_t Big5ToUnicode(uint16_t code, int32_t tableSelector)
{
    return Big5ToUnicodeIn(engineTable(), code, tableSelector);
}

uint16_t GbToUnicode(uint16_t code, int32_t tableSelector)
{
    return GbToUnicodeIn(engineTable(), code, tableSelector);
}

uint16_t ShiftJisToUnicode(uint16_t code)
{
    return ShiftJisToUnicodeIn(engineTable(), code);
}

uint16_t KscToUnicode(uint16_t code)
{
    return KscToUnicodeIn(engineTable(), code);
}

uint16_t CodePageToUnicode(uint16_t code, uint16_t language, int32_t tableSelector)
{
    return CodePageToUnicodeIn(engineTable(), code, language, tableSelector);
}

EightBitCodePage EightBitCodePageOf(uint16_t language)
{
    // Every language not named here or in the Central European range, the CJK ones included, falls
    // to Windows-1252.
    if (language == OcrTurkish)
        return EightBitCodePage::Windows1254;
    if (language == OcrRussian)
        return EightBitCodePage::Windows1251;
    if (language == OcrGreek)
        return EightBitCodePage::Windows1253;
    return isCentralEuropean(language) ? EightBitCodePage::Windows1250 : EightBitCodePage::Windows1252;
}

uint8_t SmallLetterOf(EightBitCodePage codePage, uint8_t byte)
{
    return kSmallLetterTables[static_cast<size_t>(codePage)][byte];
}

std::string SmallLetterWord(EightBitCodePage codePage, std::string_view word)
{
    std::string small(word);
    for (char& c : small)
        c = static_cast<char>(SmallLetterOf(codePage, static_cast<uint8_t>(c)));
    return small;
}

std::string SmallLetterWord(uint16_t language, std::string_view word)
{
    return SmallLetterWord(EightBitCodePageOf(language), word);
}

uint8_t CharClassOfCodePageChar(uint16_t language, uint8_t byte)
{
    // The class of a character is the byte of its small letter, so a capital and its small form
    // compare equal.
    return SmallLetterOf(EightBitCodePageOf(language), byte);
}

namespace {

// The bytes 0x80-0xFF of one code page by their unit, sorted by unit: the way back from Unicode,
// which every word look-up takes once a letter.
using UnitBytes = std::array<std::pair<uint16_t, uint8_t>, 127>;

UnitBytes unitBytesOf(uint16_t eightBitLanguage)
{
    // 127 rows hold the 128 upper bytes less 153, which UnicodeToCodePage answers by itself.
    // Unassigned bytes convert to 0 and sort to the front, where they are never matched because
    // units below 128 are answered before the search.
    UnitBytes rows {};
    size_t n = 0;
    for (uint16_t byte = 0x80; byte <= 0xFF; ++byte)
        if (byte != 153)
            rows[n++] = {CodePageToUnicode(byte, eightBitLanguage, 0), static_cast<uint8_t>(byte)};
    // A unit two bytes stand for is written as the lower byte.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

const UnitBytes& unitBytes(uint16_t eightBitLanguage)
{
    // One language of each code page stands for it: they convert alike.
    static const std::array<UnitBytes, 5> pages {unitBytesOf(OcrPolish), unitBytesOf(OcrRussian),
        unitBytesOf(OcrLanguageNone), unitBytesOf(OcrGreek), unitBytesOf(OcrTurkish)};
    // The code page's enum value is the index, so the array above must keep the order of
    // EightBitCodePage. The rows are built on the first call and stay unchanged afterwards.
    return pages[static_cast<size_t>(EightBitCodePageOf(eightBitLanguage))];
}

} // namespace

std::optional<uint8_t> UnicodeToCodePage(uint16_t unit, uint16_t language)
{
    if (unit < 128 || unit == 169 || unit == 174)
        return static_cast<uint8_t>(unit);
    if (unit == 0x2122)
        return 153;
    // The CJK codes keep Latin words in Windows-1252, as their dictionary (the English one) does.
    const uint16_t eightBitLanguage = isCjkLanguage(language) ? uint16_t {OcrLanguageNone} : language;
    const UnitBytes& rows = unitBytes(eightBitLanguage);
    // Finds the first row not below the unit, which is why the rows must be sorted. Russian 0x0416
    // finds byte 0xC6; a unit the code page lacks lands on a larger row or the end and gives
    // nothing.
    const auto at = std::lower_bound(rows.begin(), rows.end(), unit,
        [](const std::pair<uint16_t, uint8_t>& row, uint16_t u) { return row.first < u; });
    if (at == rows.end() || at->first != unit)
        return std::nullopt;
    return at->second;
}

std::optional<std::string> CodePageText(std::u16string_view text, uint16_t language)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        const std::optional<uint8_t> byte = UnicodeToCodePage(unit, language);
        // One unit without a byte rejects the whole text, so a caller never gets a shortened word.
        // An empty text gives an empty string, not nothing.
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

char16_t CodePageUnit(uint8_t byte, uint16_t language)
{
    // CJK languages are read as Windows-1252 here too, to match UnicodeToCodePage. A byte from
    // 0x80 up is then a letter or sign, not half of a two-byte code, and 0x5C stays a backslash in
    // Japanese.
    const uint16_t eightBitLanguage = isCjkLanguage(language) ? uint16_t {OcrLanguageNone} : language;
    return static_cast<char16_t>(CodePageToUnicode(byte, eightBitLanguage, 0));
}

std::u16string UnicodeText(std::string_view bytes, uint16_t language)
{
    std::u16string text;
    text.reserve(bytes.size());
    // Each byte gives exactly one unit, so positions agree between the two texts. An unassigned
    // byte becomes a zero unit inside the string.
    for (const char byte : bytes)
        text.push_back(CodePageUnit(static_cast<uint8_t>(byte), language));
    return text;
}

int IsCodePageUpper(uint8_t byte, uint16_t language)
{
    if (inRange(byte, 'A', 'Z') || inRange(byte, 0xC0, 0xDF))
        return 1;
    if (language == OcrRussian)
        return byte == 0xA8 ? 1 : 0;
    // Ľ at 0xBC lies among the small letters of its row, so it is added here and taken out in
    // IsCodePageLower.
    if (isCentralEuropean(language))
        return inRange(byte, 0x80, 0x8F) || inRange(byte, 0xA0, 0xAF) || byte == 0xBC ? 1 : 0;
    if (language == OcrGreek)
        return inRange(byte, 0xA0, 0xBF) ? 1 : 0;
    return 0;
}

int IsCodePageLower(uint8_t byte, uint16_t language)
{
    if (inRange(byte, 'a', 'z') || byte >= 0xE0)
        return 1;
    if (language == OcrRussian)
        return byte == 0xB8 ? 1 : 0;
    if (isCentralEuropean(language))
        return inRange(byte, 0x90, 0x9F) || (inRange(byte, 0xB0, 0xBF) && byte != 0xBC) ? 1 : 0;
    // The accented ά, έ, ή and ί sit just below the common small-letter range that starts at 0xE0.
    if (language == OcrGreek)
        return inRange(byte, 0xDC, 0xDF) ? 1 : 0;
    return 0;
}

uint8_t ToCodePageUpper(uint8_t byte, uint16_t language)
{
    const auto minus = [byte](int offset) { return static_cast<uint8_t>(byte - offset); };
    // Turkish pairs i with dotted İ and dotless ı with I, as its small-letter row does.
    if (language == OcrTurkish && (byte == 'i' || byte == 0xFD))
        return byte == 'i' ? 0xDD : 'I';
    if (inRange(byte, 'a', 'z'))
        return minus(32);
    if (language == OcrRussian) {
        if (byte >= 0xE0)
            return minus(32);
        return byte == 0xB8 ? 0xA8 : byte;
    }
    if (isCentralEuropean(language)) {
        if (inRange(byte, 0xE0, 0xFE))
            return minus(32);
        if (byte == 0xB9)
            return 0xA5;
        if (byte == 0xBE)
            return 0xBC;
        return inRange(byte, 0x90, 0x9F) || inRange(byte, 0xB0, 0xBF) ? minus(16) : byte;
    }
    if (language == OcrGreek) {
        // Unaccented letters lie 32 above their capitals, as 0xE1 and 0xC1 do. The accented ones
        // have no common distance and are looked up in kGreekAccented.
        if (inRange(byte, 0xE1, 0xFB))
            return minus(32);
        for (const GreekAccentedPair& pair : kGreekAccented)
            if (byte == pair.small)
                return pair.capital;
        return byte;
    }
    // 0xFF is left alone: in Windows-1252 it is ÿ, whose capital is at 0x9F, while 32 less would
    // give ß.
    return inRange(byte, 0xE0, 0xFE) ? minus(32) : byte;
}

int LoadBig5GbTables(Big5GbTables& tables)
{
    // When the second file fails, the first stays mapped in the caller's structure. A repeated
    // call then maps only the missing one, and UnloadBig5GbTables releases a half-loaded pair too.
    if (!mapBig5GbFile("//BIG5-GB.DAT", tables.big5ToGb, tables.big5ToGbSize))
        return 0;
    return mapBig5GbFile("//GB-BIG5.DAT", tables.gbToBig5, tables.gbToBig5Size) ? 1 : 0;
}

void UnloadBig5GbTables(Big5GbTables& tables)
{
    unmapBig5GbFile(tables.big5ToGb, tables.big5ToGbSize);
    unmapBig5GbFile(tables.gbToBig5, tables.gbToBig5Size);
}
