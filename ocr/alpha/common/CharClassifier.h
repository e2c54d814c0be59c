#pragma once

// The alphabetic modules' character classifier: a cell's 385 features projected onto 64 trained axes and
// compared in L1 distance with the prototypes of every class that the cell's shape and the caller's
// selector allow, then the frame's rules for letters the features confuse. Candidates stay class indices
// until the final conversion at the end of the line. Also the look-alike measures built on the
// candidate lists and the line passes that run around the classifier: italic measure, space
// review and the final conversion.

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ClassDistance {
    uint16_t cls;
    uint32_t distance;
};

struct ClassifierCellInput;

struct ClassifierContext {
    int32_t classCount = 0;
    int32_t featureLength = kFeatureLength;
    int32_t projectedLength = kProjectedLength;
    int32_t candidateCapacity = kMaxCandidates;
    uint8_t shift = 7;
    std::unique_ptr<ClassDistance[]> candidates; // candidateCapacity of them, ascending by distance
    uint8_t candidateCount = 0;
    // The module's trained values and class tables, which live as long as the module is loaded.
    const ClassifierData* data = nullptr;
    const ClassTables* tables = nullptr;
    // The frame's rules for letters its features confuse, run on every match's candidates by the
    // cell's shape; none where the frame has none.
    void (*resolveConfusions)(const ClassTables& tables, const NormalisedCharImage& grid,
        const ClassifierCellInput& cell, CellCandidateBlock& block)
        = nullptr;
};

// The four horizontal levels of a text line (top, x-height, baseline, descender), rows from the bottom.
struct LineLevels {
    int16_t top = 0;
    int16_t xHeight = 0;
    int16_t baseline = 0;
    int16_t descender = 0;
};

struct LineRecognitionState {
    ClassifierContext* context = nullptr;
    LineLevels levels;
    uint16_t charWidth = 0;
    uint16_t charHeight = 0;
};

// Shape restrictions of a cell.
enum CellRestriction : uint16_t { kNoRestriction = 0, kFlatMark = 0x100, kThinCell = 0x200, kSmallMark = 0x400 };

struct ClassifierCellInput {
    int16_t width = 0;
    int16_t height = 0;
    uint16_t restriction = kNoRestriction;
    const uint8_t* bitmap = nullptr; // width x height bytes, 0 black, rows from the bottom
};

// Class indices the classifier works with.
inline constexpr uint16_t kSpaceCode = 32;

uint16_t CellRestrictionFor(int32_t width, int32_t height, uint16_t widthEstimate, uint16_t heightEstimate);

int SelectCandidateClasses(const ClassifierCellInput& cell, const ClassTables& tables, uint16_t* classes,
    std::span<const uint16_t> masks, int16_t selector);
// Appends the classes of the list that the request allows to classes[n...]; the new count.
template <typename Allowed>
int AppendAllowedClasses(std::span<const uint16_t> list, uint16_t* classes, int n, Allowed&& allowed)
{
    for (const uint16_t cls : list) {
        if (allowed(cls))
            classes[n++] = cls;
    }
    return n;
}

// A new array of 64 values (the projection of the features); none without memory.
std::unique_ptr<int16_t[]> ProjectFeatures(const ClassifierContext& context, const CharFeatureVector& features);
uint32_t PrototypeDistance(const ClassifierContext& context, const int16_t* projected, const uint8_t* prototypes,
    int32_t count, int32_t length);
void InsertCandidate(uint8_t& count, ClassDistance* buffer, uint16_t cls, uint32_t distance, int32_t capacity);
int MatchClasses(ClassifierContext& context, const CharFeatureVector& features, const uint16_t* classes, int32_t count);

void PromoteCandidate(CellCandidateBlock& block, int position);
// Copies the first count candidates of the context's buffer into the block, best first, each
// distance held to 16 bits.
void CopyMatchedCandidates(const ClassifierContext& context, int count, CellCandidateBlock& block);

int ClassifyCellInput(LineRecognitionState& state, const ClassifierCellInput& cell, CellCandidateBlock& block,
    std::span<const uint16_t> masks, int16_t selector);
int ClassifyLineCell(LineRecognitionState& state, LineNode* node, uint16_t widthEstimate, uint16_t heightEstimate,
    std::span<const uint16_t> masks, int16_t selector);
bool ClassifyLineCells(LineRecognitionState& state, LineNode* textLine, LineWorkArea& area, uint16_t widthEstimate,
    uint16_t heightEstimate, std::span<const uint16_t> masks, int16_t selector);
bool ClassifyBox(LineRecognitionState& state, const uint8_t* bitmap, LineBox box, CellCandidateBlock& block,
    uint16_t widthEstimate, uint16_t heightEstimate, std::span<const uint16_t> masks, int16_t selector);
int ClassifySingleCell(LineRecognitionState& state, LineNode* node, std::span<const uint16_t> masks, int16_t selector);

// 1 when the class's shape agrees with a node's position flags.
int ClassFitsPosition(const ClassTables& tables, uint16_t cls, int16_t positionFlags);
// The distance of the first candidate that fits the position flags; twice the first distance, at
// most 65535, when none does.
uint32_t FirstCompatibleDistance(const ClassTables& tables, const uint16_t* candidates, const uint16_t* distances,
    uint16_t count, int16_t positionFlags);
// How much worse (in percent) the best candidate that is no look-alike of the first is:
// 100 x its distance / the first's, at most 65535; 255 with one candidate, when every other is a
// look-alike (lookAlike(first, other) true), or when the first distance is 0 and there is no ratio
// to take. Every frame's and module's competitor ratio is this one with its own look-alikes.
template <typename LookAlike>
uint16_t CompetitorDistanceRatio(const CellCandidateBlock& block, const LookAlike& lookAlike)
{
    constexpr uint16_t kNoCompetitor = 255;
    if (block.count < 2 || block.distances[0] == 0)
        return kNoCompetitor;
    for (int k = 1; k < block.count && k < kMaxCandidates; ++k) {
        if (!lookAlike(block.candidates[0], block.candidates[k]))
            return static_cast<uint16_t>(std::min<uint32_t>(100u * block.distances[k] / block.distances[0], 65535u));
    }
    return kNoCompetitor;
}
// The ratio over the frame's look-alike pairs.
uint16_t LookAlikeMargin(const ClassTables& tables, const CellCandidateBlock& block);

// Every candidate class of the non-space cells becomes its code; a cell without candidates is
// released, unless the frame keeps it (releaseEmpty false).
void ConvertClassesToCodes(LineWorkArea& area, const ClassTables& tables, bool releaseEmpty = true);
// Which spaces between two signs the false-space filter weighs by their width: the first frame's
// before an opening parenthesis, the second frame's between any two signs but before "(" or
// after ")".
enum class SignSpaceRule : uint8_t { BeforeOpenParen, BetweenSigns };
void RemoveFalseSpaces(LineWorkArea& area, LineNode* textLine, const ClassTables& tables, uint16_t heightEstimate,
    SignSpaceRule signRule = SignSpaceRule::BeforeOpenParen);
// 1 when the line's slant-reference strokes read at most strokeDistance lean right (or, without
// such strokes, all its cells do).
int DetectItalicLine(const ClassTables& tables, const LineNode* textLine, uint16_t strokeDistance = 1799);
// The same with the slant-reference set given per class (non-zero: a glyph with upright stems); a
// lean above risingFloor per mille also counts when more than 100 pixels rise.
int DetectItalicLine(std::span<const uint8_t> slantReference, const LineNode* textLine, uint16_t strokeDistance = 1799,
    int32_t risingFloor = 50);

// Marks a node as a space: count 1, candidate 32, distance 1.
void MakeSpaceNode(LineNode* node);
