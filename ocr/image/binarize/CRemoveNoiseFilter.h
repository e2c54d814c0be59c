#pragma once

// The noise filter of pen-camera pictures: passes over the grouping tree (groups, lines and the
// picture's black components as characters) that remove what cannot be text - specks, thin strokes,
// frame and border pieces, rule and dotted lines - and move long flat bars into a group of their
// own (the bar group, the second top-level group, one line per bar). Each pass decides per
// character from its box, sometimes its pixel count, against limits drawn from the picture's size,
// its line's size and the mean sizes of its line's characters, and then drops the lines and groups
// it left without children.
//
// The filter keeps only the picture's sizes; the bitmap is not owned. Single-threaded, on the
// caller's pool.

#include "ocr/core/PageNodePool.h"
#include "ocr/image/binarize/BitmapSizes.h"

#include <cstdint>

class CRemoveNoiseBase {
public:
    CRemoveNoiseBase() = default;
    virtual ~CRemoveNoiseBase() = default;

    CRemoveNoiseBase(const CRemoveNoiseBase&) = delete;
    CRemoveNoiseBase& operator=(const CRemoveNoiseBase&) = delete;

    virtual bool Filter(PageNodePool& pool) = 0;
};

class CRemoveNoiseFilter : public CRemoveNoiseBase, protected BitmapSizes {
public:
    explicit CRemoveNoiseFilter(CHDBitmap* bitmap);

    // RemoveSmallComponents with limits 2, 4, 6, ... until the pool holds at most growChunk nodes.
    bool Filter(PageNodePool& pool) override;
    // Removes characters within the limits, 20 times longer one way than the other, or larger than
    // 300 x 300.
    bool RemoveSmallComponents(PageNodePool& pool, int32_t widthLimit, int32_t heightLimit);
    // Moves the character into a new line at the front of the bar group, made when missing; false
    // without a first group or when a node cannot be inserted.
    bool MoveToBarLine(PageNodePool& pool, PageNode* character);
    // First group: characters outside 2..300 x 2..256 removed, or moved out when flat; lines under
    // 10 x 10 dropped.
    bool RemoveOversized(PageNodePool& pool);
    // Thin, sparse, oversized and tall characters and specks against each line's big characters.
    bool RemoveByLineStats(PageNodePool& pool);
    // Flat lines made of small pieces, unless a few of them sit in a word gap of an enclosing line.
    bool RemoveDottedLines(PageNodePool& pool);
    // Corner-touching characters and specks against the first group's character height (its flags);
    // false, and nothing changed, when that height is below 25.
    bool RemoveBorderSpecks(PageNodePool& pool);
    // First group: specks, full-height strokes at the sides; long flat bars moved out, long tall ones
    // removed. The default pass.
    bool RemoveNoiseAndBars(PageNodePool& pool);
    // Arabic and Hindi: specks, full-height strokes at the sides, long thin bars removed.
    bool RemoveNoise(PageNodePool& pool);
    // Thai: graded speck removal, then as RemoveNoise without the thinness test.
    bool RemoveNoiseAndSpecks(PageNodePool& pool);
    // In the first line of each group that is not small: near-picture-sized and one-pixel-thin pieces.
    bool RemoveFrameComponents(PageNodePool& pool);

private:
    bool isFullHeight(const PageNode* node) const;
    bool isInSideFifth(const PageNode* node) const;
};
