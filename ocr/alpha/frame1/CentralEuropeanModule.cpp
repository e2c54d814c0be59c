/*
 * Supplies the constant record that sets up recognition of Central European text, and the list
 * through which callers reach it and the Turkish record. The tables above the record are
 * compile-time data it refers to, so they share its lifetime. A variant number selects both a row
 * of allowed national letters and a dictionary, so the two must be changed together.
 */
#include "ocr/alpha/frame1/ClassifierBlobs.h"
#include "ocr/alpha/frame1/ModuleConstants.h"

#include <array>
#include <span>

namespace {

// The national classes 94-175 in Windows-1250: Š Ś Ť Ž Ź š ś ť ž ź Ł Ą Ş Ż ł µ ą ş Ľ ľ ż, then the
// codes 192-214, 216-246 and 248-254.
constexpr auto kNationalCodes = [] {
    std::array<uint8_t, 82> codes {
        138, 140, 141, 142, 143, 154, 156, 157, 158, 159, 163, 165, 170, 175, 179, 181, 185, 186, 188, 190, 191};
    size_t n = 21;
    // The 21 listed codes plus 63 in this range, less the skipped 215 and 247, make 82, which
    // fills classes 94 to 175 exactly; another code would write past the array.
    for (int code = 192; code <= 254; ++code) {
        if (code != 215 && code != 247)
            codes[n++] = static_cast<uint8_t>(code);
    }
    return codes;
}();

// Holds every national character of the code table except µ.
constexpr const char* kAllNational
    = "ŠŚŤŽŹšśťžźŁĄŞŻłµąşĽľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőöřůúűüýţ";

constexpr NationalVariantRow kVariantRows[] = {
    {2, "ŚŹśźŁĄŻłążĆĘŃÓćęńó"},
    {3, "ÁÉÍÓŐÖÚŰÜáéíóőöúűü"},
    {4, "ŠŽšžČč"},
    {5, "ŞşÂĂÎŢâăîţ"},
    {6, "ŠŤŽšťžÁČÉĚÍĎŇÓŘŮÚÝáčéěíďňóřůúý"},
    {7, "ŠŤŽšťžĽľŔÁÄĹČÉÍĎŇÓÔÚÝŕáäĺčéíďňóôúý"},
    {8, "ŠŽšžĆČĐćčđ"},
    {9, kAllNational},
};

// No character stands in two groups.
constexpr const char* kLookAlikeGroups[] = {"-_", "cC", "lI1|", "oO0", "pP", "sS", "uU", "vV", "wW", "xX", "zZ", "kK",
    "Bß", "Šš", "Śś", "Žž", "ŹźŻż", "Şş", "Ćć", "Çç", "Čč", "iÍĺí", "Óó", "Ôô", "ŐÖőö"};

const char* dictionaryFile(int16_t variant)
{
    // Variant 9, which allows all national letters, has no case of its own and takes the default
    // dictionary.
    switch (variant) {
    case 2:
        return "dict_po.dat";
    case 3:
        return "dict_hu.dat";
    case 4:
        return "dict_slvn.dat";
    case 5:
        return "dict_ro.dat";
    case 6:
        return "dict_cz.dat";
    case 7:
        return "dict_sk.dat";
    case 8:
        return "dict_cr.dat";
    default:
        return "dict_eeu.dat";
    }
}

} // namespace

const ModuleConstants kCentralEuropeanModule {
    .name = "Central European",
    .languageCode = 18,
    .classCount = 176,
    .nationalCodes = kNationalCodes,
    .nationalUpper = "ŠŚŤŽŹŁĄŞŻĽŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢß",
    .nationalSameInBothCases = "ŠŚŽŹšśžźŞŻşżĆÇČÓÔŐÖćçčóôőö",
    .nationalBodyOnly = "ť",
    // Every national letter but µ ą ş ç ę ţ.
    .nationalCapHeight = "ŠŚŤŽŹšśťžźŁĄŞŻłĽľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢßŕáâăäĺćčéëěíîďđńňóôőöřůúűüý",
    .nationalDescending = "ĄŞµąşÇĘŢçęýţ",
    .nationalNarrow = "łÍÎĺíî",
    .lastSelectorVariant = 15,
    .variantRows = kVariantRows,
    .lookAlikeGroups = kLookAlikeGroups,
    .nationalSlantReferences = "",
    .dictionaryFile = dictionaryFile,
    .mappingName = "DES2",
    .newNodeContextMark = 1,
    .classifierData = centralEuropeanClassifierBlob,
};

std::span<const ModuleConstants* const> firstFrameModules()
{
    // Static storage keeps the returned span valid after the call.
    static const ModuleConstants* const modules[] = {&kTurkishModule, &kCentralEuropeanModule};
    return modules;
}
