// Runs of fragments re-cut at kanji width: where the first cut left a kanji in pieces that read as
// nothing sure, the boxes of the run are grouped again into cells as wide as the line's kanji.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The most groups one run may give. The 51st makes groupBoxes fail, and RegroupFragmentRuns then
// ends its walk over the line.
constexpr size_t kMaxGroups = 50;

// first and last are box numbers of the segment table, both inclusive, not positions on the chosen
// path.
struct BoxGroup {
    int32_t first;
    int32_t last;
    PageBox box;
};

// Tops are the larger values in this frame, so the union takes the larger top and the smaller
// bottom.
PageBox unite(PageBox a, PageBox b)
{
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// False past either end of the path, so a run that touches the start or end of the line is still
// re-cut.
bool readsAscii(const JapaneseLineWork& work, int32_t p)
{
    return onPath(work, p) && isSingleByte(positionCode(work, p));
}

// A full stop at the end of the run lying inside the neighbour's height, apart from it: not a piece
// of the kanji.
bool isStrayDot(const JapaneseLineWork& work, int32_t dot, int32_t neighbour)
{
    const PageBox d = positionBox(work, dot);
    const PageBox n = positionBox(work, neighbour);
    // The gap is taken on the side facing the neighbour, so one test serves both ends of a run.
    // Beside a neighbour 40 high the dot must start at least 10 below its top and end at least 10
    // above its bottom.
    const int32_t gap = neighbour > dot ? n.left - d.right : d.left - n.right;
    const int32_t quarter = boxHeight(n) / 4;
    return positionCode(work, dot) == '.' && boxHeight(d) > 4 && gap > 3 && n.top - d.top >= quarter
        && d.bottom - n.bottom >= quarter;
}

// The boxes first..last cut into groups of kanji width; false past kMaxGroups.
bool groupBoxes(const JapaneseLineWork& work, int32_t first, int32_t last, std::vector<BoxGroup>& groups)
{
    const int32_t kw = work.kanjiWidth;
    auto boxOf = [&](int32_t b) { return work.segment(b).box; };
    BoxGroup open {first, first, boxOf(first)};
    // While true, open is the same group as groups.back(). Whoever starts a new open group must
    // clear it, or that group would never be recorded.
    bool recorded = false;
    auto record = [&](const BoxGroup& group) {
        groups.push_back(group);
        return groups.size() <= kMaxGroups;
    };
    for (int32_t b = first + 1; b <= last; ++b) {
        const PageBox box = boxOf(b);
        // How far the open group would be from kanji width with this box added; under 4 counts as
        // a fit. At kanji width 40, boxes 0-18 and 22-39 join to 40 and are recorded.
        const int32_t dev = std::abs(kw - (box.right - open.box.left + 1));
        const bool wider = box.right - open.box.left + 1 > kw;
        if (dev < 4 && !recorded) {
            open = {open.first, b, unite(open.box, box)};
            recorded = true;
            if (!record(open))
                return false;
        } else if (dev < 4) {
            // The recorded group would still fit with this box too, so the closer width wins: at
            // kanji width 40 a group 38 wide grows to 41, being 1 off instead of 2. The last box
            // of the run is taken in either way rather than left as a group of its own.
            const int32_t ownDev = std::abs(kw - boxWidth(groups.back().box));
            if (ownDev <= dev && b != last) {
                open = {b, b, box};
                recorded = false;
            } else {
                groups.back() = {groups.back().first, b, unite(groups.back().box, box)};
                open = groups.back();
            }
        } else if (recorded || wider) {
            // The open group is too narrow, yet this box would make it too wide. It is recorded as
            // it stands, since otherwise its boxes would be lost from the path.
            if (!recorded && !record(open))
                return false;
            open = {b, b, box};
            recorded = false;
        } else {
            open = {open.first, b, unite(open.box, box)};
        }
    }
    // A group still open at the end is recorded whatever its width, so every box of the run
    // belongs to one group.
    return recorded || record(open);
}

// Whether a group of two boxes is two characters after all: two tall strokes far apart, or a small
// mark beside a tall stroke.
bool twoCharacters(const JapaneseLineWork& work, const BoxGroup& group)
{
    const PageBox a = work.segment(group.first).box;
    const PageBox b = work.segment(group.last).box;
    const bool tallA = boxHeight(a) >= 2 * boxWidth(a);
    const bool tallB = boxHeight(b) >= 2 * boxWidth(b);
    // In a group 40 wide a gap of 6 between the strokes means two characters (40 < 48), a gap of 5
    // does not.
    if (tallA && tallB && boxWidth(group.box) < 8 * (b.left - a.right))
        return true;
    const PageBox taller = boxHeight(a) >= boxHeight(b) ? a : b;
    const PageBox shorter = boxHeight(a) >= boxHeight(b) ? b : a;
    const int32_t fifth = boxHeight(taller) / 5;
    return 2 * boxHeight(shorter) < boxHeight(taller) && 2 * boxWidth(taller) < boxHeight(taller)
        && shorter.top <= taller.top - fifth && shorter.bottom >= taller.bottom + fifth;
}

// Whether the new cut may replace the old one. It must not give more pieces than the run had
// positions, and one bad group rejects the whole cut.
bool groupsFit(const JapaneseLineWork& work, const std::vector<BoxGroup>& groups, int32_t positions)
{
    if (static_cast<int32_t>(groups.size()) > positions)
        return false;
    for (const BoxGroup& group : groups) {
        // A group wider than 1.2 times its height is no single character: at height 30, width 36
        // passes and 37 fails.
        if (12 * boxHeight(group.box) < 10 * boxWidth(group.box))
            return false;
        if (group.last == group.first + 1 && twoCharacters(work, group))
            return false;
    }
    return true;
}

// The segment standing for a group: its own up to six boxes; a longer group is written into the
// six-box segment of its first box, carrying the union of all its boxes.
int32_t groupSegment(JapaneseLineWork& work, const BoxGroup& group)
{
    const int32_t boxes = group.last - group.first + 1;
    const int32_t index = work.segments.indexOf(group.first, std::min(boxes, kMaxSegmentBoxes));
    // A segment already classified keeps its reading. A longer group is classified every time,
    // because its box now covers more than the six boxes the segment stands for.
    if (work.state(index) < SegmentState::Classified || boxes > kMaxSegmentBoxes) {
        SegmentRecord& segment = work.segment(index);
        segment.box = group.box;
        segment.nodeCode = work.segment(group.first).nodeCode;
        ClassifyJapaneseSegment(work, index, static_cast<int32_t>(work.charSize), 0, true);
    }
    work.state(index) = SegmentState::OnPath;
    return index;
}

// Re-cuts the run first..last; answers its new last position.
int32_t regroupRun(JapaneseLineWork& work, int32_t first, int32_t last)
{
    // A single position has nothing to join, and a run touching ASCII text is left alone, as its
    // pieces may be letters.
    if (last - first < 1 || readsAscii(work, first - 1) || readsAscii(work, last + 1))
        return last;
    // Kept from before the dots are trimmed, because the result must count a dot left behind the
    // run.
    const int32_t runLast = last;
    if (isStrayDot(work, first, first + 1))
        ++first;
    if (first < last && isStrayDot(work, last, last - 1))
        --last;
    const int32_t firstBox = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(first)]);
    const int32_t lastBox = work.segments.lastBoxOf(work.chosenPath[static_cast<size_t>(last)]);
    std::vector<BoxGroup> groups;
    if (!groupBoxes(work, firstBox, lastBox, groups))
        return -1;
    // Refused cuts leave the path as it was, and the walk goes on after the run.
    if (!groupsFit(work, groups, last - first + 1))
        return runLast;
    std::vector<int32_t> segments;
    for (const BoxGroup& group : groups)
        segments.push_back(groupSegment(work, group));
    // Two strokes more than 7 apart that join into a slash or ノ are left as separate positions.
    if (segments.size() == 1 && groups[0].last == groups[0].first + 1) {
        const uint16_t code = firstCodeOf(work.segment(segments[0]).candidates);
        const int32_t gap = work.segment(groups[0].last).box.left - work.segment(groups[0].first).box.right;
        if ((code == '/' || code == storedCode(0x836D)) && gap > 7)
            return runLast;
    }
    auto& path = work.chosenPath;
    path.erase(path.begin() + first, path.begin() + last + 1);
    path.insert(path.begin() + first, segments.begin(), segments.end());
    // With positions 3 to 7 and a dot at 7, four positions replaced by two groups give 7 - 4 + 2 =
    // 5, where the dot now stands.
    return runLast - (last - first + 1) + static_cast<int32_t>(segments.size());
}

} // namespace

// Whether a segment can stand as a whole character; the incomplete ones are gathered into runs.
// Thin ASCII shapes such as 1, I, l and most punctuation count as incomplete, since a kanji's
// strokes can read as them.
int IsCompleteSegment(const CjkSegmentTable& segments, int32_t index, int32_t kanjiWidth, bool turned)
{
    const SegmentRecord& segment = segments.records[static_cast<size_t>(index)];
    const uint16_t code = firstCodeOf(segment.candidates);
    const int32_t w = boxWidth(segment.box);
    const int32_t h = boxHeight(segment.box);
    if (code < 256) {
        if (code >= '0' && code <= '9')
            return code != '1' ? 1 : 0;
        if (IsAsciiLetter(code) == 0)
            return code == '(' || code == ')' ? 1 : 0;
        if (code == 'I' || code == 'J' || code == 'i' || code == 'j' || code == 'l')
            return 0;
        // An m narrower than its height over 1.2 is doubtful: at height 30 it needs a width of 25.
        return code != 'm' || 12 * w >= 10 * h ? 1 : 0;
    }
    const uint16_t natural = naturalCode(code);
    // A smaller distance is a surer reading. Under 2000, symbols and kana up to ヴ, and 卜, are
    // accepted at any width.
    const bool sure = segment.candidates.dist[0] < 2000;
    if (sure && (natural <= 0x8394 || natural == 0x966D))
        return 1;
    const int32_t boxes = segments.boxesOf(index);
    if (std::abs(kanjiWidth - w) < 4 || (boxes == 1 && w > kanjiWidth))
        return 1;
    if (turned && IsKanjiNumeralLookalike(code) != 0 && w <= kanjiWidth + 3)
        return 1;
    // ハ and 八 consist of two separate strokes, so neither their width nor their box count speaks
    // against them.
    if (natural == 0x836E || natural == 0x94AA)
        return 1;
    if (natural == 0x82A2 && boxes == 2) {
        const int32_t first = segments.firstBoxOf(index);
        const PageBox a = segments.records[static_cast<size_t>(first)].box;
        const PageBox b = segments.records[static_cast<size_t>(first + 1)].box;
        // い needs a left stroke at least 5 taller than the right one, which must also end at least
        // 3 higher.
        if (boxHeight(a) >= boxHeight(b) + 5)
            return b.bottom >= a.bottom + 3 ? 1 : 0;
    }
    return 0;
}

// Gathers neighbouring incomplete positions into a run and has regroupRun cut it again. Without a
// kanji width there is no measure to cut by.
void RegroupFragmentRuns(JapaneseLineWork& work)
{
    if (work.kanjiWidth == 0)
        return;
    const bool turned = work.turned();
    auto complete = [&](int32_t p) {
        return IsCompleteSegment(work.segments, work.chosenPath[static_cast<size_t>(p)], work.kanjiWidth, turned) != 0;
    };
    // The count is read again each round because regroupRun can shorten the path.
    for (int32_t t = 0; t < positionCount(work); ++t) {
        if (complete(t))
            continue;
        int32_t last = t;
        while (onPath(work, last + 1) && !complete(last + 1))
            ++last;
        last = regroupRun(work, t, last);
        if (last < 0)
            return;
        // Continues behind the new cells, which are not tested again. A re-cut leaves at least one
        // cell, so the walk cannot step back before the run.
        t = last;
    }
}
