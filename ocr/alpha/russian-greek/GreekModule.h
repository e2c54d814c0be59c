#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/alpha/russian-greek/BrokenCellJoins.h"
#include "ocr/alpha/russian-greek/CharContextRules.h"
#include "ocr/alpha/russian-greek/GreekDiaeresisJoin.h"
#include "ocr/alpha/russian-greek/GreekLetterConfusions.h"
#include "ocr/alpha/russian-greek/LetterCase.h"

struct FirstFrameLinePass;
// The hook of the module (RussianGreekStages.cpp): the word corrections and the script choice before
// the frame's dictionary pass.
bool RunGreekWordPasses(FirstFrameLinePass& pass);

namespace greek {

// Ά Έ Ή Ί Ό Ύ Ώ ΐ, Α-Ρ and Σ-ώ (Windows-1253's 0xC1-0xD1 and 0xD3-0xFE), « ».
inline constexpr std::u16string_view kLetters = u"ΆΈΉΊΌΎΏΐ"
                                                u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡ"
                                                u"ΣΤΥΦΧΨΩΪΫάέήίΰαβγδεζηθικλμνξοπρςστυφχψωϊϋόύώ";
inline constexpr std::u16string_view kNationalClasses = u"ΆΈΉΊΌΎΏΐ"
                                                        u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡ"
                                                        u"ΣΤΥΦΧΨΩΪΫάέήίΰαβγδεζηθικλμνξοπρςστυφχψωϊϋόύώ"
                                                        u"«»";

// The small letters with a mark that stay whole, however narrow, when a joined cell is read again.
inline constexpr std::u16string_view kAccentedSmall = u"ΐΪΫάέήίΰϊϋόύώ";

// The Greek letters are read with the Latin ones, the guillemets with the symbols.
inline constexpr NationalVariantRow kVariantRows[] = {{2, kLetters, kSelectLetters}, {2, u"«»", kSelectSymbols}};

// The guillemets sit flat at middle height, as the hyphen does.
inline constexpr NationalShapeRow kShapes[] = {{kShapeFlat | kShapeMiddleMark, u"«»"}};

inline constexpr std::u16string_view kLookAlikeGroups[]
    = {u"aα", u"cC", u"eΘθ", u"kKΚκ", u"lI1'|Ιι", u"nΠπ", u"oO0Οο", u"pPΡρ", u"rΓ", u"sS", u"uUμυ", u"vVν", u"wW",
        u"xXΧχ", u"zZΖ", u"AΑ", u"BΒ", u"EΕ", u"HΗ", u"MΜ", u"NΝ", u"TΤτ", u"YΥγ", u"^Λ", u"-_", u"Φφ", u"Ψψ", u"Ϊϊ"};

inline constexpr std::u16string_view kRefusedSplits[] = {u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv", u"wVV",
    u"dcl", u"mrn", u"mτn", u"mΤn", u"Mnn", u"h1ύ", u"hIύ", u"hlύ"};

// Wide Π π and σ cells are looked at for two letters sooner.
inline constexpr WideLetterBound kWideLetterBounds[] = {{U'Π', 1600}, {U'π', 1600}, {U'σ', 1400}};

} // namespace greek

inline constexpr ModuleConstants kGreekModule {
    .name = "Greek",
    .recognizer = EngineRecognizer::Greek,
    .classifierFile = "russian-greek/greek_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols,
    .nationalClasses = greek::kNationalClasses,
    .codeForm = CodeForm::CodePage,
    .languageCode = 25, // Windows-1253
    .candidateCapacity = 10,
    .nationalUpper = u"ΆΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫ",
    .nationalSigns = u"«»",
    .nationalSameInBothCases = u"κοπτΘΚΟΠΡΤΦΧΨθρφχψιΙΪ",
    .nationalBodyOnly = u"αενσυωκοπτι«»",
    .nationalCapHeight = u"ΆΈΉΌΎΏΐΑΒΓΔΕΖΗΛΜΝΞΣΥΩΫάέΰδλϊϋόύώΘΚΟΠΡΤΦΧΨθήβζξψΊίΙΪ",
    .nationalDescending = u"γημςρφχήβζξψ",
    .nationalNarrow = u"ιΊίΙΪ",
    .nationalShapes = greek::kShapes,
    .geometryLetters = {.levelReferences = u"ΆΈΉΊΌΎΏΐΑΒΔΕΗΜΝΞΣΩΫάέήίΰαβδεζηλμξςσϊϋόύώ",
        .fallbackReferences = greek::kLetters,
        .tolerant = u"ΓΖΙΚΛΟΠΡΤΥΦΧΨγικμνοπρτυφχψ",
        .narrowAccentedCapital = u'Ί'},
    .lastSelectorVariant = 7,
    .variantRows = greek::kVariantRows,
    .lookAlikeGroups = greek::kLookAlikeGroups,
    .nationalDetachedMarks = u"ΆΈΉΊΌΎΏΐΪΫάέήίΰϊϋόύώ",
    .nationalSlantReferences = u"ΈΉΊΒΓΕΗΙΠΡΤΦΨιπρτφψ",
    .spaceStrokeLetters = u"Ιι",
    .spaceRoundLetters = u"Οο",
    .otherDictionary = "dict_gr.dat",
    .mappingName = "DGR2",
    // The repair of a fragmented line rewrites the picture it reads, which the caller may read again.
    .readsLineCopy = true,
    .words = {.longestWord = 30,
        .textLetters = 21,
        .longestMergedWord = 14,
        .suffixRules = {},
        .refusedSplits = greek::kRefusedSplits},
    // The bars of a Ξ are one cell; a small cell close after a wide one in a large upright line
    // stays in its word; the recheck of joined cells leaves the narrow accented letters and every
    // letter whose accent stands apart whole; a fresh cell counts as examined, as in Russian.
    .refinements = {.joinsStackedFlatTriples = true,
        .smallCellsJoinTallLines = true,
        .recheckSparesNarrowLetters = greek::kAccentedSmall,
        .recheckKeepsMarkedLettersWhole = true,
        .cellsStartExamined = true},
    .hooks = {.beforeWordCorrection = RunGreekWordPasses,
        .refineRanking = ResolveGreekLetterConfusions,
        .applyShapeRules = CheckGreekCharContext,
        .offerCutPart = JoinCutDiaeresisToIota,
        .correctLetterCase = CorrectGreekLetterCase},
    // A tall narrow "." is an iota, a short apostrophe a comma; the guillemets take no letter
    // rules, and Β Ζ Ι Ο ι ο read like digits or strokes as their Latin twins do.
    .context = {.morePunctuationRules = u"«»",
        .moreLetterDigitLookAlikes = u"ΒΖΙΟιο",
        .moreUncertainKinds = u"ΙΟιο",
        .sizeLookAlikes = u"ikY^ΓΖΙΚΛΟΠΡΤΥΦΧΨγικμνοπρτυφχψ",
        .sameShapeCasePairs = u"ΘΙΚΟΠΡΤΦΧΨΪθικοπρτφχψϊ",
        .tallDotLetter = u'ι',
        .shortApostropheIsComma = true,
        .moreStrokeLetters = u"ΊΙ",
        .strokeBetweenUnknownsIsOne = true,
        .caretLetter = u'Λ',
        .wideCutLetters = u"Mmw",
        .exactStemTest = true},
    // Γ Ι Τ ι ν τ may be the left part of a letter, Γ Ι Π ι ν π its right part; a tonos standing
    // apart from its capital (Mono sets it a column or two off) is weighed with it whatever its gap.
    .brokenMerge = {.leftParts = U"clrvILTV1`^([]'.|ΓΙΤιντ",
        .rightParts = U"lnvIV1`^)[]'<|ΓΙΠινπ",
        .weighedDespiteGap = IsGreekAccentAndCapital,
        .judge = JudgeGreekBrokenPair},
    .splitting = {.leftPartClasses = U"crvIlLTV1`^([]'.|ΓΙΤιντ",
        .lowBoundLetters = U"hMmwW",
        .wideLetterBounds = greek::kWideLetterBounds,
        .wideCellsSooner = true,
        .markedPairLetter = U'ή'},
};

static_assert(kGreekModule.classCount() == 165);
