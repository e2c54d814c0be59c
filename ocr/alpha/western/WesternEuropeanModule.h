#pragma once

// The Western European module of the first frame: French, German, Dutch, Italian, Spanish, Swedish,
// Portuguese, Norwegian, Danish and Finnish (variant = language code - 4, 2 to 11) in Latin-1; a
// variant of no language reads without words. German, Swedish and Finnish add a root-word list to
// their dictionary; every line is read on a copy of its image, since the frame's clean-up of a
// fragmented line rewrites the picture it reads. Its national classes are the letters 0xC0-0xFF of
// Latin-1 without × and ÷, then ª and º, which only the Italian raised-letter stage writes (no
// variant lets the classifier answer them), then the signs and letters Windows-1252 adds that the
// languages' texts use: the euro sign, œ and Œ, the typographic quotes, the dashes and the ellipsis;
// then the guillemets of French, Swiss German and Italian quotations; last the Spanish inverted
// question and exclamation marks.

#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/alpha/frame1/ThinJointSplit.h"

#include <string_view>

namespace western_european {

// À ... ß (0xC0-0xDF without 0xD7), à ... ÿ (0xE0-0xFF without 0xF7), ª, º, then Windows-1252's
// additions, then « », then ¿ ¡.
inline constexpr std::u16string_view kNationalClasses
    = u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿªºŒœ€„“”‘’–—…«»¿¡";
inline constexpr std::u16string_view kAccentedLetters = kNationalClasses.substr(0, 62);

// The module's signs; the typographic ones every language reads under the symbols' selector bit,
// small ones high or low on the line, flat ones in its middle or on its base.
inline constexpr std::u16string_view kSigns = u"€„“”‘’–—…«»¿¡";
inline constexpr std::u16string_view kTypographicSigns = kSigns.substr(0, 11);
inline constexpr std::u16string_view kHighQuotes = u"“”‘’";
inline constexpr std::u16string_view kLowQuote = u"„";
inline constexpr std::u16string_view kDashes = u"–—";
inline constexpr std::u16string_view kEllipsis = u"…";
inline constexpr std::u16string_view kGuillemets = u"«»";
// Spanish opens a question and an exclamation with them: they stand from the small letters' top to
// below the line, as a "p" does, and ¡ is as thin as an "i".
inline constexpr std::u16string_view kInvertedMarks = u"¿¡";
inline constexpr std::u16string_view kInvertedExclamation = kInvertedMarks.substr(1);
inline constexpr int16_t kSpanish = 6;
// What a small or a flat cell may be beyond the frame's marks. The guillemets are not among them: they
// stand almost as tall as a small letter, and are read in full cells like one.
inline constexpr std::u16string_view kMoreMarks = u"„“”‘’–—…";

inline constexpr NationalShapeRow kSignShapes[] = {
    {kShapeSmallMark | kShapeHighMark, kHighQuotes},
    {kShapeSmallMark | kShapeLowMark, kLowQuote},
    {kShapeSmallMark | kShapeFlat | kShapeMiddleMark, kDashes},
    {kShapeSmallMark | kShapeFlat | kShapeLowMark, kEllipsis},
    {kShapeCapHeight, u"€"},
    {kShapeFlat | kShapeMiddleMark, kGuillemets},
    {kShapeDescending, kInvertedMarks},
    {kShapeNarrow, kInvertedExclamation},
};

// Variant 12 allows every accented letter; œ and Œ are French (and variant 12's); every variant
// reads the signs, Spanish (and variant 12) the inverted marks too. German allows É and é beside its own letters: its
// word list holds the loan words that keep them (Café, Varieté), which would otherwise read their nearest German
// letter, ö.
inline constexpr NationalVariantRow kVariantRows[] = {
    {2, u"ÀÁÂÇÈÉÊËÎÏÔÙÛàâæçèéêëîïôùû"},
    {3, u"ÄÉÖÜßäéöü"},
    {4, u"àáâäèéêëìíîïòóôöùúûü"},
    {5, u"ÀÈÉÌÍÎÒÓÙÚàèéìíîòóùú"},
    {6, u"ÁÉÍÑÓÚÜáéíñóúü"},
    {7, u"ÄÅÉÖäåéö"},
    {8, u"ÀÁÂÃÇÉÊÍÒÓÔÕÚÜàáâãçéêíòóôõúü"},
    {9, u"ÁÄÅÆÈÉÓØáäåæèéóø"},
    {10, u"ÅÆÈÉØåæèéø"},
    {11, u"ÄÅÉÖäåéö"},
    {12, kAccentedLetters},
    {2, kTypographicSigns, kSelectSymbols},
    {3, kTypographicSigns, kSelectSymbols},
    {4, kTypographicSigns, kSelectSymbols},
    {5, kTypographicSigns, kSelectSymbols},
    {6, kTypographicSigns, kSelectSymbols},
    {7, kTypographicSigns, kSelectSymbols},
    {8, kTypographicSigns, kSelectSymbols},
    {9, kTypographicSigns, kSelectSymbols},
    {10, kTypographicSigns, kSelectSymbols},
    {11, kTypographicSigns, kSelectSymbols},
    {12, kTypographicSigns, kSelectSymbols},
    {2, u"Œœ"},
    {12, u"Œœ"},
    {kSpanish, kInvertedMarks, kSelectSymbols},
    {12, kInvertedMarks, kSelectSymbols},
};

inline constexpr std::u16string_view kLookAlikeGroups[] = {u"Bß", u"ÀÁ", u"ÈÉ", u"iÌÍìí", u"ÒÓòó", u"Ôô", u"Õõ", u"Öö",
    u"ÙÚ", u"àá", u"èé", u"ùú", u"Çç", u"Øø", u"Þþ", u"Îî", u"Ïï"};

// "0", "5" and the accented letters, read for a letter or digit of the other kind.
inline constexpr std::u16string_view kKindLookAlikes = u"05ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÒÓÔÕÖØÞßçòóôõöøþ";

inline constexpr std::u16string_view kRefusedSplits[]
    = {u"Mnn", u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv", u"wVV", u"mrn"};

// The Italian raised a and o, written above the line after a number (1ª, 2º).
inline constexpr char16_t kRaisedA = u'ª';
inline constexpr char16_t kRaisedO = u'º';
inline constexpr int16_t kItalian = 5;

} // namespace western_european

struct FirstFrameLinePass;
// Gives the raised a and o of an Italian line their own characters (WesternEuropeanStages.cpp).
bool MarkItalianRaisedLetters(FirstFrameLinePass& pass);
// An "i" whose stem reaches below the small letters' baseline, with ¡ close behind it, is ¡: an
// inverted exclamation mark stands where the small letters stand, its stem lower.
bool ReadInvertedExclamations(FirstFrameLinePass& pass);
// Words no check accepts, tried with the letters typically misread (WesternLetterRepairs.cpp).
void RepairMisreadWords(FirstFrameLinePass& pass);
// A bar before an apostrophe in French and Italian is the l of an elided article
// (WesternSignRepairs.cpp); after the dictionary correction, which may read such a bar as a capital
// I again.
bool RepairSignsInWords(FirstFrameLinePass& pass);
// The word passes on codes: missed word spaces, then signs, guillemets, quotes and digits read
// inside words (WesternWordPasses.h).
bool RunWesternWordPasses(FirstFrameLinePass& pass);
// After the last context pass: the raised letters, the inverted exclamation marks, then the misread
// words.
bool FinishWesternContextPass(FirstFrameLinePass& pass);
// The first splitting stage: three runs of the thin-joint pass, the first shearing italic cells.
bool SplitWesternEuropeanTouchingCells(FirstFrameLinePass& pass);
struct WordDictionary;
// The word test: look-up, suffix rules, compounds and elisions (WesternWordCheck.h).
int CheckWesternEuropeanWord(const WordDictionary& words, std::u16string_view word);

inline constexpr ModuleConstants kWesternEuropeanModule {
    .name = "Western European",
    .recognizer = EngineRecognizer::WesternEuropean,
    .classifierFile = "western/western_european_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols,
    .nationalClasses = western_european::kNationalClasses,
    .codeForm = CodeForm::CodePage,
    .languageCode = 6, // Windows-1252, whose letters 0xC0-0xFF and ª º are Latin-1's
    .candidateCapacity = 10,
    // The kind table counts ß with the capitals: it stands as tall as they do.
    .nationalUpper = u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßŒ",
    .nationalSigns = western_european::kSigns,
    .nationalSameInBothCases = u"ÇÒÓÔÕÖØÙÚÛÜçòóôõöøùúûü",
    .nationalBodyOnly = u"æøªºœ",
    // Every national letter but æ, ç, ø, œ and the raised letters.
    .nationalCapHeight = u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßàáâãäåèéêëìíîïðñòóôõöùúûüýþÿŒ",
    .nationalDescending = u"Ççýþÿ",
    .nationalNarrow = u"ÌÍÎÏìíîï",
    .nationalShapes = western_european::kSignShapes,
    .lastSelectorVariant = 15,
    .variantRows = western_european::kVariantRows,
    .lookAlikeGroups = western_european::kLookAlikeGroups,
    .nationalDetachedMarks = u"ÀÁÂÃÄÅÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåèéêëìíîïñòóôõöùúûüýÿ",
    .nationalSlantReferences = u"ÈÉÊËÌÍÎÏÐÙÚÛÜÞßìíîïùúûüþ",
    .otherDictionary = nullptr,
    .mappingName = "NEU10",
    .longestRootWord = 25,
    .readsLineCopy = true,
    .words = {.longestWord = 30,
        .textLetters = 31,
        .longestMergedWord = 30,
        .suffixRules = {},
        .refusedSplits = western_european::kRefusedSplits,
        .checkWord = CheckWesternEuropeanWord},
    .hooks = {.afterContextPass = FinishWesternContextPass,
        .afterWordCorrection = RepairSignsInWords,
        .afterConversion = RunWesternWordPasses,
        .splitTouchingCells = SplitWesternEuropeanTouchingCells,
        .splitSuspectCells = SplitSuspectCellsByShape},
    // "?" and the typographic quotes take no kind from their neighbours (a ’ between letters stays
    // itself rather than give way to the straight ' behind it); "5" and the accented letters may stand for digits or
    // for letters of the other kind; "Z" says little of its neighbours; an accented "ó" whose accent
    // touches it reads where a "6" stands, among digits or the letters that look like them; "Ê" and "ê"
    // are mostly an "É" and "é" whose accent ran into the body. The round letters differ from their
    // capitals by size alone; those of them and the accented I and Ç are settled by their neighbours.
    .context = {.morePunctuationRules = u"?‘’“”",
        .moreLetterDigitLookAlikes = western_european::kKindLookAlikes,
        .moreUncertainKinds = u"Z",
        .moreConsonantsOrCapitals = u"ÇÝßæçýÿ",
        .sixLookAlikes = u"óÓ",
        .barsAndRings = u"loIO01Óó",
        .accentPairs = u"ÊÉêé",
        .nineAndFiveRules = true,
        .sizeLookAlikes = u"ÇÒÓÔÕÖØÞçòóôõöøþ",
        .sameShapeCasePairs = u"ÒÓÔÕÖØÞòóôõöøþ",
        .settledCapitals = u"ÌÍÎÏÒÓÔÕÖÇ"},
    .raisedLetters = u"oa",
    .raisedLettersVariant = western_european::kItalian,
    .moreSmallMarks = western_european::kMoreMarks,
    .moreFlatMarks = western_european::kMoreMarks,
    // The letters before Windows-1252's additions.
    .projectionClassCount = 158,
};

static_assert(kWesternEuropeanModule.classCount() == 173);
static_assert(IsWellFormedModule(kWesternEuropeanModule));
