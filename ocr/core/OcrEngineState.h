#pragma once

// The engine-wide state of the OCR engine in one object: the data folder, the cancel request, the
// loaded flags of the recognisers with their reference counts, the current language code, the
// mapped data files, and the stages installed behind the engine's seams.
//
// The engine is not reentrant: everything here except cancelFlag is read and written only under
// the engine lock of the facade (CXOCRController::engineLock()), which every caller on the application side
// takes. cancelFlag is the one value another thread may set while a recognition runs. Tests call
// reset() between cases.

#include "ocr/core/ByteReader.h"
#include "ocr/core/NotAvailableStages.h"

#include <array>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One loaded flag and reference count per recogniser, in the order the language data manager
// releases them.
enum class EngineRecognizer : int {
    Chinese,
    Japanese,
    Korean,
    English, // English, Indonesian and Malay
    WesternEuropean,
    Turkish,
    Russian,
    CentralEuropean,
    Greek,
    EnglishAlnum,
    Arabic,
    Vietnamese,
    Thai,
    Hindi,
    Count
};

// The recognisers' names, in the order of EngineRecognizer, for whoever lists them.
inline constexpr std::array<std::string_view, static_cast<size_t>(EngineRecognizer::Count)> kEngineRecognizerNames {
    "Chinese", "Japanese", "Korean", "English", "WesternEuropean", "Turkish", "Russian", "CentralEuropean", "Greek",
    "EnglishAlnum", "Arabic", "Vietnamese", "Thai", "Hindi"};

// The data files the engine keeps mapped engine-wide while a language is loaded.
enum class EngineDataFile : int {
    CodeTable, // "tab_b5.dat", "tab_gb.dat", "tab_jp.dat" or "tab_ks.dat"
    WordDictionary, // "dict_*.dat"
    RootWordList, // "rootword_*.dat"
    PhraseData, // "phbig30.dat" and kin
    KoreanGrammar, // "ksc_grammar.dat", mapped with the Korean phrase data
    KoreanRootWords, // "ksc_rootword.dat", likewise
    StarDictIndex, // the sorted index of an imported StarDict dictionary, mapped until closed
    StarDictDefinitions, // its "dict.dict"
    Count
};

// A whole data file mapped read-only; unmapped when base is none.
struct MappedDataFile {
    const uint8_t* base = nullptr;
    int32_t size = 0;

    bool mapped() const { return base != nullptr; }
    ByteReader reader() const { return ByteReader(base, mapped() ? static_cast<size_t>(size) : 0); }
};

class OcrEngineState {
public:
    static constexpr size_t kDataFolderSize = 264;
    static constexpr size_t kRecognizerCount = static_cast<size_t>(EngineRecognizer::Count);
    // Chinese, Japanese and Korean lead EngineRecognizer, in that order.
    static constexpr size_t kCjkRecognizerCount = static_cast<size_t>(EngineRecognizer::Korean) + 1;

    OcrEngineState() = default;
    ~OcrEngineState();
    OcrEngineState(const OcrEngineState&) = delete;
    OcrEngineState& operator=(const OcrEngineState&) = delete;

    // Everything reset() returns to its start except the cancel flag and the mapped files, in one
    // value, so that a field added here is reset without further code.
    struct Values {
        // The folder of the data files, zero-terminated and ending in "/" or "\" once set.
        char dataFolder[kDataFolderSize] = {};
        // The folder debug dumps go to, as the data folder; empty (no dumps) unless a developer sets it.
        char debugFolder[kDataFolderSize] = {};
        // The language code of the last load that succeeded.
        uint16_t currentLanguage = 0;
        std::array<uint32_t, kRecognizerCount> loaded {};
        std::array<uint16_t, kRecognizerCount> moduleReferenceCounts {};
        // The variant each flagged alphabetic recogniser was prepared with.
        std::array<uint16_t, kRecognizerCount> preparedVariants {};

        // The byte the pen-camera entry points hand the kernel's process with every picture.
        uint8_t glimmetProcessFlag = 1;

        // Seams, installed by whoever assembles the engine, and the one way anything is installed
        // into it. Never none: each holds its stage or the not-available object
        // (NotAvailableStages.h), so callers call through them unchecked. Not owned: an installed
        // stage outlives its installation. forEachSeam (below) lists them all.
        std::array<LineRecognizerModule*, kRecognizerCount> lineModules
            = allOf<kRecognizerCount>(NotAvailable::lineRecognizer()); // alphabetic recognisers (CJK slots unused)
        std::array<CjkLineRecognizer*, kCjkRecognizerCount> cjkRecognizers
            = allOf<kCjkRecognizerCount>(NotAvailable::cjkRecognizer()); // by EngineRecognizer
        LineFinder* lineFinder = &NotAvailable::lineFinder();
        LineRecognitionStages* stages = &NotAvailable::lineStages();
        GlimmetKernel* glimmetKernel = &NotAvailable::glimmetKernel(); // the pen-camera kernel
        // The Arabic recogniser's dictionary look-up and affix rules, for the word services.
        WordLookup* arabicWords = &NotAvailable::wordLookup();
    };

    Values values;
    // 0 no request, 1 cancel requested. Atomic, so it cannot live in Values, which is assigned.
    std::atomic<int32_t> cancelFlag {0};

    uint32_t& loadedFlag(EngineRecognizer recognizer) { return values.loaded[static_cast<size_t>(recognizer)]; }
    uint16_t& referenceCount(EngineRecognizer recognizer)
    {
        return values.moduleReferenceCounts[static_cast<size_t>(recognizer)];
    }

    // True when a stage is installed behind the recogniser's seam, so that its languages read.
    bool recognizerInstalled(EngineRecognizer recognizer) const;

    const MappedDataFile& file(EngineDataFile slot) const { return m_files[static_cast<size_t>(slot)]; }
    // True when the slot holds the data folder's file of that name, mapped by mapFile: a module that
    // needs that file reads it there instead of mapping it again. The state alone maps and unmaps
    // its slots.
    bool holds(EngineDataFile slot, std::string_view fileName) const
    {
        return file(slot).mapped() && m_fileNames[static_cast<size_t>(slot)] == fileName;
    }
    // Maps the data folder followed by the file name into the slot, unmapping what it held first.
    // False (slot left unmapped) when the path does not fit or the file cannot be mapped.
    bool mapFile(EngineDataFile slot, const char* fileName);
    // Maps a file by its whole path (the StarDict files live outside the data folder).
    bool mapPath(EngineDataFile slot, const char* path);
    void unmapFile(EngineDataFile slot);

    // Unmaps every file and clears every value, as at start-up: the seams hold the not-available
    // objects again.
    void reset();

private:
    template <size_t N, typename Stage> static std::array<Stage*, N> allOf(Stage& stage)
    {
        std::array<Stage*, N> seams;
        seams.fill(&stage);
        return seams;
    }

    std::array<MappedDataFile, static_cast<size_t>(EngineDataFile::Count)> m_files {};
    // The data folder's name of each file mapFile mapped; empty for a file mapped by its path.
    std::array<std::string, static_cast<size_t>(EngineDataFile::Count)> m_fileNames {};
};

// The one engine state of the process, created on first use.
OcrEngineState& ocrEngineState();

// Calls visitor(name, seam, notAvailable) for every seam of the values: name says which
// ("lineFinder", "lineModules.Turkish"; valid for the call), seam is the slot, which the visitor may
// set unless the values are const, and notAvailable the not-available object of its kind. A seam
// added to Values is added here.
template <typename Values, typename Visitor>
requires std::same_as<std::remove_const_t<Values>, OcrEngineState::Values>
void forEachSeam(Values& values, Visitor&& visitor)
{
    std::string name;
    // The slots of the CJK recognisers in lineModules are never read: those read through cjkRecognizers.
    for (size_t i = OcrEngineState::kCjkRecognizerCount; i < values.lineModules.size(); ++i) {
        name.assign("lineModules.").append(kEngineRecognizerNames[i]);
        visitor(std::string_view(name), values.lineModules[i], NotAvailable::lineRecognizer());
    }
    for (size_t i = 0; i < values.cjkRecognizers.size(); ++i) {
        name.assign("cjkRecognizers.").append(kEngineRecognizerNames[i]);
        visitor(std::string_view(name), values.cjkRecognizers[i], NotAvailable::cjkRecognizer());
    }
    visitor(std::string_view("lineFinder"), values.lineFinder, NotAvailable::lineFinder());
    visitor(std::string_view("stages"), values.stages, NotAvailable::lineStages());
    visitor(std::string_view("glimmetKernel"), values.glimmetKernel, NotAvailable::glimmetKernel());
    visitor(std::string_view("arabicWords"), values.arabicWords, NotAvailable::wordLookup());
}

// Copies the path into the data folder and appends "/" unless it ends in "/" or "\". Answers 1, or
// 0 with the folder unchanged for no path, an empty path or one that does not fit with its
// separator and terminator.
int OcrSetDataFolder(const char* folder);
// The same for the folder of the debug dumps.
int OcrSetDebugFolder(const char* folder);

// Raises the cancel request; answers 1. Safe from any thread.
int OcrRequestCancel();

// Takes a pending cancel request: 1 (and the request is cleared) when one was pending, else 0.
int OcrTakeCancelRequest();

// Writes "OcrEngine Version : " and the project's version ("1.0.0") into the buffer, zero-terminated
// and cut to its capacity; answers the number of bytes written before the terminator.
int OcrGetVersionText(char* buffer, size_t capacity);
