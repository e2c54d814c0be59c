#include "ocr/alpha/english_vietnamese/VietnameseStackedMarks.h"

#include "ocr/alpha/english_vietnamese/VietnameseMarkPixels.h"

#include <algorithm>

using namespace vietnamese_marks;

namespace {

// Rows a mark under the tone takes at most in small print: a breve two, a circumflex three.
constexpr int32_t kBreveRows = 2;
constexpr int32_t kHatRows = 3;
// A top row this wide is the wave of a tilde, not the tip of a slanted tone.
constexpr int32_t kTildeTopWidth = 3;

struct Run {
    int32_t from = -1;
    int32_t to = -1;
    int32_t width() const { return to - from + 1; }
};

// The first and the last ink run of a row and how many runs it holds.
struct RowRuns {
    Run first;
    Run last;
    int32_t count = 0;
};

RowRuns runsOf(const CellPixels& pixels, int32_t row)
{
    RowRuns runs;
    for (int32_t x = 0; x < pixels.width; ++x) {
        if (!pixels.ink(x, row) || (x > 0 && pixels.ink(x - 1, row)))
            continue;
        Run run {x, x};
        while (run.to + 1 < pixels.width && pixels.ink(run.to + 1, row))
            ++run.to;
        runs.first = runs.count == 0 ? run : runs.first;
        runs.last = run;
        ++runs.count;
    }
    return runs;
}

} // namespace

StackedMarks ReadStackedMarks(const LineNode* cell)
{
    const CellPixels pixels(cell);
    StackedMarks marks;
    if (!pixels.valid())
        return marks;
    int32_t top = pixels.height - 1;
    while (top >= 0 && pixels.blankRow(top))
        --top;
    int32_t bottom = top;
    while (bottom > 0 && !pixels.blankRow(bottom - 1))
        --bottom;
    const int32_t rows = top - bottom + 1;
    if (top < 0 || bottom == 0 || rows < 2 || 3 * rows > pixels.height)
        return marks;
    int32_t left = pixels.width;
    int32_t right = -1;
    for (int32_t r = bottom; r <= top; ++r) {
        for (int32_t x = 0; x < pixels.width; ++x) {
            if (pixels.ink(x, r)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const RowRuns tip = runsOf(pixels, top);
    // Two runs on top are the arms of a bare breve when they mirror each other, else the wave of a
    // tilde (its left hump and its right end); three rows of marks hold that wave alone, with no
    // room for a circumflex under it.
    const bool arms
        = tip.count == 2 && tip.first.width() == tip.last.width() && tip.first.from - left == right - tip.last.to;
    const bool wave = tip.count >= 2 && !arms;
    marks.hat = runsOf(pixels, bottom).count >= 2 && !(wave && rows <= kHatRows);
    if (arms || (!wave && rows <= (marks.hat ? kHatRows : kBreveRows))) {
        marks.tone = StackedTone::None;
        return marks;
    }
    // Doubled columns: the tip's middle against the marks' middle.
    const int32_t tipMiddle = tip.first.from + tip.first.to;
    const int32_t middle = left + right;
    if (wave || tip.first.width() >= kTildeTopWidth)
        marks.tone = StackedTone::Tilde;
    else if (tipMiddle < middle)
        marks.tone = StackedTone::Grave;
    else if (tipMiddle == middle)
        marks.tone = StackedTone::HookAbove;
    else
        marks.tone = marks.hat ? StackedTone::RightOfCentre : StackedTone::Acute;
    return marks;
}
