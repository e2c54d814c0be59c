/*
 * Turns prototype distances into the ranked candidates of one cell. MeasureJapanesePrototypes
 * fills the context's selection and takes the best entries from it; these must be in place before
 * BuildJapaneseCandidates runs. The build puts a lookalike pair first, adds the admitted codes,
 * falls back when nothing is left, and then passes the list to the steps that finish it.
 */
#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/japanese/JapaneseCellTests.h"
#include "ocr/cjk/japanese/JapaneseClassification.h"

#include <algorithm>
#include <array>

namespace {

// Hinted classes compete at 95 percent of their distance: 200 becomes 190.
constexpr uint32_t kHintNumerator = 95;
constexpr uint32_t kHintDenominator = 100;
constexpr uint16_t kSmallE = 0x8346; // ェ

// Katakana and the kanji or small kana they are read as (natural codes); エ 工 first.
constexpr std::array<std::pair<uint16_t, uint16_t>, 19> kLookalikePairs {{
    {0x8347, 0x8D48}, // エ 工
    {0x8349, 0x8DCB}, // オ 才
    {0x834A, 0x97CD}, // カ 力
    {0x835A, 0x8EB5}, // セ 七
    {0x835E, 0x975B}, // タ 夕
    {0x836A, 0x93F1}, // ニ 二
    {0x836B, 0x9694}, // ヌ 又
    {0x836E, 0x94AA}, // ハ 八
    {0x8371, 0x99B6}, // ヒ 匕
    {0x837A, 0x96D8}, // ホ 木
    {0x838D, 0x8CFB}, // ロ 口
    {0x8367, 0x966D}, // ト 卜
    {0x8343, 0x8342}, // イ ィ
    {0x8345, 0x8344}, // ウ ゥ
    {0x8363, 0x8362}, // ツ ッ
    {0x8384, 0x8383}, // ヤ ャ
    {0x8386, 0x8385}, // ユ ュ
    {0x8388, 0x8387}, // ヨ ョ
    {0x838F, 0x838E}, // ワ ヮ
}};

// The limits are prototype numbers, which classStarts gives for a class. Only the level 2 range
// carries a penalty; the extended range starts where the symbols do and adds 0.
RangePenalties penaltiesOf(const CjkRecognitionData& data)
{
    return RangePenalties {.level2First = data.classStarts[JapaneseClass::Level2],
        .extendedFirst = data.classStarts[JapaneseClass::Extra],
        .symbolsFirst = data.classStarts[JapaneseClass::Extra],
        .level2 = kJapaneseLevel2Penalty,
        .extended = 0};
}

// Appends the classes' prototypes with their plain distances times numerator / denominator.
void appendMeasured(JapaneseClassifierContext& context, std::span<const uint16_t> classes, uint32_t numerator)
{
    const CjkRecognitionData& data = *context.data;
    for (const uint16_t cls : classes) {
        if (cls >= data.classCount())
            continue;
        for (uint32_t p = data.classStarts[cls]; p < data.classStarts[cls + 1u]; ++p) {
            // Multiplied in 64 bits and then saturated to 16, so a large distance cannot wrap into
            // a small one.
            const uint64_t distance = uint64_t {PrototypeDistance(data, context.projected, p)} * numerator;
            context.selection.push_back(PrototypeEntry {
                .prototype = static_cast<uint16_t>(p), .distance = saturated16(distance / kHintDenominator)});
        }
    }
}

// Does not check for room; the caller must keep count below the list's capacity.
void append(CandidateList& list, uint16_t code, uint16_t distance)
{
    list.codes[list.count] = code;
    list.aux[list.count] = 0;
    list.dist[list.count] = distance;
    ++list.count;
}

uint16_t lessFour(uint16_t distance)
{
    return distance >= 4 ? static_cast<uint16_t>(distance - 4) : uint16_t {0};
}

} // namespace

void MeasureJapanesePrototypes(JapaneseClassifierContext& context)
{
    MatchPrototypes(*context.data, context.projected, penaltiesOf(*context.data), context.selection);
    // Hints join before the best are kept, so a favoured prototype can push out others.
    if (!context.listMode && !context.hints.empty())
        appendMeasured(context, context.hints, kHintNumerator);
    context.best = KeepBestPrototypes(context.selection, kCjkBestPrototypes);
}

void MeasureListedClasses(JapaneseClassifierContext& context)
{
    appendMeasured(context, context.listedClasses, kHintDenominator);
}

// Compares natural codes but writes stored ones. If the best match is 工 at 50, the list becomes 工
// 46, エ 50, ェ 50; without a matching pair it is left untouched.
int AddLookalikePairCandidates(const JapaneseClassifierContext& context, CandidateList& list)
{
    if (context.best.empty())
        return 0;
    const uint16_t first = naturalCode(context.data->prototypeCodes[context.best.front().prototype]);
    const uint16_t distance = context.best.front().distance;
    for (size_t k = 0; k < kLookalikePairs.size(); ++k) {
        const auto [a, b] = kLookalikePairs[k];
        if (first != a && first != b)
            continue;
        list.count = 0;
        append(list, storedCode(first), lessFour(distance));
        append(list, storedCode(first == a ? b : a), distance);
        // Only the first pair has a third reading, so its place in the table matters.
        if (k == 0)
            append(list, storedCode(kSmallE), distance);
        return list.count;
    }
    return 0;
}

bool AdmitJapaneseCandidate(const JapaneseClassifierContext& context, const CandidateList& list, uint16_t code)
{
    const int w = context.width();
    const int h = context.height();
    switch (naturalCode(code)) {
    case 0x2C: // comma
        return w <= h;
    case 0x2E: // full stop
        return w < 25 && h < 25;
    case 0x3A: // colon
        return HasGapInMiddleRows(*context.cell);
    case 0x3E: // greater-than
        // The shape decides only while the list is empty; behind another candidate the sign is let
        // in.
        return list.count > 0 || IsAngleBracketShape(*context.cell);
    case 0x836A: // ニ
    case 0x93F1: // 二
    case 0x82B2: // ご
        // Height up to one and a half widths: 20 wide allows 30 high, not 31.
        return 2 * h <= 3 * w;
    case 0x996B: // 冖
    case 0x9B7E: // 宀
        return 2 * w >= 3 * h;
    case 0x82A2: // い
        return h >= 11;
    default:
        return true;
    }
}

void BuildJapaneseCandidates(JapaneseClassifierContext& context, CandidateList& list)
{
    list.count = 0;
    const int paired = context.listMode ? 0 : AddLookalikePairCandidates(context, list);
    for (const PrototypeEntry& entry : context.best) {
        if (list.count >= kCjkMaxCandidates)
            break;
        const uint16_t code = context.data->prototypeCodes[entry.prototype];
        // Prototypes can share a code, and the first one met keeps its place.
        if (std::find(list.codes, list.codes + list.count, code) != list.codes + list.count
            || !AdmitJapaneseCandidate(context, list, code))
            continue;
        append(list, code, entry.distance);
    }
    // Every code was refused, so the best match goes in regardless of the tests; with no match at
    // all it is a question mark.
    if (list.count == 0 && paired == 0) {
        if (context.best.empty())
            append(list, '?', kJapaneseEmptyDistance);
        else
            append(list, context.data->prototypeCodes[context.best.front().prototype], context.best.front().distance);
    }
    if (!context.listMode)
        VerifyJapaneseTopCandidate(context, list);
    AdjustForInnerGap(context, list);
    // Last, so that the reject mark is judged on the list as the steps above leave it.
    SetRejected(list, kJapaneseRejectLimit);
}
