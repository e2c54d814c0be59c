#pragma once

// The first measures of an Arabic line's components, on the children of its text line (sorted by
// left edge) and the line's label map: which components are letter bodies and which are dots and
// marks, the pen's stroke width, the gaps between bodies, and the typical size of a mark.
//
// The driver's steps name these stages otherwise; the names in the code, in the driver's order:
//   MarkArabicBodyComponents         ClassifyArabicComponentRoles
//   EstimateArabicStrokeThickness    MeasureArabicStrokeWidth
//   MeasureArabicComponentProfiles   EstimateArabicBaseline
//   EstimateArabicZoneHeights        MeasureArabicStrokeHeights
//   CutArabicJoins                   SplitArabicThinColumns
//   InsertArabicGapNodes             InsertArabicGapSpaces
//   SegmentArabicComponents          SegmentArabicComponents
//   EstimateArabicLetterSize         MeasureArabicMarkSize
//   OrderArabicLineNodes             OrderArabicMarks
//   DescribeArabicPieces             ComputeArabicPieceFeatures
//   EstimateArabicBodyHeight         MeasureArabicTallHeight
//   AttachArabicMarks                AttachArabicMarks
//   GroupArabicLetterPieces          ValidateArabicPieces
//   ResolveArabicGapNodes            DetachArabicTails
//   CountArabicDots                  RegroupArabicMarks
//   JoinArabicLetterPairs            MergeArabicPieces
//   MergeArabicNarrowPairs           MarkArabicQuotes
//   CreateArabicNodeBitmaps          BuildArabicCellBitmaps
//   RemoveUnusedArabicNodes          DropLooseArabicMarks
// and the node's fields: kind is role, open is ArabicNodeIsOpen (ArabicNodeFields.h), mark
// position is mark side, zone flags are the extent code, height class the aspect class, body shape
// the descender shape, the lam-meem flag the ascender-shape flag; the correction stages' letter
// width and height are the mark width and height, their body height the tall height and their
// tooth height the minor one (ArabicStageMeasures).

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Role 1 (letter body) or 0 (dot, mark, noise) for every child of the line: a component lower
// than 55 % of the mean height and narrower than twice it is a mark, unless it stands alone before
// a body or past the last one (a full stop); of two bodies that overlap, the small or the enclosed
// one becomes a mark.
void ClassifyArabicComponentRoles(LineNode* textLine);

// Fills the top and bottom profiles of every letter body from the label map and answers the
// stroke width: the commonest thickness of a column of a wide body's low strokes (a later one
// winning ties, the line's height less one when none is counted; 0 for a line of one row).
int32_t MeasureArabicStrokeWidth(LineNode* textLine, const LabelMap& labels);

// A space node before each body that starts right of every body before it, spanning the gap; one
// of no width before a body that overlaps the ones before it yet reaches more than 5 columns past
// them. False when no node can be had.
bool InsertArabicGapSpaces(LineWorkArea& area, LineNode* textLine);

struct ArabicMarkSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The typical width and height of the line's marks (children of role 0 that are no spaces), the
// outliers left out: more than twice or below 40 % of the mean either way, or longer than 1.4
// times their short side. A line without marks, or with few of them as large as 1.5 strokes,
// gives the stroke both ways; a mark wider than 13/10 of its height is taken as high as wide. Neither
// side is less than the stroke.
ArabicMarkSize MeasureArabicMarkSize(const LineNode* textLine, int32_t stroke);
