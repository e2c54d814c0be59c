#pragma once

// What the stages of a line and the module's hooks work on, for one recognise call: the module
// and its tables, the line's state (classifier, sizes, levels), its work area and image, the class
// selection, the word dictionary, the class sets of the context passes, and the italic flag and
// the word-space gap once measured. The text line is
// FirstTextLine(area).

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/common/WordTexts.h"
#include "ocr/alpha/frame1/ContextClasses.h"
#include "ocr/alpha/frame1/LineGeometry.h"
#include "ocr/alpha/frame1/ModuleConstants.h"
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
    uint16_t distance = UINT16_MAX;

    uint16_t cls() const { return block.count > 0 ? block.candidates[0] : kNoClass; }
};

// A cell's context mark: not yet examined by the context pass (as the work area hands it out),
// examined, or found a small letter by it.
inline constexpr uint8_t kContextNotExamined = 0;
inline constexpr uint8_t kContextExamined = 1;
inline constexpr uint8_t kContextSmallLetter = 2;

struct LinePass {
    const ModuleConstants& module;
    const ClassTables& tables;
    LineRecognitionState& state;
    LineWorkArea& area;
    const BitmapPTR& lineImage;
    std::span<const uint16_t> masks;
    int16_t selector;
    int16_t variant;
    const WordDictionary& words;
    GeometryContext geometry {tables, module.refinements.narrowHighCellsAreMarks};
    WordReader reader {tables, module.words};
    ContextClasses context {tables, module};
    bool italic = false;
    int32_t spaceThreshold = 0; // the gap the word-space filter took for a space

    // The classification of a bitmap of the given box, with the line's sizes and selection.
    bool classify(const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& block) const
    {
        return ClassifyBox(state, bitmap, box, block, state.charWidth, state.charHeight, masks, selector);
    }
    // The word test of the module: kWordFound, kWordNotFound or kWordNoAnswer.
    int checkWord(std::u16string_view text) const { return CheckWord(words, text); }

    // True when the context pass counts the cell as examined; the splits then ask more of it.
    bool examinedByContext(const LineNode* cell) const
    {
        return cell->contextMark == kContextExamined
            || (cell->contextMark == kContextNotExamined && module.refinements.cellsStartExamined);
    }
    bool is(uint16_t cls, char32_t c) const { return cls != kNoClass && cls == tables.classOf(c); }
    bool isOneOf(uint16_t cls, std::u32string_view characters) const;
    // The distance of the cell's first candidate that fits its position flags.
    uint16_t cellDistance(const LineNode* cell) const;
    // Reads the trial cell's bitmap and places its box between the given neighbours; false when the
    // classifier fails.
    bool read(CellReading& reading, const LineNode* previous, const LineNode* next, bool italicFlags) const;
    // The cell takes the trial cell: bitmap (its own is freed), box, reading, flags, the weight
    // when the flags are not 0, and its pixel count.
    static void adopt(LineNode* cell, CellReading& reading, uint8_t weight);
};
