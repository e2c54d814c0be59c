#pragma once

// The box vocabulary of page layout: overlap, containment, a graded coverage relation, overlap
// lengths, gaps and distances, union and intersection, and the quarter turns that move a box
// between the page frame and the turned frame in which vertical nodes keep their boxes.
//
// Boxes are PageBoxes (rows counted from the bottom, edges inclusive). Box operations never change
// their arguments; node operations read the nodes' boxes, bring the box of a vertical node into the
// page frame where they say so, and never change the nodes (except TransformNodeBox).
//
// Turned frame: the page turned a quarter, width = page height, height = page width. A turned point
// (x', y') is the page point (y', pageHeight - 1 - x').

#include "ocr/core/PageNode.h"

#include <cstdint>

// Relation classes of BoxRelation.
namespace BoxRelationClass {
inline constexpr int Covered = 0;
inline constexpr int Apart = 1;
inline constexpr int Partial = 2;
} // namespace BoxRelationClass

// Markers of BoxDistance.
inline constexpr int32_t kBoxesOverlapDistance = -1;
inline constexpr int32_t kBoxesNotFacing = 999;

// TransformBox (ocr/image/QuarterTurnGeometry.h) on the node's own box: type 3 with the page's
// width and height takes a box into the turned frame, type 1 with them exchanged back. Answers 1.
int TransformNodeBox(PageNode* node, int type, int32_t width, int32_t height);

bool BoxesOverlap(const PageBox& a, const PageBox& b);
bool BoxesOverlapX(const PageBox& a, const PageBox& b); // share a column
bool BoxesOverlapY(const PageBox& a, const PageBox& b); // share a row
bool BoxContains(const PageBox& a, const PageBox& b); // b inside a, edges may coincide

// Axis 0: columns shared (min right - max left + 1); else rows shared. Negative: minus the empty
// columns or rows between the boxes.
int32_t BoxOverlapLength(const PageBox& a, const PageBox& b, int axis);
// 1 when at least one whole column (row) lies between the boxes; 0 when the shared columns (rows)
// are at least percent of b's width (height); else 2.
int BoxOverlapClassX(const PageBox& a, const PageBox& b, int32_t percent);
int BoxOverlapClassY(const PageBox& a, const PageBox& b, int32_t percent);
int32_t BoxGapX(const PageBox& a, const PageBox& b); // max left - min right
int32_t BoxGapY(const PageBox& a, const PageBox& b); // max bottom - min top
// -1 when the boxes overlap; axis 0: the column gap of boxes that share rows, axis 1: the row gap
// of boxes that share columns; 999 when they do not face each other along the axis.
int32_t BoxDistance(const PageBox& a, const PageBox& b, int axis);
// Covered when a contains b, or the shared area is at least percent (0 means 78) of b's area, or,
// with the per-axis flag, the shared width or height is that share of b's; Apart when a whole
// column or row lies between them; Partial otherwise. Measured against b only; the area products
// are taken in 64 bits, so page-sized boxes compare correctly.
int BoxRelation(const PageBox& a, const PageBox& b, int32_t percent, bool perAxis);
bool BoxesEqual(const PageBox& a, const PageBox& b);

// The box that holds nothing: a union starts from it. Any box whose left edge lies right of its
// right edge, or whose bottom lies above its top, is empty; a one-pixel box at the origin is not.
inline constexpr PageBox kEmptyBox {32767, -32768, -32768, 32767};
bool BoxIsEmpty(const PageBox& box);
// The union; an empty box adds nothing.
PageBox BoxUnion(const PageBox& a, const PageBox& b);
// True and the intersection written when the boxes share a pixel; otherwise the output is left.
bool BoxIntersection(const PageBox& a, const PageBox& b, PageBox* out);

// The node layer. Every operation takes the page width and height last; a vertical node's box is
// compared in the page frame (type 1 in a frame of page height by page width). The nodes are never
// changed.

// The node's box in the page frame.
PageBox PageFrameBox(const PageNode* node, int32_t pageWidth, int32_t pageHeight);
// Two nodes of one direction are compared as stored (two vertical ones in the turned frame); of
// different directions, the vertical one is brought into the page frame.
bool NodesOverlap(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
bool NodeContains(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
// The union in a's frame: b's box is brought into it when the directions differ. No empty-box rule.
PageBox NodeUnionInFrame(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);

// These bring every vertical node into the page frame first.
int NodeRelation(
    const PageNode* a, const PageNode* b, int32_t percent, bool perAxis, int32_t pageWidth, int32_t pageHeight);
bool NodesOverlapX(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
bool NodesOverlapY(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
int32_t NodeGapX(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
int32_t NodeGapY(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
int32_t NodeDistance(const PageNode* a, const PageNode* b, int axis, int32_t pageWidth, int32_t pageHeight);
int32_t NodeOverlapLength(const PageNode* a, const PageNode* b, int axis, int32_t pageWidth, int32_t pageHeight);
// Axis 0 the column class, else the row class.
int NodeOverlapClass(
    const PageNode* a, const PageNode* b, int32_t percent, int axis, int32_t pageWidth, int32_t pageHeight);
int NodeOverlapClassX(const PageNode* a, const PageNode* b, int32_t percent, int32_t pageWidth, int32_t pageHeight);
int NodeOverlapClassY(const PageNode* a, const PageNode* b, int32_t percent, int32_t pageWidth, int32_t pageHeight);
// A box already in the page frame against a node.
int32_t BoxNodeGapX(const PageBox& a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
int32_t BoxNodeGapY(const PageBox& a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
// b's bottom - a's bottom, and box's bottom - the node's bottom.
int32_t BoxNodeBottomOffset(const PageBox& a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
int32_t NodeBoxBottomOffset(const PageNode* a, const PageBox& b, int32_t pageWidth, int32_t pageHeight);

// No mapping: the boxes as stored.
bool NodeIntersection(const PageNode* a, const PageNode* b, PageBox* out);
bool NodeBoxIntersection(const PageNode* node, const PageBox& box, PageBox* out);
