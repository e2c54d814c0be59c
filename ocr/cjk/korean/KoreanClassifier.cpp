#include "ocr/cjk/korean/KoreanClassifier.h"

#include "ocr/cjk/korean/KoreanClassSelection.h"
#include "ocr/cjk/korean/KoreanClasses.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kHintNumerator = 95;
constexpr uint32_t kHintDenominator = 100;
constexpr uint16_t kNoneDistance = 3000;
constexpr uint16_t kGapBonus = 250;
constexpr uint32_t kGapPenaltyPerColumn = 16;

// Syllables whose own columns leave a gap: always (기 미 바 비 이), and while the gap stays below a
// quarter of the cell (가 갸 끼 라 리 마 먀 뱌 사 시 아 야 카 캬 키). KS X 1001, lead byte first.
constexpr uint16_t kGapSyllables[] = {0xB1E2, 0xB9CC, 0xB9D9, 0xBAF1, 0xC0CC};
constexpr uint16_t kNarrowGapSyllables[] = {0xB0A1, 0xB0BC, 0xB3A2, 0xB6F3, 0xB8AE, 0xB8B6, 0xB8CF, 0xB9F2, 0xBBE7,
    0xBDC3, 0xBEC6, 0xBEDF, 0xC4AB, 0xC4BC, 0xC5B0};
constexpr uint16_t kHanjaOne = 0xECE9; // 一, read as a dash
constexpr uint16_t kHanjaProvince = 0xF1B6; // 州, whose strokes leave no gap
constexpr uint16_t kRightSingleQuote = 0xA1AF; // ’
// From this many rows a comma's tail is told from a full stop's drop by the blot's shape.
constexpr int64_t kStopShapeRows = 8;

// The cell's features in the data's projected space; false when the cell gives none.
bool projectCell(const CjkRecognitionData& data, const CjkCellImage& cell, CjkProjected& projected)
{
    CjkPlane plane {};
    CjkRawFeatures raw {};
    std::vector<uint8_t> reduced;
    const CjkCellPixels read = ReduceLargeCjkCell({cell.width, cell.height, cell.pixels}, reduced);
    if (!CjkCellRawFeatures(read.width, read.height, read.pixels, plane, raw))
        return false;
    ProjectFeatures(raw, data.matrix, data.means, kKoreanProjectionShift, projected);
    return true;
}

std::vector<uint16_t> hintClasses(const uint8_t* hints)
{
    std::vector<uint16_t> classes;
    if (hints == nullptr)
        return classes;
    for (const uint8_t* pair = hints; pair[0] != 0 && classes.size() < kMaxKoreanHints; pair += 2) {
        const int cls = KoreanCodeToIndex(static_cast<uint16_t>(pair[0] | (pair[1] << 8)));
        if (cls >= 0 && static_cast<uint32_t>(cls) < KoreanClasses::Hangul)
            classes.push_back(static_cast<uint16_t>(cls));
    }
    return classes;
}

bool rowEmpty(int width, const uint8_t* pixels, int row)
{
    const uint8_t* begin = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
    return std::all_of(begin, begin + width, [](uint8_t p) { return p == 0; });
}

// Whether a row of [first, end) holds no ink.
bool anyEmptyRow(int width, const uint8_t* pixels, int first, int end)
{
    for (int row = std::max(first, 0); row < end; ++row)
        if (rowEmpty(width, pixels, row))
            return true;
    return false;
}

// Whether a small piece, at most a quarter of the cell high and half of it wide, stands apart under
// or over the rest of the ink (the dot of "?" broken off its hook in small print).
bool dotApart(int width, int height, const uint8_t* pixels)
{
    const auto inkColumns = [&](int row) {
        int first = width;
        int last = -1;
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0) {
                first = std::min(first, x);
                last = x;
            }
        return last - first + 1;
    };
    for (const bool fromTop : {false, true}) {
        int row = 0;
        int widest = 0;
        const auto at = [&](int k) { return fromTop ? k : height - 1 - k; };
        while (row < height && !rowEmpty(width, pixels, at(row)))
            widest = std::max(widest, inkColumns(at(row++)));
        if (row > 0 && 4 * row <= height && 2 * widest <= width && row + 1 < height && rowEmpty(width, pixels, at(row)))
            return true;
    }
    return false;
}

// The reading the cell's shape puts before the best one; 0 for none.
uint16_t shapeReading(uint16_t best, int width, int height, const uint8_t* pixels)
{
    const auto w = static_cast<int64_t>(width);
    const auto h = static_cast<int64_t>(height);
    if (best == koreanStoredCode(kHanjaOne))
        return '-';
    // A dot of a few pixels matches a dash and a tilde as closely as a full stop.
    if ((best == '-' || best == '~') && 2 * w < 3 * h)
        return '.';
    // A comma's tail makes it taller than wide, from 8 rows up more than half as tall again (a serif
    // stop is a drop up to that tall, and a doubled one reaches 9 x 13): a blot as wide as tall, or a
    // drop, is a full stop.
    if ((best == ',' || best == '\'' || best == koreanStoredCode(kRightSingleQuote))
        && (h <= w || (h >= kStopShapeRows && 2 * h <= 3 * w)))
        return '.';
    if (best == '.' && 3 * h <= 2 * w)
        return '-';
    if ((best == '<' || best == '>') && 10 * h >= 35 * w)
        return best == '<' ? '(' : ')';
    if (best == 'i' && !anyEmptyRow(width, pixels, height / 4, height / 4 + height / 2))
        return '1';
    if ((best == '3' || best == ')' || best == '}') && dotApart(width, height, pixels))
        return '?';
    return 0;
}

bool among(std::span<const uint16_t> naturals, uint16_t stored)
{
    return std::find(naturals.begin(), naturals.end(), koreanStoredCode(stored)) != naturals.end();
}

void applyGapRule(int width, int height, const uint8_t* pixels, CandidateList& list)
{
    const int gap = LongestColumnGap(width, height, pixels);
    const uint16_t first = list.codes[0];
    uint16_t& distance = list.dist[0];
    const auto bonus = [&] { distance = distance >= kGapBonus ? static_cast<uint16_t>(distance - kGapBonus) : 1; };
    if (8 * gap > width) {
        if (first == '"' || among(kGapSyllables, first) || (among(kNarrowGapSyllables, first) && 4 * gap < width))
            bonus();
        else
            distance = saturated16(uint64_t {distance} + kGapPenaltyPerColumn * static_cast<uint32_t>(gap));
    } else if (first == koreanStoredCode(kHanjaProvince)) {
        bonus();
    }
}

} // namespace

int LongestColumnGap(int width, int height, const uint8_t* pixels)
{
    int longest = 0;
    int run = 0;
    for (int x = 0; x < width; ++x) {
        bool ink = false;
        for (int y = 0; y < height && !ink; ++y)
            ink = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
        if (ink) {
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    return longest;
}

void BuildKoreanCandidates(const CjkRecognitionData& data, std::span<const PrototypeEntry> best, int width, int height,
    const uint8_t* pixels, CandidateList& list)
{
    list = CandidateList {};
    if (best.empty()) {
        list = SingleCandidate('?', kNoneDistance);
    } else {
        const bool colonFits = anyEmptyRow(width, pixels, height / 4, 3 * height / 4);
        std::vector<PrototypeEntry> kept;
        for (const PrototypeEntry& entry : best)
            if (data.prototypeCodes[entry.prototype] != ':' || colonFits)
                kept.push_back(entry);
        BuildCandidateList(data, kept, list);
        if (list.count == 0) {
            list.count = 1;
            list.codes[0] = data.prototypeCodes[best.front().prototype];
            list.dist[0] = best.front().distance;
        }
        const uint16_t bestCode = data.prototypeCodes[best.front().prototype];
        const uint16_t byShape = shapeReading(bestCode, width, height, pixels);
        if (byShape != 0)
            PromoteCandidate(list, byShape, 0);
        applyGapRule(width, height, pixels, list);
    }
    SetRejected(list, kKoreanRejectLimit);
}

KoreanClassifier::KoreanClassifier()
    : m_file(kKoreanDataLayout)
{
}

std::span<const uint8_t> KoreanClassifier::jamoLayouts()
{
    const CjkRecognitionData* data = m_file.data();
    return data != nullptr ? data->tail : std::span<const uint8_t> {};
}

int KoreanClassifier::classify(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    const CjkRecognitionData* data = m_file.data();
    if (data == nullptr)
        return -2;
    const std::vector<uint16_t> hinted = hintClasses(hints);
    CjkProjected projected {};
    if (!projectCell(*data, cell, projected)) {
        list.count = 0;
        return -1;
    }
    const KoreanAdmitted admitted = KoreanAdmittedOf(cell);
    PrototypeList prototypes(*data);
    if ((cell.shapeFlags & CjkCellShape::Any) != 0) {
        SelectKoreanClassesByShape(admitted, prototypes);
    } else {
        NearestCentres nearest;
        const int centre = FindNearestCentres(*data, projected, nearest);
        SelectKoreanCentreClasses(admitted, data->classesOfCentre(centre), prototypes);
    }
    MatchPrototypes(*data, projected, RangePenalties {}, prototypes.entries());
    const bool wideOrSmall = (cell.shapeFlags & (CjkCellShape::Wide | CjkCellShape::Small)) != 0;
    if (admitted.digits && !wideOrSmall) {
        for (uint32_t digit = admitted.veryTall() ? 1 : 0; digit < (admitted.veryTall() ? 2u : 10u); ++digit)
            prototypes.appendMeasured(static_cast<uint16_t>(KoreanClasses::Digits + digit), projected, 1, 1);
    }
    for (const uint16_t cls : hinted)
        prototypes.appendMeasured(cls, projected, kHintNumerator, kHintDenominator);
    const std::vector<PrototypeEntry> best = KeepBestPrototypes(prototypes.entries(), kCjkBestPrototypes);
    BuildKoreanCandidates(*data, best, cell.width, cell.height, cell.pixels, list);
    return 0;
}

int KoreanClassifier::classifyAmong(const CjkCellImage& cell, const uint16_t* codes, CandidateList& list)
{
    const CjkRecognitionData* data = m_file.data();
    if (data == nullptr)
        return -2;
    CjkProjected projected {};
    if (!projectCell(*data, cell, projected)) {
        list.count = 0;
        return -1;
    }
    PrototypeList prototypes(*data);
    for (const uint16_t* code = codes; code != nullptr && *code != 0; ++code) {
        const int cls = *code < 0x100 ? KoreanAsciiClass(*code) : KoreanCodeToIndex(*code);
        if (cls >= 0)
            prototypes.admitClass(static_cast<uint16_t>(cls));
    }
    MatchPrototypes(*data, projected, RangePenalties {}, prototypes.entries());
    const std::vector<PrototypeEntry> best = KeepBestPrototypes(prototypes.entries(), kCjkBestPrototypes);
    list = CandidateList {};
    if (best.empty()) {
        list = SingleCandidate('?', kNoneDistance);
    } else {
        BuildCandidateList(*data, best, list);
    }
    SetRejected(list, kKoreanRejectLimit);
    return 0;
}

int KoreanClassifier::classifyFeatures(const CjkRawFeatures& raw, const uint16_t* order, KoreanMultiResult& result)
{
    const CjkRecognitionData* data = m_file.data();
    if (data == nullptr)
        return -2;
    CjkRawFeatures features = raw;
    if (order != nullptr)
        for (size_t k = 0; k < features.size(); ++k)
            features[k] = raw[order[k] % raw.size()];
    CjkProjected projected {};
    ProjectFeatures(features, data->matrix, data->means, kKoreanProjectionShift, projected);
    NearestCentres nearest;
    const int centre = FindNearestCentres(*data, projected, nearest);
    PrototypeList prototypes(*data);
    for (const uint16_t cls : data->classesOfCentre(centre))
        prototypes.admitClass(cls);
    MatchPrototypes(*data, projected, RangePenalties {}, prototypes.entries());
    const std::vector<PrototypeEntry> best = KeepBestPrototypes(prototypes.entries(), kCjkBestPrototypes);
    result = KoreanMultiResult {};
    for (const PrototypeEntry& entry : best) {
        result.codes[result.count] = data->prototypeCodes[entry.prototype];
        result.distances[result.count++] = entry.distance;
    }
    return 0;
}
