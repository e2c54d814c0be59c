/*
 * Translates between language keys and mode masks from one constant list of rows. Key to mask
 * walks the rows by display name; mask to key composes the names for codes 1 to 4 from the mask's
 * bits and searches the rows by code for the others. The table of offered languages is filtered
 * from the same rows on first use, and the key list is taken from that table. Compile-time checks
 * guard the properties these searches rely on.
 */
#include "ocr/interface/OcrLanguageTables.h"

#include "foundation/text/StringAdditions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct LanguageKeyMask {
    std::u16string_view key;
    uint32_t mask;
    // False for the three Hong Kong rows and Korean with Hanja: these still convert in both
    // directions but are left out of availableLanguages().
    bool offered; // in the language table of the languages the engine offers
};

// The low seven bits: 0x1021 & 0x7F is 0x21, code 33.
constexpr uint32_t kLanguageCodeBits = 0x7F;
constexpr uint32_t kHorizontalText = 0x1000;
constexpr uint32_t kVerticalText = 0x2000;
constexpr uint32_t kSecondVariant = 0x20000; // Hong Kong Chinese, Korean with Hanja
// Also the boundary between the code groups: codes above it are alphabetic and have one row each,
// while codes 1 to 4 have several.
constexpr uint32_t kKorean = 4;

// The keys in the order modeMaskFromString compares them. Korean and the alphabetic languages carry
// bit 12 (horizontal text); Hong Kong Chinese bits 16 and 17, Korean with Hanja bit 17.
constexpr auto kLanguageKeyMasks = std::to_array<LanguageKeyMask>({
    {u"MLS_ChineseHongKong", 0x30001, false},
    {u"MLS_ChineseHongKong(Landscape)", 0x31001, false},
    {u"MLS_ChineseHongKong(Portrait)", 0x32001, false},
    {u"MLS_ChineseTraditional", 1, true},
    {u"MLS_ChineseTraditional(Landscape)", 0x1001, true},
    {u"MLS_ChineseTraditional(Portrait)", 0x2001, true},
    {u"MLS_ChineseSimplified", 2, true},
    {u"MLS_ChineseSimplified(Landscape)", 0x1002, true},
    {u"MLS_ChineseSimplified(Portrait)", 0x2002, true},
    {u"MLS_Czech", 0x1016, true},
    // 11
    {u"MLS_Danish", 0x100E, true},
    {u"MLS_Dutch", 0x1008, true},
    {u"MLS_English", 0x1005, true},
    {u"MLS_Finnish", 0x100F, true},
    {u"MLS_French", 0x1006, true},
    {u"MLS_German", 0x1007, true},
    {u"MLS_Greek", 0x1019, true},
    {u"MLS_Hungarian", 0x1013, true},
    {u"MLS_Indonesian", 0x101B, true},
    {u"MLS_Italian", 0x1009, true},
    // 21
    {u"MLS_Japanese", 0x10003, true},
    {u"MLS_Japanese(Landscape)", 0x11003, true},
    {u"MLS_Japanese(Portrait)", 0x12003, true},
    {u"MLS_Korean", 0x1004, true},
    {u"MLS_Korean+Hanja", 0x21004, false},
    {u"MLS_Norwegian", 0x100D, true},
    {u"MLS_Polish", 0x1012, true},
    {u"MLS_Portuguese", 0x100C, true},
    {u"MLS_Romanian", 0x1015, true},
    {u"MLS_Russian", 0x1011, true},
    // 31
    {u"MLS_Slovak", 0x1017, true},
    {u"MLS_Spanish", 0x100A, true},
    {u"MLS_Swedish", 0x100B, true},
    {u"MLS_Thai", 0x1020, true},
    {u"MLS_Vietnamese", 0x101E, true},
    {u"MLS_Arabic", 0x101C, true},
    {u"MLS_Croatian", 0x1018, true},
    {u"MLS_Slovenian", 0x1014, true},
    {u"MLS_Turkish", 0x1010, true},
    {u"MLS_Malay", 0x101F, true},
    // 41
    {u"MLS_Hindi", 0x1021, true},
});
static_assert(kLanguageKeyMasks.size() == 41);
// Counts the flags at compile time, so changing one by accident stops the build.
static_assert(std::count_if(kLanguageKeyMasks.begin(), kLanguageKeyMasks.end(), [](const LanguageKeyMask& row) {
    return row.offered;
}) == 37);

constexpr bool keysAreUnique()
{
    for (size_t i = 0; i < kLanguageKeyMasks.size(); ++i)
        for (size_t j = i + 1; j < kLanguageKeyMasks.size(); ++j)
            if (kLanguageKeyMasks[i].key == kLanguageKeyMasks[j].key)
                return false;
    return true;
}
static_assert(keysAreUnique());

// Each alphabetic language code (5-33) names one key, so stringFromModeMask can find it by code.
constexpr bool alphabeticCodesAreUnique()
{
    // Codes up to 4 are exempt because their rows share a code on purpose; code 1, for instance,
    // has six rows, told apart by the higher bits.
    for (size_t i = 0; i < kLanguageKeyMasks.size(); ++i)
        for (size_t j = i + 1; j < kLanguageKeyMasks.size(); ++j)
            if ((kLanguageKeyMasks[i].mask & kLanguageCodeBits) > kKorean
                && (kLanguageKeyMasks[i].mask & kLanguageCodeBits) == (kLanguageKeyMasks[j].mask & kLanguageCodeBits))
                return false;
    return true;
}
static_assert(alphabeticCodesAreUnique());

QString keyOf(const LanguageKeyMask& row)
{
    return QString::fromUtf16(row.key.data(), static_cast<qsizetype>(row.key.size()));
}

// "<base>(Landscape)" for horizontal text, else "<base>(Portrait)" for vertical, else the base.
QString orientedKey(const char* base, uint32_t modeMask)
{
    // Horizontal is tested first, so a mask with both bits, such as 0x3001, gets the landscape
    // key.
    const QString key = QString::fromLatin1(base);
    if (modeMask & kHorizontalText)
        return key + QStringLiteral("(Landscape)");
    if (modeMask & kVerticalText)
        return key + QStringLiteral("(Portrait)");
    return key;
}

} // namespace

namespace OcrLanguageTables {

uint32_t modeMaskFromString(const QString& mlsLanguageID)
{
    const QString name = StringAdditions::localized(mlsLanguageID);
    for (const LanguageKeyMask& row : kLanguageKeyMasks)
        if (StringAdditions::localized(keyOf(row)) == name)
            return row.mask;
    return 0;
}

QString stringFromModeMask(uint32_t modeMask)
{
    const uint32_t code = modeMask & kLanguageCodeBits;
    switch (code) {
    // Traced for 0x31001: the code is 1, bit 17 selects Hong Kong and bit 12 adds the suffix,
    // giving "MLS_ChineseHongKong(Landscape)". Bit 16 is not looked at.
    case 1:
        return orientedKey((modeMask & kSecondVariant) ? "MLS_ChineseHongKong" : "MLS_ChineseTraditional", modeMask);
    case 2:
        return orientedKey("MLS_ChineseSimplified", modeMask);
    case 3:
        return orientedKey("MLS_Japanese", modeMask);
    // Orientation bits are ignored because the Korean keys have no oriented forms: 0x1004 gives
    // "MLS_Korean" and 0x21004 gives "MLS_Korean+Hanja".
    case kKorean:
        return (modeMask & kSecondVariant) ? QStringLiteral("MLS_Korean+Hanja") : QStringLiteral("MLS_Korean");
    default:
        break;
    }
    // The first row with the code is the right one because alphabeticCodesAreUnique() holds.
    // 0x101B has code 27 and gives "MLS_Indonesian"; code 26 matches no row and falls through to
    // the empty string.
    if (code > kKorean)
        for (const LanguageKeyMask& row : kLanguageKeyMasks)
            if ((row.mask & kLanguageCodeBits) == code)
                return keyOf(row);
    return QString();
}

const QMap<QString, uint32_t>& availableLanguages()
{
    // Built once, by the first caller; the language makes concurrent first calls wait, and
    // afterwards the table is only read.
    static const QMap<QString, uint32_t> table = [] {
        QMap<QString, uint32_t> languages;
        for (const LanguageKeyMask& row : kLanguageKeyMasks) {
            if (!row.offered)
                continue;
            const uint32_t code = row.mask & kLanguageCodeBits;
            // The value can differ from what modeMaskFromString answers: English is stored as 5,
            // not 0x1005, while Japanese keeps its full 0x10003.
            languages.insert(keyOf(row), code >= kKorean ? code : row.mask);
        }
        return languages;
    }();
    return table;
}

const QStringList& availableLanguageKeys()
{
    // QMap orders its text keys ordinally, as the list is to be sorted.
    static const QStringList keys = availableLanguages().keys();
    return keys;
}

} // namespace OcrLanguageTables
