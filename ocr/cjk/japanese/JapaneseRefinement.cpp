/*
 * Walks the chosen segments of a line and cuts doubtful ones again, alone or together with their
 * neighbours, by a cost search over the boxes. Entries of one box are judged by decideSingle and
 * joined ones by decideMerged; applyCodeExceptions may then spare a neighbour, and recut puts the
 * new pieces into the path. The path changes length during the walk, so the index is corrected
 * after a cut. The variant first cuts the words before a colon as one stretch and leaves out the
 * exceptions for turned lines.
 */
#include "ocr/cjk/japanese/JapaneseRefinement.h"

#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>

namespace {

constexpr int32_t kKindPenalty = 500;
// A reading at this distance or above counts as doubtful.
constexpr uint16_t kRejectDistance = 2000;

// Both lists hold natural codes, not stored ones, and must stay in ascending order because
// IsSplitProneCode searches them by halving.
constexpr std::array<uint16_t, 18> kSplitProneUpright {0x82A2, 0x836E, 0x836F, 0x8370, 0x838A, 0x838B, 0x88F8, 0x89BB,
    0x8B8C, 0x8BA9, 0x8C50, 0x8F42, 0x8FAC, 0x9053, 0x90EC, 0x9240, 0x94AA, 0x966B};
constexpr std::array<uint16_t, 5> kSplitProneTurned {0x81A7, 0x836A, 0x837E, 0x8E4F, 0x93F1};

constexpr uint16_t kNo = storedCode(0x82CC); // の
constexpr uint16_t kI = storedCode(0x82A2); // い
constexpr uint16_t kShi = storedCode(0x82B5); // し
constexpr uint16_t kDen = storedCode(0x9364); // 電
constexpr uint16_t kOpenCorner = storedCode(0x8175); // 「
constexpr uint16_t kCloseCorner = storedCode(0x8176); // 」
constexpr uint16_t kKanjiOne = storedCode(0x88EA); // 一
constexpr std::array<uint16_t, 4> kTurnedSymbols {
    storedCode(0x81C7), storedCode(0x81CA), storedCode(0x81DC), storedCode(0x81DD)};
constexpr std::array<uint16_t, 4> kTurnedBreaks {
    storedCode(0x81A7), storedCode(0x81DC), storedCode(0x81DD), storedCode(0x8D86)};
constexpr std::array<uint16_t, 5> kWideExceptions {
    kKanjiOne, storedCode(0x8347), storedCode(0x9053), storedCode(0x815B), storedCode(0x836A)};

template <size_t N> bool among(const std::array<uint16_t, N>& codes, uint16_t code)
{
    return std::ranges::find(codes, code) != codes.end();
}

int32_t heightOf(PageBox box)
{
    // The comparisons below take top as the larger coordinate; abs makes the height independent of
    // that order.
    return std::abs(box.top - box.bottom) + 1;
}

bool notSquare(PageBox box)
{
    const int32_t w = box.width();
    const int32_t h = heightOf(box);
    // True when one side is more than a fifth longer than the other: 25 by 20 is not square (250 >
    // 240), 24 by 20 still is.
    return 10 * w > 12 * h || 10 * h > 12 * w;
}

// A chosen entry as the decisions see it; an entry past the ends is all zero.
struct Entry {
    bool exists = false;
    // 0 is a valid segment index, hence -1. It is also below the box count, so a test for a
    // one-box neighbour must first make sure that the entry exists.
    int32_t index = -1;
    PageBox box {};
    uint16_t code = 0;
    uint16_t kind = 0;
    uint16_t distance = 0;
};

Entry entryAt(const JapaneseLineWork& work, int32_t z)
{
    // The walk asks for entries up to two places away without checking the ends. The kind 0 they
    // get is what the decisions take for a line's edge.
    if (z < 0 || z >= static_cast<int32_t>(work.chosenPath.size()))
        return {};
    const int32_t index = work.chosenPath[static_cast<size_t>(z)];
    const SegmentRecord& segment = work.segment(index);
    const uint16_t code = firstCodeOf(segment.candidates);
    return {true, index, segment.box, code, JapaneseCharKind(code), segment.candidates.dist[0]};
}

struct Decision {
    int32_t before; // entries before cur taken into the re-cut (0 or 1)
    int32_t after; // entries after it (0 to 2)
};

bool narrowOrDigit(uint16_t kind)
{
    return (kind & (JapaneseKind::Mark | JapaneseKind::Digit)) != 0;
}

// The largest gap between the boxes of a merged segment.
int32_t largestInnerGap(const JapaneseLineWork& work, int32_t index)
{
    int32_t g = 0;
    for (int32_t b = work.segments.firstBoxOf(index); b < work.segments.lastBoxOf(index); ++b)
        g = std::max(g, work.gaps[static_cast<size_t>(b)]);
    return g;
}

std::optional<Decision> doubtfulMerge(
    const JapaneseLineWork& work, const Entry& prev, const Entry& cur, const Entry& next)
{
    if (cur.distance < kRejectDistance)
        return std::nullopt;
    if (cur.code == kOpenCorner || cur.code == kCloseCorner) {
        // A corner bracket is cut again just when its first two boxes stand more than 7 pixels
        // apart.
        if (work.gaps[static_cast<size_t>(work.segments.firstBoxOf(cur.index))] > 7)
            return Decision {0, 0};
        return std::nullopt;
    }
    // An entry whose top lies below the middle of the previous box is low, like a comma, and is
    // cut alone so that it cannot merge with that neighbour. With the previous box from 100 to
    // 140, a top at 115 is low (230 < 240).
    if (prev.exists && 2 * cur.box.top < prev.box.top + prev.box.bottom)
        return Decision {0, 0};
    // A shape out of square here or beside suggests that the cut fell in the wrong place, so both
    // neighbours join the re-cut.
    if (notSquare(cur.box) || (prev.exists && notSquare(prev.box)) || (next.exists && notSquare(next.box)))
        return Decision {1, 1};
    return Decision {0, 0};
}

std::optional<Decision> decideSingle(const JapaneseLineWork& work, int32_t z, const Entry& prevprev, const Entry& prev,
    const Entry& cur, const Entry& next)
{
    const int32_t w = cur.box.width();
    const int32_t h = heightOf(cur.box);
    const auto count = static_cast<int32_t>(work.chosenPath.size());
    const int32_t n = work.boxCount;
    // Narrow means below 65 percent of the height. After 電 the next entry is taken in as well; し
    // or L is cut with both neighbours if a joined entry with a reading follows.
    if (100 * w < 65 * h) {
        if (prev.code == kDen)
            return Decision {0, 1};
        if ((cur.code == kShi || cur.code == 'L') && next.exists && next.code != 0 && next.index > n)
            return Decision {1, 1};
    }
    if (cur.code >= 256) {
        // A full-size character more than one and a half times as tall as wide is probably a part
        // of one. Corner brackets, and on turned lines the listed symbols, are naturally that
        // slim.
        if (2 * h > 3 * w && cur.code != kOpenCorner && cur.code != kCloseCorner
            && !(work.turned() && among(kTurnedSymbols, cur.code)))
            return Decision {1, 1};
    } else {
        const int32_t s = work.segments.firstBoxOf(cur.index);
        const auto flags = [&](int32_t box) { return work.boxFlags[static_cast<size_t>(box)]; };
        const Entry after = entryAt(work, z + 2);
        // The segment index of a one-box entry is also its box number, so it can look up the flags
        // directly. Three tall strokes in a row are cut together with the entry before them, as
        // they may be parts of one character.
        if (z < count - 2 && (flags(s) & (CjkBoxFlag::VeryTall | CjkBoxFlag::Tall)) != 0 && next.index < n
            && after.index < n && (flags(next.index) & CjkBoxFlag::VeryTall) != 0
            && (flags(after.index) & CjkBoxFlag::VeryTall) != 0)
            return Decision {1, 2};
        if (narrowOrDigit(cur.kind) && cur.code != '/') {
            // A slim mark or digit between wide characters, or at the line's start before one, may
            // be a split-off part, so both neighbours join the re-cut.
            if (10 * w < 8 * h && prev.kind != JapaneseKind::NumberWord && next.kind != JapaneseKind::NumberWord
                && ((prev.kind & JapaneseKind::Wide) != 0 || prev.kind == 0) && (next.kind & JapaneseKind::Wide) != 0)
                return Decision {1, 1};
            // Two narrow entries between full-size characters may be the halves of one. They are
            // cut together if their common width is below 1.2 times their common height: 33 by 30
            // passes (330 < 360).
            if (narrowOrDigit(next.kind) && prevprev.code >= 256 && z + 2 < count && after.code >= 256
                && 10 * (next.box.right - cur.box.left + 1)
                    < 12 * (std::max(cur.box.top, next.box.top) - std::min(cur.box.bottom, next.box.bottom) + 1))
                return Decision {0, 1};
        }
    }
    if (cur.distance >= kRejectDistance)
        return Decision {1, 1};
    return std::nullopt;
}

std::optional<Decision> decideMerged(
    const JapaneseLineWork& work, int32_t z, const Entry& prev, const Entry& cur, const Entry& next)
{
    const int32_t w = cur.box.width();
    const int32_t h = heightOf(cur.box);
    if ((cur.kind & JapaneseKind::Wide) != 0) {
        // Next to a number word, between narrow entries or between dashes, a joined wide character
        // may be several digits read as one, so it is cut alone and the neighbours stay.
        if (prev.kind == JapaneseKind::NumberWord || next.kind == JapaneseKind::NumberWord)
            return Decision {0, 0};
        if (cur.kind == JapaneseKind::Wide && narrowOrDigit(prev.kind) && (narrowOrDigit(next.kind) || next.kind == 0))
            return Decision {0, 0};
        if (cur.kind == JapaneseKind::Wide && (prev.code == kKanjiOne || prev.code == '-')
            && (next.code == kKanjiOne || next.code == '-'))
            return Decision {0, 0};
        // Too wide both for its height and for the line: with size 30 and height 28, a width of 40
        // passes both tests (400 > 392 and 400 > 360). The excepted codes are left out because
        // they may be that wide.
        if (10 * w > 14 * h && static_cast<float>(10 * w) > 12 * work.charSize && !among(kWideExceptions, cur.code))
            return Decision {1, 1};
        // A kanji or kana whose parts stand wide apart is two characters, unless its parts stand
        // apart by design.
        if (8 * largestInnerGap(work, cur.index) > w && IsSplitProneCode(naturalCode(cur.code), work.turned()) == 0)
            return Decision {1, 1};
        return doubtfulMerge(work, prev, cur, next);
    }
    if (narrowOrDigit(cur.kind) && cur.code != '/') {
        // One side must be wide and the other wide or empty; a mark with nothing on either side
        // does not count.
        const bool wideAround
            = ((prev.kind & JapaneseKind::Wide) != 0 && ((next.kind & JapaneseKind::Wide) != 0 || next.kind == 0))
            || ((next.kind & JapaneseKind::Wide) != 0 && ((prev.kind & JapaneseKind::Wide) != 0 || prev.kind == 0));
        if (wideAround)
            return z > 0 && 2 * cur.box.top < prev.box.top + prev.box.bottom ? Decision {0, 0} : Decision {1, 1};
        return doubtfulMerge(work, prev, cur, next);
    }
    if (8 * largestInnerGap(work, cur.index) > w)
        return Decision {1, 1};
    return doubtfulMerge(work, prev, cur, next);
}

void applyCodeExceptions(const JapaneseLineWork& work, const Entry& prev, const Entry& cur, const Entry& next,
    Decision& decision, bool turnedExceptions)
{
    if (!work.turned()) {
        // The exceptions just narrow the re-cut by leaving a neighbour out; the entry itself is
        // still cut.
        if (prev.code == kNo || cur.code == kI)
            decision.before = 0;
        if (next.code == kNo)
            decision.after = 0;
    } else if (turnedExceptions) {
        if (among(kTurnedBreaks, prev.code))
            decision.before = 0;
        if (among(kTurnedBreaks, next.code))
            decision.after = 0;
    }
}

// Replaces chosen entries from..to by the pieces (listed last first); false when memory runs out.
bool replaceEntries(JapaneseLineWork& work, int32_t from, int32_t to, const std::vector<int32_t>& pieces)
{
    try {
        auto& path = work.chosenPath;
        path.erase(path.begin() + from, path.begin() + to + 1);
        // The pieces come last first, so the reverse iterators put them into the path in reading
        // order.
        path.insert(path.begin() + from, pieces.rbegin(), pieces.rend());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Re-cuts entries start..end; the change in the number of entries, 0 when nothing changed.
int32_t recut(JapaneseLineWork& work, int32_t start, int32_t end, int32_t keep)
{
    const int32_t first = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(start)]);
    const int32_t last = work.segments.lastBoxOf(work.chosenPath[static_cast<size_t>(end)]);
    std::vector<int32_t> pieces;
    // A negative cost means that no cut was found, and the path is left as it was.
    if (SegmentJapaneseRangeByCost(work, static_cast<int32_t>(work.charSize), pieces, first, last, 0) < 0)
        return 0;
    const int32_t m = end - start + 1;
    // The same number of pieces with the current segment among them counts as the old cut
    // confirmed, and the path stays. A keep of -1 turns this test off.
    if (static_cast<int32_t>(pieces.size()) == m && keep >= 0 && std::ranges::find(pieces, keep) != pieces.end())
        return 0;
    if (!replaceEntries(work, start, end, pieces))
        return 0;
    return static_cast<int32_t>(pieces.size()) - m;
}

void refine(JapaneseLineWork& work, bool turnedExceptions)
{
    // The size can grow here but not shrink, and it stays changed in the line's work after the
    // walk.
    work.charSize = std::max(work.charSize, work.widthEstimate.secondary);
    const int32_t n = work.boxCount;
    for (int32_t z = 0; z < static_cast<int32_t>(work.chosenPath.size()); ++z) {
        const Entry prevprev = entryAt(work, z - 2);
        const Entry prev = entryAt(work, z - 1);
        const Entry cur = entryAt(work, z);
        const Entry next = entryAt(work, z + 1);
        std::optional<Decision> decision
            = cur.index < n ? decideSingle(work, z, prevprev, prev, cur, next) : decideMerged(work, z, prev, cur, next);
        if (!decision)
            continue;
        applyCodeExceptions(work, prev, cur, next, *decision, turnedExceptions);
        const auto count = static_cast<int32_t>(work.chosenPath.size());
        const int32_t start = std::max(z - decision->before, 0);
        const int32_t end = std::min(z + decision->after, count - 1);
        // z follows the change in length: at z = 5, entries 4 to 6 cut into two pieces give -1, so
        // z becomes 4 and the loop goes on with 5, the second piece. At z = 0, two entries made
        // into one would give -1, and start holds it at 0.
        const int32_t grown = recut(work, start, end, cur.index);
        // Fewer pieces than entries near the line's start would take the walk before the path.
        z = std::max(z + grown, start);
        const Entry fresh = entryAt(work, start);
        // If the entry cut alone now reads as a half-width character, a wide entry before it that
        // follows a digit, a mark or the line's start may hide digits too, and is cut again if it
        // is joined.
        if (start == end && start > 0 && fresh.code >= 1 && fresh.code <= 255
            && (narrowOrDigit(prevprev.kind) || prevprev.kind == 0) && (prev.kind & 0x0103) == JapaneseKind::Wide) {
            const int32_t before = start - 1;
            if (work.chosenPath[static_cast<size_t>(before)] >= n) {
                const int32_t second = recut(work, before, before, -1);
                // The previous entry's extra pieces push the current one along, so z moves with
                // them.
                z += std::max(second, 0);
            }
        }
    }
}

// The chosen entries before the line's first colon; -1 without a colon.
int32_t colonEntry(const JapaneseLineWork& work)
{
    for (size_t z = 0; z < work.chosenPath.size(); ++z) {
        const uint16_t code = firstCodeOf(work.segment(work.chosenPath[z]).candidates);
        if (code == ':' || code == storedCode(0x8146))
            return static_cast<int32_t>(z);
    }
    return -1;
}

} // namespace

// Expects a stored code, and the order of the tests matters: the digits must be caught before the
// test for codes below 256, which would make them marks. A hyphen gives Mark, l ThinMark, and any
// code from 256 up that is not a number word Wide.
uint16_t JapaneseCharKind(uint16_t code)
{
    using namespace JapaneseKind;
    if (code == 0)
        return None;
    if (code == '0' || code == '1')
        return LowDigit;
    if (code >= '2' && code <= '9')
        return Digit;
    if (code < 256) {
        constexpr std::array<uint16_t, 7> thin {'(', ')', 'O', 'Q', 'i', 'l', 'o'};
        return among(thin, code) ? ThinMark : Mark;
    }
    if (code == storedCode(0x8D86) || code == storedCode(0x94D4))
        return NumberWord;
    return Wide;
}

// The code must be natural, so a stored one goes through naturalCode first.
int IsSplitProneCode(uint16_t natural, bool turned)
{
    const bool found = turned ? std::ranges::binary_search(kSplitProneTurned, natural)
                              : std::ranges::binary_search(kSplitProneUpright, natural);
    return found ? 1 : 0;
}

int32_t SegmentJapaneseRangeByCost(
    JapaneseLineWork& work, int32_t size, std::vector<int32_t>& list, int32_t first, int32_t last, uint16_t kindMask)
{
    SegmentRangeCosts costs;
    // Pieces may be up to one and a half times the character size wide: 45 at size 30.
    costs.widthLimit = 3 * size / 2;
    costs.classify = [&](int32_t index) { ClassifyJapaneseSegment(work, index, size, 0, true); };
    costs.penalised = [kindMask](const SegmentRecord& segment) {
        const uint16_t kind = JapaneseCharKind(firstCodeOf(segment.candidates));
        // With a mask of 0 no piece is penalised. Otherwise the exempt kinds escape even if the
        // mask matches them.
        return (kind & kindMask) != 0 && (kind & JapaneseKind::Exempt) == 0;
    };
    costs.penaltyPerBox = kindMask != 0 ? kKindPenalty : 0;
    std::vector<int32_t> pieces;
    const int32_t cost = SegmentRangeByCost(work.segments, first, last, costs, pieces);
    // The caller's list is replaced on success alone and keeps its content when the cost is
    // negative.
    if (cost >= 0)
        list = std::move(pieces);
    return cost;
}

int32_t SegmentJapaneseRangeByCostVariant(
    const JapaneseLineWork& work, int32_t size, std::vector<int32_t>& list, int32_t first, int32_t last)
{
    // The search runs on a copy with emptied states, so the scores written below do not touch the
    // line's own segments and earlier readings do not stand in for the width cost.
    CjkSegmentTable scratch;
    try {
        scratch.boxCount = work.segments.boxCount;
        scratch.records = work.segments.records;
        scratch.states.assign(work.segments.states.size(), SegmentState::Empty);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    SegmentRangeCosts costs;
    costs.widthLimit = 3 * size / 2;
    costs.classify = [&](int32_t index) {
        SegmentRecord& segment = scratch.records[static_cast<size_t>(index)];
        // Squaring treats too narrow and too wide alike: at size 30 a piece of two boxes and width
        // 36 scores 36 / 2 = 18, and one of width 24 the same.
        const int32_t off = segment.box.width() - size;
        // The range programme weighs a piece by its boxes; the piece's own cost is the square.
        segment.score = off * off / scratch.boxesOf(index);
    };
    costs.penaltyPerBox = 0;
    std::vector<int32_t> pieces;
    const int32_t cost = SegmentRangeByCost(scratch, first, last, costs, pieces);
    if (cost >= 0)
        list = std::move(pieces);
    return cost;
}

void RefineJapaneseSegmentation(JapaneseLineWork& work)
{
    refine(work, true);
}

void RefineJapaneseSegmentationVariant(JapaneseLineWork& work)
{
    const int32_t colon = colonEntry(work);
    // At least two entries must stand before the colon; a single one is left to the walk that
    // follows.
    if (colon > 1) {
        // The field name before a colon is cut again as one stretch.
        recut(work, 0, colon - 1, -1);
    }
    refine(work, false);
}
