#pragma once

// One language module of the first alphabetic frame as the dispatch sees it: reference-counted
// init and release with the module's word dictionary and class tables, the classifier context of a
// line, the recognise-line entry with its result writer, and single-character recognition. Every
// module of the table in FirstFrameModules.h is one instance over its constants.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/common/ResultRecords.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"

#include <cstdint>
#include <optional>
#include <span>

class FirstFrameModule : public LineRecognizerModule {
public:
    explicit FirstFrameModule(const ModuleConstants& constants);
    ~FirstFrameModule() override;
    FirstFrameModule(const FirstFrameModule&) = delete;
    FirstFrameModule& operator=(const FirstFrameModule&) = delete;

    // The first init builds the class tables; every init counts up and maps the variant's word
    // files (another variant's are unmapped first). Answers 1 whatever the files give.
    int init(uint16_t variant) override;
    // Counts down (never below 0); the release that reaches 0 unmaps the word files.
    void release() override;
    // 1 with the block filled, 0 on failure (block left as it was).
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;
    int recognizeLine(LineResultBlock& results, int16_t selector, int16_t variant, const BitmapPTR& lineImage);
    // Writes the candidate count, the candidates' codes (code-page bytes or UTF-16 units) and the
    // distance byte, one element each; 0 on failure or when the output cannot hold them.
    int recognizeChar(std::span<uint16_t> output, int16_t selector, int16_t variant, const BitmapPTR& cellImage);

    // Takes the variant's dictionary and root-word list, letting another variant's go first: where
    // the engine state holds them (the loaded language's files, OcrEngineState::holds) they are read
    // there, else the module maps them itself. 1 when they are there or the variant has none; 0
    // when the dictionary cannot be mapped (also for a file whose header points outside it) or its
    // root-word list cannot, which lets both go.
    int loadDictionary(int16_t variant);
    void unloadDictionary();
    bool createClassifierContext(ClassifierContext** context) const;
    // The context of a line read with the selector: over the module's second set when the selector
    // has its bit, else over the first.
    bool createClassifierContext(ClassifierContext** context, int16_t selector) const;
    static bool destroyClassifierContext(ClassifierContext** context);

    const ModuleConstants& constants() const { return m_constants; }
    const ClassTables& tables() const { return m_tables; }
    int16_t referenceCount() const { return m_referenceCount; }
    int16_t loadedVariant() const { return m_loadedVariant; }
    // The files the word passes read: the state's while it still holds them, else the module's own;
    // none when neither is there or a header points outside its file.
    MappedDataFile dictionary() const;
    MappedDataFile rootWords() const;
    // The mapped dictionary as the word passes search it (none mapped: every word unknown).
    WordDictionary wordDictionary() const;
    // The mapped root-word list likewise.
    WordDictionary rootWordDictionary() const;
    // False when the module's trained data is missing or damaged: lines then fail.
    bool hasClassifierData() const { return m_data.get().has_value(); }
    // The same for the second set of a module that has one.
    bool hasSecondClassifierData() const { return m_secondData.get().has_value(); }

private:
    void buildClassTables();
    std::optional<ClassifierData> parseSecondSet() const;
    bool readLine(LineResultBlock& results, int16_t selector, int16_t variant, const BitmapPTR& lineImage);

    const ModuleConstants& m_constants;
    // The files the module mapped itself, for a variant whose files the state does not hold.
    MappedDataFile m_dictionary;
    MappedDataFile m_rootWords;
    bool m_readsState = false; // the variant's files are the state's
    int16_t m_referenceCount = 0;
    int16_t m_loadedVariant = 0;
    ClassTables m_tables;
    LazyClassifierData m_data;
    LazyClassifierData m_secondData; // laid over all the classes
};

// The process's instance of the module in the given row of the table, created on first use with the
// instances of every other row.
FirstFrameModule& firstFrameModule(size_t row);

// The accessor of each module of the table (turkishModule() ...).
#define LORIMEL_DECLARE_FIRST_FRAME_ACCESSOR(Name, accessor) FirstFrameModule& accessor();
LORIMEL_FIRST_FRAME_MODULES(LORIMEL_DECLARE_FIRST_FRAME_ACCESSOR)
#undef LORIMEL_DECLARE_FIRST_FRAME_ACCESSOR

// Puts every module of the table behind its recogniser's seam.
void InstallFirstFrameModules(OcrEngineState& state);
