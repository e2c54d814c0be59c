/*
 * Judges a line in three phases and stops at the first that finds something: letters and digits,
 * then gaps between CJK neighbours, then cell widths. The order matters, because the first phase
 * gathers facts about isolated letters and digits that the last one uses, and the second stores
 * the script categories in the flags words that the pair tests and the last phase read back. A
 * line without two neighbouring CJK characters leaves as regular before its gaps or widths are
 * judged.
 */
#include "ocr/dispatch/LineIrregularity.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CodeCategories.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/TextHelpers.h"

#include <algorithm>

namespace {

// A gap this many times the mean gap sets a character apart.
constexpr double kSpacedGapFactor = 1.8;
// Mean width / height ratio from which the line's CJK cells count as wide.
constexpr double kWideLineRatio = 1.15;
// Cells at least this many times as wide as high stay out of the mean ratio, so one very long cell
// cannot make the whole line count as wide.
constexpr float kNarrowCellRatio = 3.0F;
// Width x 100000 / height from which a cell holds two characters.
constexpr int32_t kJapaneseWideLineThreshold = 220000;
constexpr int32_t kWideLineThreshold = 170000;
constexpr int32_t kJapaneseThreshold = 120000;
constexpr int32_t kThreshold = 130000;
// Japanese cells read with a distance below this are trusted however wide.
constexpr uint16_t kJapaneseConfidentDistance = 1600;

// Has no null check of its own, unlike isLetter, so callers test the neighbour first.
bool isLetterOrDigit(const PageNode* character)
{
    const uint16_t code = firstCode(character);
    return IsAsciiLetter(code) != 0 || IsAsciiDigit(code);
}

bool isLetter(const PageNode* character)
{
    return character != nullptr && IsAsciiLetter(firstCode(character)) != 0;
}

bool isSlashOrBracket(const PageNode* character)
{
    if (character == nullptr)
        return false;
    const uint16_t code = firstCode(character);
    return code == '/' || code == '\\' || code == '[' || code == ']';
}

int32_t heightOf(const PageNode* character)
{
    // Top is the larger coordinate and both edges belong to the box; a reversed box gives zero or
    // less, which the width phase skips before dividing.
    return character->box.top - character->box.bottom + 1;
}

int32_t gapBetween(const PageNode* left, const PageNode* right)
{
    // Overlapping boxes count as gap 0, while boxes that just touch, such as right edge 30 and
    // left edge 31, give 1.
    return std::max(0, right->box.left - left->box.right);
}

CodeCategory categoryOf(const PageNode* character)
{
    // Valid only once the second phase has written the category into the flags word.
    return static_cast<CodeCategory>(character->flags);
}

bool cjkPair(const PageNode* left, const PageNode* right)
{
    return left != nullptr && right != nullptr && isCjkCategory(categoryOf(left)) && isCjkCategory(categoryOf(right));
}

// What the mixed-content phase learns about the isolated letters and digits it lets pass.
struct Isolated {
    int count = 0;
    int32_t lastHeight = 0;
    int32_t edgeGap = 0;
    bool atEdge = false;
    bool atPageEdge = false;
};

// Phase 1: true when letters or digits stand together, or a number shows.
bool hasMixedContent(const PageNode* line, int32_t pageWidth, Isolated& isolated)
{
    int digitScore = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (!isLetterOrDigit(c))
            continue;
        const PageNode* p = c->prev;
        const PageNode* q = c->next;
        const uint16_t code = firstCode(c);
        if (IsAsciiDigit(code)) {
            // The score adds up over the whole line and 2 is enough: two digits anywhere, one
            // digit beside a slash or bracket, or a 1 followed by a full stop. A lone 7 scores 1
            // and passes.
            digitScore += 1 + (isSlashOrBracket(p) ? 1 : 0) + (isSlashOrBracket(q) ? 1 : 0)
                + (code == '1' && q != nullptr && firstCode(q) == '.' ? 1 : 0);
            if (digitScore >= 2)
                return true;
        }
        isolated.lastHeight = heightOf(c);
        // Edge facts are taken for the first isolated character only; the last phase uses them
        // only when the count ends at 1.
        if (isolated.count == 0) {
            if (p == nullptr && q != nullptr) {
                isolated.edgeGap = gapBetween(c, q);
                isolated.atEdge = true;
                isolated.atPageEdge = c->box.left < 2;
            } else if (p == nullptr) {
                isolated.atEdge = true;
            } else if (q == nullptr) {
                isolated.edgeGap = gapBetween(p, c);
                isolated.atEdge = true;
                isolated.atPageEdge = c->box.right >= pageWidth - 1;
            }
        }
        if (isLetter(c) && !isLetter(p)) {
            int run = 0;
            for (const PageNode* r = c; isLetter(r); r = r->next)
                ++run;
            // A single L or t opening the line is counted as a run of two, so it makes the line
            // mixed by itself.
            if (p == nullptr && (code == 'L' || code == 't'))
                run = std::max(run, 2);
            if (run >= 2)
                return true;
        }
        // Looks two characters ahead, so A and B with one CJK character between them still count
        // as standing together.
        if ((q != nullptr && isLetterOrDigit(q)) || (q != nullptr && q->next != nullptr && isLetterOrDigit(q->next)))
            return true;
        ++isolated.count;
    }
    return false;
}

} // namespace

int ClassifyLineIrregularity(PageNode* line, uint16_t language, int32_t pageWidth, int* reason)
{
    if (line == nullptr || line->firstChild == nullptr)
        return 0;
    const auto irregular = [reason](int why) {
        if (reason != nullptr)
            *reason = why;
        return 1;
    };
    Isolated isolated;
    if (hasMixedContent(line, pageWidth, isolated))
        return irregular(IrregularityReason::MixedContent);

    // Phase 2: a character set apart from both CJK neighbours like a letter among words.
    int64_t gapSum = 0;
    int gapCount = 0;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        c->flags = static_cast<uint32_t>(CharScriptCategory(firstCode(c), language));
        // Only the pair with the previous character can be tested here, as the next one has no
        // category yet; tests on both neighbours wait for the loop below.
        if (cjkPair(c->prev, c)) {
            gapSum += gapBetween(c->prev, c);
            ++gapCount;
        }
    }
    if (gapCount == 0)
        return 0;
    const float meanGap = static_cast<float>(gapSum) / static_cast<float>(gapCount);
    // With no gap between the CJK characters every pair would stand out: only a real gap counts.
    if (meanGap > 0.0F) {
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            if (!cjkPair(c->prev, c) || !cjkPair(c, c->next))
                continue;
            const float u = static_cast<float>(gapBetween(c->prev, c));
            const float v = static_cast<float>(gapBetween(c, c->next));
            // Both gaps must reach 1.8 times the mean and be alike, the left one 0.6 to 1.4 times
            // the right. With a mean of 5 and a right gap of 10, a left gap from 9 to 14 passes.
            if (u >= kSpacedGapFactor * meanGap && v >= kSpacedGapFactor * meanGap && 10 * u >= 6 * v
                && 14 * v >= 10 * u)
                return irregular(IrregularityReason::SpacedCharacters);
        }
    }

    // Phase 3: a cell wide enough for two characters.
    int64_t heightSum = 0;
    float ratioSum = 0.0F;
    int ratioCount = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int32_t height = heightOf(c);
        if (!isCjkCategory(categoryOf(c)) || height <= 0)
            continue;
        heightSum += height;
        const float ratio = static_cast<float>(c->box.right - c->box.left + 1) / static_cast<float>(height);
        if (ratio < kNarrowCellRatio) {
            ratioSum += ratio;
            ++ratioCount;
        }
    }
    if (ratioCount == 0)
        return 0;
    const float meanHeight = static_cast<float>(heightSum) / static_cast<float>(ratioCount);
    const float meanRatio = ratioSum / static_cast<float>(ratioCount);
    if (isolated.count == 1) {
        const float h = static_cast<float>(isolated.lastHeight);
        const bool letterSized = 10 * h >= 8 * meanHeight && 12 * meanHeight >= 10 * h;
        // One isolated character of about CJK height, 0.8 to 1.2 times the mean, at the page edge
        // or at least 3.5 mean gaps from its neighbour, leaves the line regular without a width
        // test.
        if (letterSized
            && (isolated.atPageEdge || (isolated.atEdge && 10 * static_cast<float>(isolated.edgeGap) >= 35 * meanGap)))
            return 0;
    }
    const bool japanese = language == OcrJapanese;
    int32_t threshold = japanese ? kJapaneseThreshold : kThreshold;
    // In a line of generally wide cells the limit rises, from 1.2 to 2.2 times the height for
    // Japanese and from 1.3 to 1.7 otherwise, so its ordinary cells are not taken for doubled
    // ones.
    if (meanRatio >= kWideLineRatio)
        threshold = japanese ? kJapaneseWideLineThreshold : kWideLineThreshold;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int32_t height = heightOf(c);
        if (height <= 0)
            continue;
        // Scaled integer ratio of the inclusive width: a cell 26 wide and 20 high gives 130000,
        // just enough outside Japanese. The 64-bit product keeps large widths from overflowing.
        const int64_t wide = (static_cast<int64_t>(c->box.right - c->box.left) * 100000 + 100000) / height;
        const float h = static_cast<float>(height);
        // Cells below 0.48 or above 1.2 times the mean height are ignored, since flat marks such
        // as dashes would otherwise look wide.
        if (wide >= threshold && 100 * h >= 48 * meanHeight && 12 * meanHeight >= 10 * h
            && (!japanese || c->candDist[0] >= kJapaneseConfidentDistance))
            return irregular(IrregularityReason::WideCell);
    }
    return 0;
}
