/*
 * Settles the words of a classified text line by passes over its children. Spaces are first
 * weighed against a limit drawn from the line's own gaps, and narrow ones are removed. The spaces
 * left then cut the line into words, and in each word the prevailing script pulls its candidates
 * to the front. Conversion to codes has to come last, since the other stages compare classes.
 */
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"

#include "ocr/alpha/frame2/arabic/ArabicCandidateMoves.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

// Further gaps no longer shape the limit, though they are still judged by it.
constexpr size_t kMostGaps = 256;
// Cells beyond this number in a word are neither counted nor changed.
constexpr size_t kMostWordNodes = 64;
constexpr int32_t kWordGapFloor = 8;
constexpr int32_t kFloorShare = 3;

uint16_t classOf(char16_t code)
{
    return CodeToArabicClass(code);
}

// Compares class numbers, not character codes, so ranges such as 'a' to 'Z' or 'a' to '9' rest on
// the order of the class table. A cell without a class lies in no range.
bool inRange(uint16_t cls, char16_t first, char16_t last)
{
    return cls != kNoArabicClass && cls >= classOf(first) && cls <= classOf(last);
}

int32_t widthOf(const LineNode* node)
{
    return node->box.right - node->box.left + 1;
}

int32_t mean(const std::vector<int32_t>& values)
{
    if (values.empty())
        return 0;
    int64_t sum = 0;
    for (const int32_t v : values)
        sum += v;
    return static_cast<int32_t>(sum / static_cast<int64_t>(values.size()));
}

int32_t threshold(const std::vector<int32_t>& widths, int32_t ascenderHeight)
{
    // Gaps 4, 4, 20 and 20 have mean 12; the small average 4 and the large 20, so the limit is 12,
    // halfway between the groups.
    const int32_t m = mean(widths);
    std::vector<int32_t> large;
    std::vector<int32_t> small;
    for (const int32_t w : widths)
        (w > m ? large : small).push_back(w);
    const int32_t L = mean(large);
    const int32_t S = mean(small);
    int32_t t = 0;
    // A few huge gaps would pull the limit up, so those from b on are left out. Eight gaps of 4,
    // one of 12 and one of 100 give m = 14, a = 9 and b = 57; the limit is the middle of 4 and 12,
    // which is 8.
    if (L > 4 * m) {
        const int32_t a = (S + m) / 2;
        const int32_t b = (L + m) / 2;
        std::vector<int32_t> group1;
        std::vector<int32_t> group2;
        for (const int32_t w : widths) {
            if (w <= a)
                group1.push_back(w);
            else if (w < b)
                group2.push_back(w);
        }
        if (!group1.empty()) {
            t = mean(group1);
            if (!group2.empty())
                t = (t + mean(group2)) / 2;
        } else {
            t = group2.empty() ? a : mean(group2);
        }
    } else {
        // If all gaps are equal, no gap is large and L is 0: gaps of 12 give 6, and they all lie
        // above the limit unless the floor is higher.
        t = (S + L) / 2;
    }
    t = std::min(t, ascenderHeight);
    // The floor of 8 columns is a word gap of print at 300 dpi; a smaller line's word gaps are
    // narrower, and its floor shrinks with its tall letters (never below 2).
    const int32_t floor = std::clamp(ascenderHeight / kFloorShare, 2, kWordGapFloor);
    return t >= floor ? t : floor;
}

// A reh, zain or waw alone or at a word's end leaves a wide gap before the next letter.
constexpr std::u16string_view kWideAfter = u"\uFEAD\uFEAE\uFEAF\uFEB0\uFEED\uFEEE";

enum class Kind { Latin, Digit, Sign, IndicDigit, Arabic, LookAlike, ArabicLookAlike };

struct Counts {
    int latin = 0;
    int digits = 0;
    int signs = 0;
    int indic = 0;
    int arabic = 0;
    int lookAlikes = 0;
};

// A look-alike adds to two counts, that of its script and the common one, so the counts can sum to
// more than the word's length. Only isolated cells qualify. What fits no other range counts as
// Arabic, cells without a class included.
Kind kindOf(const LineNode* node, Counts& counts)
{
    const uint16_t c = ArabicFirstClass(node);
    const bool alone = ArabicNodeForm(node) == 0;
    auto lookAlike = [&](Kind kind, std::u16string_view codes) {
        if (alone && ArabicClassIsOneOf(c, codes)) {
            ++counts.lookAlikes;
            return kind == Kind::Arabic ? Kind::ArabicLookAlike : Kind::LookAlike;
        }
        return kind;
    };
    if (inRange(c, u'a', u'Z')) {
        ++counts.latin;
        return lookAlike(Kind::Latin, u"loqvV");
    }
    if (inRange(c, u'0', u'9')) {
        ++counts.digits;
        return lookAlike(Kind::Digit, u"0179");
    }
    if (inRange(c, u'`', u'\u00BB')) {
        ++counts.signs;
        return lookAlike(Kind::Sign, u"`',.|");
    }
    if (inRange(c, u'\u0660', u'\u0669')) {
        ++counts.indic;
        return Kind::IndicDigit;
    }
    ++counts.arabic;
    return lookAlike(Kind::Arabic, u"\uFE8D\uFEE9\u060C");
}

bool isClassOf(uint16_t cls, char16_t code)
{
    return cls == classOf(code);
}

// amidArabic: a Latin letter with Arabic letters on both sides in the word.
void harmoniseArabicNode(LineNode* node, Kind kind, bool first, bool amidArabic)
{
    const uint16_t c = ArabicFirstClass(node);
    if (isClassOf(c, u'\u00AB') || isClassOf(c, u'\u00BB'))
        return;
    const int K = std::min<int>(node->result.count, 5);
    // The list runs from left to right, so the first cell is the last one read in an Arabic word,
    // where closing signs stand. Signs stay as they are except the bar, which may be an alef; an
    // Arabic-Indic zero may be a full stop.
    if (first) {
        // A full stop ending an Arabic word ends its sentence, though a hamza may lie near.
        if (kind == Kind::Sign || isClassOf(c, u'.')) {
            if (!isClassOf(c, u'|'))
                return;
            SwapArabicCandidateToFront(node, 2, K, [](uint16_t x) { return isClassOf(x, u'\uFE8D'); });
        } else if (isClassOf(c, u'\u0660')) {
            SwapArabicCandidateToFront(node, 2, K, [](uint16_t x) { return isClassOf(x, u'.'); });
        }
    }
    if (ArabicClassIsOneOf(ArabicFirstClass(node), u"lI|\u0661") && K > 1)
        SwapArabicCandidateToFront(node, 2, K, [](uint16_t x) { return isClassOf(x, u'\uFE8D'); });
    // A Latin letter inside an Arabic word, between two of its letters, is a misread letter however
    // far its Arabic candidates lie (a Kufi reh at small sizes reads as "J" at 1.53 times the
    // distance), so none of the first three is ruled out by distance.
    int I = amidArabic ? node->result.count : 1;
    if (!amidArabic && node->result.count >= 2) {
        // Candidates closer than 1.5 times the best distance stay in play: distances 100, 140 and
        // 160 give a limit of 150, so the first two are searched.
        const uint32_t limit = 15u * node->result.distances[0] / 10;
        while (I < node->result.count && node->result.distances[I] < limit)
            ++I;
    }
    I = std::min(I, 3);
    SwapArabicCandidateToFront(node, 1, I, [](uint16_t x) { return inRange(x, u'\uFE80', u'\uFEFC'); });
}

void harmoniseTo(LineNode* node, bool first, char16_t rangeFirst, char16_t rangeLast)
{
    // A sign at the left end is kept, as it may be punctuation beside a number or a Latin word.
    if (first) {
        if (inRange(ArabicFirstClass(node), u'`', u'\u00BB'))
            return;
        if (isClassOf(ArabicFirstClass(node), u'\u0660'))
            SwapArabicCandidateToFront(node, 2, 4, [](uint16_t x) { return isClassOf(x, u'.'); });
    }
    SwapArabicCandidateToFront(node, 2, 3, [&](uint16_t x) { return inRange(x, rangeFirst, rangeLast); });
}

void decideWord(const std::vector<std::pair<LineNode*, Kind>>& word, const Counts& n)
{
    const auto j = static_cast<int>(word.size());
    const int half = j <= 3 ? 1 : j / 2;
    // Arabic-Indic numbers are tested before the majority, because their digits pass for Latin
    // letters, digits and signs. A word of five cells needs three look-alikes that also outnumber
    // its digits, or two Arabic-Indic digits.
    if ((n.lookAlikes > n.digits && n.lookAlikes > half) || n.indic > (j <= 5 ? 1 : j / 3)) {
        for (const auto& [node, kind] : word) {
            if (kind == Kind::LookAlike || kind == Kind::ArabicLookAlike)
                SwapArabicCandidateToFront(node, 2, 3, [](uint16_t x) { return inRange(x, u'\u0660', u'\u0669'); });
        }
        return;
    }
    // Ties fall to Arabic, then to digits, then to Latin. Where signs or Arabic-Indic digits alone
    // lead, no cell is changed. An empty word passes through without effect.
    const int M = std::max({n.signs, n.digits, n.latin, n.indic});
    for (size_t i = 0; i < word.size(); ++i) {
        const auto& [node, kind] = word[i];
        if (n.arabic >= M) {
            const bool amidArabic = kind == Kind::Latin && i > 0 && i + 1 < word.size()
                && word[i - 1].second == Kind::Arabic && word[i + 1].second == Kind::Arabic;
            if (kind != Kind::Arabic && kind != Kind::ArabicLookAlike)
                harmoniseArabicNode(node, kind, i == 0, amidArabic);
        } else if (n.digits == M) {
            if (kind != Kind::Digit)
                harmoniseTo(node, i == 0, u'0', u'9');
        } else if (n.latin == M) {
            if (kind != Kind::Latin)
                harmoniseTo(node, i == 0, u'a', u'Z');
        }
    }
}

// The isolated look-alikes that keep a word together across a space.
constexpr std::u16string_view kBridging = u"loqvVI0179`',.|\uFE8D\uFEE9\u060C";

} // namespace

void FilterArabicSpaces(LineWorkArea& area, LineNode* textLine, int32_t ascenderHeight)
{
    std::vector<int32_t> widths;
    for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        const int32_t w = widthOf(n);
        // Slivers of one column and gaps of two ascenders or more would distort the means, so they
        // are left out.
        if (n->spaceFlag != 0 && w < 2 * ascenderHeight && w >= 2 && widths.size() < kMostGaps)
            widths.push_back(w);
    }
    if (widths.empty())
        return;
    const int32_t T = threshold(widths, ascenderHeight);
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        // Taken before the node can be removed below.
        LineNode* following = n->next;
        if (n->spaceFlag == 0) {
            n = following;
            continue;
        }
        int32_t g = widthOf(n);
        const LineNode* previous = n->previous;
        if (g <= T && following != nullptr && ArabicClassIsOneOf(ArabicFirstClass(following), kWideAfter)) {
            const int32_t g2 = g + std::min(3 * g / 10, widthOf(following) / 10);
            const uint16_t p = previous != nullptr ? ArabicFirstClass(previous) : kNoArabicClass;
            g = g2 <= T && previous != nullptr && !ArabicClassIsOneOf(p, u"lI1") && inRange(p, u'a', u'9') ? g2 + 3
                                                                                                           : g2;
        }
        // A gap to the right of a "1" is shrunk, one to the left of a "T" stretched. With T = 10,
        // a gap of 12 after "1" counts as 8 and goes, while one of 10 before "T" counts as 12 and
        // stays.
        if (g > T && previous != nullptr && isClassOf(ArabicFirstClass(previous), u'1'))
            g = 7 * g / 10;
        else if (g <= T && following != nullptr && isClassOf(ArabicFirstClass(following), u'T'))
            g = 12 * g / 10;
        // A space that stays is fitted exactly between its neighbours and takes the height of the
        // one to its right.
        if (g > T) {
            if (following != nullptr) {
                n->box.top = following->box.top;
                n->box.bottom = following->box.bottom;
                n->box.right = static_cast<int16_t>(following->box.left - 1);
            }
            if (previous != nullptr)
                n->box.left = static_cast<int16_t>(previous->box.right + 1);
            // Overlapping neighbours would turn the box inside out: with the previous right at 20
            // and the next left at 18, the right side is 17 and the left 21, which is pulled back
            // to 17.
            n->box.top = std::max(n->box.top, n->box.bottom);
            n->box.left = std::min(n->box.left, n->box.right);
        } else {
            RemoveComponentNode(area, n);
        }
        n = following;
    }
}

void HarmonizeWordScripts(LineNode* textLine)
{
    std::vector<std::pair<LineNode*, Kind>> word;
    Counts counts;
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag == 0) {
            if (word.size() < kMostWordNodes)
                word.emplace_back(n, kindOf(n, counts));
            continue;
        }
        const auto j = static_cast<int>(word.size());
        const int half = j <= 3 ? 1 : j / 2;
        const LineNode* next = n->next;
        // A number printed with spaces is gathered as one word: if the cells so far are largely
        // look-alikes or Arabic-Indic digits and an isolated one of these follows, word and counts
        // run on across the space.
        if (next != nullptr && ArabicNodeForm(next) == 0 && (counts.lookAlikes > half || counts.indic >= half)
            && (ArabicClassIsOneOf(ArabicFirstClass(next), kBridging)
                || inRange(ArabicFirstClass(next), u'\u0660', u'\u0669')))
            continue;
        decideWord(word, counts);
        word.clear();
        counts = {};
    }
    // The last word has no space after it to trigger its decision.
    decideWord(word, counts);
}

void ConvertArabicClassesToCodes(LineNode* textLine)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        // Only the front candidate becomes a code; those behind it remain classes, so class tests
        // on the front no longer hold after this.
        if (n->spaceFlag == 0 && n->result.count > 0)
            n->result.candidates[0] = ArabicRecordCode(n->result.candidates[0], false);
    }
}
