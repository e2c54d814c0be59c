/*
 * Sorts a line's characters into kinds, measures the gaps between them, and puts space nodes where
 * two letters or digits stand wider apart than an estimated threshold. Characters, kinds and gap
 * records share one index: record i holds the gap between character i and the one after it. The
 * kinds are settled first, since the gap flags, the longest run and the space decisions all read
 * them.
 */
#include "ocr/cjk/chinese/ChineseLatinSpaces.h"

#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkLatinSpaces.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr size_t kMaxSpacedChars = 128;

bool letterOrDigit(uint16_t kind)
{
    return kind == LatinKind::Letter || kind == LatinKind::Digit;
}

bool thinOne(uint16_t code)
{
    return code == '1' || code == 'l';
}

} // namespace

// The Chinese tables of the chosen set are asked first, so a code they hold is never taken for a
// letter, digit or mark. What the lookups leave in kinds is not used.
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
    // This also turns away an empty line, for which kinds[0] and nodes.size() - 1 below would be
    // invalid.
    if (latin <= 3)
        return 1;
    int32_t run = letterOrDigit(kinds[0]) ? 1 : 0;
    int32_t longestRun = run;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const int32_t gap = nodes[i]->box.left - nodes[i - 1]->box.right;
        records[i - 1].gap = static_cast<uint16_t>(std::clamp(gap, 0, 0xFFFF));
        // The >= relies on both Chinese kinds being numbered below Digit: 0 marks a letter or
        // digit that does not follow a Chinese character.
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
        // Beside a thin character the limit grows by a fifth: 10 becomes 12, while a threshold
        // below 5 stays as it is.
        const int32_t limit = threshold + (thin ? threshold / 5 : 0);
        if (records[ri].gap <= limit)
            continue;
        const bool hasP = ri > 0;
        const bool pLatin = hasP && letterOrDigit(kinds[ri - 1]);
        const bool nextLatin = qi + 1 < nodes.size() && letterOrDigit(kinds[qi + 1]);
        // Two letters always part here. Two digits part only after a non-digit: "A1 2" does, "11
        // 2" does not. A digit before a letter needs a further letter or digit behind it: "3 ab"
        // parts, "3 a" at the line's end does not.
        bool space = true;
        if (kinds[ri] == LatinKind::Digit && kinds[qi] == LatinKind::Digit)
            space = hasP && kinds[ri - 1] != LatinKind::Digit;
        else if ((kinds[ri] == LatinKind::Digit && kinds[qi] == LatinKind::Letter)
            || (kinds[ri] == LatinKind::Letter && kinds[qi] == LatinKind::Digit && hasP && !pLatin))
            space = nextLatin;
        if (!space)
            continue;
        InsertSpaceNodeBetween(*work.pool, work.line, nodes[ri], nodes[qi]);
    }
    return 1;
}
