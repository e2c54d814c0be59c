/*
 * Runs one cell through the whole classification, from raw features to a ranked candidate list.
 * The cell picks the character set, which picks the data file and the class layout; the features
 * are projected once and every later distance uses that projection. Prototypes are gathered either
 * from the shape flags or from the nearest centres, matched with range penalties, topped up with a
 * few directly measured classes and cut to the best. Only then do the shape, gap and reject rules
 * work on the list, in that order.
 */
#include "ocr/cjk/chinese/ChineseClassifier.h"

#include "ocr/cjk/chinese/ChineseClassification.h"

#include <vector>

namespace {

// The most frequent character, 的 (class 1,030 of the traditional set), is measured on every
// plain cell.
constexpr uint16_t kMostFrequentTraditionalClass = 1030;
constexpr uint32_t kHintNumerator = 95;
constexpr uint32_t kHintDenominator = 100;

// Hint pairs have the lead byte first, so putting it in the low half yields the stored form
// directly. Codes outside level 1 are dropped and do not count towards the limit, which applies to
// accepted classes, not to pairs read.
std::vector<uint16_t> hintClasses(const uint8_t* hints, const ChineseClassLayout& layout)
{
    std::vector<uint16_t> classes;
    if (hints == nullptr)
        return classes;
    for (const uint8_t* pair = hints; pair[0] != 0 && classes.size() < kMaxChineseHints; pair += 2) {
        const int cls = ChineseCodeToClass(static_cast<uint16_t>(pair[0] | (pair[1] << 8)), layout.classSet);
        if (cls >= 0 && static_cast<uint32_t>(cls) < layout.level1Count)
            classes.push_back(static_cast<uint16_t>(cls));
    }
    return classes;
}

// Penalty limits are looked up through classStarts at the first class of each block, for example
// class 5,401 for traditional level 2, so they follow the layout.
RangePenalties penaltiesOf(const ChineseClassLayout& layout, const CjkRecognitionData& data)
{
    return RangePenalties {.level2First = data.classStarts[layout.level1Count],
        .extendedFirst = data.classStarts[layout.hanziCount],
        .symbolsFirst = data.classStarts[layout.symbolsStart],
        .level2 = layout.level2Penalty,
        .extended = layout.extendedPenalty};
}

} // namespace

uint16_t ChineseClassSetOf(const CjkCellImage& cell)
{
    if ((cell.charClasses & CjkCellClasses::Ideographs) == 0)
        return CjkCellClasses::Traditional;
    // A cell naming both sets gets 0, for which fileOf has no file; classify then answers -2.
    if ((cell.charClasses & CjkCellClasses::Ideographs) == CjkCellClasses::Ideographs)
        return 0;
    const uint16_t set = cell.classSet & CjkCellClasses::Ideographs;
    return set == CjkCellClasses::Traditional || set == CjkCellClasses::Simplified ? set : uint16_t {0};
}

ChineseClassifier::ChineseClassifier()
    : m_traditional(ChineseLayoutOf(CjkCellClasses::Traditional)->file)
    , m_simplified(ChineseLayoutOf(CjkCellClasses::Simplified)->file)
{
}

CjkDataFile* ChineseClassifier::fileOf(uint16_t classSet)
{
    if (classSet == CjkCellClasses::Traditional)
        return &m_traditional;
    return classSet == CjkCellClasses::Simplified ? &m_simplified : nullptr;
}

bool ChineseClassifier::mapped(uint16_t classSet) const
{
    return classSet == CjkCellClasses::Traditional ? m_traditional.mapped() : m_simplified.mapped();
}

void ChineseClassifier::release()
{
    m_traditional.release();
    m_simplified.release();
}

int ChineseClassifier::classify(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    const uint16_t classSet = ChineseClassSetOf(cell);
    CjkDataFile* file = fileOf(classSet);
    const CjkRecognitionData* data = file != nullptr ? file->data() : nullptr;
    if (data == nullptr)
        return -2;
    // The dereference holds because a non-null file implies one of the two known sets.
    const ChineseClassLayout& layout = *ChineseLayoutOf(classSet);
    CjkPlane plane {};
    CjkRawFeatures raw {};
    if (!CjkCellRawFeatures(cell.width, cell.height, cell.pixels, plane, raw))
        return -1;
    const bool extreme = (cell.shapeFlags & CjkCellShape::Extreme) != 0;
    const bool veryWide = extreme && (cell.shapeFlags & CjkCellShape::Wide) != 0;
    ChineseClassification work {.cell = cell,
        .layout = layout,
        .data = *data,
        .ideographs = (cell.charClasses & CjkCellClasses::Ideographs) != 0,
        .letters = (cell.charClasses & CjkCellClasses::Letters) != 0,
        .digits = (cell.charClasses & CjkCellClasses::Digits) != 0,
        .veryWide = veryWide,
        .veryTall = extreme && !veryWide && (cell.shapeFlags & CjkCellShape::Tall) != 0,
        .hints = hintClasses(hints, layout)};
    ProjectFeatures(raw, data->matrix, data->means, kCjkProjectionShift, work.projected);

    // The caller's list is first written here; both failure returns above leave it as it was.
    list.count = 0;
    list.codes[0] = 0;
    list.dist[0] = 0;
    PrototypeList prototypes(*data);
    if (work.shaped()) {
        SelectClassesByShape(work, prototypes);
        // Without a coarse step the centres of an earlier cell would linger, so lastNearest()
        // gives a default value after a shaped cell.
        m_nearest = NearestCentres {};
    } else {
        FindNearestCentres(*data, work.projected, m_nearest);
        const std::vector<uint16_t> classes = CandidateClasses(*data, m_nearest);
        if (cell.restrictedShape != 0)
            FilterClassesByShape(work, classes, prototypes);
        else
            FilterClassesByCharClasses(work, classes, prototypes);
    }
    // Must precede the appendMeasured calls: it works on the entries present now, and the classes
    // added below bring their own measurement.
    MatchPrototypes(*data, work.projected, penaltiesOf(layout, *data), prototypes.entries());
    if (!work.rulesOff) {
        // The traditional test matters because class numbers are per set: 1030 is AABA in Big5
        // (170 * 157 + 152 - 25812) but BAFB in GB 2312.
        if (work.ideographs && cell.restrictedShape == 0 && !work.shaped() && work.traditional())
            prototypes.appendMeasured(kMostFrequentTraditionalClass, work.projected, 1, 1);
        for (uint16_t cls : work.hints)
            prototypes.appendMeasured(cls, work.projected, kHintNumerator, kHintDenominator);
    }
    const std::vector<PrototypeEntry> best = KeepBestPrototypes(prototypes.entries(), kCjkBestPrototypes);
    BuildCandidateList(*data, best, list);
    if (!work.rulesOff)
        ApplyChineseShapeRules(work, list);
    ApplyGapRule(work, list);
    // Comes last so that it sees the order and distances left by the rules.
    SetRejected(list, kChineseRejectLimit);
    return 0;
}
