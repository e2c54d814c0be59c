#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"
#include "ocr/cjk/japanese/JapaneseClassifier.h"
#include "ocr/cjk/japanese/JapaneseLineOps.h"
#include "ocr/cjk/japanese/JapaneseSuccessors.h"
#include "ocr/core/NotAvailableStages.h"

#include <algorithm>
#include <array>
#include <cstdlib>

const uint16_t kJapaneseNumeralCodes[16] = {storedCode(0x88EA), storedCode(0x93F1), storedCode(0x8E4F),
    storedCode(0x8E6C), storedCode(0x8CDC), storedCode(0x985A), storedCode(0x8EB5), storedCode(0x94AA),
    storedCode(0x8BE3), '0', 'o', 'O', storedCode(0x836A), storedCode(0x836E), storedCode(0x815A), 0};

namespace {

// The classifier's hint buffer: the list and its terminating 0 byte.
constexpr size_t kHintBytes = 80;
constexpr uint16_t kRejectDistance = 2000;
constexpr int32_t kTallPenaltyFactor = 150;

// Narrow characters that are narrow by design, and the corner brackets.
constexpr std::array<uint16_t, 14> kNarrowCodes {storedCode(0x82E8), storedCode(0x8343), storedCode(0x835E),
    storedCode(0x8367), storedCode(0x8368), storedCode(0x8371), storedCode(0x837E), storedCode(0x8381),
    storedCode(0x838A), storedCode(0x838C), storedCode(0x8D86), storedCode(0x966D), storedCode(0x8175),
    storedCode(0x8176)};

// Symbols a turned line's tall cell is not checked as a numeral for.
constexpr std::array<uint16_t, 4> kNumeralExempt {
    storedCode(0x81C7), storedCode(0x81CA), storedCode(0x81DC), storedCode(0x81DD)};

template <size_t N> bool among(const std::array<uint16_t, N>& codes, uint16_t code)
{
    return std::ranges::find(codes, code) != codes.end();
}

int32_t heightOf(PageBox box)
{
    return std::abs(box.top - box.bottom) + 1;
}

CjkCellImage cellRecord(const JapaneseLineWork& work)
{
    CjkCellImage cell;
    cell.charClasses = static_cast<uint16_t>(work.classWord & 0xFF);
    cell.level2 = work.variantA ? 1 : 0;
    cell.extended = work.spareFlag ? 1 : 0;
    return cell;
}

// A thin first reading of a full-size square cell gives way to the first candidate that is not thin.
void reconsiderThinStroke(CandidateList& list, int32_t w, int32_t h, int32_t size)
{
    if (size < 21 || 4 * h <= 3 * size || 10 * h >= 12 * w || list.count == 0 || IsNotThinMarkCode(list.codes[0]))
        return;
    for (int32_t k = 1; k < list.count; ++k)
        if (IsNotThinMarkCode(list.codes[k]) && list.codes[k] != '>') {
            PromoteCandidateCode(list, list.codes[k], 0);
            return;
        }
}

} // namespace

PageBox JapanesePageBoxOf(const JapaneseLineWork& work, PageBox box)
{
    if (work.direction == 1 && work.page.header != nullptr)
        TransformJapaneseCellBox(std::abs(work.page.header->height), work.page.header->width, box, 1);
    return box;
}

uint16_t JapaneseShapeWord(int32_t w, int32_t h, int32_t size)
{
    using namespace JapaneseShapeBit;
    const uint16_t aspect = w >= 4 * h ? VeryWide
        : 4 * w <= h                   ? VeryTall
        : w >= 2 * h                   ? Wide
        : 2 * w <= h                   ? Tall
                                       : uint16_t {0};
    const bool small = (2 * w < size && 2 * h < size) || (w <= 9 && h <= 9);
    return small ? static_cast<uint16_t>(aspect | Small) : aspect;
}

int32_t JapaneseSegmentPenalty(const JapaneseLineWork& work, const SegmentRecord& segment, int32_t w, int32_t h)
{
    const uint16_t c = firstCodeOf(segment.candidates);
    const int32_t d0 = segment.candidates.dist[0];
    int32_t penalty = 0;
    if (c >= 256) {
        if (!among(kNarrowCodes, c) && 10 * w < 7 * h)
            penalty = kTallPenaltyFactor * h / std::max(w, 1);
    } else if (c == '+') {
        penalty = 150;
    } else if ((c == '-' || (c == '.' && h <= w + 2)) && work.rotation == 0 && work.line != nullptr) {
        const PageBox line = work.line->box;
        const int32_t lineHeight = heightOf(line);
        // A dash or dot in the top third of the line is rather a stray mark.
        if (3 * (segment.box.bottom - line.bottom) >= 2 * lineHeight)
            penalty = std::abs(kRejectDistance - d0) + 100;
    }
    // Kept in 32 bits and capped: a very tall cell's penalty never wraps into a bonus.
    return std::clamp(penalty, 0, kUnfitSegmentScore);
}

bool ClassifyCellWithSuccessorHint(
    JapaneseLineWork& work, PageBox pageBox, CjkCellImage& record, uint16_t previousCode, CandidateList& list)
{
    std::array<uint8_t, kHintBytes> buffer {};
    const uint8_t* hints = nullptr;
    const int32_t index = SuccessorIndexOfCode(previousCode);
    if (previousCode != 0 && (record.shapeFlags & JapaneseShapeBit::Any) == 0 && index >= 0
        && index <= kJapaneseSuccessorLastIndex) {
        const CjkSuccessorFile* file = MapJapaneseSuccessorList();
        if (file != nullptr && CopySuccessorHint(file->listOf(index), buffer) > 0)
            hints = buffer.data();
    }
    if (work.source == nullptr)
        return false;
    const int status = work.source->read(pageBox, work.rotation, work.page, record, hints, list);
    if (status == kNotAvailable)
        work.notAvailable = true;
    return status == 1;
}

void ClassifyJapaneseSegment(JapaneseLineWork& work, int32_t index, int32_t size, uint16_t previousCode, bool wantScore)
{
    ClassifyJapaneseSegmentRecord(work, work.segment(index), size, previousCode, wantScore);
}

void ClassifyJapaneseSegmentRecord(
    JapaneseLineWork& work, SegmentRecord& segment, int32_t size, uint16_t previousCode, bool wantScore)
{
    const PageBox box = JapanesePageBoxOf(work, segment.box);
    int32_t w = box.width();
    int32_t h = heightOf(box);
    if ((work.rotation & 1) != 0)
        std::swap(w, h);
    CjkCellImage record = cellRecord(work);
    record.shapeFlags = JapaneseShapeWord(w, h, size);
    record.width = static_cast<int16_t>(std::min(w, 32767));
    record.height = static_cast<int16_t>(std::min(h, 32767));
    CandidateList list {};
    if (!ClassifyCellWithSuccessorHint(work, box, record, previousCode, list) || list.count == 0) {
        // A cell that was not read must not look like the best there is.
        segment.candidates = CandidateList {};
        segment.score = kUnfitSegmentScore;
        return;
    }
    segment.candidates = list;
    if (!wantScore)
        return;
    reconsiderThinStroke(segment.candidates, w, h, size);
    const int32_t score = segment.candidates.dist[0] + JapaneseSegmentPenalty(work, segment, w, h);
    segment.score = score > kRejectDistance ? 2 * score - kRejectDistance : score;
}

void ClassifyJapanesePath(JapaneseLineWork& work)
{
    const auto size = static_cast<int32_t>(work.charSize);
    const bool turnedCheck = work.turned() && work.path.size() > 5;
    uint16_t previous = 0;
    for (const int32_t index : work.path) {
        if (work.state(index) != SegmentState::Classified)
            ClassifyJapaneseSegment(work, index, size, previous >= 256 ? previous : 0, true);
        SegmentRecord& segment = work.segment(index);
        uint16_t c = firstCodeOf(segment.candidates);
        const int32_t w = segment.box.width();
        const int32_t h = heightOf(segment.box);
        if (turnedCheck && static_cast<float>(2 * h) > work.charSize && 2 * w <= h && h < 3 * w
            && !among(kNumeralExempt, c)) {
            SegmentRecord copy = segment;
            ClassifySegmentAmongCodes(work, copy, kJapaneseNumeralCodes);
            if (copy.candidates.count > 0 && segment.candidates.count > 0
                && copy.candidates.dist[0] < segment.candidates.dist[0]) {
                PromoteCandidateCode(segment.candidates, copy.candidates.codes[0], 0);
                c = copy.candidates.codes[0];
            }
        }
        work.state(index) = SegmentState::OnPath;
        previous = segment.candidates.count > 0 && segment.candidates.dist[0] < kRejectDistance ? c : 0;
    }
    work.chosenPath.clear();
    for (int32_t box = 0; box < work.boxCount; ++box)
        for (int32_t boxes = 1; boxes <= kMaxSegmentBoxes; ++boxes) {
            const int32_t index = work.segments.indexOf(box, boxes);
            if (index < static_cast<int32_t>(work.segments.states.size())
                && work.state(index) == SegmentState::OnPath) {
                work.chosenPath.push_back(index);
                break;
            }
        }
}

void ClassifySegmentAmongCodes(JapaneseLineWork& work, SegmentRecord& segment, const uint16_t* codes)
{
    if (work.page.header == nullptr)
        return;
    const PageBox box = JapanesePageBoxOf(work, segment.box);
    CjkCellImage settings {};
    settings.charClasses = 0xD0;
    CandidateList list = segment.candidates;
    const std::optional<int> answer = ReadCjkCellBox(work.page, box, work.rotation, settings,
        [&](const CjkCellImage& cell) { return ClassifyJapaneseCharAmongCodes(cell, list, codes); });
    if (answer && *answer == 0)
        segment.candidates = list;
}

void RecheckTallCellAsNumeral(JapaneseLineWork& work, int32_t index)
{
    SegmentRecord& segment = work.segment(index);
    const int32_t w = segment.box.width();
    const int32_t h = heightOf(segment.box);
    if (static_cast<float>(2 * h) <= work.charSize || h < 2 * w || h >= 3 * w)
        return;
    SegmentRecord copy = segment;
    ClassifySegmentAmongCodes(work, copy, kJapaneseNumeralCodes);
    if (copy.candidates.count == 0 || segment.candidates.count == 0
        || copy.candidates.dist[0] >= segment.candidates.dist[0])
        return;
    PromoteCandidateCode(segment.candidates, copy.candidates.codes[0], 0);
    if (segment.candidates.count > 1)
        segment.candidates.dist[1] = segment.candidates.dist[0];
    segment.candidates.dist[0] = copy.candidates.dist[0];
}

int16_t PromoteCandidateCode(CandidateList& list, uint16_t code, int32_t position)
{
    const int32_t count = std::min<int32_t>(list.count, 10);
    position = std::clamp(position, 0, 9);
    for (int32_t k = 0; k < count; ++k) {
        if (list.codes[k] != code)
            continue;
        if (k <= position)
            return static_cast<int16_t>(k);
        for (int32_t m = k; m > position; --m) {
            list.codes[m] = list.codes[m - 1];
            list.dist[m] = list.dist[m - 1];
        }
        list.codes[position] = code;
        return static_cast<int16_t>(position);
    }
    const int32_t last = std::min(count, 9);
    for (int32_t m = last; m > position; --m) {
        list.codes[m] = list.codes[m - 1];
        list.aux[m] = list.aux[m - 1];
        list.dist[m] = list.dist[m - 1];
    }
    list.codes[position] = code;
    if (list.count < 10)
        ++list.count;
    return static_cast<int16_t>(list.count);
}

int UnionSegmentBox(const JapaneseLineWork& work, int32_t first, int32_t last, SegmentRecord& out)
{
    const int32_t index = work.segments.indexOf(first, last - first + 1);
    if (work.segments.states[static_cast<size_t>(index)] > SegmentState::BoxSet) {
        out.box = work.segment(index).box;
        out.nodeCode = work.segment(index).nodeCode;
        return 1;
    }
    out.box = work.segments.unionOf(first, last);
    out.nodeCode = work.segment(first).nodeCode;
    return 1;
}

int32_t ClassifyBoxRangeOnce(JapaneseLineWork& work, int32_t first, int32_t last, uint16_t readState)
{
    const int32_t index = work.segments.indexOf(first, last - first + 1);
    if (work.state(index) <= SegmentState::BoxSet) {
        work.segment(index).box = work.segments.unionOf(first, last);
        work.segment(index).nodeCode = work.segment(first).nodeCode;
        ClassifyJapaneseSegment(work, index, static_cast<int32_t>(work.charSize), 0, true);
        work.state(index) = readState;
    }
    return index;
}

int16_t MergePathSegments(JapaneseLineWork& work, int32_t i, int32_t j, uint16_t code)
{
    const int32_t s = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(i)]);
    const int32_t e = work.segments.lastBoxOf(work.chosenPath[static_cast<size_t>(j)]);
    const int32_t k = e - s + 1;
    if (k < 1 || k > kMaxSegmentBoxes)
        return -1;
    const int32_t index = ClassifyBoxRangeOnce(work, s, e, SegmentState::OnPath);
    SegmentRecord& segment = work.segment(index);
    if (code != 0) {
        PromoteCandidateCode(segment.candidates, code, 0);
        if (code == storedCode(0x8163)) {
            // An ellipsis made of dots is sure once its dots are joined.
            segment.candidates.dist[0] = 1000;
            segment.score = 1000;
        }
    }
    return static_cast<int16_t>(index);
}

int16_t ReplacePathRange(JapaneseLineWork& work, int32_t i, int32_t j, uint16_t code)
{
    const int16_t merged = MergePathSegments(work, i, j, code);
    if (merged < 0)
        return -1;
    auto& path = work.chosenPath;
    path[static_cast<size_t>(i)] = merged;
    path.erase(path.begin() + i + 1, path.begin() + j + 1);
    return merged;
}

int IsKanjiNumeralLookalike(uint16_t code)
{
    return code != 0 && std::find(kJapaneseNumeralCodes, kJapaneseNumeralCodes + 15, code) != kJapaneseNumeralCodes + 15
        ? 1
        : 0;
}
