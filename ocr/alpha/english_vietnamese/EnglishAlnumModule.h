#pragma once

// The letters-and-digits module: the 62 letters and digits of ASCII and nothing else, read for codes
// 26 and 29. Its mode byte takes the place of the selector: 0x01 letters, 0x02 digits, 0x04 the
// hexadecimal characters, 0x10 the digits and A to D of its second classifier set alone (code 29,
// which ends after that first classification).

#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/ModuleConstants.h"

// The module's word test, its morphology pass after the conversion to codes and its base-word
// dictionary (EnglishAlnumWords.h, EnglishBaseWords.h); its re-ranking of confusable capitals
// (EnglishAlnumRanking.h), look-alike rules (EnglishAlnumLookAlikes.h) and own line stages
// (EnglishAlnumStages.h, EnglishAlnumSpaces.h).
int CheckEnglishAlnumWord(const WordDictionary& words, std::u16string_view text);
bool CorrectEnglishLineWords(FirstFrameLinePass& pass);
bool LoadEnglishBaseDictionary();
bool UnloadEnglishBaseDictionary();
void RefineAlnumRanking(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
    CellCandidateBlock& block);
void ApplyLookAlikeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in);
void FixAlnumAddressLine(FirstFrameLinePass& pass);
bool InsertAlnumWordSpaces(FirstFrameLinePass& pass, int32_t W);
bool DropAlnumEdgeStrayDots(FirstFrameLinePass& pass);
bool PrepareAlnumGrouping(FirstFrameLinePass& pass, LabelMap& labels, uint8_t& continuity);
bool TrimAlnumLine(FirstFrameLinePass& pass);

namespace english_alnum {

inline constexpr uint16_t kHexadecimalMode = 0x04;
inline constexpr uint16_t kDigitsAndAtoDMode = 0x10;

// The hexadecimal characters come in with the mode byte's bit 0x04 whatever else it selects.
inline constexpr NationalVariantRow kVariantRows[] = {{0, u"abcdefABCDEF0123456789", kHexadecimalMode}};

// Whole, left and right letters of splits the dictionary may not make.
inline constexpr std::u16string_view kRefusedSplits[]
    = {u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv", u"wVV", u"mrn"};

// Well read wide "M" and "W" stay whole; the walk over many cuts drops a piece that reads worse
// than its well read cell and keeps no "vv" together as a "w".
inline constexpr SplitRules kSplitRules {.joinsVIntoW = false, .dropsWorsePieces = true, .sparesWellReadMW = true};

} // namespace english_alnum

inline constexpr ModuleConstants kEnglishAlnumModule {
    .name = "EnglishAlnum",
    .recognizer = EngineRecognizer::EnglishAlnum,
    .classifierFile = "english_vietnamese/english_alnum_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols.substr(0, 62),
    .nationalClasses = u"",
    .codeForm = CodeForm::CodePage,
    .languageCode = OcrEnglishAlnum, // ASCII
    .candidateCapacity = 10,
    .nationalUpper = u"",
    .nationalSameInBothCases = u"",
    .nationalBodyOnly = u"",
    .nationalCapHeight = u"",
    .nationalDescending = u"",
    .nationalNarrow = u"",
    .lastSelectorVariant = 0,
    .variantRows = english_alnum::kVariantRows,
    .lookAlikeGroups = {},
    .nationalDetachedMarks = u"",
    .nationalSlantReferences = u"",
    // The italic test reads straight-stroked letters and digits read closer than 1700.
    .slantReferencesInPlace = u"bdfhijmnpqrtuBDEFHIJLPTU018",
    .italicStrokeDistance = 1699,
    .otherDictionary = "dict_eng.dat",
    .mappingName = "DE10",
    // The clean-up of a fragmented line rewrites the picture it reads: never the caller's.
    .readsLineCopy = true,
    .words = {.longestWord = 25,
        .textLetters = 15,
        .longestMergedWord = 14,
        .suffixRules = {},
        .refusedSplits = english_alnum::kRefusedSplits,
        .checkWord = CheckEnglishAlnumWord},
    // Stray dots of 2 x 2 pixels never reach the classifier; the stacked parts' recheck stops at its first
    // doubt and keeps the cell's columns; cells are placed against the line's levels by the module's rules.
    // The cut search starts nearer the edge on a line of wide characters; a raised "T" "M" beside a
    // letter is tried as one broken letter, two "v" never become a "w" for a "W" beside them, and a
    // piece repeats the merged letter only by its first reading.
    .refinements = {.tinyComponentSide = 2,
        .recheckEndsAtDoubt = true,
        .recheckKeepsCellWidth = true,
        .lettersAndDigitsPlacement = true,
        .cutsNearerOnWideLines = true,
        .mergesRaisedTM = true,
        .mergesVVBesideW = false,
        .mergeRepeatReadsFirstCandidate = true},
    .hooks = {.afterContextPass = TrimAlnumLine,
        .afterConversion = CorrectEnglishLineWords,
        .loadOwnFiles = LoadEnglishBaseDictionary,
        .releaseOwnFiles = UnloadEnglishBaseDictionary,
        .afterStrayDotRemoval = DropAlnumEdgeStrayDots,
        .beforeGrouping = PrepareAlnumGrouping,
        .refineRanking = RefineAlnumRanking,
        .applyShapeRules = ApplyLookAlikeRules,
        .insertWordSpaces = InsertAlnumWordSpaces,
        .fixAddressLine = FixAlnumAddressLine},
    // The cells whose reading tells too little of their neighbours' kind, and the letters read for
    // digits or back; a letter whose cases share a shape is tried in a word against the cell's place
    // only above 2700.
    .context = {.sameShapeTriedAbove = 2700,
        .letterDigitLookAlikesInPlace = u"bhjloBIJOSZ015",
        .uncertainKindsInPlace = u"hloIOZ01"},
    .splitting = english_alnum::kSplitRules,
    .projectionShift = 6,
    // One prototype a class reads the held-out faces above the floors (ten do no better).
    .prototypesPerClass = 1,
    .secondSet = {.file = "english_vietnamese/english_alnum_digits_classifier.bin",
        .classes = u"0123456789ABCD",
        .selectorBit = english_alnum::kDigitsAndAtoDMode,
        .projectionShift = 7,
        .prototypesPerClass = 1},
};

static_assert(kEnglishAlnumModule.classCount() == 62);
