#pragma once

// The Vietnamese module of the first frame, in UTF-16: ASCII letters, digits and signs, « », and the
// Vietnamese letters, each one precomposed unit (a letter with its vowel and tone marks is one
// class). Its only variant is 2. A mark above a letter counts as an ascender and a dot below as a
// descender, so that every marked letter is measured against the line; only the unmarked ASCII
// letters lend the line its levels.

#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/words/VietnameseWords.h"

#include <string_view>

namespace vietnamese {

// « », À ... ý of Latin-1, Ă ă Đ đ Ĩ ĩ Ũ ũ Ơ ơ Ư ư, and U+1EA0 ... U+1EF9 (capital and small
// alternating).
inline constexpr std::u16string_view kNationalClasses = u"«»"
                                                        u"ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝàáâãèéêìíòóôõùúý"
                                                        u"ĂăĐđĨĩŨũƠơƯư"
                                                        u"ẠạẢảẤấẦầẨẩẪẫẬậẮắẰằẲẳẴẵẶặẸẹẺẻẼẽẾếỀềỂểỄễỆệ"
                                                        u"ỈỉỊịỌọỎỏỐốỒồỔổỖỗỘộỚớỜờỞởỠỡỢợỤụỦủỨứỪừỬửỮữỰựỲỳỴỵỶỷỸỹ";
inline constexpr std::u16string_view kLetters = kNationalClasses.substr(2);

// The letters come in with the ASCII letters and the guillemets with the signs: the module has no
// variant that sets them apart.
inline constexpr NationalVariantRow kVariantRows[] = {{2, kLetters, kSelectLetters}, {2, u"«»", kSelectSymbols}};

// The marked o and u, whose capital differs from the small letter by size alone.
inline constexpr std::u16string_view kLookAlikeGroups[]
    = {u"Òò", u"Óó", u"Ôô", u"Õõ", u"Ùù", u"Úú", u"Ơơ", u"Ưư", u"Ọọ", u"Ỏỏ", u"Ốố", u"Ồồ", u"Ổổ", u"Ỗỗ", u"Ộộ", u"Ớớ",
        u"Ờờ", u"Ởở", u"Ỡỡ", u"Ợợ", u"Ụụ", u"Ủủ", u"Ứứ", u"Ừừ", u"Ửử", u"Ữữ", u"Ựự"};

inline constexpr std::u16string_view kRefusedSplits[]
    = {u"Mnn", u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv", u"wVV", u"mrn"};

// Dictionary words are at most 20 units long; a word text keeps one letter more, so that a longer
// word is never taken for a shorter one.
inline constexpr int16_t kLongestWord = 20;

// A cut of a cell is refused when a piece reads as one of the signs from "[" to », or À.
inline constexpr std::u32string_view kRefusedSplitPieces = U"[{]};:'\"<,>.?/\\|«»À";

// The horn of ư and ơ.
inline constexpr MarkedLetterFamily kHornedLetters[]
    = {{U"ƯỨỪỬỮỰưứừửữự", U"UÚÙỦŨỤuúùủũụ"}, {U"ƠỚỜỞỠỢơớờởỡợ", U"OÓÒỎÕỌoóòỏõọ"}};

} // namespace vietnamese

struct FirstFrameLinePass;
struct WordDictionary;
// After classification: the cells of the lines above and below, and the stray dots on the image's edge;
// after the frame's context passes: the word spaces anew, the marked-letter rules, horned vowels,
// narrow dashes, spaces in numbers (VietnameseStages.cpp).
bool DropVietnameseBandCells(FirstFrameLinePass& pass);
bool FinishVietnameseContextPass(FirstFrameLinePass& pass);
// After the frame's joining passes: tone marks beside a circumflex vowel, o against a
// (VietnameseVowelRepairs.cpp).
bool FinishVietnameseJoining(FirstFrameLinePass& pass);
// After the word correction: the signs of web and e-mail addresses (VietnameseSymbolRepairs.cpp).
bool FinishVietnameseWordCorrection(FirstFrameLinePass& pass);
// The word spaces of the classified cells, and the same placed anew once the joins have moved the
// gaps the first ones were measured on (VietnameseWordSpaces.cpp).
bool PlaceVietnameseSpaceCells(FirstFrameLinePass& pass, int32_t W);
bool PlaceVietnameseSpaceCellsAgain(FirstFrameLinePass& pass);
// The joinings of letters printed in pieces, in place of the frame's (VietnameseCellJoining.cpp).
bool JoinVietnameseBrokenLetters(FirstFrameLinePass& pass, int32_t W, int32_t H);
bool JoinCellPairsIntoLetters(FirstFrameLinePass& pass, int32_t W, int32_t H);
// After the conversion to codes: the lattice correction, the word spaces and the words' letter case
// (VietnameseWordSpaces.cpp).
bool FinishVietnameseLine(FirstFrameLinePass& pass);
// The check of a cell's candidates against its place (VietnamesePositionFilter.cpp), and the test of
// a cut's pieces in the cell's word (VietnameseSplitWords.cpp).
void ApplyVietnamesePositionFilter(const ClassTables& tables, LineNode* cell);
bool CheckVietnameseWordWithPieces(
    uint16_t* distances, const uint16_t* classes, int16_t n, char16_t* word, int position);
// The context passes: the frame's walk with the module's sign rules (the apostrophe low in the
// line, the "/" of "Tel/" or after a space) and letter rules, then the capital O and U family
// lowered inside small words; the merges of two cells take a close pair that reads well
// (VietnameseContextRules.cpp, VietnameseLetterRules.cpp).
struct ShapeRuleInput;
void ApplyVietnameseContextRules(FirstFrameLinePass& pass, int32_t H, int32_t W, bool laterPass);
bool ApplyVietnameseSignRule(FirstFrameLinePass& pass, LineNode* cell, const LineNode* previous, bool& again);
void ApplyVietnameseLetterRules(FirstFrameLinePass& pass, const ShapeRuleInput& in);
bool MergeVietnameseCellsIfBetter(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view allowed, bool force, bool requireF);
// The word test: LookupVietnameseWord's fold and search (VietnameseWords.cpp).
int CheckVietnameseWord(const WordDictionary& words, std::u16string_view word);

inline constexpr ModuleConstants kVietnameseModule {
    .name = "Vietnamese",
    .recognizer = EngineRecognizer::Vietnamese,
    .classifierFile = "english_vietnamese/vietnamese_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols,
    .nationalClasses = vietnamese::kNationalClasses,
    .codeForm = CodeForm::Utf16,
    .languageCode = 30,
    .candidateCapacity = 10,
    .nationalUpper = u"ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝĂĐĨŨƠƯẠẢẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸ",
    .nationalSigns = u"«»",
    .nationalSameInBothCases = u"ÒÓÔÕÙÚòóôõùúŨũƠơƯưắẰỎỏỐốỒồỔổỖỗỚớỜờỞởỠỡỦủỨứỪừỬửỮữọụựỌỘộỢợỤỰ",
    .nationalBodyOnly = u"«»",
    .nationalCapHeight = u"ÀÁÂÃÈÉÊÌÍÝàáâãèéêìíýĂăĐđĨĩẢảẤấẦầẨẩẪẫẮằẲẳẴẵẺẻẼẽẾếỀềỂểỄễỈỉỲ"
                         u"ÒÓÔÕÙÚòóôõùúŨũƠơƯưắẰỎỏỐốỒồỔổỖỗỚớỜờỞởỠỡỦủỨứỪừỬửỮữ"
                         u"ẠẬậẶặẸỆệỊịỳỴỶỷỸỹỌỘộỢợỤỰ",
    .nationalDescending = u"ạẹỵọụựẠẬậẶặẸỆệỊịỳỴỶỷỸỹỌỘộỢợỤỰ",
    .nationalNarrow = u"",
    .lastSelectorVariant = 15,
    .variantRows = vietnamese::kVariantRows,
    .lookAlikeGroups = vietnamese::kLookAlikeGroups,
    // Every marked letter but those whose mark (the bar of Đ, the horn) is part of the stroke.
    .nationalDetachedMarks = u"ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝàáâãèéêìíòóôõùúýĂăĨĩŨũ"
                             u"ẠạẢảẤấẦầẨẩẪẫẬậẮắẰằẲẳẴẵẶặẸẹẺẻẼẽẾếỀềỂểỄễỆệ"
                             u"ỈỉỊịỌọỎỏỐốỒồỔổỖỗỘộỚớỜờỞởỠỡỢợỤụỦủỨứỪừỬửỮữỰựỲỳỴỵỶỷỸỹ",
    .nationalSlantReferences = u"",
    .otherDictionary = "dict_vn.dat",
    .mappingName = "VIE10",
    .readsLineCopy = true,
    .words = {.longestWord = vietnamese::kLongestWord,
        .textLetters = vietnamese::kLongestWord + 1,
        .longestMergedWord = vietnamese::kLongestWord,
        .suffixRules = {},
        .refusedSplits = vietnamese::kRefusedSplits,
        .checkWord = CheckVietnameseWord},
    .refinements = {.recheckSparesNarrowSigns = true, .keepsDotsBelow = true, .joinsBrokenTails = true},
    .hooks = {.afterClassification = DropVietnameseBandCells,
        .afterWordPass = FinishVietnameseJoining,
        .afterContextPass = FinishVietnameseContextPass,
        .afterWordCorrection = FinishVietnameseWordCorrection,
        .afterConversion = FinishVietnameseLine,
        .applyShapeRules = ApplyVietnameseLetterRules,
        .insertWordSpaces = PlaceVietnameseSpaceCells,
        .joinBrokenCells = JoinVietnameseBrokenLetters,
        .joinCellsByDictionary = JoinCellPairsIntoLetters,
        .checkCandidatesByPlace = ApplyVietnamesePositionFilter,
        .contextPass = ApplyVietnameseContextRules,
        .signRule = ApplyVietnameseSignRule,
        .mergeCells = MergeVietnameseCellsIfBetter},
    // The marked o and u differ from their capitals by size alone: a capital whose mark reaches no
    // higher than the line's capitals, inside a word of small letters, is its small letter.
    // A poor "5" may be a "3"; no wide letter is cut by its profile. A double quote is weighed by
    // its place, a "/" between digits gives way to a close "7", and a capital of its small letter's
    // shape among small letters is that small letter.
    .context = {.nineAndFiveRules = true,
        .settledCapitals = u"ÒÓÔÕÙÚŨƠƯỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỶỸ",
        .quoteKindBases = true,
        .slashYieldsToSeven = true,
        .smallTwinAmongSmall = true},
    // Two stacked marks, two commas or periods and a parenthesis pair are weighed as one character
    // whatever their shapes; a cell of several candidates is split only where its shape shows a
    // joint. A horned vowel is not cut into its bare vowel and the horn.
    .brokenMerge = {.preferredPairs = true},
    .splitting = {.suspectBoundRaise = 100,
        .refusedPieces = vietnamese::kRefusedSplitPieces,
        .keptMarks = vietnamese::kHornedLetters,
        .piecesMakeWord = CheckVietnameseWordWithPieces},
    .smallLetter = VietnameseToLower,
};

static_assert(kVietnameseModule.classCount() == 230);
static_assert(IsWellFormedModule(kVietnameseModule));
