/*
 * Works out for each line how wide a gap must be to part two words, then rebuilds the record list
 * with space records in those gaps. The character size from lineSize scales the threshold from
 * spaceThreshold, and spaceBetween raises that threshold by the kinds and shapes of the two
 * neighbours. Sizes and gaps are whole pixels, and box edges are inclusive. The new list is built
 * aside and copied over the old one at the end, so measuring always sees the original records.
 */
#include "ocr/entry/picture/WordSpaces.h"

#include "ocr/entry/LetterClasses.h"
#include "ocr/entry/LineList.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

namespace Kind {
constexpr int Cjk = 256;
constexpr int Letter = 512;
constexpr int Digit = 1024;
constexpr int Other = 2048;
} // namespace Kind

int32_t widthOf(const OcrCharResult& c)
{
    return c.right - c.left + 1;
}

int32_t heightOf(const OcrCharResult& c)
{
    return c.bottom - c.top + 1;
}

bool isCjk(const OcrCharResult& c)
{
    return IsCjkOrKana(c.codes[0]) != 0;
}

bool isAsciiLetter(uint16_t unit)
{
    return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
}

// No values gives nullopt, which callers can tell from a true mean of 0. The mean is truncated.
std::optional<int32_t> meanOf(const std::vector<int32_t>& values)
{
    if (values.empty())
        return std::nullopt;
    int64_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return static_cast<int32_t>(sum / static_cast<int64_t>(values.size()));
}

// The line's character size: the mean height of the characters that are not wide, refined over
// those of a usual shape, raised to the mean height of the CJK ones among them.
int32_t lineSize(std::span<const OcrCharResult> line)
{
    std::vector<int32_t> narrow, all;
    for (const OcrCharResult& c : line) {
        if (c.codes[0] == u' ')
            continue;
        all.push_back(heightOf(c));
        if (widthOf(c) < 2 * heightOf(c))
            narrow.push_back(heightOf(c));
    }
    const int32_t first = meanOf(narrow.empty() ? all : narrow).value_or(0);
    std::vector<int32_t> usual, usualCjk;
    for (const OcrCharResult& c : line) {
        const int32_t h = heightOf(c);
        // Keeps heights above half and below three times the first mean. Heights 30, 30 and 10
        // give a first mean of 23; 10 is dropped because 23 >= 20, and the size becomes 30.
        if (c.codes[0] == u' ' || widthOf(c) >= 2 * h || h >= 3 * first || first >= 2 * h)
            continue;
        usual.push_back(h);
        if (isCjk(c))
            usualCjk.push_back(h);
    }
    return std::max(meanOf(usual).value_or(first), meanOf(usualCjk).value_or(0));
}

// The gap a word space must exceed on this line.
int32_t spaceThreshold(std::span<const OcrCharResult> line, int32_t v, bool vertical)
{
    // Touching boxes have a gap of 1, since the edges are inclusive; overlapping ones can go
    // negative and are skipped below.
    auto gapAt
        = [&](size_t k) { return vertical ? line[k + 1].top - line[k].bottom : line[k + 1].left - line[k].right; };
    auto small = [&](const OcrCharResult& c) {
        return vertical ? 2 * heightOf(c) < v : (2 * heightOf(c) < v && 2 * widthOf(c) < v);
    };
    std::vector<int32_t> counted, cjkGaps, letterGaps, anyGaps;
    // Written as k + 1 < size because size() - 1 would wrap round on an empty line.
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        const int32_t gap = gapAt(k);
        if (gap < 0)
            continue;
        anyGaps.push_back(gap);
        // Gaps beside small marks are kept out of the usual gap, and count only when the line has
        // no others.
        if (small(line[k]) || small(line[k + 1]))
            continue;
        counted.push_back(gap);
        const bool cjk = isCjk(line[k]) || isCjk(line[k + 1]);
        if (cjk)
            cjkGaps.push_back(gap);
        else if (isAsciiLetter(line[k].codes[0]) || isAsciiLetter(line[k + 1].codes[0]))
            letterGaps.push_back(gap);
    }
    const std::optional<int32_t> u = meanOf(cjkGaps), t = meanOf(letterGaps);
    const int32_t o = meanOf(counted.empty() ? anyGaps : counted).value_or(0);
    // When letters stand at less than half the CJK spacing, they would pull the common mean down,
    // so the CJK mean is used alone.
    const int32_t base = u && t && 2 * *t < *u ? *u : o;
    int32_t K = (5 * base + 1) / 3;
    if (2 * K < v)
        K = v / 2;
    const int32_t Y = 3 * K;
    const int32_t single = 2 * (base * 15 / 10) < v ? v / 2 : base * 15 / 10;
    int32_t D = single;
    if (line.size() > 1) {
        // Splits the gaps at K into ordinary and wide ones, leaving out those above Y as too wide
        // to average. Gaps of 9 five times and 40 once, with v = 40, give base 14, K 23 and Y 69,
        // so 9 is low and 40 is high.
        std::vector<int32_t> low, high;
        for (int32_t gap : counted) {
            if (gap <= K)
                low.push_back(gap);
            else if (gap <= Y)
                high.push_back(gap);
        }
        const int32_t a = meanOf(low).value_or(-1) + 1;
        const int32_t b = meanOf(high).value_or(0);
        if (a >= 1 && b >= 1 && !low.empty() && !high.empty()) {
            // Continuing that example, a = 10 and b = 40 give w = 30 and h = 25; w is not below h,
            // so it drops to 25, and D = min(40, 25) = 25.
            int32_t w = 3 * a;
            int32_t h = (a + b) / 2;
            if (w >= h) {
                h = std::max(h, a + 3);
                w = std::max(h, w / 2);
            }
            D = 2 * w >= v ? (w >= 2 * a ? std::min(4 * a, w) : 2 * a) : v / 2;
        }
    }
    // The threshold is held to at least 55 hundredths of the character size: v = 40 gives 22.
    return 100 * D < 55 * v ? 55 * v / 100 : D;
}

int kindOf(const OcrCharResult& c, int32_t v)
{
    const uint16_t unit = c.codes[0];
    // A CJK character under half the line's size both ways is treated as a sign: at v = 40, 19 by
    // 19 is Other and 20 by 20 is Cjk.
    if (isCjk(c))
        return 2 * widthOf(c) < v && 2 * heightOf(c) < v ? Kind::Other : Kind::Cjk;
    if (isAsciiLetter(unit))
        return Kind::Letter;
    if (unit >= '0' && unit <= '9')
        return Kind::Digit;
    return Kind::Other;
}

bool isFlat(const OcrCharResult& c, int32_t v)
{
    // U+4E00 is a single horizontal stroke, so it counts as flat whatever its box. In vertical
    // text such shapes leave extra white above and below, which is why spaceBetween asks more of
    // them.
    return c.codes[0] == 0x4E00 || (2 * widthOf(c) > v && widthOf(c) - 1 >= 2 * heightOf(c));
}

// Whether a gap of I (times 10) between the two characters makes a word space, E the threshold.
bool spaceBetween(
    const OcrCharResult& left, const OcrCharResult& right, int32_t gap, int32_t E, int32_t v, bool vertical)
{
    // Also keeps a zero gap from passing when E is 0, where the scaled test alone would accept it.
    if (gap <= E)
        return false;
    const int kl = kindOf(left, v), kr = kindOf(right, v);
    const bool cl = kl == Kind::Cjk, cr = kr == Kind::Cjk;
    const bool fl = isFlat(left, v), fr = isFlat(right, v);
    const int32_t I = gap * 10;
    // Compares in tenths to stay in integers. With E = 22, two CJK characters need 10 * gap >=
    // 264, so 27 passes and 26 does not.
    auto atLeast = [&](int32_t tenths) { return I >= tenths * E; };
    if (cl && cr) {
        if (vertical && fl && fr)
            return atLeast(25);
        if (vertical && (fl || fr))
            return atLeast(18);
        return atLeast(12);
    }
    if (!cl && !cr)
        return atLeast(25);
    // Exactly one of the two is Cjk from here on.
    const bool other = kl == Kind::Other || kr == Kind::Other;
    if (!vertical)
        return atLeast(other ? 20 : 15);
    if (fl && fr)
        return atLeast(25);
    if (fl || fr) {
        auto standsTall = [&](const OcrCharResult& c, bool flat) { return flat || 2 * heightOf(c) >= v; };
        return atLeast(standsTall(left, fl) && standsTall(right, fr) ? 20 : 25);
    }
    return atLeast(other ? 20 : 18);
}

OcrCharResult spaceRecord(const OcrCharResult& a, const OcrCharResult& b, bool vertical)
{
    OcrCharResult space {};
    space.count = 1;
    space.codes[0] = u' ';
    if (vertical) {
        space.left = std::min(a.left, b.left);
        // The space fills only the pixels between the boxes: edges at 100 and 140 give 101 to 139.
        space.right = std::max(a.right, b.right);
        space.top = a.bottom + 1;
        space.bottom = b.top - 1;
    } else {
        space.left = a.right + 1;
        space.right = b.left - 1;
        space.top = std::min(a.top, b.top);
        space.bottom = std::max(a.bottom, b.bottom);
    }
    return space;
}

} // namespace

void InsertWordSpaces(std::span<OcrCharResult> lines, bool vertical)
{
    size_t used = 0;
    while (used < lines.size() && lines[used].count != kLastLineRecordCount)
        ++used;
    // Without a closing last line record the end of the data is unknown, so the list is left
    // untouched.
    if (used == lines.size())
        return;
    ++used;
    std::vector<OcrCharResult> rewritten;
    rewritten.reserve(used);
    // Free slots behind the last record. Every inserted space takes one, so the rewritten list
    // cannot outgrow the span it is copied back into.
    size_t room = lines.size() - used;
    size_t start = 0;
    for (size_t k = 0; k < used; ++k) {
        if (!isLineRecord(lines[k]))
            continue;
        const std::span<const OcrCharResult> line(lines.data() + start, k - start);
        const int32_t v = lineSize(line);
        const int32_t E = spaceThreshold(line, v, vertical);
        bool spacedBeforePrevious = false;
        for (size_t i = 0; i < line.size(); ++i) {
            bool spaced = false;
            if (i > 0) {
                const OcrCharResult& a = line[i - 1];
                const OcrCharResult& b = line[i];
                const int32_t gap = vertical ? b.top - a.bottom : b.left - a.right;
                if (spaceBetween(a, b, gap, E, v, vertical)) {
                    if (kindOf(a, v) == Kind::Other && spacedBeforePrevious) {
                        // A sign between two spaces goes with the word after it.
                        rewritten.erase(rewritten.end() - 2);
                        // The erased space gives its slot back for a later gap.
                        ++room;
                    } else if (room > 0) {
                        rewritten.push_back(spaceRecord(a, b, vertical));
                        --room;
                        spaced = true;
                    }
                }
            }
            rewritten.push_back(line[i]);
            // In the next round this character is the previous one, and the flag tells whether a
            // space record stands right before it.
            spacedBeforePrevious = spaced;
        }
        rewritten.push_back(lines[k]);
        start = k + 1;
    }
    std::copy(rewritten.begin(), rewritten.end(), lines.begin());
}
