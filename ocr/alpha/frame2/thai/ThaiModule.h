#pragma once

// The Thai module of the second frame (language code 32): its entry set for the dispatch, its
// process-wide state (the mapped "dict_th.dat", the look-alike lists of the single-code classes,
// the two trained data sets) and the recognition of one line into six-field records. The engine's
// facade serialises every call.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

// The classifier contexts of one line call and what its stages hand on: the first context reads
// every cell over data set 0, the second reads slanted lines again over set 1.
struct ThaiWorkPair {
    ClassifierContext cells;
    ClassifierContext slanted;
    LineLevels levels; // set by every candidate ordering with measuring
    int32_t typicalWidth = 0;
    int32_t typicalHeight = 0;
    uint16_t variant = 0;
    // The readings of the cell images already classified on the line, by their size, class group,
    // class value and pixels: the cut searches and the joining pass read the same pieces of a cell
    // again and again.
    std::unordered_map<std::string, CellCandidateBlock> readings;
};

class ThaiModule : public LineRecognizerModule {
public:
    ThaiModule();
    ~ThaiModule() override;
    ThaiModule(const ThaiModule&) = delete;
    ThaiModule& operator=(const ThaiModule&) = delete;

    // Maps the dictionary (a missing one is no failure) and builds the tables; answers 1.
    int init(uint16_t variant) override;
    // Unmaps the dictionary, whatever the number of inits.
    void release() override;
    // 1 with the block's records and count written, 0 when the line could not be read (block left
    // as it was).
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;
    // The same with the request's whole 16-bit class value.
    int readLine(LineResultBlock& results, uint16_t classValue, uint16_t variant, BitmapPTR lineImage) const;

    // Reads the whole image as one cell over every class: writes the candidate count, then for each
    // candidate its number of codes and the codes, then the best distance; 1, or 0 when the cell
    // cannot be read or the output cannot hold the answer. Nothing calls it.
    int recognizeChar(std::span<uint16_t> output, const BitmapPTR& image) const;

    // Variant 14 maps "dict_th.dat" of the data folder once: 1 when mapped, 0 when the file is
    // missing or its header does not fit it. Every other variant maps nothing and answers 1.
    int loadDictionary(int16_t variant);
    void unloadDictionary();
    const MappedDataFile& dictionary() const { return m_dictionary; }

    // Both contexts (1,109 classes, ten candidates, shift 6); false (both left empty) without memory
    // or without the module's trained values.
    bool createWorkObject(ThaiWorkPair& pair) const;
    bool hasClassifierData() const { return m_cellSet.get().has_value() && m_slantedSet.get().has_value(); }

    const ThaiConfusableGroups& confusableGroups() const { return m_groups; }
    const std::array<uint8_t, kThaiSingleClasses>& confusableCounts() const { return m_groupCounts; }

private:
    void initTables();

    LazyClassifierData m_cellSet;
    LazyClassifierData m_slantedSet;
    ThaiConfusableGroups m_groups {};
    std::array<uint8_t, kThaiSingleClasses> m_groupCounts {};
    MappedDataFile m_dictionary;
};

// The process's Thai module, created on first use.
ThaiModule& thaiModule();

// The dispatch's entry for one Thai line: the process's module reads it.
int RecognizeThaiLine(LineResultBlock& results, uint16_t classValue, uint16_t variant, BitmapPTR lineImage);

// The records of the text line's children: a space node one space (distance 0), any other node one
// record per code of its first class, each with its box and distance; writing stops at the 512th
// record, also inside a class's codes.
void WriteThaiLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results);

inline constexpr int16_t kThaiDictionaryVariant = 14;
inline constexpr int32_t kThaiCandidates = 10;
