#pragma once

// The Arabic line's stages from the roles of its components to its letter cells, in the driver's
// order (the names the driver's steps give them are listed in ArabicComponentStages.h): roles,
// stroke width, baseline, stroke heights, thin-column cuts, gap spaces, the cutting of bodies into
// pieces, mark size, mark order, piece features, tall height, mark attachment, piece checks, tails,
// mark regrouping, piece merges, quote marks, cell bitmaps, loose marks.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/BitmapPTR.h"

// The line's measures as the stages found them.
struct ArabicStageMeasures {
    int32_t stroke = 0; // X
    int32_t ascender = 0; // A
    int32_t minor = 0; // B
    int32_t markWidth = 0; // Wd
    int32_t markHeight = 0; // Hd
    int32_t tallHeight = 0; // Ht
};

// Runs the stages on a text line whose children are the line's components sorted by left edge,
// with their label map. On true the children are pieces, each with its joining form, marks count
// and cell bitmap (its box the cell's), and spaces; false when a node or a bitmap cannot be had or
// no child is left.
bool RunArabicLineStages(
    LineWorkArea& area, LineNode* textLine, LabelMap& labels, ArabicStageMeasures* measures = nullptr);

// The driver's front end and the stages on a line image: its components extracted and labelled in
// the map (a line broken into too many is repaired on a copy, the caller's picture is only read),
// specks dropped, the small ones of a crowded line too, then the stages. The text line of the work
// area on success; none for an image the front end refuses, without memory, or when no piece is
// left. The caller frees the area on both answers.
LineNode* CutArabicLineIntoPieces(
    const BitmapPTR& lineImage, LineWorkArea& area, LabelMap& labels, ArabicStageMeasures& measures);
