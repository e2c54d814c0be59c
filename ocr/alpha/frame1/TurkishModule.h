/*
 * Describes the Turkish module as one compile-time constant. The arrays it refers to are inline
 * constexpr too, so every source that includes the header shares the same table.
 */
#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"

namespace turkish {

inline constexpr NationalVariantRow kVariantRows[] = {{2, u"ÇĞÖÜİŞçğöüış"}};

inline constexpr std::u16string_view kLookAlikeGroups[] = {u"Çç", u"Öö", u"Şş"};

} // namespace turkish

inline constexpr ModuleConstants kTurkishModule {
    .name = "Turkish",
    .recognizer = EngineRecognizer::Turkish,
    .classifierFile = "turkish_classifier.bin",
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
    .nationalSlantReferences = u"İı",
    .dictionaries = {},
    .otherDictionary = "dict_tky.dat",
    .mappingName = "DTK2",
    .newNodeContextMark = 0,
    .hooks = {},
};

// Evaluated by the compiler, so an edit that moves the total away from 106 stops the build here
// and does not surface at run time.
static_assert(kTurkishModule.classCount() == 106);
