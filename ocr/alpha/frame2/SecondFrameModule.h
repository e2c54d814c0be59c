#pragma once

// One language module of the second alphabetic frame as the dispatch sees it: reference-counted
// init and release with the module's class tables, two trained data sets and word dictionary; the
// two classifier contexts of a line; the recognise-line entry with its result writer; and the
// operations no stage calls (single-character recognition, the dictionary's index). Every module of
// the table in SecondFrameModules.h is one instance over its constants.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame2/SecondFrameConstants.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The classifier contexts of one line call, with the line's guides and typical sizes: the first
// reads every cell over data set 0, the second reads doubtful cells again over set 1.
struct RecognizerContext {
    ClassifierContext cells;
    ClassifierContext refine;
    LineRecognitionState state; // state.context is &cells
};

// Shape types of single-character recognition: the cell is read as narrow, wide or small.
enum class CellShapeType : int16_t { Any = 0, Narrow = 1, Wide = 2, Small = 3 };

class SecondFrameModule : public LineRecognizerModule {
public:
    explicit SecondFrameModule(const SecondFrameConstants& constants);
    ~SecondFrameModule() override;
    SecondFrameModule(const SecondFrameModule&) = delete;
    SecondFrameModule& operator=(const SecondFrameModule&) = delete;

    // The first init builds the tables and reads the data sets; every init counts up and maps the
    // variant's dictionary, letting another variant's go. Answers 1 whatever the dictionary gives.
    int init(uint16_t variant) override;
    // Counts down, never below 0; the release that reaches 0 unmaps the dictionary.
    void release() override;
    // 1 with the block filled, 0 on failure (block left as it was).
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;
    // Reads the whole image as one cell: writes the candidate count, each candidate's code and the
    // first distance's byte, one element each; 0 when the contexts or the cell cannot be had, the
    // cell cannot be read or the output cannot hold the answer.
    int recognizeChar(std::span<uint16_t> output, CellShapeType shape, uint8_t classByte, const BitmapPTR& image);

    // Maps the variant's word file (none for a variant without one), letting another variant's go;
    // the loaded language's file is read where the engine state holds it. 1 when it is there or
    // the variant has none.
    int loadDictionary(int16_t variant);
    void unloadDictionary();
    // The dictionary the word stages search; none mapped, every word unknown.
    WordDictionary wordDictionary() const;
    MappedDataFile dictionary() const;

    // The index of the first variant's dictionary in a mapping of its own: entries 2 to 26 of its
    // header and the start of its word area. 1 when the file is mapped.
    int loadDictionaryIndex();
    void unloadDictionaryIndex();
    const std::array<int32_t, 25>& dictionaryIndex() const { return m_index; }
    const uint8_t* dictionaryWordArea() const { return m_wordArea; }

    // The two contexts of a line call, or false (both left empty) when memory is short or the
    // module's data is missing.
    bool createClassifier(RecognizerContext& context) const;

    const SecondFrameConstants& constants() const { return m_constants; }
    const ClassTables& tables() const { return m_tables; }
    std::span<const uint16_t> groupMasks() const { return m_masks; }
    int16_t referenceCount() const { return m_referenceCount; }
    int16_t loadedVariant() const { return m_loadedVariant; }
    bool hasClassifierData() const { return m_cellSet.get().has_value() && m_refineSet.get().has_value(); }
    const ClassifierData* cellSet() const { return m_cellSet.get() ? &*m_cellSet.get() : nullptr; }
    const ClassifierData* refineSet() const { return m_refineSet.get() ? &*m_refineSet.get() : nullptr; }

private:
    void buildTables();
    // The module's own check of a word file of the loaded variant (the common one has passed).
    bool acceptsWordFile(const MappedDataFile& file) const;

    const SecondFrameConstants& m_constants;
    ClassTables m_tables;
    std::vector<uint16_t> m_masks;
    LazyClassifierData m_cellSet;
    LazyClassifierData m_refineSet;
    MappedDataFile m_dictionary;
    bool m_readsState = false;
    int16_t m_referenceCount = 0;
    int16_t m_loadedVariant = 0;
    MappedDataFile m_indexFile;
    std::array<int32_t, 25> m_index {};
    const uint8_t* m_wordArea = nullptr;
};

// The process's instance of the module of the table's row, created on first use.
SecondFrameModule& secondFrameModule(size_t row);
SecondFrameModule& englishModule();

// Puts every module of the table behind its recogniser's seam, the Arabic module
// (ocr/alpha/frame2/arabic) behind EngineRecognizer::Arabic, the Hindi module
// (ocr/alpha/frame2/hindi) behind EngineRecognizer::Hindi and the Thai module
// (ocr/alpha/frame2/thai) behind EngineRecognizer::Thai.
void InstallSecondFrameModules(OcrEngineState& state);

// 2 for "A"-"Z", 1 for "a"-"z", 0 for any other byte.
int LetterCaseOf(uint8_t c);
