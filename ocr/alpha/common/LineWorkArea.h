#pragma once

// The per-line node pool of the alphabetic modules: one block of 1,024 LineNode slots holding a
// small tree of one line group (kind 8), its text line (kind 4) and the line's components, later
// character cells (kind 1). Every stage of the line pipeline creates, moves and removes nodes only
// through these functions. Slots are linked into the free list lazily, a first batch and then a
// growth step at a time, so that short lines touch few of them.

#include "ocr/alpha/common/ArabicComponentFields.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

inline constexpr int kLineNodeCapacity = 1024;
// Room for the candidates of a cell: as many as the module that keeps the most (a module keeps
// its own number, its candidate capacity).
inline constexpr int kMaxCandidates = 20;
inline constexpr uint16_t kNoCandidateDistance = 10000;

enum LineNodeKind : int32_t { kComponentNode = 1, kTextLineNode = 4, kLineGroupNode = 8 };

// Rows count upward from the bottom of the line image, so top >= bottom; left and right inclusive.
struct LineBox {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return (top >= bottom ? top - bottom : bottom - top) + 1; }
};

// The candidates of one cell, best first: class indices while a line is worked on, character codes
// of the module's code page after the final conversion.
struct CellCandidateBlock {
    uint16_t count = 0;
    uint16_t candidates[kMaxCandidates] = {};
    uint16_t secondValues[kMaxCandidates] = {}; // kept for the record's shape; the frame never writes them
    uint16_t distances[kMaxCandidates] = {};
};

// A zone of a Devanagari piece (marks above, body, marks below): columns and rows, rows from the
// bottom so upper >= lower; a right column of 0 counts as empty.
struct ZoneBox {
    uint16_t left = 0;
    uint16_t right = 0;
    uint16_t upper = 0;
    uint16_t lower = 0;

    bool empty() const { return right == 0; }
};

// What the Devanagari stage keeps of a component: its piece kind (0 minor, 1 main, 4-13 the
// character pieces cut from words), per column of its box the headline row and its highest and
// lowest ink rows (empty when not measured), its zones and stroke measures.
struct DevanagariFields {
    uint8_t pieceKind = 0;
    std::vector<uint16_t> headlineRows;
    std::vector<uint16_t> topRows;
    std::vector<uint16_t> bottomRows;
    std::optional<ZoneBox> upperZone;
    std::optional<ZoneBox> bodyZone;
    std::optional<ZoneBox> lowerZone;
    uint16_t strokeThickness = 0;
    uint16_t stemWidth = 0;
    uint16_t shapeFlags = 0;
    uint8_t shapeConfidence = 0;
    uint8_t lookAlikeFlag = 1;
};

struct LineNode {
    int16_t positionFlags;
    uint8_t positionWeight;
    uint8_t contextMark;
    LineBox box;
    int16_t creationValue;
    int32_t kind;
    CellCandidateBlock result;
    int32_t pixelCount;
    int32_t labelId;
    uint8_t mergeMark;
    uint8_t spaceFlag;
    uint8_t finalFlag;
    // The Thai module's: the cell's mark was read as mai han-akat before a sara aa, which the two
    // make sara am of.
    uint8_t saraAmMark;
    uint8_t* cellBitmap; // box width x height bytes, 0 black, 255 white, rows from the bottom; owned
    DevanagariFields devanagari; // the Hindi module's; empty elsewhere
    ArabicComponentFields arabic; // the Arabic module's; as taken elsewhere
    LineNode* previous;
    LineNode* next;
    LineNode* owner;
    LineNode* firstChild;
};

struct LineWorkArea {
    LineNode* pool = nullptr;
    // Blocks added when a line needs more than the pool holds (a noisy line), freed with it.
    std::vector<std::unique_ptr<LineNode[]>> grownBlocks;
    LineNode* freeList = nullptr;
    LineNode* firstLineGroup = nullptr;
    int32_t capacity = 0;
    int32_t growthStep = 0;
    int32_t slotsHandedOut = 0;
    int32_t nodesInUse = 0;
    int32_t lineGroups = 0;
    int32_t textLines = 0;
    int32_t components = 0;
};

bool InitLineWorkArea(LineWorkArea& area, int32_t firstBatch, int32_t growthStep);
void FreeLineNodePool(LineWorkArea& area);
// Adds a block of kLineNodeCapacity slots to a work area whose slots are all in use; false without
// memory.
bool GrowLineWorkArea(LineWorkArea& area);
void ReleaseLineWorkArea(LineWorkArea& area);

// Takes the first free node and sets the given fields; none, every counter unchanged, when all
// 1,024 slots are in use.
LineNode* AllocLineNode(LineWorkArea& area, LineBox box, int16_t creationValue, int32_t kind, LineNode* previous,
    LineNode* next, LineNode* owner, LineNode* firstChild);

// Links n consecutive slots, each to the following one, with no cell bitmap; the last ends the chain.
void ChainFreeNodes(LineNode* first, int32_t n);
// Sets a node as AllocLineNode does, without taking it from the pool.
void InitLineNode(LineNode* node, LineBox box, int16_t creationValue, int32_t kind, LineNode* previous, LineNode* next,
    LineNode* owner, LineNode* firstChild);
// Frees the node's cell bitmap and pushes it on the free list, one node less in use; its owner's
// list is not touched.
void ReturnNodeToFreeList(LineWorkArea& area, LineNode* node);

LineNode* InsertLineGroupNode(
    LineWorkArea& area, LineNode* previous, LineNode* next, LineBox box, int16_t creationValue);
LineNode* InsertTextLineNode(
    LineWorkArea& area, LineNode* owner, LineNode* previous, LineNode* next, LineBox box, int16_t creationValue);
LineNode* InsertComponentNode(
    LineWorkArea& area, LineNode* owner, LineNode* previous, LineNode* next, LineBox box, int16_t creationValue);

void RemoveComponentNode(LineWorkArea& area, LineNode* node);
void RemoveTextLineNode(LineWorkArea& area, LineNode* node);
void RemoveLineGroupNode(LineWorkArea& area, LineNode* node);

// Makes the node the target's first child; a node of kind other than 0 widens the target's box.
// Without a source the node is only unlinked from its neighbours.
void MoveLineNodeToFront(LineNode* source, LineNode* node, LineNode* target);

LineNode* FirstLineGroup(const LineWorkArea& area);
bool IsLineWorkAreaEmpty(const LineWorkArea& area);
// The text line of the work area's one line group, or none.
LineNode* FirstTextLine(const LineWorkArea& area);

// Stable sort of the line's children by left edge; the caller sets the line's left and bottom to
// 32767 first, so that the line's box becomes the union of its children's.
void SortComponentsByLeft(LineWorkArea& area, LineNode* textLine);
// Orders an owner's children by left edge with MoveLineNodeToFront, ascending or descending.
void SortChildrenByLeft(LineNode* owner, bool ascending);

// Frees a cell bitmap and clears the node's pointer.
void FreeCellBitmap(LineNode* node);
