#include "ocr/cjk/korean/KoreanLineOutput.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/korean/KoreanSegmentCells.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kNoReadingDistance = 5000;
constexpr uint16_t kSpaceDistance = 1849;
constexpr size_t kMostSpacedNodes = 128;
constexpr uint16_t kRightSingleQuote = 0xAFA1; // ’, stored form
constexpr uint16_t kLeftSingleQuote = 0xAEA1; // ‘
constexpr uint16_t kRightDoubleQuote = 0xB1A1;
constexpr uint16_t kHangulGeu = 0xB1D7; // 그, read as "J" when squat
// Marks that space like a space, stored form: 、 。 ， ‘ ’ “ ” ⌒ ∂.
constexpr std::array<uint16_t, 9> kSpacingMarks
    = {0xA2A1, 0xA3A1, 0xACA3, 0xAEA1, 0xAFA1, 0xB0A1, 0xB1A1, 0xD2A1, 0xD3A1};

int32_t heightOf(const PageBox& box)
{
    return std::abs(box.top - box.bottom) + 1;
}

std::vector<PageNode*> charNodes(PageNode* line)
{
    std::vector<PageNode*> nodes;
    for (PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next)
        nodes.push_back(c);
    return nodes;
}

int spacingClass(const PageNode& node)
{
    const uint16_t code = firstCode(&node);
    if (code == '.')
        return 3;
    if (code == ' ' || node.kind == PageNodeKind::Space
        || std::find(kSpacingMarks.begin(), kSpacingMarks.end(), code) != kSpacingMarks.end())
        return 2;
    return code >= 256 ? 0 : 1;
}

int32_t centreOf(const PageBox& box)
{
    return (box.left + box.right) / 2;
}

void setFirstCode(PageNode& node, uint16_t code)
{
    CandidateList list {};
    list.count = node.candCount;
    std::copy(node.candCodes, node.candCodes + 10, list.codes);
    std::copy(node.candAux, node.candAux + 10, list.aux);
    std::copy(node.candDist, node.candDist + 10, list.dist);
    list.reject = node.status;
    InsertCandidateCode(list, code);
    WriteCandidates(node, list);
}

// The measures of the spaces that follow a character (left 0), split at a limit: those up to it, and
// those above it up to three times it; anything wider is left out as a column gap.
struct SpaceSplit {
    uint32_t lowSum = 0;
    uint32_t lowCount = 0;
    uint32_t highSum = 0;
    uint32_t highCount = 0;

    // The lower part's mean plus one and the upper part's mean; 0 for an empty part.
    uint32_t lowMean() const { return lowCount > 0 ? lowSum / lowCount + 1 : 0; }
    uint32_t highMean() const { return highCount > 0 ? highSum / highCount : 0; }
};

SpaceSplit splitSpaces(std::span<const SpaceMeasure> entries, uint32_t limit)
{
    SpaceSplit split;
    for (const SpaceMeasure& e : entries) {
        if (e.left != 0)
            continue;
        if (e.value <= limit) {
            split.lowSum += e.value;
            ++split.lowCount;
        } else if (e.value <= 3 * limit) {
            split.highSum += e.value;
            ++split.highCount;
        }
    }
    return split;
}

bool isDigit(uint16_t code)
{
    return code >= '0' && code <= '9';
}

// The digit a letter looks like; 0 for none.
uint16_t digitLookAlike(uint16_t code)
{
    if (code == 'l' || code == 'I' || code == '|')
        return '1';
    return code == 'O' || code == 'o' ? '0' : 0;
}

bool hasCandidate(const PageNode& node, uint16_t code)
{
    return std::find(node.candCodes, node.candCodes + std::min<uint16_t>(node.candCount, 10), code)
        != node.candCodes + std::min<uint16_t>(node.candCount, 10);
}

} // namespace

void WriteCellToNode(const SegmentCell& cell, PageNode& node)
{
    node.box = cell.box;
    CandidateList list = cell.candidates;
    if (list.count == 0) {
        list.count = 1;
        list.codes[0] = '?';
        list.dist[0] = kNoReadingDistance;
    }
    WriteCandidates(node, list);
}

int WritePathToLine(KoreanLineContext& context)
{
    std::vector<PageNode*> nodes = charNodes(context.line);
    if (context.path.empty() || context.pool == nullptr)
        return 0;
    // Take every node the path needs before changing any, so that a short pool leaves the line whole.
    while (nodes.size() < context.path.size()) {
        PageNode* added = InsertPageCharNode(*context.pool, context.line, nodes.empty() ? nullptr : nodes.back(),
            nullptr, context.cells[static_cast<size_t>(context.path[nodes.size()])].box, 0);
        if (added == nullptr) {
            for (size_t k = charNodes(context.line).size(); k < nodes.size(); ++k)
                FreePageCharNode(*context.pool, nodes[k]);
            return 0;
        }
        nodes.push_back(added);
    }
    for (size_t i = 0; i < context.path.size(); ++i)
        WriteCellToNode(context.cells[static_cast<size_t>(context.path[i])], *nodes[i]);
    for (size_t k = context.path.size(); k < nodes.size(); ++k)
        FreePageCharNode(*context.pool, nodes[k]);
    return static_cast<int>(context.path.size());
}

void CorrectKoreanPunctuation(KoreanLineContext& context)
{
    const float x = context.referenceSize;
    const auto small = [&](const PageNode* n) { return 2.0F * static_cast<float>(heightOf(n->box)) < x; };
    const auto highEnough = [&](const PageNode* n) { return 2 * heightOf(n->box) >= static_cast<int32_t>(x); };
    uint16_t previous = 0;
    for (PageNode* node = context.line != nullptr ? context.line->firstChild : nullptr; node != nullptr;
         node = node->next) {
        const uint16_t c = firstCode(node);
        PageNode* before = node->prev;
        PageNode* after = node->next;
        // A full stop alone reads as ‘ as readily as a comma reads as ’, so both quotation marks are
        // placed by their height on the line.
        if ((c == '\'' || c == ',' || c == '.' || c == kRightSingleQuote || c == kLeftSingleQuote) && small(node)) {
            const PageNode* reference = nullptr;
            if (previous != 0 && before != nullptr && highEnough(before))
                reference = before;
            else if (after != nullptr && c != 0 && highEnough(after))
                reference = after;
            if (reference != nullptr) {
                const int32_t middle = (reference->box.top + reference->box.bottom) / 2;
                if (std::abs(node->box.top - reference->box.top) < std::abs(node->box.top - middle)) {
                    if (previous > 255 || (c >= 256 && after != nullptr)) {
                        uint16_t quote = kRightSingleQuote;
                        for (uint16_t k = 0; k < node->candCount; ++k) {
                            if ((node->candCodes[k] | 0x100) == kRightSingleQuote) {
                                quote = node->candCodes[k];
                                break;
                            }
                        }
                        setFirstCode(*node, quote);
                    } else {
                        setFirstCode(*node, '\'');
                    }
                } else if (c == '\'' || c == kRightSingleQuote) {
                    setFirstCode(*node, ',');
                } else if (c == kLeftSingleQuote) {
                    // Its tail rises from a dot on the baseline: no comma, a full stop.
                    setFirstCode(*node, '.');
                }
            }
        } else if (c == '"' && previous > 255) {
            setFirstCode(*node, kRightDoubleQuote);
        } else if (c == 'J' && heightOf(node->box) < node->box.width()) {
            setFirstCode(*node, kHangulGeu);
        } else if (c == '`' && small(node) && previous != 0 && before != nullptr && highEnough(before)) {
            const int32_t middle = (before->box.top + before->box.bottom) / 2;
            if (std::abs(node->box.bottom - before->box.bottom) < std::abs(node->box.bottom - middle))
                setFirstCode(*node, ',');
        } else if (c == '}') {
            setFirstCode(*node, ')');
        } else if (const uint16_t digit = digitLookAlike(c); digit != 0 && hasCandidate(*node, digit)
                   && (isDigit(previous) || (after != nullptr && isDigit(firstCode(after))))) {
            // Beside a digit, a bar or ring that the classifier also read as the digit is one.
            setFirstCode(*node, digit);
        }
        previous = firstCode(node);
    }
}

int16_t GapSpaceThreshold(std::span<const SpaceMeasure> entries)
{
    uint32_t sum = 0;
    uint32_t count = 0;
    uint32_t smallCount = 0;
    for (const SpaceMeasure& e : entries) {
        if (e.left != 0)
            continue;
        sum += e.value;
        ++count;
        smallCount += e.value < 2 ? 1 : 0;
    }
    uint32_t a = count >= 1 ? sum / count : 1;
    if (count == 1) {
        a += 1;
    } else if (count <= 10) {
        const float factor = count == 0 ? 0.0F : static_cast<float>(count + smallCount) / static_cast<float>(count);
        a = static_cast<uint32_t>(static_cast<float>(a) * factor) + 1;
    }
    const SpaceSplit split = splitSpaces(entries, a);
    const uint32_t low = split.lowMean();
    const uint32_t high = split.highMean();
    if (low != 0 && high != 0 && static_cast<double>(high) / low <= 20.0) {
        const uint32_t c2 = low == 1 ? 2 : low;
        const uint32_t d = split.highCount >= 2 ? (c2 + 2 * high) / 3 + 1 : 3 * c2 / 2;
        a = std::clamp(d, 2 * c2, 4 * c2);
    }
    if (smallCount > 0 && count < 3)
        a += 6;
    return static_cast<int16_t>(std::min<uint32_t>(a, INT16_MAX));
}

int16_t CentreSpaceThreshold(std::span<const SpaceMeasure> entries)
{
    uint32_t sum = 0;
    uint32_t count = 0;
    for (const SpaceMeasure& e : entries) {
        if (e.left == 0) {
            sum += e.value;
            ++count;
        }
    }
    uint32_t b = count > 0 ? sum / count : 1;
    const SpaceSplit split = splitSpaces(entries, b);
    const uint32_t d = split.lowMean();
    const uint32_t cm = split.highMean();
    if (d != 0 && cm != 0) {
        uint32_t e = 0;
        if (split.highCount < 2)
            e = 12 * d / 10;
        else if (2 * split.lowCount > split.highCount)
            e = (d + 2 * cm) / 3;
        else
            e = (3 * cm + d) / 4 + 5;
        b = std::min(e, 4 * d);
    }
    if (entries.size() < 6)
        b += 3;
    return static_cast<int16_t>(std::min<uint32_t>(b, INT16_MAX));
}

int InsertSpaceNodes(KoreanLineContext& context)
{
    if (context.line == nullptr || context.pool == nullptr)
        return 0;
    const std::vector<PageNode*> nodes = charNodes(context.line);
    if (nodes.empty() || nodes.size() > kMostSpacedNodes)
        return 1;
    std::vector<int> classes;
    int64_t hangulWidth = 0;
    int64_t allWidth = 0;
    int64_t hangulCount = 0;
    for (const PageNode* n : nodes) {
        classes.push_back(spacingClass(*n));
        allWidth += n->box.width();
        if (classes.back() == 0) {
            ++hangulCount;
            hangulWidth += n->box.width();
        }
    }
    const auto others = static_cast<int64_t>(nodes.size()) - hangulCount;
    const int64_t average = hangulCount > 0 ? hangulWidth / hangulCount : allWidth / std::max<int64_t>(others, 1);
    const bool mostlyHangul = others < hangulCount;
    std::vector<SpaceMeasure> gaps;
    std::vector<SpaceMeasure> centres;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const int a = classes[i - 1];
        const int b = classes[i];
        const int32_t gap = std::max(0, nodes[i]->box.left - nodes[i - 1]->box.right);
        const int32_t centre = std::max(0, centreOf(nodes[i]->box) - centreOf(nodes[i - 1]->box));
        const bool oneHangul = (a == 0) != (b == 0);
        const bool gapLeft
            = mostlyHangul && ((a != 0 && b != 0) || (b == 3 && a == 0) || (oneHangul && b != 3 && gap <= average / 6));
        const bool centreLeft = mostlyHangul && b != 0 && (a != 0 || b == 3);
        gaps.push_back({static_cast<uint16_t>(std::min(gap, 0xFFFF)), gapLeft ? 1 : 0});
        centres.push_back({static_cast<uint16_t>(std::min(centre, 0xFFFF)), centreLeft ? 1 : 0});
    }
    const int32_t tg = GapSpaceThreshold(gaps);
    const int32_t tc = CentreSpaceThreshold(centres);
    for (size_t i = 1; i < nodes.size(); ++i) {
        const bool bothHangul = classes[i - 1] == 0 && classes[i] == 0;
        const int32_t gap = gaps[i - 1].value;
        const int32_t centre = centres[i - 1].value;
        // Touching or overlapping nodes never take a space between them.
        if (gap <= 0)
            continue;
        // Between syllables a centre distance clearly past Tc (by 2 and by a twentieth) lets a gap one
        // short of Tg count, as a gap of twice Tg lets a centre distance two short of Tc: Tg never falls
        // below twice the mean gap inside words, which the wide syllables of bold print come near
        // (비가 올까요 at 32 px had a gap of 9 against 10, its centre distance 36 against 34, and the
        // phrase pass then read 비가을까요). Doubled serif print has 니 with a gap of 24 against 25 but
        // its centre distance only 90 against 87.
        const bool clearlyApart = centre >= tc + 2 && 20 * centre >= 21 * tc;
        const bool space = bothHangul
            ? (centre > tc && gap >= tg) || (clearlyApart && gap + 1 >= tg) || (centre + 2 >= tc && gap >= 2 * tg)
            : gap > tg;
        if (!space)
            continue;
        const PageBox& p = nodes[i - 1]->box;
        const PageBox& n = nodes[i]->box;
        PageBox box {};
        box.left = static_cast<int16_t>(p.right + 1);
        box.right = static_cast<int16_t>(n.left - 1);
        box.bottom = std::max(p.bottom, n.bottom);
        box.top = std::min(p.top, n.top);
        if (!bothHangul)
            box.top = std::max(box.top, box.bottom);
        // A node the pool cannot give is a space left out.
        InsertCharReading(*context.pool, context.line, nodes[i - 1], nodes[i], box, ' ', kSpaceDistance);
    }
    return 1;
}
