/*
 * Joins neighbouring pieces of the chosen path that are too small to be characters by themselves.
 * Each rule walks the path by position and asks for a merge only if the union of the boxes has the
 * proportions of a dash or the size of a character. A merge shortens work.chosenPath at once, so
 * later positions move down and the walk has to continue from the merged piece. The two rules that
 * build characters do nothing while work.cjkWidth is 0.
 */
#include "ocr/cjk/chinese/ChineseRunRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

namespace {

// A run of flat pieces: its positions, extent and whether it grew past one piece.
struct DashRun {
    size_t first;
    size_t last;
    PageBox box;
};

// Merges the run into a dash, read 一 when it is about one Chinese character wide or stands beside
// one. Answers whether it merged.
bool mergeDash(ChineseLineWork& work, const DashRun& run)
{
    const int32_t w = run.box.width();
    const int32_t h = ChineseBoxHeight(run.box);
    if (2 * w < 3 * h)
        return false;
    const int32_t index = ReplaceChosenRange(work, run.first, run.last, '-');
    if (index < 0)
        return false;
    // The run is one position now, so its right neighbour is at run.first + 1. Before the merge
    // that position could still be part of the run.
    const bool chineseBeside = (run.first > 0 && IsChineseReading(ChineseCodeAt(work, run.first - 1)))
        || IsChineseReading(ChineseCodeAt(work, run.first + 1));
    // With cjkWidth 30, a dash 28 wide becomes the numeral by its width alone; one 20 wide needs a
    // Chinese neighbour.
    if (w > 15 && (std::abs(w - work.cjkWidth) <= 3 || chineseBeside))
        PromoteChineseCandidate(work.segment(index).candidates, storedCode(work.gbCodes ? 0xD2BB : 0xA440), 0);
    return true;
}

bool bracket(uint16_t code)
{
    return code == '(' || code == ')';
}

// The last position of a narrow run from position i whose union is within 4 of cjkWidth.
std::optional<size_t> narrowRunEnd(const ChineseLineWork& work, size_t i)
{
    const int32_t target = work.cjkWidth;
    PageBox box = ChinesePieceAt(work, i).box;
    auto fits = [&](size_t k, PageBox& grown) {
        if (k >= work.chosenPath.size() || k - i >= 6)
            return false;
        const ChinesePiece p = ChinesePieceAt(work, k);
        grown = ChineseUnion(box, p.box);
        return p.width < target && grown.width() <= target + 4;
    };
    size_t end = i;
    PageBox grown {};
    // Gives up when the next piece is as wide as a character, would take the union past target +
    // 4, or would be the seventh of the run.
    while (std::abs(box.width() - target) > 4) {
        if (!fits(end + 1, grown))
            return std::nullopt;
        box = grown;
        ++end;
    }
    if (end == i)
        return std::nullopt;
    // One more piece is taken if it brings the width nearer. With target 30 and unions 14, 27, 31
    // the loop stops at 27, and then 31 is closer.
    if (fits(end + 1, grown) && std::abs(grown.width() - target) < std::abs(box.width() - target))
        ++end;
    return end;
}

} // namespace

void JoinDashRuns(ChineseLineWork& work)
{
    if (work.rotation != 0 && work.rotation != 2)
        return;
    const PageBox line = work.lineBox();
    const int32_t middle2 = line.top + line.bottom; // twice the middle row
    const float flatLimit = std::min(work.heightEstimate.primary / 2, 10.0f);
    const float reach = std::max(static_cast<float>(work.cjkWidth + 3), 1.3f * work.charSize);
    std::optional<DashRun> run;
    // Set when a run takes in a second piece, cleared by a merge.
    bool marked = false;
    auto endRun = [&]() {
        if (run && marked && mergeDash(work, *run)) {
            marked = false;
            const size_t next = run->first;
            run.reset();
            return std::optional<size_t> {next};
        }
        run.reset();
        return std::optional<size_t> {};
    };
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        const int32_t centre2 = p.box.top + p.box.bottom;
        // Twice the centre is compared, to stay in whole numbers. A flat piece nearer the bottom
        // edge than the middle is left out.
        const bool flat = static_cast<float>(p.height) <= flatLimit
            && std::abs(centre2 - middle2) < std::abs(centre2 - 2 * static_cast<int32_t>(line.bottom));
        if (flat && run && static_cast<float>(p.box.right - run->box.left + 1) <= reach) {
            run->last = i;
            run->box = ChineseUnion(run->box, p.box);
            marked = true;
            continue;
        }
        if (const std::optional<size_t> merged = endRun()) {
            // The piece that ended the run is still to be looked at. If it stood at 6 after a run
            // 3 to 5, the dash is now at 3 and that piece at 4, where the next round finds it.
            i = *merged; // the walk goes on after the dash
            continue;
        }
        if (flat)
            run = DashRun {i, i, p.box};
    }
    // A run that reaches the end of the line has no later piece to close it.
    endRun();
}

void JoinNarrowRuns(ChineseLineWork& work)
{
    if (work.cjkWidth == 0)
        return;
    for (size_t i = 0; i + 1 < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        if (bracket(p.code) || p.width >= work.cjkWidth || ChinesePieceAt(work, i + 1).width >= work.cjkWidth)
            continue;
        const std::optional<size_t> end = narrowRunEnd(work, i);
        if (!end)
            continue;
        const PageBox box = ChinesePositionsBox(work, i, *end);
        // A tenth of the width, rounded: 3 for a union 30 wide, 2 for one of 24.
        const int32_t gapLimit = (box.width() + 5) / 10;
        bool close = true;
        for (size_t k = i + 1; k <= *end; ++k)
            close = close && ChineseGap(ChinesePieceAt(work, k - 1), ChinesePieceAt(work, k)) <= gapLimit;
        if (!close || std::abs(ChineseBoxHeight(box) - work.cjkHeight) > 4)
            continue;
        // The merged segment is compared with the present pieces first; the path changes only in
        // the last call, once the merge has held up.
        const int32_t merged = MergeChosenRange(work, i, *end, 0);
        if (merged < 0 || SingleBytesReadWorse(work, i, *end, std::span(&merged, 1)))
            continue;
        ReplaceChosenRange(work, i, *end, 0);
    }
}

void JoinNarrowLetters(ChineseLineWork& work)
{
    if (work.cjkWidth == 0)
        return;
    const int32_t reach = work.cjkWidth < 30 ? 3 : work.cjkWidth / 10;
    auto joins = [&](const ChinesePiece& a, const ChinesePiece& b) {
        const PageBox both = ChineseUnion(a.box, b.box);
        return ChineseGap(a, b) < reach && std::abs(both.width() - work.cjkWidth) <= 3
            && std::abs(ChineseBoxHeight(both) - work.cjkHeight) <= 3;
    };
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        if (!IsSingleByteReading(p.code) || bracket(p.code) || 2 * p.width > work.cjkWidth || p.height < 2 * p.width)
            continue;
        // A single-byte neighbour suggests a word or number, whose letters must stay apart.
        if ((i > 0 && IsSingleByteReading(ChineseCodeAt(work, i - 1)))
            || IsSingleByteReading(ChineseCodeAt(work, i + 1)))
            continue;
        if (i > 0 && joins(ChinesePieceAt(work, i - 1), p)) {
            // The merged piece is at i - 1 now; stepping back makes the loop go on right behind
            // it.
            if (ReplaceChosenRange(work, i - 1, i, 0) >= 0)
                --i;
        } else if (i + 1 < work.chosenPath.size() && joins(p, ChinesePieceAt(work, i + 1))) {
            ReplaceChosenRange(work, i, i + 1, 0);
        }
    }
}
