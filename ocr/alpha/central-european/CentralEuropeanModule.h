#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/core/OcrModeMask.h"

struct FirstFrameLinePass;
// The hooks of the module (CentralEuropeanStages.cpp): the word checks before the dictionary
// correction, and after the conversion to codes the splits of words where their case changes and
// of run-together words.
bool RunCentralEuropeanWordChecks(FirstFrameLinePass& pass);
bool SplitCentralEuropeanWords(FirstFrameLinePass& pass);

namespace central_european {

// Š Ś Ť Ž Ź š ś ť ž ź Ł Ą Ş Ż ł µ ą ş Ľ ľ ż, then the letters of Windows-1250's codes 192-214,
// 216-246 and 248-254.
inline constexpr std::u16string_view kNationalClasses
    = u"ŠŚŤŽŹšśťžźŁĄŞŻłµąşĽľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőöřůúűüýţ";

inline constexpr NationalVariantRow kVariantRows[] = {
    {2, u"ŚŹśźŁĄŻłążĆĘŃÓćęńó"},
    {3, u"ÁÉÍÓŐÖÚŰÜáéíóőöúűü"},
    {4, u"ŠŽšžČč"},
    {5, u"ŞşÂĂÎŢâăîţ"},
    {6, u"ŠŤŽšťžÁČÉĚÍĎŇÓŘŮÚÝáčéěíďňóřůúý"},
    {7, u"ŠŤŽšťžĽľŔÁÄĹČÉÍĎŇÓÔÚÝŕáäĺčéíďňóôúý"},
    {8, u"ŠŽšžĆČĐćčđ"},
    {9, kNationalClasses},
};

inline constexpr std::u16string_view kLookAlikeGroups[]
    = {u"Bß", u"Šš", u"Śś", u"Žž", u"ŹźŻż", u"Şş", u"Ćć", u"Çç", u"Čč", u"iÍĺí", u"Óó", u"Ôô", u"ŐÖőö"};

inline constexpr std::u16string_view kRefusedSplits[]
    = {u"Mnn", u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv", u"wVV", u"mrn"};

// Hungarian and Slovak words are also checked by their base-form rules.
inline constexpr SuffixRules kSuffixRules[] = {{3, OcrHungarian}, {7, OcrSlovak}};

} // namespace central_european

inline constexpr ModuleConstants kCentralEuropeanModule {
    .name = "Central European",
    .recognizer = EngineRecognizer::CentralEuropean,
    .classifierFile = "central-european/central_european_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols,
    .nationalClasses = central_european::kNationalClasses,
    .codeForm = CodeForm::CodePage,
    .languageCode = 18, // Windows-1250
    .candidateCapacity = 10,
    .nationalUpper = u"ŠŚŤŽŹŁĄŞŻĽŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢß",
    .nationalSameInBothCases = u"ŠŚŽŹšśžźŞŻşżĆÇČÓÔŐÖćçčóôőö",
    .nationalBodyOnly = u"ť",
    // Every national letter but µ ą ş ç ę ţ.
    .nationalCapHeight = u"ŠŚŤŽŹšśťžźŁĄŞŻłĽľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢßŕáâăäĺćčéëěíîďđńňóôőöřůúűüý",
    .nationalDescending = u"ĄŞµąşÇĘŢçęýţ",
    .nationalNarrow = u"łÍÎĺíî",
    .lastSelectorVariant = 15,
    .variantRows = central_european::kVariantRows,
    .lookAlikeGroups = central_european::kLookAlikeGroups,
    .nationalDetachedMarks = u"ŠŚŤŽŹšśžźŻżŔÁÂĂÄĹĆČÉĘËĚÍÎĎŃŇÓÔŐÖŘŮÚŰÜÝŢŕáâăäĺćčéëěíîńňóôőöřůúűüýţ",
    .nationalSlantReferences = u"",
    .otherDictionary = "dict_eeu.dat",
    .mappingName = "DES2",
    .words = {.longestWord = 30,
        .textLetters = 31,
        .longestMergedWord = 30,
        .suffixRules = central_european::kSuffixRules,
        .refusedSplits = central_european::kRefusedSplits},
    .refinements = {.joinsEveryStackedPair = true,
        .narrowHighCellsAreMarks = true,
        .recheckSparesNarrowSigns = true,
        .cellsStartExamined = true},
    .hooks = {.beforeWordCorrection = RunCentralEuropeanWordChecks, .afterConversion = SplitCentralEuropeanWords},
    .context = {.morePunctuationRules = u"?",
        .moreLetterDigitLookAlikes = u"µß",
        .sixLookAlikes = u"óÓ",
        .barsAndRings = u"loIO01Óó",
        .sizeLookAlikes = u"ŠŚŽŹšśžźŞŻşĆÇČÓÔŐÖćçčóôőö",
        .sameShapeCasePairs = u"ŠŚŽŹšśžźŞŻşżĆÇČÓÔŐÖŮÚŰÜćçčóôőöůúűü",
        .settlesEveryNationalCapital = true},
};

static_assert(kCentralEuropeanModule.classCount() == 176);
