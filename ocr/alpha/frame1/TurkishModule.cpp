/*
 * Gathers the constants of the Turkish module into one table, kTurkishModule. Its fields refer to
 * the arrays above it, which stay valid because they have static storage, and one function
 * supplies the dictionary's file name.
 */
#include "ocr/alpha/frame1/ClassifierBlobs.h"
#include "ocr/alpha/frame1/ModuleConstants.h"

namespace {

// Ç Ğ Ö Ü İ Ş ç ğ ö ü ı ş in Windows-1254.
constexpr uint8_t kNationalCodes[] = {199, 208, 214, 220, 221, 222, 231, 240, 246, 252, 253, 254};

constexpr NationalVariantRow kVariantRows[] = {{2, "ÇĞÖÜİŞçğöüış"}};

constexpr const char* kLookAlikeGroups[]
    = {"-_", "cC", "lI1|", "oO0", "pP", "sS", "uU", "vV", "wW", "xX", "zZ", "kK", "Çç", "Öö", "Şş"};

// The parameter has no name because the answer is the same for every value passed.
const char* dictionaryFile(int16_t)
{
    return "dict_tky.dat";
}

} // namespace

const ModuleConstants kTurkishModule {
    .name = "Turkish",
    .languageCode = 16,
    .classCount = 106,
    .nationalCodes = kNationalCodes,
    .nationalUpper = "ÇĞÖÜİŞ",
    .nationalSameInBothCases = "ÇÖÜŞçöüş",
    .nationalBodyOnly = "ı",
    .nationalCapHeight = "ÇĞÖÜİŞğöü",
    .nationalDescending = "ÇŞçğş",
    .nationalNarrow = "İı",
    .lastSelectorVariant = 7,
    .variantRows = kVariantRows,
    .lookAlikeGroups = kLookAlikeGroups,
    .nationalSlantReferences = "İı",
    .dictionaryFile = dictionaryFile,
    .mappingName = "DTK2",
    .newNodeContextMark = 0,
    .classifierData = turkishClassifierBlob,
};
