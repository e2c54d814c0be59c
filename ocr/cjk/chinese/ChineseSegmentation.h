#pragma once

// The first two stages of a Chinese line: the boxes measured (sizes, gaps, shape and position
// flags, typical sizes that may fall into two groups), then cut into candidate characters of one to
// six boxes by the typical sizes, a second time by the second group's sizes when there is one, and
// the cut whose differing stretches classify better kept.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <cstdint>
#include <span>
#include <vector>

enum class SizeKind : uint8_t { Widths, Heights, Gaps };

// The sizes, gaps and flags of the line's boxes and the three estimates into the work record;
// answers the box count, 300 as soon as the line has more than 299 boxes, 0 without boxes.
int16_t MeasureChineseLineBoxes(const PageNode* line, int direction, ChineseLineWork& work);

// A robust typical value of the sizes, and a second one when they fall into two groups. Boxes much
// taller than wide leave the widths out, boxes much wider than tall the heights; tiny values and
// values of three times the mean count in neither group.
SizeEstimate EstimateChineseTypicalSizes(
    std::span<const int32_t> values, std::span<const uint16_t> flags, SizeKind kind);

// Cuts the boxes into segments by the three estimates: the segment boxes go into the work's table
// where the state is Empty (and become BoxSet), their indexes into path in reading order. Answers
// the number of segments.
int16_t BuildChineseSegmentPath(ChineseLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    float width, float height, float gap);

// The first cut, or the second when the line's sizes fall into two groups and its differing
// stretches classify better; sets path and charSize. 0 when the second cut's arrays cannot be
// had (the first cut is kept), else 1.
int ChooseChineseSegmentScale(ChineseLineWork& work);
