#pragma once

// The Arabic module's answers to the Latin-text context passes (LatinTextView.h), so that the
// English module's context walk, address repair, look-alike rules of single characters, neighbour
// look-up and cell merge serve the Latin words of an Arabic line too. Its classes are read through
// their presentation codes, the Latin letters, digits and signs with the kinds of Latin text and
// the Arabic ones with none. Its cells carry no position flags (that byte holds the first-mark flag), so every class
// fits where it stands and a heavily rejected cell may always be passed over. A joined cell is read
// through the letter context of the module's classifier pair over the classes the class byte keeps.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/LatinTextView.h"

#include <cstdint>

class ArabicLatinText final : public LatinTextView {
public:
    ArabicLatinText(LineWorkArea& area, ClassifierContext& letters, uint8_t classByte)
        : m_area(area)
        , m_letters(letters)
        , m_classByte(classByte)
    {
    }

    LineWorkArea& lineArea() const override { return m_area; }
    // The Arabic lines measure no lean.
    bool italicLine() const override { return false; }
    // kNoClass also while the node holds ligature codes.
    uint16_t firstClass(const LineNode* n) const override;
    uint16_t classOf(char32_t c) const override;
    char32_t characterOf(uint16_t cls) const override;
    uint8_t kindOfClass(uint16_t cls) const override;
    uint16_t positionFlagsOf(const LineNode*) const override { return 0; }
    bool fitsPosition(uint16_t, const LineNode*) const override { return true; }
    // The module keeps no table of look-alikes.
    bool looksAlike(uint16_t, uint16_t) const override { return false; }
    bool mayPassRejected(const LineNode*) const override { return true; }
    bool readJoinedCell(
        const uint8_t* bitmap, const LineBox& box, int32_t W, int32_t H, CellCandidateBlock& block) const override;
    int16_t joinedPositionFlags(const LineBox&, const LineNode*, const LineNode*, int32_t, int32_t) const override
    {
        return 0;
    }
    // The distance of the first candidate of Latin text; twice the first distance (at most 65535)
    // when there is none.
    uint32_t joinedDistance(const CellCandidateBlock& block, int16_t flags) const override;
    // The node's form, mark count and flag bytes keep their Arabic meanings.
    void adoptJoinedMarks(LineNode*, const LineNode*, int16_t) const override { }

private:
    LineWorkArea& m_area;
    ClassifierContext& m_letters;
    uint8_t m_classByte;
};
