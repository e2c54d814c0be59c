/*
 * Translates between ASCII and full-width codes one 16-bit value at a time, using two constant
 * tables: runs of consecutive codes, tried first, and single symbols. The page type is the index
 * into each row, so the FullWidthPage values must keep the column order of the tables. Both
 * conversions answer 1 even for a null pointer or an unknown page, and leave a code without a
 * counterpart as it is.
 */
#include "ocr/entry/glimmet/FullWidthCodes.h"

#include <array>
#include <optional>

namespace {

constexpr size_t kPageCount = 4;

// The ASCII symbols with a full-width form, and that form in each page (Big5, GB, Shift-JIS,
// KS X 1001).
struct SymbolForms {
    uint16_t ascii;
    std::array<uint16_t, kPageCount> forms;
};

// Space, full stop, slash, backslash, underscore, vertical bar and tilde have neither a row here
// nor a run, so ConvertToFullWidth leaves them alone.
constexpr std::array<SymbolForms, 26> kSymbols {{
    {0x21, {0xA149, 0xA3A1, 0x8149, 0xA3A1}},
    {0x22, {0xA1AA, 0xA1A8, 0x818D, 0xA3A2}},
    {0x23, {0xA1AD, 0xA3A3, 0x8194, 0xA3A3}},
    {0x24, {0xA243, 0xA1E7, 0x8190, 0xA3A4}},
    {0x25, {0xA248, 0xA3A5, 0x8193, 0xA3A5}},
    {0x26, {0xA1AE, 0xA3A6, 0x8195, 0xA3A6}},
    {0x27, {0xA1AB, 0xA3A7, 0x814C, 0xA3A7}},
    {0x28, {0xA15D, 0xA3A8, 0x8169, 0xA3A8}},
    {0x29, {0xA15E, 0xA3A9, 0x816A, 0xA3A9}},
    {0x2A, {0xA1AF, 0xA3AA, 0x8196, 0xA3AA}},
    // 10
    {0x2B, {0xA1CF, 0xA3AB, 0x817B, 0xA3AB}},
    {0x2C, {0xA141, 0xA3AC, 0x8143, 0xA3AC}},
    {0x2D, {0xA156, 0xA3AD, 0x815D, 0xA3AD}},
    {0x3A, {0xA147, 0xA3BA, 0x8146, 0xA3BA}},
    {0x3B, {0xA146, 0xA3BB, 0x8147, 0xA3BB}},
    {0x3C, {0xA1D5, 0xA3BC, 0x8171, 0xA3BC}},
    {0x3D, {0xA1D7, 0xA3BD, 0x8181, 0xA3BD}},
    {0x3E, {0xA1D6, 0xA3BE, 0x8172, 0xA3BE}},
    {0x3F, {0xA148, 0xA3BF, 0x8148, 0xA3BF}},
    {0x40, {0xA249, 0xA3C0, 0x8197, 0xA3C0}},
    // 20
    {0x5B, {0xA1A3, 0xA3DB, 0x816B, 0xA3DB}},
    {0x5D, {0xA1A4, 0xA3DD, 0x816C, 0xA3DD}},
    {0x5E, {0xA173, 0xA3DE, 0x814F, 0xA3DE}},
    {0x60, {0xA1AC, 0xA3E0, 0x814D, 0xA3E0}},
    {0x7B, {0xA1A1, 0xA3FB, 0x816F, 0xA3FB}},
    {0x7D, {0xA1A2, 0xA3FD, 0x8170, 0xA3FD}},
}};

// A run of ASCII codes whose full-width forms follow one another from a start.
struct Run {
    uint16_t first;
    uint16_t last;
    // The lower-case letters are cut after 'v' because Big5 gives that letter 0xA2E9 + 21 = 0xA2FE
    // and goes on with 'w' at 0xA340, which one start could not cover.
    std::array<uint16_t, kPageCount> starts;
};

// GB and KS X 1001 place every ASCII code c at 0xA380 + c, so their starts are that of the run's
// first code.
constexpr std::array<Run, 4> kRuns {{
    {'A', 'Z', {0xA2CF, 0xA380 + 'A', 0x8260, 0xA380 + 'A'}},
    {'a', 'v', {0xA2E9, 0xA380 + 'a', 0x8281, 0xA380 + 'a'}},
    {'w', 'z', {0xA340, 0xA380 + 'w', 0x8297, 0xA380 + 'w'}},
    {'0', '9', {0xA2AF, 0xA380 + '0', 0x824F, 0xA380 + '0'}},
}};

std::optional<uint16_t> fullWidthOf(uint16_t code, size_t page)
{
    // In Big5, 'C' lies 2 after 'A', so it becomes 0xA2CF + 2 = 0xA2D1.
    for (const Run& run : kRuns)
        if (code >= run.first && code <= run.last)
            return static_cast<uint16_t>(run.starts[page] + (code - run.first));
    for (const SymbolForms& symbol : kSymbols)
        if (symbol.ascii == code)
            return symbol.forms[page];
    return std::nullopt;
}

std::optional<uint16_t> narrowOf(uint16_t code, size_t page)
{
    // The Shift-JIS digits span 0x824F to 0x824F + 9 = 0x8258, so 0x8251 becomes '2'.
    for (const Run& run : kRuns)
        if (code >= run.starts[page] && code <= run.starts[page] + (run.last - run.first))
            return static_cast<uint16_t>(run.first + (code - run.starts[page]));
    for (const SymbolForms& symbol : kSymbols)
        if (symbol.forms[page] == code)
            return symbol.ascii;
    return std::nullopt;
}

bool validPage(int32_t pageType)
{
    return pageType >= 0 && static_cast<size_t>(pageType) < kPageCount;
}

} // namespace

int32_t FullWidthPageOfLanguageId(int32_t primaryId)
{
    switch (primaryId) {
    case 100:
    case 101:
    case 104:
    case 105:
        return FullWidthPage::Big5;
    case 102:
    case 103:
        return FullWidthPage::Gb;
    case 106:
    case 107:
        return FullWidthPage::ShiftJis;
    case 108:
    case 109:
        return FullWidthPage::Ksx1001;
    default:
        // validPage refuses this value, so it can be handed to the conversions, which then change
        // nothing.
        return -1;
    }
}

int ConvertToFullWidth(uint16_t* codes, int32_t count, int32_t pageType)
{
    if (codes == nullptr || !validPage(pageType))
        return 1;
    // Codes above 255 are skipped, so converting twice gives the same as converting once.
    for (int32_t i = 0; i < count; ++i)
        if (codes[i] < 256)
            codes[i] = fullWidthOf(codes[i], static_cast<size_t>(pageType)).value_or(codes[i]);
    return 1;
}

int ConvertToNarrow(uint16_t* codes, int32_t count, int32_t pageType)
{
    if (codes == nullptr || !validPage(pageType))
        return 1;
    for (int32_t i = 0; i < count; ++i)
        if (codes[i] > 255)
            codes[i] = narrowOf(codes[i], static_cast<size_t>(pageType)).value_or(codes[i]);
    return 1;
}

int32_t IndexOfCode(uint16_t key, const uint16_t* table)
{
    if (table == nullptr)
        return -1;
    // The end mark is tested before the key, so a key of 0 is never found. The table must hold a
    // 0, as only a match stops the loop otherwise.
    for (int32_t i = 0; table[i] != 0; ++i)
        if (table[i] == key)
            return i;
    return -1;
}
