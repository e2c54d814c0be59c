/*
 * Puts a different candidate first where the neighbours or the proportions of a piece contradict
 * its reading. ApplyChineseContextRules walks the chosen path from left to right and asks
 * markReading, then shapeReading, for a replacement; the first matching row wins, so the order of
 * rows matters. CheckChineseSuccessors walks the path in the same way but decides by successor
 * lists and candidate distances. Both carry corrected readings forward as left context, while the
 * right context is still the uncorrected first candidate. Codes in the rows are written lead byte
 * first and go through storedCode before they are compared or returned.
 */
#include "ocr/cjk/chinese/ChineseContextRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"
#include "ocr/cjk/chinese/ChineseLineRecognizer.h"
#include "ocr/cjk/chinese/ChineseSuccessors.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

namespace {

// How many codes of a forward list the successor check reads.
constexpr size_t kForwardCodes = 36;

// Two-byte codes hold the trail byte in the high half and so exceed 255; ASCII readings and 0,
// which stands for no reading, do not.
bool chinese(uint16_t code)
{
    return code >= 256;
}

struct Piece {
    PageBox box;
    int32_t width;
    int32_t height;
};

Piece pieceOf(const SegmentRecord& segment)
{
    // Top and bottom are both inside the box, hence the + 1: top 39 and bottom 0 make a height of
    // 40.
    return {segment.box, segment.box.width(), std::abs(segment.box.top - segment.box.bottom) + 1};
}

uint16_t firstOf(const SegmentRecord& segment)
{
    return segment.candidates.count > 0 ? segment.candidates.codes[0] : 0;
}

// The rows of the brackets and quote marks: the code the row promotes, or 0 when none matches.
uint16_t markReading(const ChineseLineWork& work, const Piece& p, uint16_t w, uint16_t previous, uint16_t next,
    uint16_t nextNext, const Piece* before, const Piece* after, bool bracketOpen)
{
    const bool gb = work.gbCodes;
    const bool big5 = !gb;
    const bool turned = work.turned();
    const auto charSize = static_cast<int32_t>(work.charSize);

    // Big5 A175 is the opening corner bracket 「. An r followed by a Chinese character is taken for
    // it after a Chinese character, a colon, a comma or nothing; otherwise the geometry below has
    // to decide.
    if (big5 && w == 'r') {
        const bool between
            = (chinese(previous) || previous == ':' || previous == ',' || previous == 0) && chinese(next);
        if (between)
            return storedCode(0xA175);
        // A corner bracket stands high beside the character it opens; a letter's descender would
        // reach below it too, but then its top stands level with the r's.
        if (after != nullptr && work.cjkHeight > 0 && after->box.top < p.box.top && after->height >= p.height
            && p.box.bottom - after->box.bottom > 5) {
            const bool descender = next == 'g' || next == 'p' || next == 'q' || next == 'y';
            if (!(p.box.top - after->box.top < 5 && descender))
                return storedCode(0xA175);
        }
    }
    // The closing bracket 」 (A176) is the mirror case. An open bracket earlier in the line relaxes
    // the test on the left neighbour, and a mark followed by a Chinese character or the line end
    // then counts as a close too.
    if (big5 && w == 'J') {
        const bool markThenChinese
            = (next == ',' || next == '.' || next == '?') && (chinese(nextNext) || nextNext == 0);
        const bool closes = ((chinese(previous) || previous == '!' || previous == ',' || previous == '?')
                                && (chinese(next) || next == 0 || next == '`'))
            || (bracketOpen && (chinese(next) || markThenChinese));
        if (closes)
            return storedCode(0xA176);
        // By geometry alone, the piece must hang lower than its left neighbour, and either be
        // shorter than two thirds of the character size or be no taller than that neighbour and
        // more than 5 lower.
        if (work.cjkHeight > 0 && before != nullptr && before->box.bottom > p.box.bottom
            && (3 * p.height < 2 * charSize || (before->height >= p.height && before->box.bottom - p.box.bottom > 5)))
            return storedCode(0xA176);
    }
    // These are the vertical corner bracket forms; in a line that is not turned they are read as 一
    // (A440).
    if (big5 && IsOneOfChineseCodes(w, {0xA177, 0xA178}) && !turned)
        return storedCode(0xA440);
    // The piece becomes A17A when its top is nearer the neighbour's middle than the neighbour's
    // top. With a neighbour from 0 to 40, a top at 25 is 5 from the middle and 15 from the top, so
    // it changes; a top at 35 does not.
    if (big5 && w == storedCode(0xA1AC)) {
        const Piece* n = before != nullptr ? before : after;
        if (n != nullptr) {
            const int32_t middle = (n->box.top + n->box.bottom) / 2;
            if (std::abs(p.box.top - middle) < std::abs(p.box.top - n->box.top))
                return storedCode(0xA17A);
        }
    }
    if (w == '\'' || w == ',' || (big5 && IsOneOfChineseCodes(w, {0xA141, 0xA1A6}))
        || (gb && IsOneOfChineseCodes(w, {0xA1AF}))) {
        // The mark's height is judged against the taller neighbour: a closing bracket before a
        // comma sits low itself, so beside it a comma set in the middle of its cell looked high.
        const Piece* n = before != nullptr && (after == nullptr || before->height >= after->height) ? before : after;
        if (n != nullptr) {
            const int32_t middle = (n->box.top + n->box.bottom) / 2;
            // For a neighbour from 0 to 40, a mark whose top is at 36 is 4 from the top and 16
            // from the middle: an apostrophe. At 8 it is 32 and 12: a comma. A tie counts as low.
            const bool high = std::abs(p.box.top - n->box.top) < std::abs(p.box.top - middle);
            // A wide mark stays wide: the position picks between comma and apostrophe, not the width.
            if (w >= 256)
                return high ? storedCode(gb ? 0xA1AF : 0xA1A6) : storedCode(gb ? 0xA3AC : 0xA141);
            return high ? uint16_t {'\''} : uint16_t {','};
        }
    }
    return 0;
}

// The other rows: letters, look-alike hanzi and strokes.
uint16_t shapeReading(const ChineseLineWork& work, const SegmentRecord& segment, const Piece& p, uint16_t w,
    uint16_t previous, uint16_t next)
{
    const bool gb = work.gbCodes;
    const bool big5 = !gb;
    const bool turned = work.turned();
    const CandidateList& list = segment.candidates;
    const uint16_t second = list.count >= 2 ? list.codes[1] : uint16_t {0};
    const auto charSize = static_cast<int32_t>(work.charSize);
    // Looks through at most the first ten candidates, and fewer when the list is shorter.
    auto held = [&](uint16_t code) {
        return std::find(list.codes, list.codes + std::min<uint16_t>(list.count, 10), code)
            != list.codes + std::min<uint16_t>(list.count, 10);
    };
    // A turned line exchanges width and height, so these three tests describe the upright
    // character: wider than 0.8 of its height, narrower than 1.5 times its height, and taller than
    // wide.
    const bool wider = turned ? p.height * 5 > p.width * 4 : p.width * 5 > p.height * 4;
    const bool narrowerThan15 = turned ? 2 * p.height < 3 * p.width : 2 * p.width < 3 * p.height;
    const bool higherThanWide = turned ? p.width > p.height : p.height > p.width;

    // Proportion alone is not enough here: 工 must already be among the candidates of the I.
    if (w == 'I' && wider && held(storedCode(gb ? 0xB9A4 : 0xA475)))
        return storedCode(gb ? 0xB9A4 : 0xA475);
    if (gb && w == '^' && 2 * p.height < charSize)
        return storedCode(0xA1A3);
    if (gb && w == 'F' && chinese(previous) && (chinese(next) || next == 0))
        return storedCode(0xCFC2);
    // An enumeration comma next to a full stop is read as another full stop.
    if (w == storedCode(gb ? 0xA1A2 : 0xA142) && (previous == '.' || next == '.'))
        return '.';
    if (big5 && w == 'h' && 10 * p.height < 12 * p.width)
        return storedCode(0xACB0);
    if (big5 && w == storedCode(0xA44B) && work.direction == 0 && work.rotation == 0
        && (IsAsciiLetter(previous) != 0 || IsAsciiLetter(next) != 0))
        return 'A';
    // 问 becomes 间 after 时 or 空, or before the listed code. The opposite row further down turns 间
    // into 问 before 题.
    if (gb && w == storedCode(0xCECA)
        && (IsOneOfChineseCodes(previous, {0xCAB1, 0xBFD5}) || next == storedCode(0xBDB3)))
        return storedCode(0xBCE4);
    if (big5 && IsOneOfChineseCodes(w, {0xA171, 0xA172}) && list.count >= 2)
        return second;
    if (big5 && w == storedCode(0xB0DD)
        && (IsOneOfChineseCodes(previous, {0xAAC5, 0xAEC9}) || next == storedCode(0xB1B5)))
        return storedCode(0xB6A1);
    if (w == storedCode(gb ? 0xBCE4 : 0xB6A1) && next == storedCode(gb ? 0xCCE2 : 0xC344))
        return storedCode(gb ? 0xCECA : 0xB0DD);
    if (w == storedCode(gb ? 0xC8EB : 0xA44A) && next == storedCode(gb ? 0xD4B1 : 0xADFB))
        return storedCode(gb ? 0xC8CB : 0xA448);
    if (w == storedCode(gb ? 0xD4BB : 0xA4EA) && higherThanWide)
        return storedCode(gb ? 0xC8D5 : 0xA4E9);
    const uint16_t one = storedCode(gb ? 0xD2BB : 0xA440);
    // The single stroke 一 should be at least one and a half times as wide as high; a narrower
    // piece takes the runner-up, if there is one.
    if (w == one && narrowerThan15 && list.count >= 2)
        return second;
    // A short stroke after a single-byte reading is a hyphen. With a cjkHeight of 40 it must be
    // narrower than 24, and never wider than 29.
    if (w == one && !turned && 10 * p.width < 6 * work.cjkHeight && p.width <= 29 && previous != 0 && previous < 256)
        return '-';
    if (w == storedCode(gb ? 0xB6FE : 0xA447) && !turned && 2 * p.height < work.cjkHeight)
        return '=';
    // Only a poor first match, with a distance above 2000, gives way, and only if the replacement
    // is among the next four candidates.
    if (big5 && w == storedCode(0xA458) && list.dist[0] > 2000) {
        for (uint16_t k = 1; k < std::min<uint16_t>(list.count, 5); ++k)
            if (list.codes[k] == storedCode(0xA446))
                return storedCode(0xA446);
    }
    // The reading survives only beside a listed neighbour; both the left and the right list must
    // miss before it is replaced.
    if (big5 && w == storedCode(0xAD41) && !IsOneOfChineseCodes(previous, {0xAAB1, 0xC0B8, 0xC2F8})
        && !IsOneOfChineseCodes(next, {0xB642, 0xBE78, 0xAFBA, 0xA7CB, 0xBFE0}))
        return storedCode(0xAD6E);
    if (gb && IsOneOfChineseCodes(w, {0xD9FB, 0xE3DF}))
        return storedCode(0xC1CB);
    // 昨 is meant when 日 or 天 follows.
    if (gb && w == storedCode(0xD5A6) && IsOneOfChineseCodes(next, {0xC8D5, 0xCCEC}))
        return storedCode(0xD7F2);
    if (gb && w == '"' && chinese(next) && IsAsciiLetter(previous) == 0)
        return storedCode(0xA1B1);
    // A plus higher than 0.8 of the larger character dimension is 十: with 40 the limit is 32.
    if (w == '+' && 4 * std::max(work.cjkHeight, work.cjkWidth) < 5 * p.height)
        return storedCode(gb ? 0xCAAE : 0xA451);
    if (w == '~' && narrowerThan15 && list.count >= 2)
        return second;
    // Reached only by a tilde that the row above did not replace; a long one beside a Chinese
    // character is 一.
    if (w == '~' && (turned ? p.height > 30 : p.width > 30) && (chinese(previous) || chinese(next)))
        return one;
    return 0;
}

// The code that the row at this position promotes, or 0 when no row matches.
uint16_t contextReading(const ChineseLineWork& work, const SegmentRecord& segment, const Piece& p, uint16_t w,
    uint16_t previous, uint16_t next, uint16_t nextNext, const Piece* before, const Piece* after, bool bracketOpen)
{
    // Marks go first, and any non-zero answer ends the search, even one equal to the present
    // reading.
    const uint16_t mark = markReading(work, p, w, previous, next, nextNext, before, after, bracketOpen);
    return mark != 0 ? mark : shapeReading(work, segment, p, w, previous, next);
}

} // namespace

void ApplyChineseContextRules(ChineseLineWork& work)
{
    // Set by 「 and cleared by 」 as they stand after correction, so an r corrected early in the
    // line influences a J much later. Only Big5 lines use it.
    bool bracketOpen = false;
    uint16_t previous = 0;
    const size_t count = work.chosenPath.size();
    for (size_t i = 0; i < count; ++i) {
        SegmentRecord& segment = work.segment(work.chosenPath[i]);
        const Piece p = pieceOf(segment);
        const uint16_t w = firstOf(segment);
        const uint16_t next = i + 1 < count ? firstOf(work.segment(work.chosenPath[i + 1])) : uint16_t {0};
        const uint16_t nextNext = i + 2 < count ? firstOf(work.segment(work.chosenPath[i + 2])) : uint16_t {0};
        const Piece before = i > 0 ? pieceOf(work.segment(work.chosenPath[i - 1])) : Piece {};
        const Piece after = i + 1 < count ? pieceOf(work.segment(work.chosenPath[i + 1])) : Piece {};
        // A piece without candidates is not corrected; it also passes 0 on as the left context,
        // which the rows treat like the line start.
        const uint16_t reading = w == 0 ? uint16_t {0}
                                        : contextReading(work, segment, p, w, previous, next, nextNext,
                                            i > 0 ? &before : nullptr, i + 1 < count ? &after : nullptr, bracketOpen);
        if (reading != 0 && reading != w)
            PromoteChineseCandidate(segment.candidates, reading, 0);
        const uint16_t now = firstOf(segment);
        if (!work.gbCodes && now == storedCode(0xA175))
            bracketOpen = true;
        if (!work.gbCodes && now == storedCode(0xA176))
            bracketOpen = false;
        previous = now;
    }
}

void CheckChineseSuccessors(ChineseLineWork& work)
{
    if (work.gbCodes)
        return;
    const CjkSuccessorFile* backward = MapChineseSuccessorList(false, ChineseSet::Big5);
    const CjkSuccessorFile* forward = MapChineseSuccessorList(true, ChineseSet::Big5);
    // Answers 1 when the owner's list holds the code, 0 when it does not, and -1 when there is no
    // list to ask. Callers must keep 0 and -1 apart, since a missing list is no evidence against a
    // reading.
    auto listHolds = [](const CjkSuccessorFile* file, uint16_t owner, uint16_t code, size_t limit) -> int {
        const int16_t index = ChineseSuccessorIndex(owner, ChineseSet::Big5);
        if (file == nullptr || index < 0)
            return -1;
        const std::span<const uint8_t> list = file->listOf(index);
        if (list.empty())
            return -1;
        const uint16_t natural = naturalCode(code);
        // List entries are byte pairs, lead byte first, so the code is compared in natural form.
        // The limit counts codes, not bytes: 36 codes cover 72 bytes.
        for (size_t k = 0; k + 1 < list.size() && k / 2 < limit; k += 2)
            if (((list[k] << 8) | list[k + 1]) == natural)
                return 1;
        return 0;
    };
    uint16_t prev = 0;
    uint16_t prevPrev = 0;
    // The last piece has no right neighbour and is not checked; writing i + 1 keeps an empty path
    // from wrapping below zero.
    for (size_t i = 0; i + 1 < work.chosenPath.size(); ++i) {
        SegmentRecord& segment = work.segment(work.chosenPath[i]);
        CandidateList& list = segment.candidates;
        uint16_t c = firstOf(segment);
        const uint16_t nx = firstOf(work.segment(work.chosenPath[i + 1]));
        bool check = true;
        // A reading that the list of prev confirms is left alone, unless prev is itself confirmed
        // by prevPrev; in that case, and when nothing confirms the reading, the next character is
        // consulted.
        if (listHolds(backward, prev, c, SIZE_MAX) == 1) {
            const int before = listHolds(backward, prevPrev, prev, SIZE_MAX);
            check = before == 1;
        }
        if (check) {
            const int16_t index = ChineseSuccessorIndex(nx, ChineseSet::Big5);
            if (index < 0 || index > ChineseSuccessorLastIndex(ChineseSet::Big5))
                continue;
            const int holds = listHolds(forward, nx, c, kForwardCodes);
            // Only a definite miss counts, and there must be a runner-up to promote.
            if (holds == 0 && list.count >= 2) {
                const PageBox box = segment.box;
                const int32_t w = box.width();
                const int32_t h = std::abs(box.top - box.bottom) + 1;
                const bool flat = work.turned() ? 2 * h >= 3 * w : 2 * w >= 3 * h;
                // A runner-up may be about a ninth worse than the first: against 900, a distance
                // of 1000 passes (9000 / 10 = 900) and 1010 ends the search.
                for (uint16_t k = 1; k < std::min<uint16_t>(list.count, 10) && 9 * list.dist[k] / 10 <= list.dist[0];
                     ++k) {
                    // 一 is accepted only for a piece at least one and a half times as long as it
                    // is thick.
                    if (list.codes[k] == storedCode(0xA440) && !flat)
                        continue;
                    if (listHolds(forward, nx, list.codes[k], kForwardCodes) == 1) {
                        PromoteChineseCandidate(list, list.codes[k], 0);
                        // Reloaded so that the next position is judged against the corrected
                        // reading.
                        c = list.codes[0];
                        break;
                    }
                }
            }
        }
        prevPrev = prev;
        prev = c;
    }
}
