#pragma once

// The Arabic fields of a cell node: the joining form and the number of marks attached to the
// piece live in the node's Arabic fields; the shape of the first mark, whether no stage has
// settled the reading yet, and whether the candidate slots hold ligature codes rather than
// classes, in bytes of the common node that only the Latin lines' passes read.

#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <cstdint>

// The joining form (ArabicForm).
inline uint8_t ArabicNodeForm(const LineNode* node)
{
    return node->arabic.form;
}
inline void SetArabicNodeForm(LineNode* node, uint8_t form)
{
    node->arabic.form = form;
}

// The marks (dots, hamzas) attached to the piece.
inline int32_t ArabicNodeMarks(const LineNode* node)
{
    return node->arabic.markCount;
}
inline void SetArabicNodeMarks(LineNode* node, int32_t marks)
{
    node->arabic.markCount = std::max(marks, 0);
}

// Open while a later stage may still change the reading, in the merge mark.
inline bool ArabicNodeIsOpen(const LineNode* node)
{
    return node->mergeMark != 0;
}
inline void SetArabicNodeOpen(LineNode* node, bool open)
{
    node->mergeMark = open ? 1 : 0;
}

// Set when the piece's first mark stands upright (ten times its width below thirteen times its
// height): a tooth's single dot is round, a yeh's pair of dots lies wide. In the position flags.
inline bool ArabicNodeFirstMarkNarrow(const LineNode* node)
{
    return node->positionFlags != 0;
}
inline void SetArabicNodeFirstMarkNarrow(LineNode* node, bool narrow)
{
    node->positionFlags = narrow ? 1 : 0;
}

// Set while the candidates are ligature codes (U+FC08 ...), not classes, in the final flag.
inline bool ArabicNodeHoldsCodes(const LineNode* node)
{
    return node->finalFlag != 0;
}
inline void SetArabicNodeHoldsCodes(LineNode* node, bool codes)
{
    node->finalFlag = codes ? 1 : 0;
}
