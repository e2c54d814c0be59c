#pragma once

// What the stages of a line work on in every alphabetic frame, for one recognise call: the
// module's tables, the line's state (classifier, sizes, levels), its work area and image, the class
// selection, the word dictionary and the word texts read through it, and the italic flag and the
// word-space gap once measured. A frame keeps what only its own passes need in a record of its own
// built on this one. The text line is FirstTextLine(area).

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/common/WordTexts.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// A trial cell of the splitting and merging stages: its box, its own bitmap, its reading, the
// position flags of its box and the distance of its first candidate that fits them.
struct CellReading {
    LineBox box {};
    std::unique_ptr<uint8_t[]> bitmap;
    CellCandidateBlock block;
    int16_t flags = 0;
    uint32_t distance = UINT32_MAX;

    uint16_t cls() const { return block.count > 0 ? block.candidates[0] : kNoClass; }
};

// A cell's context mark: not yet examined by the context pass (as the work area hands it out),
// examined, or found a small letter by it.
inline constexpr uint8_t kContextNotExamined = 0;
inline constexpr uint8_t kContextExamined = 1;
inline constexpr uint8_t kContextSmallLetter = 2;

// True when the context pass counts the cell as examined; a module may count the cells it has not
// looked at yet as examined too.
bool ExaminedByContext(const LineNode* cell, bool cellsStartExamined);
// The cell takes the trial cell: bitmap (its own is freed), box, reading, flags, the weight when
// the flags are not 0, and its pixel count.
void AdoptCellReading(LineNode* cell, CellReading& reading, uint8_t weight);

struct LinePass {
    LinePass(const ClassTables& lineTables, LineRecognitionState& lineState, LineWorkArea& workArea,
        const BitmapPTR& image, std::span<const uint16_t> classMasks, int16_t lineSelector, int16_t lineVariant,
        const WordDictionary& dictionary, const WordRules& wordRules)
        : tables(lineTables)
        , state(lineState)
        , area(workArea)
        , lineImage(image)
        , masks(classMasks)
        , selector(lineSelector)
        , variant(lineVariant)
        , words(dictionary)
        , reader {lineTables, wordRules}
    {
    }

    const ClassTables& tables;
    LineRecognitionState& state;
    LineWorkArea& area;
    const BitmapPTR& lineImage;
    std::span<const uint16_t> masks;
    int16_t selector;
    int16_t variant;
    const WordDictionary& words;
    WordReader reader;
    bool italic = false;
    int32_t spaceThreshold = 0; // the gap the word-space filter took for a space
    int32_t letterGap = 0; // the gap up to which it took cells for letters of one word

    // The classification of a bitmap of the given box, with the line's sizes and selection.
    bool classify(const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& block) const
    {
        return ClassifyBox(state, bitmap, box, block, state.charWidth, state.charHeight, masks, selector);
    }
    // Reads a trial cell's bitmap at the given character size and places its box between the
    // neighbours by the geometry; false without a bitmap or when the classifier fails.
    bool readTrialCell(const GeometryContext& geometry, CellReading& reading, const LineNode* previous,
        const LineNode* next, bool italicFlags, uint16_t width, uint16_t height) const;
    // The word test of the module: kWordFound, kWordNotFound or kWordNoAnswer.
    int checkWord(std::u16string_view text) const { return CheckWord(words, text); }

    bool is(uint16_t cls, char32_t c) const { return cls != kNoClass && cls == tables.classOf(c); }
    bool isOneOf(uint16_t cls, std::u32string_view characters) const;
    // The distance of the cell's first candidate that fits its position flags.
    uint32_t cellDistance(const LineNode* cell) const;
};
