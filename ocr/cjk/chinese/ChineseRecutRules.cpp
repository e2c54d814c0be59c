/*
 * Repairs wrong cuts and readings on a line whose pieces are already chosen. One rule runs the
 * cost search again over a short stretch, one splits a two-box piece into its boxes, and one
 * leaves the path alone and only promotes another code among a piece's candidates. Each returns 0
 * early when the line as a whole does not qualify. They work in place on work.chosenPath and the
 * segment records.
 */
#include "ocr/cjk/chinese/ChineseRecutRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"
#include "ocr/cjk/chinese/ChineseLineRecognizer.h"
#include "ocr/cjk/chinese/ChinesePathRefinement.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <new>

namespace {

// A line this long (positions) before the address rule looks at it, and the digit rule.
constexpr size_t kAddressLineMinimum = 8;
constexpr size_t kDigitLineMinimum = 5;
// Address words a line must hold to be an address.
constexpr int kAddressWordsWanted = 2;
// Two boxes of one digit pair differ in height by at most this.
constexpr int32_t kDigitPairHeightSlack = 4;
// A piece this close to the line's height (in tenths) stands as high as the line.
constexpr int32_t kLineHighTenths = 9;
// A turned stroke or numeral as wide across the line as this share of a Chinese character (fifths)
// is a numeral.
constexpr int32_t kNumeralAcrossFifths = 3;

bool isAddressWord(uint16_t code, bool gb)
{
    return gb ? IsOneOfChineseCodes(code, {0xBAC5, 0xC2A5, 0xC2B7})
              : IsOneOfChineseCodes(code, {0xB8B9, 0xBCD3, 0xB8F4});
}

// The one-box segment of the box read (once) at the size, put on the path.
const SegmentRecord& readBox(ChineseLineWork& work, int32_t box, int32_t size)
{
    // A state below Classified means the box has not been read; a box read earlier keeps its
    // reading, whatever size is passed now. A box number is also the index of its one-box segment,
    // so it can go straight into chosenPath.
    if (work.state(box) < SegmentState::Classified) {
        work.segment(box).box = work.segments.unionOf(box, box);
        ClassifyChineseSegment(work, box, size, 0, true);
        work.state(box) = SegmentState::OnPath;
    }
    return work.segment(box);
}

bool digitLike(const SegmentRecord& segment, bool gb)
{
    // With an empty candidate list, codes[0] and dist[0] mean nothing.
    if (segment.candidates.count == 0)
        return false;
    const uint16_t kind = ChineseCodeKind(segment.candidates.codes[0], gb);
    return (kind == ChineseKind::Digit || kind == ChineseKind::LowDigit || kind == ChineseKind::ThinMark)
        && IsAcceptedDistance(segment.candidates.dist[0]) != 0;
}

} // namespace

int RecutAsciiNearAddressWords(ChineseLineWork& work)
{
    const size_t count = work.chosenPath.size();
    if (count < kAddressLineMinimum)
        return 0;
    int addressWords = 0;
    // Positions are counted, not distinct words, so one word that occurs twice is enough.
    for (size_t i = 0; i < count; ++i)
        addressWords += isAddressWord(ChineseCodeAt(work, i), work.gbCodes) ? 1 : 0;
    if (addressWords < kAddressWordsWanted)
        return 0;
    size_t at = 0;
    // Stops at the first single-byte reading; 0 is no reading and is passed over. On a line of 9
    // positions only 0 to 3 are looked at.
    while (at < count / 2 && (ChineseCodeAt(work, at) == 0 || ChineseCodeAt(work, at) >= 256))
        ++at;
    if (at == count / 2)
        return 0;
    // One neighbour on either side is cut again too, so the borders of the reading can move. At
    // position 0 there is none before it, and at - 1 would wrap round in size_t.
    const size_t from = at == 0 ? 0 : at - 1;
    const size_t to = std::min(at + 1, count - 1);
    const auto size = static_cast<int32_t>(std::max(work.charSize, work.widthEstimate.secondary));
    std::vector<int32_t> pieces;
    if (ChineseSegmentRangeByCost(work, size, pieces, work.segments.firstBoxOf(work.chosenPath[from]),
            work.segments.lastBoxOf(work.chosenPath[to]), ChineseKind::Mark)
        < 0)
        return 0;
    const std::vector<int32_t> before(work.chosenPath.begin() + static_cast<std::ptrdiff_t>(from),
        work.chosenPath.begin() + static_cast<std::ptrdiff_t>(to + 1));
    // The cost search lists its pieces from last to first, hence the reverse iterators. An equal
    // cut is no change and must answer 0.
    if (std::equal(before.begin(), before.end(), pieces.rbegin(), pieces.rend()))
        return 0;
    return ReplaceChosenStretch(work, from, to, pieces) ? 1 : 0;
}

int RecutDigitPairs(ChineseLineWork& work)
{
    if (work.chosenPath.size() < kDigitLineMinimum)
        return 0;
    const int32_t lineHeight = work.lineBox().height();
    const uint16_t north = storedCode(work.gbCodes ? 0xB1B1 : 0xA55F);
    int changed = 0;
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const int32_t index = work.chosenPath[i];
        const SegmentRecord& piece = work.segment(index);
        const uint16_t code = ChineseCodeAt(work, i);
        if (work.segments.boxesOf(index) != 2 || code < 256 || code == north)
            continue;
        const int32_t first = work.segments.firstBoxOf(index);
        const int32_t height = piece.box.height();
        if (10 * height < kLineHighTenths * lineHeight || 2 * height > 3 * piece.box.width()
            || std::abs(work.heights[static_cast<size_t>(first)] - work.heights[static_cast<size_t>(first + 1)])
                > kDigitPairHeightSlack)
            continue;
        const auto size = static_cast<int32_t>(work.charSize);
        if (!digitLike(readBox(work, first, size), work.gbCodes)
            || !digitLike(readBox(work, first + 1, size), work.gbCodes))
            continue;
        // The path changes in two steps, and the insert may need memory. If that fails the first
        // step is undone, or the path would lose the second box.
        try {
            work.chosenPath[i] = first;
            work.chosenPath.insert(work.chosenPath.begin() + static_cast<std::ptrdiff_t>(i + 1), first + 1);
        } catch (const std::bad_alloc&) {
            work.chosenPath[i] = index;
            return changed;
        }
        ++i;
        changed = 1;
    }
    return changed;
}

int FixTurnedNumeralStrokes(ChineseLineWork& work)
{
    // With a height of 0 every stroke would pass the numeralWide test below, as 5 * across >= 0
    // holds.
    if (work.direction != 0 || work.rotation != 1 || work.cjkHeight <= 0)
        return 0;
    const bool gb = work.gbCodes;
    const uint16_t one = storedCode(gb ? 0xD2BB : 0xA440);
    const uint16_t two = storedCode(gb ? 0xB6FE : 0xA447);
    const uint16_t three = storedCode(gb ? 0xC8FD : 0xA454);
    int changed = 0;
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        SegmentRecord& piece = work.segment(work.chosenPath[i]);
        const uint16_t code = ChineseCodeAt(work, i);
        // The glyphs stand turned: the line runs along the page's rows, a glyph's strokes across.
        const int32_t along = piece.box.width();
        const int32_t across = piece.box.height();
        const bool numeralWide = 5 * across >= kNumeralAcrossFifths * work.cjkHeight;
        uint16_t wanted = 0;
        if (code == '-' || code == '~' || code == '|' || code == one) {
            // The stroke must be more than three times as long across as along. With cjkHeight 30,
            // one of 18 or more becomes the numeral and one of 17 a "-".
            if (3 * along < across)
                wanted = numeralWide ? one : uint16_t {'-'};
        } else if ((code == '2' || code == ',' || code == two || code == three) && numeralWide) {
            // Two strokes take less room along the line than three: at across 20, along 14 gives
            // two (56 < 60) and along 15 gives three.
            wanted = 4 * along < 3 * across ? two : three;
        }
        if (wanted != 0 && wanted != code) {
            PromoteChineseCandidate(piece.candidates, wanted, 0);
            changed = 1;
        }
    }
    return changed;
}
