#pragma once

// The numbers that name the dictionary, translation and speech engines, and the numbers of the data
// sources a bookmark records. Both are stored (preferences, bookmarks), so the values never change.
// They are plain enumerations over 32-bit integers because any number may come back from storage:
// a value outside the named ones is valid and names no engine.

#include <QtGlobal>

enum DictionaryTranslationEngineType : qint32 {
    EngineTypeNone = 0,
    EngineTypeBing = 1,
    EngineTypeGoogle = 2,
    EngineTypeYahoo = 3,
    EngineTypeBaidu = 4,
    EngineTypeDrEye = 5,
    EngineTypeOwnOffline = 6, // the system's own offline engine
    EngineTypeTranStar = 7,
    EngineTypeCollins = 8,
    EngineTypeDefaultOnline = 9,
    EngineTypeStarDict = 10,
    EngineTypeLingoes = 11, // LD2 dictionaries
    EngineTypeTextToSpeech = 12, // the system's speech
};

enum TranslateSourceType : qint32 {
    SourceTypeGoogle = 0,
    SourceTypeYahoo = 1,
    SourceTypeBing = 2,
    SourceTypeNaver = 3,
    SourceTypeOffline = 4,
    SourceTypeTranStar = 5,
    SourceTypeCollins = 6,
    SourceTypeOxford = 7,
    SourceTypeDrEye = 8,
    SourceTypeBaidu = 9,
    SourceTypeStarDict = 10,
    SourceTypeLingoes = 11,
    SourceTypeNone = 12,
};
