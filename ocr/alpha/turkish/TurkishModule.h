#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"

namespace turkish {

// Beside its own letters, Turkish writes Â Î Û and â î û in loan words (dâhil, kâr, millî).
inline constexpr NationalVariantRow kVariantRows[] = {{2, u"ÇĞÖÜİŞçğöüışÂÎÛâîû"}};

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
    .nationalClasses = u"ÇĞÖÜİŞçğöüışÂÎÛâîû",
    .codeForm = CodeForm::CodePage,
    .languageCode = 16, // Windows-1254
    .candidateCapacity = 10,
    .nationalUpper = u"ÇĞÖÜİŞÂÎÛ",
    .nationalSameInBothCases = u"ÇÖÜŞçöüş",
    .nationalBodyOnly = u"ı",
    .nationalCapHeight = u"ÇĞÖÜİŞğöüÂÎÛâîû",
    .nationalDescending = u"ÇŞçğş",
    .nationalNarrow = u"İıÎî",
    .lastSelectorVariant = 7,
    .variantRows = turkish::kVariantRows,
    .lookAlikeGroups = turkish::kLookAlikeGroups,
    .nationalDetachedMarks = u"ĞÖÜİğöüıÂÎÛâîû",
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
        .caseByNeighboursLower = u"içöüş",
        .dictionaryOnlyPairs = u"ÂAÎIÛUâaîiûu"},
    // The circumflexed vowels came after the letters were trained.
    .projectionClassCount = 106,
};

static_assert(kTurkishModule.classCount() == 112);
