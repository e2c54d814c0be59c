#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"

struct LinePass;
// The hooks of the module (CentralEuropeanStages.cpp): the word checks before the dictionary
// correction, and after the conversion to codes the splits of words where their case changes and
// of run-together words.
bool RunCentralEuropeanWordChecks(LinePass& pass);
bool SplitCentralEuropeanWords(LinePass& pass);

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

// Hungarian: endings cut from a stem that is looked up as it is.
inline constexpr std::u16string_view kHungarianList1[] = {u"tem", u"tél", u"t", u"tünk", u"tetek", u"tek"};
inline constexpr std::u16string_view kHungarianList2[] = {u"ek", u"sz", u"ünk", u"tek", u"nek"};
inline constexpr SuffixList kHungarianLists[] = {{kHungarianList1, u""}, {kHungarianList2, u""}};

// Slovak: verb endings replaced by the infinitive's.
inline constexpr std::u16string_view kSlovakList1[] = {u"a", u"ate", u"am", u"ame", u"al", u"ala", u"alo", u"iam",
    u"iame", u"á", u"ám", u"áš", u"am", u"áme", u"áte", u"ajú"};
inline constexpr std::u16string_view kSlovakList2[]
    = {u"i", u"im", u"ime", u"il", u"ila", u"ilo", u"ia", u"í", u"ím", u"íš", u"íme", u"íte"};
inline constexpr std::u16string_view kSlovakList3[] = {u"ne", u"nem", u"ol", u"la", u"lo", u"neme", u"nete", u"neš",
    u"nú", u"ie", u"iem", u"ul", u"ula", u"ulo", u"ieme", u"iete", u"ieš"};
inline constexpr std::u16string_view kSlovakList4[]
    = {u"ie", u"iem", u"el", u"ela", u"elo", u"ieme", u"iete", u"ieš", u"ejú"};
inline constexpr SuffixList kSlovakLists[]
    = {{kSlovakList1, u"ať"}, {kSlovakList2, u"iť"}, {kSlovakList3, u"úť"}, {kSlovakList4, u"ieť"}};

inline constexpr SuffixRules kSuffixRules[] = {{3, kHungarianLists}, {7, kSlovakLists}};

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
    .words = {.fold = LetterFold::CentralEuropean,
        .longestWord = 30,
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
