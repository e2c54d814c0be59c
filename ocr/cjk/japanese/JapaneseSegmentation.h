#pragma once

// The first two stages of a Japanese line: the boxes measured (sizes, gaps, shape and position
// flags, typical sizes that may fall into two groups), then cut into candidate characters of one to
// six boxes by the typical sizes, a second time by the second group's sizes when there is one
// (full-width kana and kanji beside half-width letters and digits), and the cut whose differing
// stretches classify better kept.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>
#include <span>
#include <vector>

// The sizes, gaps and flags of the line's boxes and the three estimates into the work record;
// answers the box count, 300 as soon as the line has more than 299 boxes, 0 without boxes.
int16_t MeasureJapaneseLineBoxes(const PageNode* line, int direction, JapaneseLineWork& work);
// The same for boxes given in line order (at most 299); answers their count.
int16_t MeasureJapaneseBoxes(const std::vector<PageBox>& boxes, int direction, JapaneseLineWork& work);

// A typical value of the sizes (gapMode false) or gaps (true), and a second one when they fall into
// two groups; sizes up to 5 (gaps up to 0) count in neither group.
SizeEstimate EstimateJapaneseTypicalSizes(std::span<const int32_t> values, bool gapMode);

// Cuts the boxes into segments by the three estimates: the segment boxes go into the work's table
// where the state is Empty (and become BoxSet), their indexes into path in reading order. Answers
// the number of segments.
int16_t BuildJapaneseSegmentPath(JapaneseLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    float width, float height, float gap);

// The first cut, or the second when the line's sizes fall into two groups and its differing
// stretches win more votes; sets path and charSize. 0 when the second cut's arrays cannot be had
// (the first cut and its size are kept), else 1.
int ChooseJapaneseSegmentScale(JapaneseLineWork& work);
