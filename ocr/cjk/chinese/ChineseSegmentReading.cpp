/*
 * Reads segments of a line and scores them for the path search, where lower is better. A segment's
 * box is measured and described by shape bits, then read by the source, with a hint from the
 * character before it if there is one; the best distance is corrected by a penalty for unlikely
 * shape or position. ClassifyChinesePath does this along work.path in order, since one reading can
 * supply the hint for the next. It ends by rebuilding work.chosenPath from the segment states.
 */
#include "ocr/cjk/chinese/ChineseSegmentReading.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseSuccessors.h"
#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/core/NotAvailableStages.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The hint buffer of the classifier: 78 bytes of codes and the terminating 0.
constexpr size_t kHintBytes = 80;
constexpr uint16_t kAcceptedDistance = 1999;
constexpr int32_t kAddressWordBonus = -700;
constexpr int32_t kMisplacedMarkPenalty = 5000;

constexpr std::array<uint16_t, 18> kBig5AddressWords {0xB8B9, 0xBCD3, 0xB8F4, 0xB5F3, 0xAC71, 0xB8DC, 0xA949, 0xC2E0,
    0xB6C7, 0xB66C, 0xA5F3, 0xB2CE, 0xBD73, 0xBEF7, 0xA6E6, 0xB0CA, 0xA661, 0xA77D};
constexpr std::array<uint16_t, 20> kGbAddressWords {0xC2A5, 0xC2B7, 0xBDD6, 0xB6CE, 0xBBB0, 0xBAF4, 0xD7AA, 0xB4AB,
    0xD3CA, 0xBCFE, 0xCDB3, 0xB1E0, 0xBBFA, 0xD0D0, 0xB6AF, 0xB5D8, 0xD6B7, 0xD0C5, 0xC2EB, 0xD7A1};

bool isAddressWord(uint16_t code, bool gb)
{
    // The tables hold natural codes while candidates carry stored ones, so the code is converted
    // before the search.
    const uint16_t natural = naturalCode(code);
    return gb ? std::ranges::find(kGbAddressWords, natural) != kGbAddressWords.end()
              : std::ranges::find(kBig5AddressWords, natural) != kBig5AddressWords.end();
}

int32_t heightOf(PageBox box)
{
    // Both edge rows belong to the box, hence the + 1; abs makes the order of top and bottom
    // irrelevant.
    return std::abs(box.top - box.bottom) + 1;
}

int32_t largerSide(PageBox box)
{
    return std::max(box.width(), heightOf(box));
}

bool upright(const ChineseLineWork& work)
{
    return work.rotation == 0 || work.rotation == 2;
}

} // namespace

CjkCellImage ChineseCellRecord(const ChineseLineWork& work)
{
    CjkCellImage cell;
    cell.charClasses = static_cast<uint16_t>(work.classWord & 0xFF);
    cell.classSet = work.gbCodes ? CjkCellClasses::Simplified : CjkCellClasses::Traditional;
    cell.level2 = work.variantA ? 1 : 0;
    cell.spare = work.spareFlag ? 1 : 0;
    cell.extended = work.variantB ? 1 : 0;
    return cell;
}

int IsSegmentUnraised(const ChineseLineWork& work, int32_t index, int32_t size)
{
    const int32_t s = work.segments.firstBoxOf(index);
    const uint16_t flags = work.boxFlags[static_cast<size_t>(s)];
    // The box before decides if it is high enough, else the box after, each with its own flag.
    // With size 30 a neighbour counts from 21 rows (63 > 60). Without such a neighbour the segment
    // passes as not raised.
    if (s > 0 && 3 * work.heights[static_cast<size_t>(s - 1)] > 2 * size)
        return (flags & ChineseBoxFlag::RaisedA) != 0 ? 0 : 1;
    if (s + 1 < work.boxCount && 3 * work.heights[static_cast<size_t>(s + 1)] > 2 * size)
        return (flags & ChineseBoxFlag::RaisedB) != 0 ? 0 : 1;
    return 1;
}

uint16_t ChineseShapeWord(const ChineseLineWork& work, int32_t index, int32_t w, int32_t h, int32_t size)
{
    // The stricter ratios come first, since a piece four times as wide as high also meets the 2 to
    // 1 test.
    uint16_t word = w >= 4 * h ? ChineseShapeBit::VeryWide
        : 4 * w <= h           ? ChineseShapeBit::VeryTall
        : w >= 2 * h           ? ChineseShapeBit::Wide
        : 2 * w <= h           ? ChineseShapeBit::Tall
                               : uint16_t {0};
    if (w <= 9 && h <= 9)
        return word | ChineseShapeBit::Small;
    if (2 * w >= size || 2 * h >= size)
        return word;
    // With size 30, a piece with both sides under 12 is small at once. What is left, such as 14 by
    // 13, has to be compared with a neighbour.
    if (work.direction == 1 || (10 * w < 4 * size && 10 * h < 4 * size) || h > 2 * w)
        return word | ChineseShapeBit::Small;
    const int32_t s = work.segments.firstBoxOf(index);
    const int32_t e = work.segments.lastBoxOf(index);
    // The first of these boxes that is higher than half the size decides alone; if there is none,
    // the bit stays unset.
    const std::array<int32_t, 6> order {s - 1, e + 1, s - 2, s - 3, e + 2, e + 3};
    const PageBox segment = work.segment(index).box;
    for (const int32_t r : order) {
        if (r < 0 || r >= work.boxCount)
            continue;
        const PageBox reference = work.segment(r).box;
        const int32_t rh = heightOf(reference);
        if (2 * rh <= size)
            continue;
        // Rows count upwards: beside a neighbour on rows 0 to 29, a piece is small if its bottom
        // is at 15 or above or its top at 11 or below.
        if (work.direction == 0
            && (2 * segment.bottom > reference.top + reference.bottom || segment.top < reference.bottom + 4 * rh / 10))
            word |= ChineseShapeBit::Small;
        if (work.direction == 2
            && (2 * segment.top < reference.top + reference.bottom || segment.bottom > reference.top - 4 * rh / 10))
            word |= ChineseShapeBit::Small;
        break;
    }
    return word;
}

int32_t ChineseSegmentPenalty(const ChineseLineWork& work, int32_t index, int32_t w, int32_t h, int32_t size)
{
    const SegmentRecord& segment = work.segment(index);
    // Needs at least one candidate. The count is not checked here; ClassifyChineseSegment does it
    // before the call.
    const uint16_t c = segment.candidates.codes[0];
    if (c < 256) {
        switch (c) {
        case '+':
            return 150;
        case '-':
            if (!upright(work))
                return 0;
            return IsSegmentUnraised(work, index, size) == 1 ? -700 : kMisplacedMarkPenalty;
        case '.':
        case ',':
            if (!upright(work))
                return 0;
            return IsSegmentUnraised(work, index, size) == 1 ? 0 : kMisplacedMarkPenalty;
        case '0':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // A digit must be less than three times as high as wide: 7 wide and 20 high passes
            // (200 < 210), 21 high does not. 1 is not listed, so its slim shape costs nothing.
            return 10 * h < 30 * w ? 0 : kMisplacedMarkPenalty;
        default:
            return 0;
        }
    }
    int32_t penalty = 0;
    if (work.gbCodes && (c == storedCode(0xA1B6) || c == storedCode(0xA1B7)))
        return 0;
    // The cost grows with the ratio of the sides: 20 wide and 26 high gives 26 * 150 / 20 = 195. A
    // wide shape costs only when several boxes were merged.
    if (10 * h >= 13 * w)
        penalty = h * 150 / std::max(w, 1);
    else if (10 * w > 12 * h && work.segments.boxesOf(index) > 1)
        penalty = w * 150 / std::max(h, 1);
    if (work.gbCodes && c == storedCode(0xA1A2) && upright(work)) {
        const PageBox line = work.lineBox();
        if (2 * heightOf(segment.box) < size && segment.box.top >= line.top - heightOf(line) / 4)
            penalty += kMisplacedMarkPenalty;
    }
    if (segment.candidates.dist[0] <= kAcceptedDistance && isAddressWord(c, work.gbCodes))
        penalty += kAddressWordBonus;
    // A tall sliver's shape penalty is large: kept in 32 bits and capped, it never turns into a bonus.
    return std::min(penalty, kUnfitSegmentScore);
}

int ClassifyChineseCellWithHint(
    ChineseLineWork& work, PageBox pageBox, CjkCellImage& record, uint16_t previousCode, CandidateList& list)
{
    std::array<uint8_t, kHintBytes> buffer {};
    const uint8_t* hints = nullptr;
    // The hint is optional: without a successor list hints stays null and the cell is read all the
    // same. The pointer refers to a local buffer, so it is valid only during the read call.
    if (previousCode != 0 && (record.shapeFlags & ChineseShapeBit::Aspect) == 0) {
        const int set = (record.classSet & CjkCellClasses::Traditional) != 0 ? ChineseSet::Big5 : ChineseSet::Gb;
        const int16_t i = ChineseSuccessorIndex(previousCode, set);
        const CjkSuccessorFile* file
            = i >= 0 && i <= ChineseSuccessorLastIndex(set) ? MapChineseSuccessorList(false, set) : nullptr;
        if (file != nullptr && CopySuccessorHint(file->listOf(i), buffer) > 0)
            hints = buffer.data();
    }
    if (work.source == nullptr)
        return 0;
    return work.source->read(pageBox, work.rotation, work.page, record, hints, list);
}

void ClassifyChineseSegment(ChineseLineWork& work, int32_t index, int32_t size, uint16_t previousCode, bool wantScore)
{
    SegmentRecord& segment = work.segment(index);
    segment.candidates = CandidateList {};
    // Works on a copy, so the transform for direction 1 does not reach the box stored in the
    // segment.
    PageBox box = segment.box;
    if (work.direction == 1 && work.page.header != nullptr)
        TransformCjkCellBox(std::abs(work.page.header->height), work.page.header->width, box, 1);
    int32_t w = box.width();
    int32_t h = heightOf(box);
    // For a quarter turn the sides change places, so that shape bits and penalty see the upright
    // glyph.
    if ((work.rotation & 1) != 0)
        std::swap(w, h);
    CjkCellImage record = ChineseCellRecord(work);
    record.shapeFlags = ChineseShapeWord(work, index, w, h, size);
    record.width = static_cast<int16_t>(w);
    record.height = static_cast<int16_t>(h);
    const int status = ClassifyChineseCellWithHint(work, box, record, previousCode, segment.candidates);
    if (status == kNotAvailable)
        work.notAvailable = true;
    if (status != 1 || segment.candidates.count == 0) {
        // A cell that was not read must not look cheap to the path.
        segment.candidates = CandidateList {};
        segment.score = kUnfitSegmentScore;
        return;
    }
    // Distance 500 with a penalty of 195 gives 695. Without wantScore the old score stays after a
    // good reading. The state is left for the caller to set.
    if (wantScore)
        segment.score = segment.candidates.dist[0] + ChineseSegmentPenalty(work, index, w, h, size);
}

void ClassifyChinesePath(ChineseLineWork& work)
{
    const auto size = static_cast<int32_t>(work.charSize);
    uint16_t previous = 0;
    work.labelSize = 0;
    work.colonBox = -1;
    for (size_t k = 0; k < work.path.size(); ++k) {
        const int32_t index = work.path[k];
        // Only the exact state Classified is kept; a segment already OnPath is read again.
        // Single-byte codes are not passed on as a hint.
        if (work.state(index) != SegmentState::Classified)
            ClassifyChineseSegment(work, index, size, previous >= 256 ? previous : 0, true);
        const CandidateList& list = work.segment(index).candidates;
        const uint16_t code = list.count > 0 ? list.codes[0] : 0;
        // Only the first colon counts. labelSize becomes the largest side among the Chinese
        // readings before it, leaving out sides of 2 * charSize or more (60 at charSize 30), and
        // stays 0 if there are none.
        if (code == ':' && work.colonBox < 0) {
            work.colonBox = static_cast<int16_t>(work.segments.firstBoxOf(index));
            int32_t label = 0;
            for (size_t earlier = 0; earlier < k; ++earlier) {
                const SegmentRecord& before = work.segment(work.path[earlier]);
                const int32_t side = largerSide(before.box);
                if (before.candidates.count > 0 && before.candidates.codes[0] >= 256
                    && static_cast<float>(side) < 2 * work.charSize)
                    label = std::max(label, side);
            }
            work.labelSize = static_cast<int16_t>(label);
        }
        work.state(index) = SegmentState::OnPath;
        // A reading at distance 2000 or more gives no hint, so a doubtful character does not sway
        // the next one.
        previous = list.count > 0 && list.dist[0] < 2000 ? code : 0;
    }
    // The result comes from the states, not from work.path: a segment in state OnPath counts
    // wherever that was set. Of several starting at one box, the one with the fewest boxes is
    // taken.
    work.chosenPath.clear();
    for (int32_t box = 0; box < work.boxCount; ++box)
        for (int32_t boxes = 1; boxes <= kMaxSegmentBoxes; ++boxes) {
            const int32_t index = work.segments.indexOf(box, boxes);
            if (work.state(index) == SegmentState::OnPath) {
                work.chosenPath.push_back(index);
                break;
            }
        }
}
