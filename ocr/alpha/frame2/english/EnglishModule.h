#pragma once

// The English module of the second frame: English, Indonesian and Malay (variants 1-3) and the
// Latin lines of Chinese, Japanese and Korean pages, in Windows-1252.

#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/frame2/SecondFrameConstants.h"
#include "ocr/alpha/frame2/english/EnglishWordPasses.h"
#include "ocr/alpha/frame2/english/EnglishWords.h"

namespace english {

// Where each class sits on a line (ClassShape bits); 0x001 marks a letter whose cases look alike.
inline constexpr PositionFlagsRow kPositionFlags[] = {
    {0x002, u"aemn=©®"},
    {0x003, u"cosuvwxz"},
    {0x004, u"bdhkABDEFGHKLMNQRTY023456789#$%&<>?¥"},
    {0x005, u"COPSUVWXZ"},
    {0x006, u"*+"},
    {0x008, u"gqy"},
    {0x00b, u"p"},
    {0x00c, u"J@"},
    {0x042, u"r;:"},
    {0x044, u"ilI1!{}|"},
    {0x046, u"t"},
    {0x04c, u"fj()[]/\\"},
    {0x090, u"'\"™"},
    {0x0a0, u"~"},
    {0x0d0, u"`^"},
    {0x120, u"_"},
    {0x170, u",."},
    {0x232, u"-"},
};

inline constexpr std::u16string_view kConfusableGroups[]
    = {u"-_", u"cC", u"lI1|", u"oO0", u"pP", u"sS", u"uU", u"vV", u"wW", u"xX", u"zZ"};

// How touching characters are cut: the broken-letter classes as left parts, no "vv" kept as "w",
// well read "M" and "W" left whole, double quotes and short trade mark signs never cut.
inline constexpr SplitRules kSplitRules {
    .leftPartClasses = kBrokenLeftSet,
    .joinsVIntoW = false,
    .dropsWorsePieces = true,
    .keepsGravePieceOfW = true,
    .refusesDotBesideWhole = false,
    .sparesWellReadMW = true,
    .sparesDoubleQuote = true,
    .tradeMarkBound = 1400,
};

} // namespace english

inline constexpr SecondFrameConstants kEnglishModule {
    .name = "English",
    .recognizer = EngineRecognizer::English,
    .classifierFile = "frame2/english/english_classifier.bin",
    .refineClassifierFile = "frame2/english/english_refine_classifier.bin",
    .classes = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
               u"`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|™©®¥",
    .languageCode = OcrEnglish, // Windows-1252
    .positionFlags = english::kPositionFlags,
    .confusableGroups = english::kConfusableGroups,
    .referenceClasses = u"abdeghkmnquyABDEFGHKMNQRTUY2345689",
    .secondaryReferenceClasses = u"abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&",
    .geometryTolerantClasses = u"cgoprsuvwxzCGOPSUVWXZ09-_',.",
    .smallMarks = u"`^*-'\",.™",
    .flatMarks = u"`^*-'\",_=~™",
    .strokeClasses = u"bdfhijmnpqrtuBDEFHIJLPTU018!()-_=+[]:|",
    .replaceableFirst = u"chjlnruvxABGHIUX7~$%^={};?/\\|",
    .preferredNew = u"@&()+:",
    .spaceThinStrokes = u"lI1|",
    .spaceRoundShapes = u"oO023456789`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\™©®¥",
    .italicStrokeDistance = 1699,
    .mappingName = "DE10b",
    .longestWord = 25,
    .wordRules = &kEnglishWordRules,
    .acceptsWordFile = AcceptsEnglishWordFile,
    .wordPasses = RunEnglishWordPasses,
    .splitRules = &english::kSplitRules,
};

static_assert(kEnglishModule.classCount() == 98);
