#pragma once

// The Arabic fields of a cell node, kept in bytes of the common node that only the Latin lines'
// passes read: the joining form, the number of marks attached to the piece and the shape of the
// first, whether no stage has settled the reading yet, and whether the candidate slots hold
// ligature codes rather than classes.

#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <cstdint>

// The joining form (ArabicForm), in the position weight.
inline uint8_t ArabicNodeForm(const LineNode* node)
{
    return node->positionWeight;
}
inline void SetArabicNodeForm(LineNode* node, uint8_t form)
{
    node->positionWeight = form;
}

// The marks (dots, hamzas) attached to the piece, in the context mark; more than 255 count as 255.
inline int32_t ArabicNodeMarks(const LineNode* node)
{
    return node->contextMark;
}
inline void SetArabicNodeMarks(LineNode* node, int32_t marks)
{
    node->contextMark = static_cast<uint8_t>(std::clamp(marks, 0, 255));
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
