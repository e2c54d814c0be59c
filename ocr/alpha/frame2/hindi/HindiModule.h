#pragma once

// The Hindi module of the second frame (language code 33, Devanagari): its entry set for the
// dispatch, its process-wide state (the mapped "dict_in.dat", the look-alike groups of the
// single-code classes, the trained classifier values) and the recognition of one line into
// six-field records. The engine's facade serialises every call.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class HindiModule : public LineRecognizerModule {
public:
    HindiModule();
    ~HindiModule() override;
    HindiModule(const HindiModule&) = delete;
    HindiModule& operator=(const HindiModule&) = delete;

    // Maps the dictionary (a missing one is no failure) and builds the tables; answers 1.
    int init(uint16_t variant) override;
    // Unmaps the dictionary.
    void release() override;
    // 1 with the block's records and count written, 0 when the line could not be read (block left
    // as it was).
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;

    // Reads the whole image as one cell over every class: writes the candidate count, then for each
    // candidate its sequence's length and codes, then the best distance; 1, or 0 when the cell
    // cannot be read or the output cannot hold the answer. Nothing calls it.
    int recognizeChar(std::span<uint16_t> output, const BitmapPTR& image) const;

    // Variant 2 maps "dict_in.dat" of the data folder (once); any other variant does nothing. 1 when
    // mapped or nothing was asked, 0 when the file is missing or its header does not fit it.
    int loadDictionary(int16_t variant);
    void unloadDictionary();
    const MappedDataFile& dictionary() const { return m_dictionary; }

    // The classifier context of one line: 2,527 classes, ten candidates, shift 7; false (context
    // left empty) without memory or without the module's trained values.
    bool createWorkObject(ClassifierContext& context) const;
    bool hasClassifierData() const { return m_data.get().has_value(); }

    const std::vector<uint16_t>& classMasks() const { return m_masks; }
    const HindiConfusableGroups& confusableGroups() const { return m_groups; }
    const std::array<uint8_t, 162>& confusableCounts() const { return m_groupCounts; }

private:
    void initTables();

    LazyClassifierData m_data;
    std::vector<uint16_t> m_masks;
    HindiConfusableGroups m_groups {};
    std::array<uint8_t, 162> m_groupCounts {};
    MappedDataFile m_dictionary;
};

// The process's Hindi module, created on first use.
HindiModule& hindiModule();

// The longest word of "dict_in.dat".
inline constexpr int16_t kHindiLongestWord = 19;
inline constexpr int32_t kHindiCandidates = 10;
