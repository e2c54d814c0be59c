#pragma once

// What the Latin-text context passes (the context walk, the address repair, the look-alike rules
// of single characters, the neighbour look-up and the merge of two cells) ask of the module whose
// line they walk: its classes and their characters and kinds, the position flags of its cells, and
// how it reads a joined cell. The English module answers from its own line record; the Arabic one,
// whose lines carry Latin words too, answers from its class table and classifier.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <string_view>

class LatinTextView {
public:
    virtual ~LatinTextView() = default;

    virtual LineWorkArea& lineArea() const = 0;
    virtual bool italicLine() const = 0;
    // The class a cell reads as, kNoClass without a reading of a class.
    virtual uint16_t firstClass(const LineNode* n) const = 0;
    // kNoClass for a character without class.
    virtual uint16_t classOf(char32_t c) const = 0;
    // The character a class reads as, 0 for a value that is no class.
    virtual char32_t characterOf(uint16_t cls) const = 0;
    // ClassKind bits of a class, 0 for one that is neither letter, digit nor sign of Latin text.
    virtual uint8_t kindOfClass(uint16_t cls) const = 0;
    // The position flags of a cell's box on the line's guides (ClassShape bits).
    virtual uint16_t positionFlagsOf(const LineNode* n) const = 0;
    virtual bool fitsPosition(uint16_t cls, const LineNode* n) const = 0;
    virtual bool looksAlike(uint16_t a, uint16_t b) const = 0;
    // Whether a cell whose reading is heavily rejected may be passed over when looking for its
    // neighbours' kinds.
    virtual bool mayPassRejected(const LineNode* n) const = 0;
    // Reads a joined cell of the box at the character size W x H; false when it cannot.
    virtual bool readJoinedCell(
        const uint8_t* bitmap, const LineBox& box, int32_t W, int32_t H, CellCandidateBlock& block) const = 0;
    // The position flags of a joined cell between its neighbours.
    virtual int16_t joinedPositionFlags(
        const LineBox& box, const LineNode* before, const LineNode* after, int32_t W, int32_t H) const = 0;
    // The distance of the joined cell's first candidate that its flags allow.
    virtual uint32_t joinedDistance(const CellCandidateBlock& block, int16_t flags) const = 0;
    // The first cell, which took the joined cell, takes what the module keeps of the pair.
    virtual void adoptJoinedMarks(LineNode* cell, const LineNode* next, int16_t flags) const = 0;

    uint8_t kindOf(const LineNode* n) const { return n->spaceFlag == 0 ? kindOfClass(firstClass(n)) : uint8_t {0}; }
    bool is(uint16_t cls, char32_t c) const { return cls != kNoClass && cls == classOf(c); }
    bool isOneOf(uint16_t cls, std::u32string_view characters) const;
};
