#pragma once

#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/alpha/russian-greek/BrokenCellJoins.h"
#include "ocr/alpha/russian-greek/CharContextRules.h"
#include "ocr/alpha/russian-greek/LetterCase.h"

struct FirstFrameLinePass;
// The hooks of the module (RussianGreekStages.cpp): the word corrections and the script choice
// before the frame's dictionary pass, and after the conversion to codes the split of run-on words.
bool RunRussianWordPasses(FirstFrameLinePass& pass);
bool SplitRussianWords(FirstFrameLinePass& pass);

namespace russian {

// Ё ё, А-Я а-я (Windows-1251's 0xC0-0xFF), « » №.
inline constexpr std::u16string_view kNationalClasses
    = u"Ёё"
      u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"
      u"«»№";

// The Cyrillic letters and signs come in with the letters under variant 2, on a bit of their own.
inline constexpr NationalVariantRow kVariantRows[] = {{2, kNationalClasses}};

inline constexpr std::u16string_view kLookAlikeGroups[] = {u"aа", u"bЬь", u"cCСс", u"eе", u"kKКк", u"lI1|", u"nПп",
    u"oO0Оо", u"pPРр", u"sS", u"uUЦцИи", u"vV", u"wWШЩшщ", u"xXХх", u"yУу", u"zZ", u"AА", u"BВв", u"DДд", u"EЕ", u"HНн",
    u"MМм", u"TТтm", u"3ЗзЭэ", u"-_", u"Гг", u"Жж", u"Йй", u"Лл", u"Фф", u"Чч", u"Ъъ", u"Ыы", u"Юю", u"Яя"};

// Whole, left and right letters of splits the dictionary may not make.
inline constexpr std::u16string_view kRefusedSplits[] = {u"Mnn", u"Wvv", u"WvV", u"WVv", u"WVV", u"wvv", u"wvV", u"wVv",
    u"wVV", u"mrn", u"dcl", u"h1э", u"hIэ", u"hlэ", u"шии", u"Шии", u"щии"};

// The Cyrillic letters whose case is their size alone (all but А Б Е а б е, and Ё ё).
inline constexpr std::u16string_view kSameShapeCase = u"ВГДЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯвгджзийклмнопрстуфхцчшщъыьэюя";

} // namespace russian

inline constexpr ModuleConstants kRussianModule {
    .name = "Russian",
    .recognizer = EngineRecognizer::Russian,
    .classifierFile = "russian-greek/russian_classifier.bin",
    .sharedClasses = kLettersDigitsAndSymbols,
    .nationalClasses = russian::kNationalClasses,
    .codeForm = CodeForm::CodePage,
    .languageCode = 17, // Windows-1251
    .candidateCapacity = 10,
    .nationalUpper = u"ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
    .nationalSigns = u"«»№",
    .nationalSameInBothCases = u"вгжзиклмнопстхчшъыьэюяВГЖЗИЙКЛМНОПРСТУФХЧШЪЫЬЭЮЯйдурцщДЦЩф",
    .nationalBodyOnly = u"«»аевгжзиклмнопстхчшъыьэюяёрцщ",
    .nationalCapHeight = u"ЁАБЕб№ВГЖЗИЙКЛМНОПРСТУФХЧШЪЫЬЭЮЯйёДЦЩф",
    .nationalDescending = u"дурцщДЦЩф",
    .nationalNarrow = u"",
    .geometryLetters = {.levelReferences = u"АБЕабе", .fallbackReferences = u"АБЕабе", .tolerant = u"ЗЦЪЮзцъю"},
    .lastSelectorVariant = 7,
    .variantRows = russian::kVariantRows,
    .lookAlikeGroups = russian::kLookAlikeGroups,
    .nationalDetachedMarks = u"ЁёЙй",
    .nationalSlantReferences = u"",
    .otherDictionary = "dict_ru.dat",
    .mappingName = "DRU2",
    // The repair of a fragmented line rewrites the picture it reads, which the caller may read again.
    .readsLineCopy = true,
    .words = {.longestWord = 25,
        .textLetters = 22,
        .longestMergedWord = 14,
        .suffixRules = {},
        .refusedSplits = russian::kRefusedSplits},
    // A small cell close after a wide one in a large upright line stays in its word; a fresh cell
    // counts as examined; the recheck of joined cells passes over "?" and "!".
    .refinements = {.smallCellsJoinTallLines = true, .recheckSparesNarrowSigns = true, .cellsStartExamined = true},
    .hooks = {.beforeWordCorrection = RunRussianWordPasses,
        .afterConversion = SplitRussianWords,
        .applyShapeRules = CheckRussianCharContext,
        .correctLetterCase = CorrectRussianLetterCase},
    // A stroke after a soft sign is the stem of a "ы", no "i"; the stem test says nothing of a cell
    // without interior ink; З Ц Ъ Ю are doubted as their Latin twins are, and the letters of one
    // shape in both cases may take the other case in a word.
    .context = {.sizeLookAlikes = u"ЗЦЪЮзцъю",
        .sameShapeCasePairs = russian::kSameShapeCase,
        .keepsStrokeAfter = u"bЪЬъь",
        .exactStemTest = true},
    // A soft sign, "с" and "b" may be the left part of a letter; two small marks are a double quote
    // and a soft sign beside a short stroke a "ы", however far apart.
    .brokenMerge = {.leftParts = U"bclrvILV1`^([]'.|Ьсь",
        .forcedPair = AreRussianSmallMarks,
        .weighedDespiteGap = IsRussianSoftSignAndStroke,
        .judge = JudgeRussianBrokenPair},
    .splitting = {.leftPartClasses = U"bcrvIlLV1`^([]'.|Ьсь"},
};

static_assert(kRussianModule.classCount() == 163);
