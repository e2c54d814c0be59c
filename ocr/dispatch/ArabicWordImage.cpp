/*
 * Decides whether a word's ink is joined along a baseline, combining one measured stroke with
 * tests of the character boxes. IsJoinedArabicWord takes the row with the largest ink count,
 * measures the longest run near it and, if that is long for the letter height, lets RunAnalysis
 * judge it; a weak first row may give way to a second one. RunAnalysis finds the character holding
 * the run and passes through its rules in order, where -1 means undecided. An answer of 1 is
 * final, while 0 still lets the looped letters and single letter shapes turn the result to 1. Rows
 * count upwards, so a box's top is greater than its bottom.
 */
#include "ocr/dispatch/ArabicWordImage.h"

#include "ocr/dispatch/ArabicLetterShapes.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t areaOf(const PageBox& c)
{
    return ArabicBoxWidth(c) * ArabicBoxHeight(c);
}

// The word with what every rule reads of it.
struct WordView {
    const ArabicPageInk& page;
    const ArabicWordRecord& word;
    PageBox box;
    int32_t w; // right - left + 1
    int32_t h; // top - bottom
    int32_t g; // the largest row count
    TypicalLetterHeight typical;
    // t x k of the rules, in hundredths.
    int32_t tk() const { return typical.height * typical.factor; }
};

// Judges one run on one row, so the caller builds a new object for the second row. It keeps
// references to the view and the run, which must outlive it.
class RunAnalysis {
public:
    RunAnalysis(const WordView& v, const BaselineInkRun& run, int32_t f)
        : m_v(v)
        , m_run(run)
        , m_f(f)
        , m_w(v.box.right - v.box.left)
    {
    }

    // The cheap and decisive tests come first, and each later step relies on the earlier ones
    // having left the case open. A run on a word 40 high must span at least 33 columns to have its
    // rectangle measured.
    int answer()
    {
        if (m_v.h * (m_run.end - m_run.start) > 1300) {
            if (const int dense = denseRectangle(); dense >= 0)
                return dense;
        }
        const auto& chars = m_v.word.chars;
        const auto holder = std::find_if(chars.begin(), chars.end(), [&](const ArabicCharRecord& c) {
            // The first character to qualify holds the run: it has more than three quarters of its
            // width under the run from either edge, or it spans the whole run. For a run from 100
            // to 160, a box from 140 to 165 qualifies, since 4 * 20 exceeds 3 * 25, but one from
            // 140 to 170 does not.
            const int32_t cl = c.box.left;
            const int32_t cr = c.box.right;
            const int32_t cw = cr - cl;
            return (cl >= m_run.start && cl <= m_run.end && 4 * (m_run.end - cl) > 3 * cw)
                || (cr >= m_run.start && cr <= m_run.end && 4 * (cr - m_run.start) > 3 * cw)
                || (cl <= m_run.start && cr >= m_run.end);
        });
        // A long run that no single character accounts for is a stroke passing through several of
        // them, which is what joined script shows.
        if (holder == chars.end())
            return 1;
        const size_t i = static_cast<size_t>(holder - chars.begin());
        const ArabicCharRecord* p = i > 0 ? &chars[i - 1] : nullptr;
        const ArabicCharRecord* n = i + 1 < chars.size() ? &chars[i + 1] : nullptr;
        const ArabicCharRecord* afterN = i + 2 < chars.size() ? &chars[i + 2] : nullptr;
        if (const int settled = holderRules(holder->box, p, n, afterN); settled >= 0)
            return settled;
        const int32_t gp = p != nullptr ? holder->box.left - p->box.right : 0;
        const int32_t gn = n != nullptr ? n->box.left - holder->box.right : 0;
        // A character pressed between two neighbours without gaps skips the shape tests. A missing
        // previous character counts as open, while a missing next one merely gives a gap of 0.
        if (gn > 0 || gp > 0 || p == nullptr) {
            if (secondLongRun(holder->box) || narrowingSpan(holder->box))
                return 0;
        }
        return spacing();
    }

private:
    // The run's rectangle when it is long: -1 to go on, else the answer.
    int denseRectangle() const
    {
        const PageBox& b = m_v.box;
        const int32_t span = m_run.end - m_run.start;
        int32_t ink = 0;
        int32_t dense = 0;
        for (int32_t row = b.bottom; row < b.top; ++row) {
            const int32_t n = m_v.page.rowInk(row, m_run.start, m_run.end);
            ink += n;
            // A row is dense when ink fills more than 7/10 of the run's columns: over 28 of 40.
            dense += 10 * n > 7 * span ? 1 : 0;
        }
        const int64_t area = int64_t {span} * m_v.h;
        const int32_t L = m_run.length;
        // This is about a fifth of the word's height, with one more row for a low word with a long
        // run. Height 60 and length 120 give 63 / 5 + 1, which is 13.
        const int32_t G = m_v.h < 100 || L <= 100 ? (m_v.h + 3) / 5 + (m_v.h < 100 && L > 100 ? 1 : 0) : m_v.h / 5;
        const bool sparse = dense < std::max(12, G) || (m_v.g >= m_w / 2 && 100 * int64_t {ink} <= 60 * area);
        const bool fewDense = dense <= (m_v.h < 30 ? 12 : 2 * m_v.h / 5);
        // Nearly empty ink under a dominant run in the right half of the page settles the case
        // even when few rows are dense.
        const bool hollow
            = 100 * int64_t {ink} < 10 * area && 25 * m_run.before < 10 * L && m_v.page.width() / 2 < m_run.end;
        if (sparse && fewDense && !hollow)
            return -1;
        // The run must have had a strong forerunner: with typical height 40 and factor 145,
        // m_run.before has to reach 44. Then the ink of the fullest row decides, at 45% of the
        // word's width.
        if (400 * m_run.before > 3 * m_v.tk())
            return 100 * m_v.g > 45 * m_w ? 1 : 0;
        return 0;
    }

    // The rules of the character that holds the run: -1 to go on, else the answer.
    int holderRules(
        const PageBox& c, const ArabicCharRecord* p, const ArabicCharRecord* n, const ArabicCharRecord* afterN) const
    {
        const int32_t L = m_run.length;
        const int32_t cw = ArabicBoxWidth(c);
        const int32_t ch = ArabicBoxHeight(c);
        const int32_t IH = m_v.page.height();
        // d2 is how far the character rises above the baseline row. Small positive values mean
        // that the run lies along its top, as a bar would.
        const int32_t d2 = c.top - m_f;
        const bool lowTop = IH - 1 - c.top > 5;
        const int32_t gp = p != nullptr ? c.left - p->box.right : 0;
        const int32_t gn = n != nullptr ? n->box.left - c.right : 0;
        if (n != nullptr) {
            const PageBox& nb = n->box;
            const int32_t nw = ArabicBoxWidth(nb);
            const int32_t nh = ArabicBoxHeight(nb);
            // This block is for a dominant run on a page more than four times as wide as tall, in
            // a word whose fullest row covers less than half the width. Unequal neighbours, or two
            // that both nearly fill the page's height, then speak against joining.
            if (2 * m_run.before < L && 10 * m_v.g < 5 * m_w && 4 * IH < m_v.page.width()) {
                const bool sizesDiffer = areaOf(c) > 6 * areaOf(nb) || areaOf(nb) > 6 * areaOf(c)
                    || std::abs(nh - ch) + std::abs(nw - cw) >= (ch + cw) / 2;
                if (sizesDiffer || c.top + 10 < m_f || (10 * ch > 9 * IH && 10 * nh > 9 * IH))
                    return 0;
            }
            // A next character that is flat, at least four times as wide as tall and crossed by
            // the baseline row is a dash, not a joining stroke.
            if (nh >= 4 && nh <= 14 && m_f > nb.bottom && m_f < nb.top && L <= 124 && nw >= 4 * nh)
                return 0;
            if (d2 >= 1 && d2 <= 5 && m_v.h >= L && L < 2 * std::min(ch, nh) && lowTop && std::abs(nb.top - c.top) <= 5)
                return 0;
        }
        if (2 * ch < m_v.h && ch <= 14 && 4 * ch < cw)
            return 0;
        // The reach is 9 rows up to height 39 and then a quarter of the height, ending at 25 from
        // height 100 on.
        const int32_t capped = std::min(ch, 100);
        const int32_t reach = capped < 36 ? 9 : capped / 4;
        if (d2 > 0 && d2 <= reach && p != nullptr && n != nullptr && gp > 0 && 3 * gp < ch && areaOf(p->box) > 200
            && std::abs(n->box.top - c.top) <= 15 && lowTop) {
            const int32_t gapAfter = afterN != nullptr ? afterN->box.left - n->box.right : 0;
            if (gn > 0 || (afterN != nullptr && 3 * gapAfter < ch))
                return 0;
        }
        // The final test is reserved for a character wide enough to account for the run by itself:
        // for a length of 60 it must be wider than 45.
        if (cw > std::max(10, 3 * L / 4) && finalTestApplies(c, p, n, d2))
            return finalTest(c);
        // The length is enough at 7/8 of the typical height times its factor, at most 100. Height
        // 40 with factor 145 gives 50. The product is widened to 64 bits before it is divided.
        if (std::min<int64_t>(100, int64_t {7} * std::max(m_v.typical.height, 30) * m_v.typical.factor / 800) <= L)
            return 1;
        return -1;
    }

    bool finalTestApplies(const PageBox& c, const ArabicCharRecord* p, const ArabicCharRecord* n, int32_t d2) const
    {
        const int32_t cw = ArabicBoxWidth(c);
        const int32_t ch = ArabicBoxHeight(c);
        const bool shallow = d2 > 0 && 4 * d2 < ch;
        const bool sameAsNext = n != nullptr && n->box == c;
        // The character must look like a letter standing alone: very narrow, taller than the run
        // is long, or low with the baseline near its top. The same near-top case also excuses a
        // missing gap on the right.
        const bool shape = cw < 30
            || (100 * m_run.length < 105 * ch && ((65 * m_v.h < 100 * ch && 115 * cw < 100 * ch) || sameAsNext)
                && m_v.h < m_w)
            || (m_v.h < m_w && cw < 2 * ch && shallow);
        const bool leftClear = p == nullptr || c.left - p->box.right > 0;
        const bool rightClear = n == nullptr || n->box.left - c.right > 0 || shallow;
        return shape && leftClear && rightClear;
    }

    int finalTest(const PageBox& c) const
    {
        if (m_w < 3 * m_v.h && HasSplitStrokeRow(m_v.page, c))
            return 1;
        // Without a split stroke, the word must be at least 5/3 as tall as wide and its fullest
        // row must leave some white: at a width of 30 and a height of 50, up to 29 columns of ink
        // pass.
        return 6 * m_v.h >= 10 * m_w && 95 * m_w + 95 >= 100 * m_v.g ? 1 : 0;
    }

    // A second run about as long as the baseline's, well above or below it inside the character.
    bool secondLongRun(const PageBox& c) const
    {
        const int32_t cw = ArabicBoxWidth(c);
        const int32_t ch = ArabicBoxHeight(c);
        if (!(m_v.g > m_w / 2 || 2 * cw < 3 * ch))
            return false;
        // The search covers the half away from the baseline, from 4 rows inside the edge towards
        // the middle, and stops at the first matching row.
        const int32_t mid = (c.top + c.bottom) / 2;
        const bool baselineLow = m_f - c.bottom < c.top - m_f;
        if (baselineLow) {
            for (int32_t row = c.top - 4; row > mid; row -= 2) {
                if (RowCutTest(m_v.page, c, row, m_run, m_f, m_v.h))
                    return true;
            }
        } else {
            for (int32_t row = c.bottom + 4; row < mid; row += 2) {
                if (RowCutTest(m_v.page, c, row, m_run, m_f, m_v.h))
                    return true;
            }
        }
        return false;
    }

    // Above a low baseline, the character's ink narrows step by step while its left edge moves
    // right: a letter leaning on its stem, not a joined one.
    bool narrowingSpan(const PageBox& c) const
    {
        const PageBox& b = m_v.box;
        if (!(m_f - b.bottom + 2 < b.top - m_f && m_f > c.bottom + 2 && m_f < b.top))
            return false;
        const int32_t step = std::max(1, m_v.h / 15);
        int32_t reference = ArabicBoxWidth(c);
        int32_t counted = 0;
        int32_t firstLeft = 0;
        for (int32_t row = m_f; row < b.top; row += step) {
            const RowInkEnds ends = MeasureRowInkEnds(m_v.page, c, row);
            // An end of 0 means that no edge was found in this row, so the row is skipped and does
            // not end the walk.
            if (ends.first == 0 || ends.last == 0)
                continue;
            const int32_t span = ends.last - ends.first;
            if (span > reference)
                break;
            // The reference stays as it was when a span is equal to it or drops by a fifth or
            // more: after 40, spans of 33 to 39 count and 32 is passed over. The first span may be
            // narrower by whatever amount.
            if (span == reference || (counted > 0 && 5 * span <= 4 * reference))
                continue;
            if (counted >= 5 && ends.first > firstLeft + 2)
                return true;
            firstLeft = counted == 0 ? ends.first : firstLeft;
            ++counted;
            reference = span;
        }
        return false;
    }

    // Letters standing a few columns apart all along the word are Latin.
    int spacing() const
    {
        const auto& chars = m_v.word.chars;
        int32_t pairs = 0;
        int32_t close = 0;
        for (size_t i = 1; i < chars.size(); ++i) {
            ++pairs;
            const int32_t gap = chars[i].box.left - chars[i - 1].box.right;
            close += gap >= 1 && gap <= 9 ? 3 : 0;
        }
        // With fewer than 16 pairs the spacing proves nothing and the run is taken as joined.
        if (pairs < 16)
            return 1;
        // Each close pair adds 3 against 2 for every pair, so more than two thirds must be close.
        // With 20 pairs the limit is 40: 14 close pairs give 42 and answer 0, 13 give 39 and
        // answer 1. A run reaching past 65% of the word raises the limit slightly.
        int32_t V = 2 * pairs;
        if (65 * m_w / 100 + m_v.box.left < m_run.end)
            V += pairs > 30 && pairs < 50 ? 2 : 1;
        return V < close ? 0 : 1;
    }

    const WordView& m_v;
    const BaselineInkRun& m_run;
    int32_t m_f;
    int32_t m_w;
};

// The row the shape tests start from: the baseline row unless it lies in the word's middle band
// on a page tall enough, then the word's top.
int32_t checkRowOf(const WordView& v, int32_t b0)
{
    // For a word with bottom 100 and height 80 the band runs from 123 to 153, and the page must be
    // taller than 220 for the row to move.
    const PageBox& b = v.box;
    if (b0 > b.bottom + 2 * v.h / 3 || b0 <= b.bottom + 275 * v.h / 1000 || 100 * v.page.height() <= 275 * v.h)
        return b0;
    return b.top - 4;
}

// The letter shapes of the characters, first the opening one's.
bool showsArabicShapes(const WordView& v)
{
    const int32_t IH = v.page.height();
    for (size_t i = 0; i < v.word.chars.size(); ++i) {
        const PageBox& c = v.word.chars[i].box;
        const int32_t cw = ArabicBoxWidth(c);
        const int32_t ch = ArabicBoxHeight(c);
        // These profiles are tried on the opening character alone, and only if it is narrower than
        // tall and over 7/10 of the word's height.
        if (i == 0 && cw < ch && 10 * ch > 7 * v.h) {
            if (HasTwoStrokeProfile(v.page, c) || HasSideBar(v.page, c))
                return true;
            if (7 * cw < 4 * ch && v.box.top - c.top > 3 * v.h / 10 && HasStaircaseEdge(v.page, c))
                return true;
        }
        if (100 * v.g > 55 * v.w && HasSplitStrokeRow(v.page, c))
            return true;
        if (10 * cw > 3 * ch && 100 * c.top < 95 * IH && HasDetachedTop(v.page, c))
            return true;
        if (10 * cw > 7 * ch && 10 * ch < 6 * v.h && HasBottomBarShape(v.page, c))
            return true;
    }
    return false;
}

} // namespace

int IsJoinedArabicWord(const ArabicWordRecord& word, const BitmapPTR& image)
{
    const PageBox& b = word.box;
    // Rejecting an inverted box here means the measures below work with a height and width of at
    // least 1.
    if (word.chars.empty() || b.top <= b.bottom || b.right < b.left)
        return 0;
    const ArabicPageInk page(image);
    const RowInkProfile profile = MeasureRowInkProfile(page, b);
    const int32_t w = b.right - b.left + 1;
    const int32_t h = b.top - b.bottom;
    const WordView v {page, word, b, w, h, profile.largest, MeasureTypicalLetterHeight(word, h, w, profile.largest)};
    const int32_t b0 = profile.largestRow;
    // The clamp moves just the row on which the run is measured; RunAnalysis and checkRowOf still
    // compare with the unclamped b0.
    const int32_t r0 = std::min(std::max(b0, 3), b.top - 4);
    const BaselineInkRun run = MeasureBaselineInkRun(page, b.left, b.right, r0);
    const int32_t L = run.length;
    int answer = 0;
    // The run must exceed half the typical height times its factor. Height 40 with factor 145
    // gives 5800, so a length of 30 passes; exact equality is enough only above a length of 50.
    if (v.tk() < 200 * L || (L > 50 && v.tk() == 200 * L)) {
        answer = RunAnalysis(v, run, b0).answer();
    } else if (v.g > 0 && 100 * v.g < 35 * w) {
        const int32_t row = FindSecondInkRow(profile, b, b0);
        // The limit also discards the 0 that FindSecondInkRow returns when it finds no row.
        if (row > 5) {
            const BaselineInkRun second = MeasureBaselineInkRun(page, b.left, b.right, std::min(row, b.top - 4));
            if (9 * v.typical.height < 10 * second.length)
                answer = RunAnalysis(v, second, row).answer();
        }
    }
    if (answer != 0)
        return answer;
    const int32_t checkRow = checkRowOf(v, b0);
    // A word close to the page's bottom edge gets no loop test. The margin is 10 rows on a page of
    // 150 or more and shrinks with lower ones, to 6 at height 90.
    const int32_t floorRow = page.height() >= 150 ? 10 : std::min(page.height() / 15, 10);
    if (100 * v.g < 55 * w && 10 * page.rowInk(checkRow, b.left, b.right) > w && b.bottom > floorRow
        && HasLoopedLetters(page, word, v.typical.height, checkRow) == 1)
        return 1;
    return w < 3 * h && showsArabicShapes(v) ? 1 : 0;
}
