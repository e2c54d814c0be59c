#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"

namespace turkish {

inline constexpr NationalVariantRow kVariantRows[] = {{2, u"ÇĞÖÜİŞçğöüış"}};

inline constexpr std::u16string_view kLookAlikeGroups[] = {u"Çç", u"Öö", u"Şş"};

// Whole, left and right letters of splits the dictionary may not make ("M" and "h" only when the
// whole was read with a distance below 2100).
inline constexpr std::u16string_view kRefusedSplits[] = {u"Mnn", u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv",
    u"wVV", u"mrn", u"üii", u"Üii", u"dcl", u"h1ı", u"hIı", u"hlı", u"nrı"};

} // namespace turkish

inline constexpr ModuleConstants kTurkishModule {
    .name = "Turkish",
    .recognizer = EngineRecognizer::Turkish,
    .classifierFile = "turkish/turkish_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols,
    .nationalClasses = u"ÇĞÖÜİŞçğöüış",
    .codeForm = CodeForm::CodePage,
    .languageCode = 16, // Windows-1254
    .candidateCapacity = 10,
    .nationalUpper = u"ÇĞÖÜİŞ",
    .nationalSameInBothCases = u"ÇÖÜŞçöüş",
    .nationalBodyOnly = u"ı",
    .nationalCapHeight = u"ÇĞÖÜİŞğöü",
    .nationalDescending = u"ÇŞçğş",
    .nationalNarrow = u"İı",
    .lastSelectorVariant = 7,
    .variantRows = turkish::kVariantRows,
    .lookAlikeGroups = turkish::kLookAlikeGroups,
    .nationalDetachedMarks = u"ĞÖÜİğöüı",
    .nationalSlantReferences = u"İı",
    .otherDictionary = "dict_tky.dat",
    .mappingName = "DTK2",
    .words = {.longestWord = 25,
        .textLetters = 21,
        .longestMergedWord = 14,
        .suffixRules = {},
        .refusedSplits = turkish::kRefusedSplits},
    .hooks = {},
    .context = {.sizeLookAlikes = u"ÇÖÜŞçöüş",
        .sameShapeCasePairs = u"ÇÖŞçöş",
        .caseByNeighboursUpper = u"İÇÖÜŞ",
        .caseByNeighboursLower = u"içöüş"},
};

static_assert(kTurkishModule.classCount() == 106);
