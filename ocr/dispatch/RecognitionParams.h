#pragma once

// Decoding a recognition mode into the per-recognition record, and the engine's table of what each
// OcrLanguageCode is read with.

#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/OcrRecogParams.h"

#include <array>
#include <cstdint>
#include <optional>

// Fills the record from the mask: direction, rotation, language, the Chinese set (exchanged by
// mask bit 7), the variant flags and the class word. CJK codes 0-4: bit 8 gives class 16 (32 for
// code 2), bit 9 class 64, bit 10 class 128, none of them 208 (224 for code 2), bit 18 the
// cross-check flag for codes 1-4; codes 5 and above: bits 9-11 as a number 1-7, 7 when none.
void BuildRecognitionParams(OcrModeMask mask, OcrRecogParams& params);

// How the results of a language leave the engine.
enum class CodePageKind : uint8_t {
    Unchanged, // no language
    Big5,
    Gb,
    ShiftJis, // code 92 becomes U+00A5
    Ksc,
    Western, // unchanged but 153, which becomes U+2122
    Windows1254,
    Windows1251,
    Windows1250,
    Windows1253,
    Utf16,
};

// What reads the lines of one OcrLanguageCode and what its data are: its row (LanguageRows.h) and
// what the dispatch adds to it.
struct LanguageEntry {
    uint16_t language; // the OcrLanguageCode, which is also the row's index
    std::optional<EngineRecognizer> recognizer = std::nullopt; // reads the lines; none: recognition fails
    int16_t recognizeVariant; // passed with each line (letters and digits: the class byte, -1 the caller's)
    int16_t initVariant; // passed to the recogniser's init; -1: it takes none (or has none)
    bool preparesEnglishReader = false; // the English recogniser (variant 1) is prepared as well
    const char* wordDictionary = nullptr; // mapped by the word-dictionary loader; none for no file
    const char* rootWordList = nullptr;
    CodePageKind codePage;
    LineResultForm results;
};

inline constexpr uint16_t kLanguageTableSize = OcrHindi + 1; // codes 0-33; 34-127 are read by nothing

// The entry of a language code; codes 34-127 answer the entry of code 0.
const LanguageEntry& languageEntry(uint16_t language);
