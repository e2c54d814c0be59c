#pragma once

// What the Arabic stages after the cutting call the text line's children: a piece (role 1), a mark
// (role 0, no space: a dot, a hamza, any small component) or a space; a piece's marks form a chain
// from its nextMark link through each mark's own.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

inline int32_t ArabicWidth(const LineNode* n)
{
    return n->box.right - n->box.left + 1;
}

inline int32_t ArabicHeight(const LineNode* n)
{
    return n->box.top - n->box.bottom + 1;
}

inline bool IsArabicSpace(const LineNode* n)
{
    return n->spaceFlag != 0;
}

inline bool IsArabicPiece(const LineNode* n)
{
    return n->arabic.role == 1 && n->spaceFlag == 0;
}

inline bool IsArabicMark(const LineNode* n)
{
    return n->arabic.role == 0 && n->spaceFlag == 0;
}

// The box of the piece's first mark, kept when the marks leave the line (empty without marks).
inline LineBox ArabicFirstMarkBox(const LineNode* n)
{
    const ArabicComponentFields& f = n->arabic;
    return {f.markLeft, f.markTop, f.markRight, f.markBottom};
}

// Whether the piece's per-column rows (profiles and baseline) are all there.
inline bool HasArabicColumns(const LineNode* n)
{
    const auto w = static_cast<size_t>(ArabicWidth(n));
    return n->arabic.topProfile.size() == w && n->arabic.bottomProfile.size() == w
        && n->arabic.baselineRows.size() == w;
}

// The nearest piece before or after n in the list, or none.
inline LineNode* PreviousArabicPiece(const LineNode* n)
{
    LineNode* p = n->previous;
    while (p != nullptr && !IsArabicPiece(p))
        p = p->previous;
    return p;
}
inline LineNode* NextArabicPiece(const LineNode* n)
{
    LineNode* p = n->next;
    while (p != nullptr && !IsArabicPiece(p))
        p = p->next;
    return p;
}

// Appends a mark to the end of the piece's chain; the count grows by one, and the mark is below when
// its bottom lies under the piece's baseline at the piece's first column.
void AppendArabicMark(LineNode* piece, LineNode* mark);

// Moves a child of the text line to just before another (to the end of the list without one).
void MoveArabicNodeBefore(LineNode* textLine, LineNode* node, LineNode* before);
