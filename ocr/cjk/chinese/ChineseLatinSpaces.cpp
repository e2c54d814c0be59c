#include "ocr/cjk/chinese/ChineseLatinSpaces.h"

#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/cjk/common/CharNodes.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr size_t kMaxSpacedChars = 128;
constexpr uint16_t kSpaceDistance = 1999;

bool letterOrDigit(uint16_t kind)
{
    return kind == LatinKind::Letter || kind == LatinKind::Digit;
}

bool thinOne(uint16_t code)
{
    return code == '1' || code == 'l';
}

} // namespace

uint16_t LatinCharKind(uint16_t code, bool gbCodes)
{
    uint16_t kinds = 0;
    if (!gbCodes && (Big5HanziClass(code, kinds) || Big5SymbolClass(code, kinds)))
        return LatinKind::Big5;
    if (gbCodes && (GbHanziClass(code, kinds) || GbSymbolClass(code, kinds)))
        return LatinKind::Gb;
    if (LatinLetterClass(code, kinds))
        return LatinKind::Letter;
    if (DigitClass(code, kinds))
        return LatinKind::Digit;
    if (AsciiPunctuationClass(code, kinds))
        return LatinKind::Punctuation;
    return LatinKind::Other;
}

uint16_t EstimateSpaceGapThreshold(std::span<const LatinGapRecord> records, int32_t longestRun)
{
    int32_t m = 0;
    int32_t s = 0;
    int32_t sum = 0;
    for (const LatinGapRecord& record : records)
        if (record.flag == 0) {
            ++m;
            s += record.gap < 3 ? 1 : 0;
            sum += record.gap;
        }
    // Without a counted pair there is no word gap to measure, and no space to put in.
    if (m == 0)
        return std::numeric_limits<uint16_t>::max();
    const int32_t mean = sum / m;
    const float frac = static_cast<float>(s) / static_cast<float>(m);
    int32_t b = m == 1 ? mean + 1
        : m > 4
        ? mean
        : static_cast<int32_t>(static_cast<float>(mean) * static_cast<float>(s + m) / static_cast<float>(m)) + 1;
    int32_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0, big = 0;
    for (const LatinGapRecord& record : records) {
        if (record.flag != 0)
            continue;
        if (record.gap > b) {
            highSum += record.gap;
            ++highCount;
            big += record.gap >= 2 * b ? 1 : 0;
        } else {
            lowSum += record.gap;
            ++lowCount;
        }
    }
    const int32_t low = lowCount > 0 ? lowSum / lowCount + 1 : 0;
    const int32_t high = highCount > 0 ? highSum / highCount : 0;
    if (high != 0 && low != 0 && high / low > 0 && high / low <= 20) {
        const int32_t l = low == 1 ? 2 : low;
        const int32_t t = highCount < 2 ? l * 3 / 2 : (l + 2 * high) / 3 + 1;
        b = t < 2 * l ? 2 * l : std::min(t, 4 * l);
    }
    int32_t threshold = b + 5;
    if (m < 3 && s > 0)
        threshold = b + 6;
    else if (frac <= 0.2f)
        threshold = longestRun > 9 || big > 0 ? b : b + 3;
    return static_cast<uint16_t>(std::clamp<int32_t>(threshold, 0, std::numeric_limits<uint16_t>::max()));
}

int InsertLatinSpaceNodes(ChineseLineWork& work)
{
    std::vector<PageNode*> nodes;
    for (PageNode* node = work.line->firstChild; node != nullptr; node = node->next)
        if (node->kind == PageNodeKind::Char)
            nodes.push_back(node);
    if (nodes.size() > kMaxSpacedChars)
        return 1;
    std::vector<LatinGapRecord> records;
    std::vector<uint16_t> kinds;
    try {
        records.assign(nodes.size(), LatinGapRecord {});
        kinds.assign(nodes.size(), LatinKind::Other);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int32_t latin = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        kinds[i] = LatinCharKind(firstCode(nodes[i]), work.gbCodes);
        nodes[i]->flags = kinds[i];
        latin += letterOrDigit(kinds[i]) ? 1 : 0;
    }
    if (latin <= 3)
        return 1;
    int32_t run = letterOrDigit(kinds[0]) ? 1 : 0;
    int32_t longestRun = run;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const int32_t gap = nodes[i]->box.left - nodes[i - 1]->box.right;
        records[i - 1].gap = static_cast<uint16_t>(std::clamp(gap, 0, 0xFFFF));
        records[i - 1].flag = letterOrDigit(kinds[i]) && kinds[i - 1] >= LatinKind::Digit ? 0 : 1;
        run = letterOrDigit(kinds[i]) ? (letterOrDigit(kinds[i - 1]) ? run + 1 : 1) : 0;
        longestRun = std::max(longestRun, run);
    }
    const uint16_t threshold = EstimateSpaceGapThreshold(std::span(records).first(nodes.size() - 1), longestRun);
    for (size_t qi = 1; qi < nodes.size(); ++qi) {
        const size_t ri = qi - 1;
        if (!letterOrDigit(kinds[qi]) || !letterOrDigit(kinds[ri]))
            continue;
        const bool thin = thinOne(firstCode(nodes[qi])) || thinOne(firstCode(nodes[ri]));
        const int32_t limit = threshold + (thin ? threshold / 5 : 0);
        if (records[ri].gap <= limit)
            continue;
        const bool hasP = ri > 0;
        const bool pLatin = hasP && letterOrDigit(kinds[ri - 1]);
        const bool nextLatin = qi + 1 < nodes.size() && letterOrDigit(kinds[qi + 1]);
        bool space = true;
        if (kinds[ri] == LatinKind::Digit && kinds[qi] == LatinKind::Digit)
            space = hasP && kinds[ri - 1] != LatinKind::Digit;
        else if ((kinds[ri] == LatinKind::Digit && kinds[qi] == LatinKind::Letter)
            || (kinds[ri] == LatinKind::Letter && kinds[qi] == LatinKind::Digit && hasP && !pLatin))
            space = nextLatin;
        if (!space)
            continue;
        const PageNode* r = nodes[ri];
        const PageNode* q = nodes[qi];
        PageBox box {};
        box.left = static_cast<int16_t>(r->box.right + 1);
        box.right = static_cast<int16_t>(q->box.left - 1);
        box.bottom = std::max(r->box.bottom, q->box.bottom);
        box.top = std::max(std::min(r->box.top, q->box.top), box.bottom);
        PageNode* spaceNode = InsertCharReading(*work.pool, work.line, nodes[ri], nodes[qi], box, ' ', kSpaceDistance);
        if (spaceNode != nullptr)
            spaceNode->flags = 0;
    }
    return 1;
}
