// The first Latin-letter pass: a Latin letter, digit or sign among Japanese characters turned into
// the Japanese character it resembles (or back), full-width punctuation told from quotes and
// commas, katakana told from the kanji they resemble by their neighbours, and dashes from 一 and ー.

#include "ocr/cjk/japanese/JapaneseLatinRules.h"

#include "ocr/cjk/japanese/JapaneseLatinRuleTerms.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Codes in this file are written in Shift-JIS byte order and turned here into the stored form that
// cells and candidate lists hold. The switches on double-byte codes go the other way and run
// naturalCode on the cell's code, so their case labels stay plain literals.
constexpr uint16_t jis(uint16_t natural)
{
    return storedCode(natural);
}

constexpr uint16_t kIdeographicStop = jis(0x8142); // 。
constexpr uint16_t kKanjiOne = jis(0x88EA); // 一
constexpr uint16_t kProlonged = jis(0x815B); // ー
constexpr uint16_t kNumber = jis(0x94D4); // 番
constexpr uint16_t kGou = jis(0x8D86); // 号
constexpr uint16_t kCloseCorner = jis(0x8176); // 」
constexpr uint16_t kOpenCorner = jis(0x8175); // 「
constexpr uint16_t kTen = jis(0x8F5C); // 十
constexpr uint16_t kVerticalBar = jis(0x8162); // ｜

// What the pass knows of one character beyond the shared terms.
struct LetterCell {
    LatinRuleCell base;
    int32_t i;
    int32_t w; // box width and height
    int32_t h;
    // As the line is read, a is the character after the cell and b the one before it. A key 1 line
    // is read against the path, so its a is the previous position. Both are filled for all keys,
    // but the rules read them only where turned is set.
    uint16_t a; // reading-order neighbours of a turned line
    uint16_t b;
    // The upside-down line is read against the path, so there this is the next position. That lets
    // one test such as "stands after 番" serve both directions.
    uint16_t aUpright; // the neighbour before in reading order of an upright or upside-down line
    bool turned;
    bool upright;
    bool upsideDown;
    // Keys 4 and up. Most rules that compare heights give up on these lines, though commaRule
    // still counts key 5 as a line it can read for 9 and 号.
    bool vertical;
};

// The range starts after small ァ and ends before ヵ, and ー lies outside it. Rules that should also
// accept ー, 々 or へ べ ぺ use katakanaLike instead.
bool isKatakana(uint16_t code)
{
    const uint16_t natural = naturalCode(code);
    return isDoubleByte(code) && natural >= 0x8341 && natural <= 0x8394;
}

bool katakanaLike(uint16_t code)
{
    // Kinds 2 and 3 carry this bit, so hiragana へ べ ぺ pass too: their shapes do not tell the two
    // scripts apart.
    return (JapaneseCodeKind(code) & 2) != 0;
}

bool isHeBePe(uint16_t code)
{
    const uint16_t natural = naturalCode(code);
    return isDoubleByte(code) && natural >= 0x82D6 && natural <= 0x82D8;
}

// The letter l passes along with O and o, so a number whose digits were read as letters still
// counts as one before 号 or beside 9.
bool digitOrZeroLike(uint16_t code)
{
    return IsAsciiDigit(code) != 0 || code == 'O' || code == 'l' || code == 'o';
}

bool isOneLike(uint16_t code)
{
    return code == '1' || code == 'I' || code == 'l';
}

// The search starts at index 1 because index 0 is the present reading, and it stops after the
// tenth entry. A result of 0 means the recogniser did not offer the code, so the caller has no
// support for the change.
uint16_t candidateAfterFirst(const CandidateList& list, uint16_t code)
{
    for (int32_t k = 1; k < std::min<int32_t>(list.count, 10); ++k)
        if (list.codes[k] == code)
            return code;
    return 0;
}

// Each position is turned into a LetterCell, byCode picks a rule by the present reading, and the
// rules answer with a new code or with 0 to keep the reading. Single-byte codes are handled in
// byCode, the rest pass to byJapaneseCode, and many cases of both end in general. Only decide and
// the '>' case write to the work; the other methods just measure and compare.
class LetterPass {
public:
    explicit LetterPass(JapaneseLineWork& work)
        : m_work(work)
    {
        // The following codes are copied before anything is promoted, so each cell sees its
        // successor as it stood when the pass was built. The path must therefore not change
        // between construction and run().
        for (int32_t i = 0; i < positionCount(work); ++i)
            m_nextCodes.push_back(positionCode(work, i + 1));
    }

    void run()
    {
        // Positions are decided in path order, and a decision changes its own position or, for
        // '>', an earlier one. Later cells can thus build on readings already corrected.
        for (int32_t i = 0; i < positionCount(m_work); ++i)
            decide(cellAt(i));
    }

private:
    LetterCell cellAt(int32_t i) const
    {
        LetterCell cell {};
        cell.base = latinRuleCell(m_work, i, m_nextCodes[static_cast<size_t>(i)]);
        cell.i = i;
        cell.w = boxWidth(cell.base.box);
        cell.h = boxHeight(cell.base.box);
        const int32_t key = cell.base.key;
        cell.turned = key == 1 || key == 3;
        cell.upright = key == 0;
        cell.upsideDown = key == 2;
        cell.vertical = key >= 4;
        cell.a = key == 1 ? cell.base.previous : cell.base.next;
        cell.b = key == 1 ? cell.base.next : cell.base.previous;
        cell.aUpright = key == 0 ? cell.base.previous : cell.base.next;
        return cell;
    }

    PageBox boxAt(int32_t p) const { return positionBox(m_work, p); }
    bool has(int32_t p) const { return onPath(m_work, p); }
    const CandidateList& listAt(int32_t p) const { return positionSegment(m_work, p).candidates; }

    void decide(const LetterCell& cell)
    {
        const uint16_t u = cell.base.code;
        uint16_t c = byCode(cell);
        if (u == kProlonged && c == 0)
            c = dashDecision(cell);
        const uint16_t natural = naturalCode(u);
        // These are エ カ タ ト ニ ハ ホ ロ. The test uses the reading from before byCode, and a kanji
        // found here replaces whatever byCode answered.
        constexpr uint16_t lookalikes[] = {0x8347, 0x834A, 0x835E, 0x8367, 0x836A, 0x836E, 0x837A, 0x838D};
        if (isDoubleByte(u)
            && std::find(std::begin(lookalikes), std::end(lookalikes), natural) != std::end(lookalikes)) {
            const uint16_t kanji = lookalikeDecision(cell, false);
            if (kanji != 0)
                c = kanji;
        }
        // A 0 must not reach the candidate list: it is the rules' sign for "no change", not a
        // code.
        if (c != 0)
            PromoteCandidateCode(positionSegment(m_work, cell.i).candidates, c, 0);
    }

    // The cell lies low beside the previous character: its bottom below that character's middle
    // (upright) or its top above it (upside down).
    bool liesLow(const LetterCell& cell) const
    {
        if (!has(cell.i - 1))
            return false;
        const int32_t middle = boxMiddle(boxAt(cell.i - 1));
        // Vertical coordinates grow upwards, so "below the middle" is a smaller value. In turned
        // and vertical lines both flags are false and the answer is false.
        return cell.upright ? cell.base.box.bottom < middle : cell.upsideDown && cell.base.box.top > middle;
    }

    // 。 after a taller double-byte character whose lower third the cell's top lies in (upright).
    uint16_t stopOrFullStop(const LetterCell& cell) const
    {
        // The code test comes first because boxAt does not check that the position exists.
        // Upside-down lines skip this block and get the plain full stop.
        if (cell.upright && isDoubleByte(cell.base.previous)) {
            const PageBox prev = boxAt(cell.i - 1);
            const int32_t ph = boxHeight(prev);
            // The previous character must be taller than half the character size, or its lower
            // third says little. With size 40 and a previous box of height 30 and bottom 100, 40 <
            // 60 holds and the cell's top must lie below 110.
            if (m_work.charSize < 2.0f * static_cast<float>(ph) && cell.base.box.top < prev.bottom + ph / 3)
                return kIdeographicStop;
        }
        return '.';
    }

    // The previous cell when the height estimate is below twice its height, else the next on the
    // same test; -1 for none.
    int32_t markReference(const LetterCell& cell) const
    {
        const float estimate = m_work.heightEstimate.primary;
        // Small neighbours such as dots make a poor measure, so they are passed over. With an
        // estimate of 40 a neighbour must be at least 21 high, and the previous one wins when both
        // qualify.
        for (const int32_t q : {cell.i - 1, cell.i + 1})
            if (has(q) && estimate < 2.0f * static_cast<float>(boxHeight(boxAt(q))))
                return q;
        return -1;
    }

    // The cell's bottom (byBottom) or top below the reference's middle in an upright line; upside
    // down the other edge above it.
    bool beyondReferenceMiddle(const LetterCell& cell, int32_t reference, bool byBottom) const
    {
        // Upside down the edges swap, so byBottom means the bottom as the text is read in both
        // directions. Testing the top asks that the whole mark lie low, while testing the bottom
        // is satisfied by a mark that only reaches below the middle.
        const int32_t middle = boxMiddle(boxAt(reference));
        const PageBox box = cell.base.box;
        if (cell.upright)
            return (byBottom ? box.bottom : box.top) < middle;
        return cell.upsideDown && (byBottom ? box.top : box.bottom) > middle;
    }

    uint16_t byCode(const LetterCell& cell)
    {
        const uint16_t u = cell.base.code;
        const uint16_t p = cell.base.previous;
        const uint16_t n = cell.base.next;
        const int32_t w = cell.w;
        const int32_t h = cell.h;
        const float size = m_work.charSize;
        switch (u) {
        case '"':
        case '^':
            if (cell.turned)
                return kIdeographicStop;
            return liesLow(cell) ? kIdeographicStop : 0;
        case '\'':
            if (cell.turned)
                return ',';
            if (liesLow(cell))
                return ',';
            // A mark about as wide as it is high is a dot rather than a quote: width 6 and height
            // 8 pass, width 5 and height 8 do not.
            return w + 2 >= h ? stopOrFullStop(cell) : 0;
        case '+':
            // The limit is a width of two thirds of the height: 18 by 30 gives 270 < 300 and so 七,
            // while 20 by 30 gives 十.
            if (cell.turned)
                return 15 * w < 10 * h ? jis(0x8EB5) : kTen;
            return general(cell);
        case ',':
            return commaRule(cell);
        case '-':
        case '_':
            if (cell.vertical)
                return 0;
            if (cell.turned)
                return 2 * w < h ? kKanjiOne : 0;
            // Outside turned lines a dash needs katakana-like characters on both sides to become
            // ー; one side is not enough, since a real hyphen may follow katakana.
            return katakanaLike(p) && katakanaLike(n) ? kProlonged : 0;
        case '1':
        case 'I':
        case 'l':
        case '|':
            return oneRule(cell);
        case '7':
            if (katakanaLike(p) || katakanaLike(n)) {
                // Beside katakana the proportions choose between マ, フ and the digit. At height 30
                // a width of 35 gives マ, 24 to 34 give フ because 10 * 30 < 13 * 24, and 23 or less
                // leaves the 7.
                if (w >= h + 5)
                    return jis(0x837D);
                return 10 * h < 13 * w ? jis(0x8374) : 0;
            }
            return general(cell);
        case ':': {
            // A mark narrower than two fifths of its height has the shape of a real colon and
            // stays. Only a wider one that lies wholly below the neighbour's middle becomes 。.
            if (cell.base.crosswise || 25 * w < 10 * h)
                return 0;
            const int32_t reference = markReference(cell);
            return reference >= 0 && beyondReferenceMiddle(cell, reference, false) ? kIdeographicStop : 0;
        }
        case ';':
            return !cell.base.crosswise && w + 2 >= h && size > 2.0f * static_cast<float>(h) ? kIdeographicStop : 0;
        case '>':
            // A closing '>' repairs its opening partner: the nearest く before it becomes '<'. The
            // walk stops at an earlier '>' so that it does not reach into a bracket pair already
            // closed. The '>' itself keeps its reading.
            for (int32_t q = cell.i - 1; q >= 0; --q) {
                const uint16_t code = positionCode(m_work, q);
                if (code == '>')
                    break;
                if (code == jis(0x82AD)) {
                    PromoteCandidateCode(positionSegment(m_work, q).candidates, '<', 0);
                    break;
                }
            }
            return 0;
        case '?':
            return !cell.base.crosswise && 12 * h < 10 * w ? jis(0x837D) : 0;
        case 'H':
            // H directly before 本 is the 日 of 日本.
            return n == jis(0x967B) ? jis(0x93FA) : general(cell);
        case 'J':
        case 'j':
            // A preceding small letter settles it as part of a Latin word. Otherwise neither
            // neighbour may be a letter, and the cell must be narrower than two thirds of its
            // height to become 」.
            if (p >= 'a' && p <= 'z')
                return 0;
            return IsAsciiLetter(p) == 0 && IsAsciiLetter(n) == 0 && 15 * w < 10 * h ? kCloseCorner : 0;
        case 'L':
            if (cell.turned && 12 * w < 10 * h)
                return kCloseCorner;
            // With no Latin letter on either side the L is taken for し, which also holds for an L
            // standing alone in its line.
            return IsAsciiLetter(p) != 0 || IsAsciiLetter(n) != 0 ? 0 : jis(0x82B5);
        case ']':
            if (cell.turned)
                return turnedDash(cell, '-');
            return cell.aUpright == kNumber ? '1' : 0;
        case '`': {
            if (cell.turned)
                return jis(0x8141);
            // Unlike the colon, only the bottom has to lie below the neighbour's middle, because a
            // comma-like stroke can reach up past it.
            const int32_t reference = markReference(cell);
            return reference >= 0 && beyondReferenceMiddle(cell, reference, true) ? jis(0x8141) : 0;
        }
        case 'r':
            return rRule(cell);
        default:
            return byJapaneseCode(cell);
        }
    }

    uint16_t byJapaneseCode(const LetterCell& cell)
    {
        const uint16_t p = cell.base.previous;
        const uint16_t n = cell.base.next;
        const int32_t w = cell.w;
        const int32_t h = cell.h;
        switch (naturalCode(cell.base.code)) {
        case 0x929A: // 丁
            return IsAsciiLetter(p) != 0 || IsAsciiLetter(n) != 0 ? 'T' : 0;
        case 0x90A1: // 寸
            // After で or ま this completes the common endings です and ます.
            return p == jis(0x82C5) || p == jis(0x82DC) ? jis(0x82B7) : general(cell);
        case 0x8EB5: // 七
            if (cell.turned && isKatakana(cell.b) && cell.b != jis(0x836A) && cell.b != jis(0x836D)
                && cell.b != jis(0x837E) && cell.a != kTen)
                return jis(0x835A);
            return general(cell);
        case 0x81CA: // ￢
            return kOpenCorner;
        case 0x8142: // 。
            return stopRule(cell);
        case 0x835E: { // タ
            const CandidateList& list = listAt(cell.i);
            // A タ at least twice as high as wide, with no double-byte neighbour, is too narrow for
            // katakana, so the third candidate is taken whatever it is. With fewer than three
            // candidates the reading stays.
            if ((cell.upright || cell.upsideDown) && h >= 2 * w && !isDoubleByte(p) && !isDoubleByte(n))
                return list.count >= 3 ? list.codes[2] : 0;
            return general(cell);
        }
        case 0x9462: // 巴
        case 0x8CC8: // 己
            // A lead byte below 0x84 covers kana and signs, the surroundings where も is likelier
            // than these rare kanji. The change still needs も among the later candidates.
            if ((p != 0 && leadByteOf(p) < 0x84) || (n != 0 && leadByteOf(n) < 0x84)) {
                const uint16_t mo = candidateAfterFirst(listAt(cell.i), jis(0x82E0));
                if (mo != 0)
                    return mo;
            }
            return general(cell);
        case 0x836A: // ニ
        case 0x93F1: // 二
            // Three or more separate boxes, each at least a quarter of the cell's height, are the
            // three strokes of 三, where ニ and 二 have only two.
            if (cell.turned && tallBoxes(cell, h / 4) >= 3)
                return jis(0x8E4F);
            return general(cell);
        case 0x8CDC: // 五
            return cell.turned && turnedFiveIsThree(cell) ? jis(0x8E4F) : general(cell);
        case 0x8175: // 「
            return cornerRule(cell);
        case 0x81C7:
            if (cell.turned)
                return kCloseCorner;
            return 10 * w < 15 * h ? jis(0x82B5) : kProlonged;
        case 0x997B: // 几
            // A numeral beside it makes this the numeral 八; without one it is read as 元.
            if (cell.turned)
                return IsKanjiNumeralLookalike(p) != 0 || IsKanjiNumeralLookalike(n) != 0 ? jis(0x94AA) : jis(0x8CB3);
            return general(cell);
        case 0x81DC: // ⌒
            return '(';
        case 0x81DD: // ∂
            return ')';
        case 0x82E8: // り
            return isKatakana(p) || isKatakana(n) ? jis(0x838A) : 0;
        case 0x837E: // ミ
            return cell.turned && h >= w ? jis(0x8E4F) : general(cell);
        default:
            return general(cell);
        }
    }

    int32_t tallBoxes(const LetterCell& cell, int32_t least) const
    {
        const int32_t index = m_work.chosenPath[static_cast<size_t>(cell.i)];
        const int32_t first = m_work.segments.firstBoxOf(index);
        const int32_t boxes = m_work.segments.boxesOf(index);
        int32_t count = 0;
        // The box count is tested inside the loop condition, so a character of fewer than three
        // boxes gives 0 whatever its heights.
        for (int32_t j = first; j < first + boxes && boxes >= 3; ++j)
            count += m_work.heights[static_cast<size_t>(j)] >= least ? 1 : 0;
        return count;
    }

    bool turnedFiveIsThree(const LetterCell& cell) const
    {
        const int32_t index = m_work.chosenPath[static_cast<size_t>(cell.i)];
        if (m_work.segments.boxesOf(index) != 3)
            return false;
        const auto j = static_cast<size_t>(m_work.segments.firstBoxOf(index));
        const auto& ws = m_work.widths;
        const auto& hs = m_work.heights;
        // The outer boxes must be at least twice as high as wide and the middle one more than one
        // and a half times, with a gap on both sides of it. Three loose parallel strokes like
        // these cannot be the joined shape of 五.
        return hs[j] >= 2 * ws[j] && hs[j + 2] >= 2 * ws[j + 2] && 2 * hs[j + 1] > 3 * ws[j + 1] && m_work.gaps[j] >= 1
            && m_work.gaps[j + 1] >= 1;
    }

    uint16_t oneRule(const LetterCell& cell) const
    {
        if (cell.vertical)
            return 0;
        const float size = m_work.charSize;
        if (cell.upright && has(cell.i + 1)) {
            const PageBox next = boxAt(cell.i + 1);
            const int32_t nh = boxHeight(next);
            // A short stroke standing high before a full-size character is an apostrophe. With
            // size 30, a cell 12 high and a next box 28 high pass the tests 60 > 36, 84 > 60 and
            // 56 > 36, and the cell's bottom must then be more than 5 above the next one's.
            if (2.0f * size > static_cast<float>(3 * cell.h) && static_cast<float>(3 * nh) > 2.0f * size
                && 2 * nh > 3 * cell.h && cell.base.box.bottom > next.bottom + 5)
                return '\'';
        }
        if (cell.turned) {
            // In a turned line the stroke of ー has the shape of a 1. At the end of the line a
            // double-byte character before it is enough; elsewhere the character after it must be
            // katakana or へ べ ぺ and the one before it no digit.
            if (cell.a == 0 && isDoubleByte(cell.b))
                return kProlonged;
            if ((isKatakana(cell.a) || isHeBePe(cell.a)) && IsAsciiDigit(cell.b) == 0)
                return kProlonged;
        }
        return 0;
    }

    uint16_t stopRule(const LetterCell& cell)
    {
        if (cell.turned)
            return general(cell);
        // Both choices name the neighbour before the cell as the text is read. A mark that lies
        // wholly above its middle cannot be 。, so it is read as a quote.
        const int32_t reference = cell.upright ? cell.i - 1 : cell.i + 1;
        if (cell.vertical || !has(reference))
            return 0;
        const PageBox r = boxAt(reference);
        if (m_work.heightEstimate.primary >= 2.0f * static_cast<float>(boxHeight(r)))
            return 0;
        const int32_t middle = boxMiddle(r);
        return (cell.upright ? cell.base.box.bottom > middle : cell.base.box.top < middle) ? '"' : 0;
    }

    // Turned lines: a stroke across the line after (a) and before (b) in reading order.
    static uint16_t turnedDash(const LetterCell& cell, uint16_t lastChoice)
    {
        const bool bDigit = IsAsciiDigit(cell.b) != 0;
        // The order of the tests matters: a digit before the stroke beats katakana after it, and
        // katakana after it beats the letter test. The caller's lastChoice is used when the
        // neighbours decide nothing.
        if (cell.a == 0)
            return isDoubleByte(cell.b) ? kProlonged : (bDigit ? '1' : lastChoice);
        if (isHeBePe(cell.a) || isKatakana(cell.a))
            return bDigit ? '1' : kProlonged;
        if (IsAsciiDigit(cell.a) != 0 || bDigit)
            return '1';
        return IsAsciiLetter(cell.a) != 0 && IsAsciiLetter(cell.b) != 0 ? 'l' : lastChoice;
    }

    uint16_t commaRule(const LetterCell& cell)
    {
        const int32_t w = cell.w;
        const int32_t h = cell.h;
        const float size = m_work.charSize;
        if (cell.turned && w >= 2 * h)
            return turnedDash(cell, '|');
        // A comma higher than two thirds of the character size is doubtful, and the first of 号, 9
        // and 」 among the later candidates is tried. With size 30 the search starts at height 21,
        // since 63 > 60.
        if (static_cast<float>(3 * h) > 2.0f * size) {
            const CandidateList& list = listAt(cell.i);
            uint16_t found = 0;
            for (int32_t k = 1; k < std::min<int32_t>(list.count, 10) && found == 0; ++k)
                if (list.codes[k] == kGou || list.codes[k] == '9' || list.codes[k] == kCloseCorner)
                    found = list.codes[k];
            const bool readingLine = cell.upright || cell.upsideDown || cell.base.key == 5;
            bool refused = found == 0;
            if (found == kCloseCorner) {
                const bool bothSingle = !isDoubleByte(cell.base.previous) && !isDoubleByte(cell.base.next);
                // 」 must be narrower than half its height. Between characters that are not
                // double-byte it must also be higher than 20 and at least three quarters of the
                // character size, because a comma is the likelier reading there.
                refused = cell.base.crosswise || 2 * w >= h
                    || (bothSingle && (h <= 20 || static_cast<float>(4 * h) < 3.0f * size));
                if (!refused)
                    return kCloseCorner;
            } else if (found == '9') {
                // This picks the neighbour on the far side by comparing codes. When both
                // neighbours have the same code either choice gives the same value, so the digit
                // test below is unaffected.
                const uint16_t other = cell.aUpright == cell.base.previous ? cell.base.next : cell.base.previous;
                refused
                    = !(readingLine && 15 * w < 10 * h && (digitOrZeroLike(cell.aUpright) || digitOrZeroLike(other)));
                if (!refused)
                    return '9';
            } else if (found == kGou) {
                if (readingLine && (cell.aUpright == kNumber || digitOrZeroLike(cell.aUpright)))
                    return kGou;
                if (cell.turned
                    && (cell.a == kNumber || IsKanjiNumeralLookalike(cell.a) != 0 || cell.a == '-' || cell.a == 'O'
                        || cell.a == 'o'))
                    return kGou;
            }
            // Above four fifths of the character size the mark is too high for a comma, so the
            // second candidate is taken even without support from the neighbours. With size 30
            // that begins at height 25.
            if (refused && static_cast<float>(5 * h) > 4.0f * size && list.count >= 2)
                return list.codes[1];
        }
        if (has(cell.i + 1)) {
            const PageBox next = boxAt(cell.i + 1);
            const int32_t nh = boxHeight(next);
            // The next character must be of full size and the mark lower than three fifths of it.
            // Whether its top is nearer the neighbour's top or middle then tells an apostrophe
            // from a comma; upside down the answer is reversed.
            if (static_cast<float>(3 * nh) > 2.0f * size && 10 * h < 6 * nh) {
                const bool nearTop
                    = std::abs(cell.base.box.top - next.top) < std::abs(cell.base.box.top - boxMiddle(next));
                if ((cell.upright && nearTop) || (cell.upsideDown && !nearTop))
                    return '\'';
            }
        }
        if (size > 2.0f * static_cast<float>(h) && w + 2 >= h)
            return stopOrFullStop(cell);
        return 0;
    }

    uint16_t rRule(const LetterCell& cell) const
    {
        if (cell.base.crosswise || !has(cell.i + 1))
            return 0;
        const PageBox box = cell.base.box;
        // An r that nearly touches the character before it belongs to a word. The gap must be at
        // least 2: a previous right edge of 50 needs a left edge of 52 or more.
        if (has(cell.i - 1) && !(boxAt(cell.i - 1).right + 1 < box.left))
            return 0;
        const PageBox x = boxAt(cell.i + 1);
        const float size = m_work.charSize;
        // The next character serves as the ruler below, so it must be higher than half the
        // character size and less than one and a half sizes away.
        if (!(2.0f * static_cast<float>(boxHeight(x)) > size
                && 2.0f * static_cast<float>(x.left - box.right) < 3.0f * size))
            return 0;
        if (box.top >= x.top + 5)
            return kOpenCorner;
        if (box.top < x.top - 3 || 15 * cell.w >= 10 * cell.h)
            return 0;
        float hr = static_cast<float>(m_work.latinHeight);
        // Without a measured Latin height the limit is estimated: slightly above the character
        // size when other heights are known, or 1.3 times the size when none is.
        if (hr == 0)
            hr = m_work.digitHeight != 0 || m_work.kanjiHeight != 0 || m_work.kanaHeight != 0 ? size + 3 : 1.3f * size;
        if (static_cast<float>(cell.h) >= hr)
            return kOpenCorner;
        if (box.bottom >= x.bottom + 5) {
            // The list leaves out g, j, p, q, y and capital P. The small letters hang below the
            // baseline, so a bottom higher than theirs is normal for an r and proves no bracket.
            const uint16_t n = cell.base.next;
            const bool listed = n <= 'O' || n >= 'z' || (n >= 'Q' && n <= 'Z') || (n >= 0x5B && n <= 0x60)
                || (n >= 'a' && n <= 'f') || n == 'h' || n == 'i' || (n >= 'k' && n <= 'o') || (n >= 'r' && n <= 'x');
            return listed ? kOpenCorner : 0;
        }
        return 0;
    }

    uint16_t cornerRule(const LetterCell& cell) const
    {
        if (cell.turned)
            return 'r';
        const uint16_t p = cell.base.previous;
        const uint16_t n = cell.base.next;
        const float size = m_work.charSize;
        const PageBox box = cell.base.box;
        if (isSingleByte(p) || isSingleByte(n)) {
            float hr = static_cast<float>(m_work.latinHeight);
            // A Latin height close to the kanji height would let a real bracket pass as an r, so
            // it is capped. With a Latin height of 28 and a kanji height of 30 the limit becomes
            // 24, and a cell 25 high stays 「.
            if (hr != 0 && m_work.kanjiHeight > 0 && 0.8f * m_work.kanjiHeight < hr)
                hr = 0.8f * m_work.kanjiHeight;
            if (m_work.latinHeight == 0) {
                if (m_work.digitHeight != 0 || m_work.kanjiHeight != 0 || m_work.kanaHeight != 0)
                    hr = size;
                else
                    hr = !isDoubleByte(p) && !isDoubleByte(n) ? 1.3f * size : 0;
            }
            if (static_cast<float>(cell.h) > hr)
                return 0;
            auto farOff = [&](int32_t q) {
                if (!has(q))
                    return true;
                const PageBox other = boxAt(q);
                const int32_t gap = q < cell.i ? box.left - other.right : other.left - box.right;
                return static_cast<float>(2 * gap) > 3.0f * size;
            };
            // The comparison needs a neighbour whose baseline can be relied on. A distant or
            // double-byte one gives way to the other side, and with Latin on both sides a previous
            // small letter other than a, e, g and p is preferred, provided the next is not a or e.
            int32_t chosen = cell.i - 1;
            if (farOff(cell.i + 1))
                chosen = cell.i - 1;
            else if (farOff(cell.i - 1) || isDoubleByte(p))
                chosen = cell.i + 1;
            else if (isSingleByte(n) && p != 'a' && p != 'e')
                chosen = n != 'a' && n != 'e' && p >= 'a' && p <= 'z' && p != 'g' && p != 'p' ? cell.i - 1 : cell.i + 1;
            if (!has(chosen))
                return 0;
            const PageBox r = boxAt(chosen);
            const uint16_t code = positionCode(m_work, chosen);
            // A bottom more than 3 above the neighbour's is the raised position of an opening
            // bracket, not of a letter on the baseline.
            if (r.bottom + 3 < box.bottom)
                return 0;
            // These capitals have the same shape as their small letters, so their case is
            // uncertain and they count as small ones. Other capitals must rise more than 3 above
            // the cell, as they would beside an r.
            const bool roundCapital
                = code == 'C' || code == 'O' || code == 'S' || code == 'V' || code == 'W' || code == 'X' || code == 'Z';
            const bool highCapital = code >= 'A' && code <= 'Z' && r.top > box.top + 3;
            return code == '0' || roundCapital || (code >= 'a' && code <= 'z') || highCapital ? 'r' : 0;
        }
        if (isDoubleByte(n) && has(cell.i + 1)) {
            const PageBox next = boxAt(cell.i + 1);
            // With no single-byte neighbour, only a cell lower than three quarters of the next
            // character, near it and starting clearly below its top, is taken for r.
            if (4 * cell.h < 3 * boxHeight(next) && 2.0f * static_cast<float>(next.left - box.right) < 3.0f * size
                && box.top < next.top - 5)
                return 'r';
        }
        return 0;
    }

    uint16_t general(const LetterCell& cell)
    {
        const uint16_t u = cell.base.code;
        const uint16_t p = cell.base.previous;
        const uint16_t n = cell.base.next;
        if (cell.turned) {
            // The sign ∂ is accepted only on the side that follows in reading order, where it
            // stands for a closing bracket; hence the different key for each neighbour.
            auto joins = [&](uint16_t code, bool closing) {
                return IsKanjiNumeralLookalike(code) != 0 || code == '-' || code == kTen || code == jis(0x93CA)
                    || (closing && code == jis(0x81DD));
            };
            if (cell.w > 2 * cell.h && joins(p, cell.base.key == 1) && joins(n, cell.base.key == 3))
                return kVerticalBar;
            auto plain = [](uint16_t code) {
                return IsAsciiLetter(code) == 0 && (code == 0 || (isSingleByte(code) ? code : leadByteOf(code)) < 0x84);
            };
            // Without numerals around it a stroke needs a stricter shape, more than four times as
            // wide as high, and no letter or kanji on either side.
            if (cell.w > 4 * cell.h && plain(p) && plain(n))
                return kVerticalBar;
        }
        if (u == '@')
            return 0;
        const CandidateList& list = listAt(cell.i);
        // 号 is taken from second place only, and only after 番 or something that reads as a number.
        // The width test follows the line's direction, so the sides are exchanged in turned lines.
        if (list.count >= 2 && list.codes[1] == kGou && !cell.vertical) {
            if ((cell.upright || cell.upsideDown) && cell.w < cell.h
                && (cell.aUpright == kNumber || digitOrZeroLike(cell.aUpright)))
                return kGou;
            if (cell.turned && cell.h < cell.w
                && (cell.a == kNumber || IsKanjiNumeralLookalike(cell.a) != 0 || cell.a == '-' || cell.a == 'O'
                    || cell.a == 'o'))
                return kGou;
        }
        switch (naturalCode(u)) {
        case 0x815B: { // ー
            const bool prevPlain = has(cell.i - 1) && p != 0 && !katakanaLike(p) && KanjiLookalikeOf(p, 0) == 0
                && positionDistance(m_work, cell.i - 1) < 2000;
            // Between characters that are not katakana-like ー is the numeral 一. A following ん, or
            // a code with a kanji twin, leaves the matter to dashDecision, as does a previous
            // character 2000 or more away.
            if (prevPlain && n != 0 && n != jis(0x82F1) && KanjiLookalikeOf(n, 0) == 0)
                return kKanjiOne;
            return dashDecision(cell);
        }
        case 0x906D: // 仁
            // It is enough that one existing neighbour is not of kind 4; 仁 stays between kanji and
            // when it stands alone.
            if ((p != 0 && JapaneseCodeKind(p) != 4)
                || ((p == 0 || JapaneseCodeKind(p) == 4) && n != 0 && JapaneseCodeKind(n) != 4))
                return jis(0x82C9);
            return 0;
        case 0x8374: { // フ
            auto letterOrDigit = [](uint16_t code) { return IsAsciiLetter(code) != 0 || IsAsciiDigit(code) != 0; };
            if ((letterOrDigit(p) && letterOrDigit(n)) || (IsSingleByteSymbol(p) != 0 && IsAsciiDigit(n) != 0)
                || (IsAsciiDigit(p) != 0 && IsSingleByteSymbol(n) != 0))
                return '7';
            return 0;
        }
        case 0x8393: // ン
            return JapaneseCodeKind(p) == 4 && JapaneseCodeKind(n) == 4 ? jis(0x9971) : 0;
        case 0x82B8: // ず
            return p == jis(0x82C5) ? jis(0x82B7) : 0;
        case 0x96E2: // 問
            // This restores the words 時間 and 空間.
            return p == jis(0x8E9E) || p == jis(0x8BF3) ? jis(0x8AD4) : 0;
        default:
            return 0;
        }
    }

    uint16_t dashDecision(const LetterCell& cell)
    {
        const uint16_t p = cell.base.previous;
        const uint16_t n = cell.base.next;
        if (cell.turned)
            return kKanjiOne;
        if (!cell.upright && !cell.upsideDown)
            return 0;
        const uint16_t after = cell.upright ? n : p; // the character after in reading order
        const uint16_t before = cell.upright ? p : n;
        // The character after is tested first, so a following ん keeps ー whatever stands before. 緒
        // and 番 then give 一緒 and 一番.
        if (after == jis(0x82F1))
            return 0;
        if (after == jis(0x8F8F) || after == kNumber)
            return kKanjiOne;
        // A kanji before the dash speaks for 一 unless it has a katakana twin, since it may itself
        // be a misread katakana. Hiragana is handled next, apart from へ べ ぺ, which look the same
        // in both scripts.
        if (isDoubleByte(before) && leadByteOf(before) >= 0x84 && KanjiLookalikeOf(before, 1) == 0)
            return kKanjiOne;
        if (leadByteOf(before) == 0x82 && !isHeBePe(before))
            return kKanjiOne;
        return lookalikeDecision(cell, true);
    }

    uint16_t lookalikeDecision(const LetterCell& cell, bool dash) const
    {
        const uint16_t u = cell.base.code;
        const uint16_t p = cell.base.previous;
        const uint16_t n = cell.base.next;
        if (!dash && naturalCode(u) == 0x8347 && (cell.upright || cell.upsideDown)) {
            if (13 * cell.w < 10 * cell.h && IsAsciiLetter(n) != 0)
                return 'I';
            // A cell higher than the line's measured kana is taken for the kanji 工, before the
            // neighbours are looked at. A kana height of 0 means it was not measured.
            if (m_work.kanaHeight > 0 && m_work.kanaHeight < cell.h)
                return jis(0x8D48);
        }
        int kp = JapaneseCodeKind(p);
        int kn = JapaneseCodeKind(n);
        // This must come before the size tests below, which overwrite the kinds: a small katakana
        // next to the cell still has to block the change to kanji.
        if ((kp & 2) != 0 || (kn & 2) != 0)
            return 0;
        // The value 128 shares no bit with the kinds tested below, so a neighbour less than half
        // as high as the cell, such as a dot, lends no support to a kanji reading.
        if (has(cell.i - 1) && 2 * boxHeight(boxAt(cell.i - 1)) < cell.h)
            kp = 128;
        if (has(cell.i + 1) && 2 * boxHeight(boxAt(cell.i + 1)) < cell.h)
            kn = 128;
        bool applies = false;
        if (has(cell.i - 1)) {
            const bool readingLine = cell.upright || cell.upsideDown;
            if ((readingLine && (p == '-' || p == '_')) || n == '-' || n == '_' || (cell.turned && isOneLike(p))
                || isOneLike(n))
                return 0;
            // One kanji neighbour is enough, but hiragana must stand on both sides; a pair of
            // round brackets around the cell also counts. At the start of the path only a
            // following kanji does.
            applies = (kp & 4) != 0 || (kn & 4) != 0 || ((kp & 1) != 0 && (kn & 1) != 0) || (p == '(' && n == ')');
        } else {
            applies = (kn & 4) != 0;
        }
        if (!applies)
            return 0;
        if (dash)
            return kKanjiOne;
        if (naturalCode(u) == 0x8367) // ト
            return (kp & 4) != 0 ? jis(0x966D) : 0;
        return KanjiLookalikeOf(u, 0);
    }

    JapaneseLineWork& m_work;
    std::vector<uint16_t> m_nextCodes;
};

} // namespace

void ApplyJapaneseLetterRules(JapaneseLineWork& work)
{
    // A fresh pass is built for each call, so the copied following codes match the work as it is
    // now.
    LetterPass(work).run();
}
