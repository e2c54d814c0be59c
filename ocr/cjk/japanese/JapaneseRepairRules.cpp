// Context rules that repair the cut where a character was split into pieces or two were joined:
// brackets matched (a missing one looked for inside merged cells), a two-box cell split into the
// two Latin letters it holds, three thin strokes of one character joined, kanji-wide runs of narrow
// pieces and narrow ASCII readings joined, and the last two narrow cells of a turned line.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseKanaTables.h"
#include "ocr/cjk/japanese/JapaneseRefinement.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kTallFlags = 0x000F;

// The opening and closing bracket codes of the line: ⌒ ∂ on their side (reversed in rotation 3),
// else the parentheses.
std::pair<uint16_t, uint16_t> bracketCodes(int32_t key)
{
    if (key == 1)
        return {storedCode(0x81DC), storedCode(0x81DD)};
    if (key == 3)
        return {storedCode(0x81DD), storedCode(0x81DC)};
    return {'(', ')'};
}

bool isRoundReading(uint16_t code)
{
    return code == '0' || code == 'O' || code == 'o' || code == storedCode(0x82CC);
}

} // namespace

void RepairBracketPairs(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    const auto [opening, closing] = bracketCodes(key);
    const bool turned = key == 1 || key == 3;
    int32_t open = -1;
    int32_t closed = -1;
    // Tries to split a merged cell between from (down) and to (exclusive) for the code.
    auto splitBetween = [&](int32_t from, int32_t to, uint16_t code, uint16_t sixKey, int32_t boxLimit) {
        for (int32_t q = from; q > to; --q) {
            if (positionBoxes(work, q) == 1 || isRoundReading(positionCode(work, q)))
                continue;
            if (key == sixKey && positionCode(work, q) == storedCode(0x985A))
                continue;
            if (!turned && positionBoxes(work, q) >= boxLimit)
                continue;
            if (SplitPathPosition(work, q, code, kTallFlags) != 0)
                return true;
        }
        return false;
    };
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const uint16_t h = positionCode(work, i);
        if (h == opening) {
            const uint16_t next = positionCode(work, i + 1);
            if (key == 0 && (next == ')' || next == ']')) {
                const PageBox p = positionBox(work, i);
                const PageBox q = positionBox(work, i + 1);
                const int32_t span = q.right - p.left + 1;
                const int32_t hu = std::max(p.top, q.top) - std::min(p.bottom, q.bottom) + 1;
                const bool square = next == ']' ? std::abs(boxHeight(q) - boxHeight(p)) <= 3 && span < hu : true;
                if (12 * hu >= 10 * span && square && ReplacePathRange(work, i, i + 1, '0') >= 0)
                    continue;
            }
            if (open >= 0)
                splitBetween(i - 1, open, closing, 3, 4);
            open = i;
        } else if (h == closing) {
            if (open >= 0) {
                open = -1;
                closed = i;
            } else if (splitBetween(i - 1, closed, opening, 1, 3)) {
                closed = i - 1;
                --i; // the position holds a new piece now
                continue;
            } else {
                closed = i;
            }
        } else if (turned && (h == 'X' || h == 'x' || h == storedCode(0x98A7)) && positionBoxes(work, i) == 2
            && i > 0) {
            const uint16_t previous = positionCode(work, i - 1);
            if (previous != 'A' && previous != 'E')
                SplitPathPosition(work, i, closing, kTallFlags);
        }
    }
    if (open >= 0)
        for (int32_t q = positionCount(work) - 1; q > open; --q) {
            if (positionBoxes(work, q) == 1)
                continue;
            if (!turned && (positionBoxes(work, q) >= 4 || isRoundReading(positionCode(work, q))))
                continue;
            if (SplitPathPosition(work, q, closing, kTallFlags) != 0)
                break;
        }
}

void SplitTwoBoxLatinPair(JapaneseLineWork& work)
{
    if (work.kanjiWidth == 0 || positionCount(work) < 5)
        return;
    const int32_t lineHeight = boxHeight(work.line->box);
    const auto size = static_cast<int32_t>(work.charSize);
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const uint16_t code = positionCode(work, p);
        if (positionBoxes(work, p) != 2 || code < 256 || code == storedCode(0x966B))
            continue;
        const PageBox box = positionBox(work, p);
        const int32_t first = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
        const auto h0 = work.heights[static_cast<size_t>(first)];
        const auto h1 = work.heights[static_cast<size_t>(first) + 1];
        if (2 * boxHeight(box) < lineHeight || 15 * boxWidth(box) < 10 * boxHeight(box) || std::abs(h0 - h1) > 4)
            continue;
        std::vector<int32_t> pieces;
        if (SegmentJapaneseRangeByCost(work, size, pieces, first, first + 1, 0) < 0 || pieces.size() < 2)
            continue;
        const bool latin = std::ranges::all_of(pieces, [&](int32_t index) {
            const CandidateList& list = work.segment(index).candidates;
            const uint16_t c = firstCodeOf(list);
            return list.count > 0 && c < 256 && c != '1' && c != 'I' && c != 'l' && list.dist[0] <= 2000
                && (c != ',' || 2.0f * static_cast<float>(boxHeight(work.segment(index).box)) <= work.charSize);
        });
        if (!latin)
            continue;
        auto& path = work.chosenPath;
        path.erase(path.begin() + p);
        path.insert(path.begin() + p, pieces.rbegin(), pieces.rend());
        p += static_cast<int32_t>(pieces.size()) - 1;
    }
}

void MergeTurnedLineEnd(JapaneseLineWork& work)
{
    if (ruleKeyOf(work) != 1 || positionCount(work) < 8 || work.kanjiWidth == 0)
        return;
    const int32_t r = positionCount(work) - 1;
    const PageBox pb = positionBox(work, r - 1);
    const PageBox rb = positionBox(work, r);
    if (rb.left - pb.right <= 2 && boxWidth(pb) < boxHeight(pb) && boxWidth(rb) < boxHeight(rb)
        && rb.right - pb.left + 1 < work.kanjiWidth + 5)
        ReplacePathRange(work, r - 1, r, 0);
}

void MergeKanjiWidthPieces(JapaneseLineWork& work)
{
    const int32_t kw = work.kanjiWidth;
    const int32_t kh = work.kanjiHeight;
    if (kw == 0 || positionCount(work) < 2)
        return;
    const uint16_t stop = storedCode(0x8142);
    for (int32_t i = 0; i + 1 < positionCount(work); ++i) {
        const uint16_t code = positionCode(work, i);
        const uint16_t next = positionCode(work, i + 1);
        if (code == '(' || code == ')' || code == '`' || code == stop || next == '`' || next == stop)
            continue;
        const PageBox first = positionBox(work, i);
        const PageBox second = positionBox(work, i + 1);
        if (code == storedCode(0x8343) && next == storedCode(0x8367)) {
            const int32_t uw = second.right - first.left + 1;
            const int32_t uh = std::max(first.top, second.top) - std::min(first.bottom, second.bottom) + 1;
            if (13 * uh < 10 * uw && 13 * boxWidth(second) < 10 * boxWidth(first))
                continue;
        }
        if (boxWidth(first) >= kw || boxWidth(second) >= kw)
            continue;
        const int32_t window = std::min(i + 5, positionCount(work) - 1);
        int32_t chosen = -1;
        int32_t g = 0;
        for (int32_t k = i + 1; k <= window; ++k) {
            const PageBox box = positionBox(work, k);
            if (boxWidth(box) >= kw)
                break;
            g = box.right - first.left + 1;
            if (g > kw + 4)
                break;
            if (std::abs(kw - g) >= 5)
                continue;
            chosen = k;
            if (k + 1 <= window) {
                const int32_t further = positionBox(work, k + 1).right - first.left + 1;
                if (std::abs(kw - further) < std::abs(kw - g)) {
                    chosen = k + 1;
                    g = further;
                }
            }
            break;
        }
        if (chosen < 0)
            continue;
        int32_t top = first.top;
        int32_t bottom = first.bottom;
        bool tight = true;
        for (int32_t k = i + 1; k <= chosen; ++k) {
            const PageBox box = positionBox(work, k);
            tight = tight && box.left - positionBox(work, k - 1).right <= (g + 5) / 10;
            top = std::max<int32_t>(top, box.top);
            bottom = std::min<int32_t>(bottom, box.bottom);
        }
        if (tight && code >= 256 && positionCode(work, chosen) >= 256 && std::abs(kh - (top - bottom + 1)) <= 4)
            ReplacePathRange(work, i, chosen, 0);
    }
}

void MergeNarrowAsciiPieces(JapaneseLineWork& work)
{
    const int32_t kw = work.kanjiWidth;
    const int32_t kh = work.kanjiHeight;
    if (kw == 0)
        return;
    const int32_t tolerance = kw < 30 ? 3 : kw / 10;
    auto ascii = [&](int32_t p) { return onPath(work, p) && isSingleByte(positionCode(work, p)); };
    auto unionHeight = [&](PageBox a, PageBox b) { return std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1; };
    for (int32_t d = 0; d < positionCount(work); ++d) {
        const uint16_t code = positionCode(work, d);
        const PageBox box = positionBox(work, d);
        if (!ascii(d) || code == '(' || code == ')' || kw < 2 * boxWidth(box) || boxHeight(box) < 2 * boxWidth(box)
            || ascii(d - 1) || ascii(d + 1))
            continue;
        if (d > 0) {
            const PageBox prev = positionBox(work, d - 1);
            if (box.left - prev.right < tolerance && std::abs(kw - (box.right - prev.left + 1)) <= 3
                && std::abs(kh - unionHeight(prev, box)) <= 3) {
                ReplacePathRange(work, d - 1, d, 0);
                continue;
            }
        }
        if (onPath(work, d + 1)) {
            const PageBox next = positionBox(work, d + 1);
            if (next.left - box.right < tolerance && std::abs(kw - (next.right - box.left + 1)) <= 3
                && std::abs(kh - unionHeight(box, next)) <= 3)
                ReplacePathRange(work, d, d + 1, 0);
        }
    }
    for (int32_t f = 1; f <= positionCount(work) - 3; ++f) {
        if (positionCode(work, f) >= 256 || positionCode(work, f + 1) >= 256)
            continue;
        const PageBox p = positionBox(work, f);
        const PageBox q = positionBox(work, f + 1);
        if (12 * unionHeight(p, q) < 10 * (q.right - p.left + 1))
            continue;
        const int32_t sum = positionDistance(work, f) + positionDistance(work, f + 1);
        const int16_t index = MergePathSegments(work, f, f + 1, 0);
        if (index < 0)
            continue;
        const CandidateList& joined = work.segment(index).candidates;
        if (joined.count > 0 && 2 * static_cast<int32_t>(joined.dist[0]) < sum)
            ReplacePathRange(work, f, f + 1, joined.codes[0]);
    }
}

void ResegmentAddressLatinRun(JapaneseLineWork& work)
{
    const int32_t count = positionCount(work);
    if (count < 8)
        return;
    const int32_t half = count / 2;
    auto latinLike = [](uint16_t code) {
        return isSingleByte(code) && !(code >= '0' && code <= '9') && code != '(' && code != ')' && code != 'O'
            && code != 'Q' && code != 'i' && code != 'l' && code != 'o';
    };
    int32_t b = -1;
    for (int32_t k = 0; k < half && b < 0; ++k)
        if (latinLike(positionCode(work, k)))
            b = k;
    if (b < 0)
        return;
    int32_t addresses = 0;
    for (int32_t k = 0; k < count; ++k)
        addresses += listHolds(kAddressKanji, positionCode(work, k)) ? 1 : 0;
    if (addresses < 2)
        return;
    auto narrow = [&](int32_t p) {
        const PageBox box = positionBox(work, p);
        return 4 * boxWidth(box) <= 3 * boxHeight(box);
    };
    int32_t first = b;
    int32_t last = b;
    while (last + 1 < count && narrow(last + 1))
        ++last;
    while (first > 0 && narrow(first - 1))
        --first;
    if (last == first)
        return;
    work.charSize = std::max(work.charSize, work.widthEstimate.secondary);
    std::vector<int32_t> pieces;
    const int32_t firstBox = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(first)]);
    const int32_t lastBox = work.segments.lastBoxOf(work.chosenPath[static_cast<size_t>(last)]);
    if (SegmentJapaneseRangeByCost(work, static_cast<int32_t>(work.charSize), pieces, firstBox, lastBox, 0x200) < 0
        || static_cast<int32_t>(pieces.size()) == last - first + 1)
        return;
    auto& path = work.chosenPath;
    path.erase(path.begin() + first, path.begin() + last + 1);
    path.insert(path.begin() + first, pieces.rbegin(), pieces.rend());
    for (const int32_t piece : pieces)
        work.state(piece) = SegmentState::OnPath;
}

void MergeNarrowKanjiPieces(JapaneseLineWork& work)
{
    const int32_t kw = work.kanjiWidth;
    const int32_t kh = work.kanjiHeight;
    if (kw == 0)
        return;
    const bool turned = work.turned();
    const std::pair<uint16_t, uint16_t> brackets = bracketCodes(turned ? ruleKeyOf(work) : 0);
    auto isBracket = [&](uint16_t code) { return code == brackets.first || code == brackets.second; };
    auto narrowPiece = [&](int32_t p) {
        const PageBox box = positionBox(work, p);
        return 2 * boxWidth(box) < boxHeight(box);
    };
    auto plainPiece = [&](uint16_t code) { return !isBracket(code) && !((code >= '0' && code <= '9') && code != '1'); };
    // The deviation from a square of the union of positions from..to, and whether it stays narrower
    // than 12/10 of its height.
    auto unionOf = [&](int32_t from, int32_t to) {
        PageBox all = positionBox(work, from);
        for (int32_t k = from + 1; k <= to; ++k) {
            const PageBox box = positionBox(work, k);
            all = {std::min(all.left, box.left), std::max(all.top, box.top), std::max(all.right, box.right),
                std::min(all.bottom, box.bottom)};
        }
        return all;
    };
    auto deviation = [](PageBox box) { return std::abs(100 - 100 * boxWidth(box) / boxHeight(box)); };
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const uint16_t code = positionCode(work, i);
        if (code == storedCode(0x8175) || code == storedCode(0x8176))
            continue;
        if (turned && (code == '-' || IsKanjiNumeralLookalike(code) != 0 || isBracket(code)))
            continue;
        const PageBox box = positionBox(work, i);
        int trigger = 0;
        if (code >= 256 && boxWidth(box) < kw && naturalCode(code) >= 0x8395 && 2 * boxHeight(box) > kh) {
            const bool prevTouches = i > 0 && box.left - positionBox(work, i - 1).right <= 2 && narrowPiece(i - 1);
            const bool nextTouches
                = onPath(work, i + 1) && positionBox(work, i + 1).left - box.right <= 2 && narrowPiece(i + 1);
            if (prevTouches && plainPiece(positionCode(work, i - 1)))
                trigger = 2;
            else if (!prevTouches && nextTouches && plainPiece(positionCode(work, i + 1)))
                trigger = 3;
        }
        if (trigger == 0) {
            const int32_t score = positionSegment(work, i).score;
            const bool shortKana = IsShortKanaOrCornerBracket(code) != 0;
            if (12 * boxWidth(box) < 10 * boxHeight(box)
                && (score >= 2000 || (code >= 256 && score <= 1999 && (!shortKana || score >= 1700))))
                trigger = 1;
        }
        if (trigger == 0)
            continue;
        int32_t back = i;
        if (trigger != 3)
            while (back > 0 && 10 * boxWidth(unionOf(back - 1, i)) < 12 * boxHeight(unionOf(back - 1, i)))
                --back;
        int32_t forward = i;
        while (onPath(work, forward + 1)
            && 10 * boxWidth(unionOf(i, forward + 1)) < 12 * boxHeight(unionOf(i, forward + 1)))
            ++forward;
        const int32_t backDeviation = back < i ? deviation(unionOf(back, i)) : 1000;
        const int32_t forwardDeviation = forward > i ? deviation(unionOf(i, forward)) : 1000;
        if (backDeviation == forwardDeviation)
            continue;
        const int32_t from = backDeviation < forwardDeviation ? back : i;
        const int32_t to = backDeviation < forwardDeviation ? i : forward;
        if (trigger == 1) {
            auto penalty = [](uint16_t c, PageBox b, int32_t numerator, int32_t denominator) {
                const bool wideCode = c == 0 || c >= 256;
                return wideCode && numerator * boxWidth(b) < denominator * boxHeight(b)
                    ? 300 * boxHeight(b) / boxWidth(b)
                    : 0;
            };
            int64_t sum = 0;
            int64_t counted = 0;
            for (int32_t k = from; k <= to; ++k) {
                const uint16_t c = positionCode(work, k);
                if (c == '1' || c == 'I' || c == 'l')
                    continue;
                ++counted;
                const bool corner = c == storedCode(0x8175) || c == storedCode(0x8176);
                sum += positionSegment(work, k).score + (corner ? 0 : penalty(c, positionBox(work, k), 13, 10));
            }
            const int16_t joined = MergePathSegments(work, from, to, 0);
            if (joined < 0)
                continue;
            const SegmentRecord& segment = work.segment(joined);
            const int64_t cost = segment.score + penalty(firstCodeOf(segment.candidates), segment.box, 15, 10);
            if (cost * counted >= sum)
                continue;
        }
        if (ReplacePathRange(work, from, to, 0) >= 0)
            i = from;
    }
}
