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
// column or row lies between them; Partial otherwise. Measured against b only.
int BoxRelation(const PageBox& a, const PageBox& b, int32_t percent, bool perAxis);
// The union; b alone when all four edges of a are 0.
PageBox BoxUnion(const PageBox& a, const PageBox& b);
// True and the intersection written when the boxes share a pixel; otherwise the output is left.
bool BoxIntersection(const PageBox& a, const PageBox& b, PageBox* out);

// The node's box in the page frame: a vertical node's box turned by type 1 in a frame of
// (page height, page width).
PageBox PageFrameBox(const PageNode* node, int32_t pageWidth, int32_t pageHeight);
// BoxesOverlap, the vertical node of two of different direction brought into the page frame.
bool NodesOverlap(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight);
