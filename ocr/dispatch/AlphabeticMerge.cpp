/*
 * Decides how far the alphabetic reading of a horizontal line displaces the CJK reading, and edits
 * the CJK line to match. The entry point first lets a trusted digit run veto any change, then
 * surveys both readings into counters, from which the whole line is replaced or the choice goes
 * down to single characters. There each alphabetic character becomes a MergeEntry whose take mark
 * several passes raise or clear in a fixed order, and the runs left over become spans that are
 * copied over the CJK characters. A lower distance means a surer reading throughout.
 */
#include "ocr/dispatch/AlphabeticMerge.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkLineMeasures.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/AlphabeticMergeSteps.h"
#include "ocr/dispatch/TextHelpers.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Distances of the CJK reading.
constexpr uint16_t kCjkConfident = 1200; // an ideograph read below this always stays
constexpr uint16_t kCjkTrusted = 1500;
// Used by the digit veto only: a digit at 1700 still counts as trusted, while the survey trusts a
// double-byte character only below 1500.
constexpr uint16_t kCjkDigitTrusted = 1701;
constexpr uint16_t kCjkFlagDistance = 1000;
// Applies to the backslash, which below this distance is a sure reading in the survey and keeps
// its place in Japanese lines.
constexpr uint16_t kCjkLoose = 2000;
// Distances of the alphabetic reading.
constexpr uint16_t kAlphaSure = 45;
constexpr uint16_t kAlphaGood = 60;
constexpr uint16_t kAlphaTrusted = 66;
constexpr uint16_t kAlphaFair = 70;
// A CJK cell reaching this many pixels beyond a run of taken letters keeps its place.
constexpr int16_t kRunEdgeSlack = 5;

// CJK codes that the English recogniser tends to read as Latin letters or signs, kept while read
// below their limit. Codes as the recognisers store them (lead byte in the low half).
struct KeptLookAlike {
    uint16_t code;
    // Exclusive: with a limit of 1500, a distance of 1499 keeps the cell and 1500 leaves the
    // choice to the letter's own distance. As markOf already keeps double-byte codes below
    // kCjkConfident, an entry matters from 1200 up.
    uint16_t limit;
};

constexpr auto kBig5LookAlikes
    = std::to_array<KeptLookAlike>({{17057, 1500}, {17313, 1500}, {28836, 1500}, {30113, 1500}, {30369, 1500},
        {18084, 1500}, {21924, 1500}, {22436, 1500}, {32427, 1500}, {61860, 1500}, {30116, 1500}, {19364, 1500}});
constexpr auto kGbLookAlikes = std::to_array<KeptLookAlike>(
    {{41633, 1500}, {41889, 1500}, {47265, 1500}, {47521, 1500}, {41424, 1500}, {49876, 1500}});
// Hangul and signs of KS X 1001 that look like Latin letters.
constexpr auto kKscLookAlikes = std::to_array<KeptLookAlike>({{41392, 1500}, {46000, 1500}, {55217, 1700},
    {50878, 1700}, {53172, 1700}, {52416, 1900}, {58033, 1900}, {55737, 1900}});
// 一 ー ロ 口 工 of Shift-JIS.
constexpr auto kShiftJisLookAlikes
    = std::to_array<KeptLookAlike>({{0xEA88, 1500}, {0x5B81, 1500}, {0x8D83, 1500}, {0xFB8C, 1500}, {0x488D, 1500}});
// The numeral one of Big5 and GB, which keeps its place over a "-" when its cell is wide.
constexpr uint16_t kBig5NumeralOne = 0x40A4;
constexpr uint16_t kGbNumeralOne = 0xBBD2;

// Codes that never count as a sure CJK reading in the survey.
constexpr std::array<uint16_t, 3> kUnsureIdeographs {23695, 17025, 30081};
constexpr std::array<uint16_t, 11> kUnsureKana {
    36227, 29827, 23425, 44418, 28035, 29571, 37251, 46466, 25475, 34947, 46722};

// Languages without a table get an empty span, so keepsLookAlike finds nothing for them.
std::span<const KeptLookAlike> lookAlikesOf(uint16_t language)
{
    switch (language) {
    case OcrChineseBig5:
        return kBig5LookAlikes;
    case OcrChineseGb:
        return kGbLookAlikes;
    case OcrJapanese:
        return kShiftJisLookAlikes;
    case OcrKorean:
        return kKscLookAlikes;
    default:
        return {};
    }
}

template <size_t N> bool contains(const std::array<uint16_t, N>& codes, uint16_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isAlnum(uint16_t code)
{
    return IsAsciiLetter(code) != 0 || IsAsciiDigit(code);
}

// Box edges are inclusive, hence the + 1, and top is the larger coordinate. Wide means a width
// above two thirds of the height: 9 by 12 is wide (135 > 120), 8 by 12 is not (120 against 120).
bool isWideStroke(const PageNode* character)
{
    const uint16_t code = firstCode(character);
    const int32_t width = character->box.right - character->box.left + 1;
    const int32_t height = character->box.top - character->box.bottom + 1;
    return (code == '1' || code == 'I' || code == 'i' || code == 'l') && 15 * width > 10 * height;
}

// Step 2: a run of three or more digits the CJK reading trusts more than the alphabetic reading
// trusts the same span keeps the whole CJK reading.
bool digitsVeto(const std::vector<PageNode*>& cjk, const std::vector<PageNode*>& alphabetic)
{
    for (size_t i = 0; i < cjk.size();) {
        if (!IsAsciiDigit(firstCode(cjk[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        int64_t trusted = 0;
        while (end < cjk.size() && IsAsciiDigit(firstCode(cjk[end])))
            trusted += cjk[end++]->candDist[0] < kCjkDigitTrusted ? 1 : 0;
        const int64_t length = static_cast<int64_t>(end - i);
        if (length >= 3 && end < cjk.size()) {
            const int16_t left = cjk[i]->box.left;
            const int16_t right = cjk[end - 1]->box.right;
            int64_t inside = 0;
            int64_t good = 0;
            for (const PageNode* a : alphabetic) {
                if (a->box.left >= left && a->box.right <= right) {
                    ++inside;
                    good += a->candDist[0] < kAlphaTrusted ? 1 : 0;
                }
            }
            if (inside == 0)
                return false;
            // Both shares are scaled to 100000ths so that integer division keeps them comparable.
            // Two good letters of 4 (50000) against 3 trusted digits of 3 (100000) give a veto;
            // equal shares do not.
            if (good * 100000 / inside < trusted * 100000 / length)
                return true;
        }
        i = end;
    }
    return false;
}

struct CjkSurvey {
    int count = 0;
    int singleByte = 0;
    int trusted = 0;
    bool sure = false; // some CJK character is a sure CJK reading
    const PageNode* leftOfAlphabetic = nullptr; // Japanese: L
    const PageNode* rightOfAlphabetic = nullptr; // Japanese: R
};

// The single-byte and trusted counts exclude each other, so a Latin character the CJK recogniser
// read well does not add to trusted.
CjkSurvey surveyCjk(const std::vector<PageNode*>& cjk, const PageNode* alphabeticLine)
{
    CjkSurvey survey;
    for (const PageNode* c : cjk) {
        const uint16_t code = firstCode(c);
        const uint16_t distance = c->candDist[0];
        ++survey.count;
        if (code < 256)
            ++survey.singleByte;
        else if (distance < kCjkTrusted)
            ++survey.trusted;
        const bool kana = isKanaLike(code);
        // The limit depends on the kind of character: 1000 for an ideograph, 1500 for kana, 2000
        // for a backslash. Codes on the unsure lists do not set the flag at any distance.
        if ((code >= 256 && distance < kCjkFlagDistance && !kana && !contains(kUnsureIdeographs, code))
            || (kana && distance < kCjkTrusted && !contains(kUnsureKana, code))
            || (code == '\\' && distance < kCjkLoose))
            survey.sure = true;
        // Both picks take the first match in list order and so rely on the children running from
        // left to right. L may already lie under the alphabetic line, since only its right edge
        // has to reach it.
        if (survey.leftOfAlphabetic == nullptr && c->box.right >= alphabeticLine->box.left)
            survey.leftOfAlphabetic = c;
        if (survey.rightOfAlphabetic == nullptr && c->box.left > alphabeticLine->box.right)
            survey.rightOfAlphabetic = c;
    }
    return survey;
}

struct AlphabeticSurvey {
    int count = 0;
    int good = 0; // below 60
    int fair = 0; // below 70, wide strokes left out
    int fairDigits = 0;
    int doubtful = 0; // wide strokes, and weak readings over no unsure ideograph
};

AlphabeticSurvey surveyAlphabetic(const std::vector<PageNode*>& alphabetic, const std::vector<PageNode*>& cjk)
{
    AlphabeticSurvey survey;
    for (const PageNode* a : alphabetic) {
        const uint16_t code = firstCode(a);
        if (a->candCount == 0 || code == ' ')
            continue;
        const uint16_t distance = a->candDist[0];
        ++survey.count;
        // Counted before the wide-stroke test, so a wide "l" at 50 is both good and doubtful, and
        // a line read entirely below 60 can still be replaced outright.
        survey.good += distance < kAlphaGood ? 1 : 0;
        if (isWideStroke(a)) {
            ++survey.doubtful;
        } else if (distance < kAlphaFair) {
            ++survey.fair;
            survey.fairDigits += IsAsciiDigit(code) ? 1 : 0;
        } else {
            // A weak letter counts as doubtful unless it overlaps an ideograph read above 1500,
            // where the CJK reading is weak as well. It still lowers the fair share either way.
            const bool overUnsureIdeograph = std::any_of(cjk.begin(), cjk.end(), [a](const PageNode* c) {
                return boxesOverlapHorizontally(a->box, c->box) && firstCode(c) >= 256 && c->candDist[0] > kCjkTrusted;
            });
            survey.doubtful += overUnsureIdeograph ? 0 : 1;
        }
    }
    return survey;
}

// Step 5 for Japanese lines narrower than their CJK reading: false when the alphabetic reading
// would take over CJK characters it does not cover.
bool japaneseNarrowLineFits(const PageNode* cjkLine, const PageNode* alphabeticLine, const CjkSurvey& survey)
{
    const LetterMetrics metrics = LineLetterMetrics(alphabeticLine);
    // k is the yardstick for the gaps below. Without a capital height it is derived from the
    // x-height, 20 giving 30, and a line with neither measure is refused.
    double k = metrics.capitalHeight;
    if (k == 0) {
        if (15 * metrics.xHeight < 10)
            return false;
        k = 1.5 * metrics.xHeight;
    }
    const PageNode* r = survey.rightOfAlphabetic;
    // R must exist and have at most one character after it, so the alphabetic line leaves no more
    // than a tail of one or two characters uncovered.
    if (r == nullptr || (r->next != nullptr && r->next->next != nullptr))
        return false;
    const int32_t rHeight = r->box.top - r->box.bottom + 1;
    // R has to stand apart by size or by distance. With k = 20 the limit is 30, so an R 28 high
    // that starts 25 pixels further on meets both conditions and the line is refused.
    if (rHeight <= 1.5 * k && r->box.left - alphabeticLine->box.right <= 1.5 * k)
        return false;
    if (alphabeticLine->box.left - cjkLine->box.left <= k)
        return true;
    // Walks back from L to the start of the line: a left gap wider than k is accepted only if no
    // double-byte character there reads below 1600.
    for (const PageNode* c = survey.leftOfAlphabetic; c != nullptr; c = c->prev)
        if (firstCode(c) >= 256 && c->candDist[0] < 1600)
            return false;
    return true;
}

enum class Decision { Replace, CharacterLevel };

// The first test that applies decides. A narrow alphabetic line leaves CJK text uncovered, so it
// can replace the line only in Japanese and only when japaneseNarrowLineFits agrees.
Decision decideWholeLine(const PageNode* cjkLine, const PageNode* alphabeticLine, const CjkSurvey& cjk,
    const AlphabeticSurvey& alphabetic, bool japanese)
{
    const int32_t cjkWidth = cjkLine->box.right - cjkLine->box.left + 1;
    const int32_t alphabeticWidth = alphabeticLine->box.right - alphabeticLine->box.left + 1;
    bool fits = true;
    // Narrow is below nine tenths of the CJK width: 440 against 500 is (44000 < 45000), 450 is
    // not. In Japanese more than a tenth of the width, here over 50 pixels, must also be uncovered
    // at the right end.
    if (100 * alphabeticWidth < 90 * cjkWidth) {
        if (!japanese || 10 * (cjkLine->box.right - alphabeticLine->box.right) <= cjkWidth)
            return Decision::CharacterLevel;
        fits = japaneseNarrowLineFits(cjkLine, alphabeticLine, cjk);
    }
    // One trusted double-byte character is tolerated, two are not.
    if (cjk.trusted > 1 || !fits)
        return Decision::CharacterLevel;
    if (!cjk.sure && alphabetic.good == alphabetic.count)
        return Decision::Replace;
    // Wide strokes are in count but not in fair, so they pull this share down. 17 of 20 is still
    // refused (1700 against 1700), 18 of 20 passes.
    if (100 * alphabetic.fair <= 85 * alphabetic.count || (japanese && cjk.sure))
        return Decision::CharacterLevel;
    // A long line is replaced whatever its doubtful count, provided digits make up at most 40 per
    // cent of its fair characters, such as 16 of 40.
    if (alphabetic.count >= 40 && 10 * alphabetic.fairDigits <= 4 * alphabetic.fair)
        return Decision::Replace;
    return alphabetic.doubtful > (japanese ? 1 : 0) ? Decision::CharacterLevel : Decision::Replace;
}

// Step 6.3: the take mark of each alphabetic character.
class TakeMarker {
public:
    TakeMarker(std::vector<MergeEntry>& entries, const std::vector<PageNode*>& cjk, const OcrRecogParams& params)
        : m_entries(entries)
        , m_cjk(cjk)
        , m_language(params.language)
    {
        // Without this bit the cell stays 0 by 0, and keepsNumeralOne then never applies, as it
        // asks for a height above 0.
        if ((params.classWord & 32) != 0)
            m_cell = MeanCjkCellSize(cjk.empty() ? nullptr : cjk.front()->parent);
    }

    // Has to run from first to last: markByDistance looks back at the mark of the entry before,
    // which must be set by then, and looks ahead only at readings.
    void markAll()
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_entries[i].take = markOf(i);
    }

private:
    // Over a double-byte character, a comma or a backquote the letter has to earn its place. Where
    // the CJK reading is another single-byte character, the alphabetic one wins by default and the
    // tests at the end list the exceptions.
    int markOf(size_t i) const
    {
        const MergeEntry& entry = m_entries[i];
        const uint16_t u = firstCode(entry.node);
        if (u == ' ')
            return 0;
        // No CJK reading competes here, so the looser limit of 70 is enough.
        if (entry.cjk < 0)
            return entry.node->candDist[0] < kAlphaFair ? (isAlnum(u) ? 1 : 2) : 0;
        const PageNode* c = m_cjk[static_cast<size_t>(entry.cjk)];
        const uint16_t k = firstCode(c);
        const uint16_t dk = c->candDist[0];
        if (k >= 256 || k == ',' || k == '`') {
            if (k >= 256 && dk < kCjkConfident)
                return 0;
            if (keepsLookAlike(k, dk) || keepsNumeralOne(c, u))
                return 0;
            return markByDistance(i);
        }
        const int32_t w = c->box.right - c->box.left + 1;
        const int32_t h = c->box.top - c->box.bottom + 1;
        // A "~" over a cell 20 wide and 18 high (200 < 234) must pass the distance test; over one
        // 24 wide (240) it is taken without it.
        if ((u == '`' && k == '\'') || (u == '~' && 10 * w < 13 * h))
            return markByDistance(i);
        if (m_language == OcrJapanese && k == '\\' && dk < kCjkLoose)
            return 0;
        if (m_language == OcrKorean && entry.node->candDist[0] > kAlphaFair)
            return 0;
        return 1;
    }

    bool keepsLookAlike(uint16_t k, uint16_t dk) const
    {
        for (const KeptLookAlike& kept : lookAlikesOf(m_language))
            if (kept.code == k)
                return dk < kept.limit;
        return false;
    }

    bool keepsNumeralOne(const PageNode* c, uint16_t u) const
    {
        // Other languages get the GB code here too, but chinese then rules the match out.
        const uint16_t one = m_language == OcrChineseBig5 ? kBig5NumeralOne : kGbNumeralOne;
        const bool chinese = m_language == OcrChineseBig5 || m_language == OcrChineseGb;
        return chinese && u == '-' && firstCode(c) == one && m_cell.height > 0
            && c->box.right - c->box.left + 1 >= m_cell.width;
    }

    // The entry must lie over a CJK character, because its index is used unchecked. A reading
    // below 45 is taken and one from 66 up refused; the band between needs support from its
    // surroundings.
    int markByDistance(size_t i) const
    {
        const MergeEntry& entry = m_entries[i];
        const uint16_t u = firstCode(entry.node);
        const uint16_t du = entry.node->candDist[0];
        if (du >= kAlphaTrusted)
            return 0;
        if (du < kAlphaSure)
            return isAlnum(u) ? 1 : 2;
        const uint16_t k = firstCode(m_cjk[static_cast<size_t>(entry.cjk)]);
        if (k == '(' || k == ')')
            return 1;
        const bool nextIsGood = i + 1 < m_entries.size() && m_entries[i + 1].node->candDist[0] < kAlphaGood
            && isAlnum(firstCode(m_entries[i + 1].node));
        // A sign in the band needs company: a letter or digit read below 60 after it, or a mark of
        // exactly 1 before it. A letter accepted by the last return carries 2 and so does not
        // vouch for the sign that follows.
        const bool previousTaken = i > 0 && m_entries[i - 1].take == 1;
        if (!isAlnum(u) && !nextIsGood && !previousTaken)
            return 0;
        // Only the first letter over a cell faces this tighter limit. An "h" at 62 is refused as
        // the first but taken as the second, while a first "g" passes up to 64.
        if (entry.group == 0 && du >= (u == 'g' ? 65 : kAlphaGood))
            return 0;
        return 2;
    }

    std::vector<MergeEntry>& m_entries;
    const std::vector<PageNode*>& m_cjk;
    uint16_t m_language;
    CellSize m_cell {0, 0};
};

// Step 6.4: a CJK cell reaching well beyond either end of a run of taken letters keeps its place.
void releaseRunEdges(std::vector<MergeEntry>& entries, const std::vector<PageNode*>& cjk, bool korean)
{
    // Clearing marks during the visit works because forEachTakenRun has fixed the end of the run
    // before it calls.
    forEachTakenRun(entries, [&](size_t first, size_t last) {
        const auto release = [&](int cell, bool beyond) {
            // In Korean lines a single-byte cell is left to the letters however far it reaches.
            if (cell < 0 || !beyond || (korean && firstCode(cjk[static_cast<size_t>(cell)]) < 256))
                return;
            // Clears each letter of the run over that cell, not just the end one, so the cell is
            // not left partly taken.
            for (size_t i = first; i <= last; ++i)
                if (entries[i].cjk == cell)
                    entries[i].take = 0;
        };
        const int head = entries[first].cjk;
        const int tail = entries[last].cjk;
        // With the first letter starting at 100, a cell starting at 94 is released and one at 95
        // is not.
        release(head,
            head >= 0 && cjk[static_cast<size_t>(head)]->box.left < entries[first].node->box.left - kRunEdgeSlack);
        release(tail,
            tail >= 0 && cjk[static_cast<size_t>(tail)]->box.right > entries[last].node->box.right + kRunEdgeSlack);
    });
}

// Step 6.6: "www" followed, 8 to 18 characters on, by "com", "net" or ".tw" is a web address.
void takeWebAddresses(std::vector<MergeEntry>& entries)
{
    const auto lower = [&](size_t i) { return ToAsciiLower(firstCode(entries[i].node)); };
    const auto matches = [&](size_t at, std::u16string_view word) {
        if (at + word.size() > entries.size())
            return false;
        for (size_t j = 0; j < word.size(); ++j)
            if (lower(at + j) != word[j])
                return false;
        return true;
    };
    // Written as a sum because size() - 3 would wrap around with fewer than three entries.
    for (size_t w = 0; w + 3 <= entries.size(); ++w) {
        if (!matches(w, u"www"))
            continue;
        for (size_t at = w + 8; at <= w + 18 && at < entries.size(); ++at) {
            for (const std::u16string_view ending : {u"com", u"net", u".tw"}) {
                if (!matches(at, ending))
                    continue;
                for (size_t i = w; i < at + ending.size(); ++i)
                    entries[i].take = std::max(entries[i].take, 1);
                return;
            }
        }
    }
}

// The order of the passes matters. Edges are released before spaces are filled, so a space is
// judged by neighbours that are still taken, and web addresses come last because they override
// refusals. All spans are collected before the line changes.
void mergeCharacters(PageNodePool& pool, PageNode* cjkLine, const std::vector<PageNode*>& cjk,
    const std::vector<PageNode*>& alphabetic, const OcrRecogParams& params)
{
    std::vector<MergeEntry> entries = matchAlphabeticToCjk(alphabetic, cjk);
    TakeMarker(entries, cjk, params).markAll();
    releaseRunEdges(entries, cjk, params.language == OcrKorean);
    takeSpacesBetweenTaken(entries);
    takeWebAddresses(entries);
    std::vector<MergeSpan> spans;
    forEachTakenRun(entries, [&](size_t first, size_t last) {
        while (last > first && firstCode(entries[last].node) == ' ')
            --last;
        // A lone taken character makes no span, so the CJK character under it stays.
        if (last > first)
            spans.push_back({entries[first].node->box.left, entries[last].node->box.right, first, last});
    });
    for (const MergeSpan& span : spans) {
        std::vector<PageNode*> replaced;
        // Walks the line afresh instead of using cjk, whose pointers go stale once an earlier span
        // has freed characters.
        for (PageNode* c = cjkLine->firstChild; c != nullptr; c = c->next)
            if (centreWithin(c->box, span.left, span.right))
                replaced.push_back(c);
        std::vector<const PageNode*> taken;
        for (size_t i = span.first; i <= span.last; ++i)
            taken.push_back(entries[i].node);
        if (!replaceCharacters(pool, cjkLine, replaced, taken, 0))
            break;
    }
    // Needed after a break as well: copies from earlier spans remain, and they were put in at the
    // front of the line.
    SortPageChildren(cjkLine, 1);
}

} // namespace

void MergeAlphabeticRunsIntoCjkLine(
    PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params)
{
    PageNode* cjkLine = cjkBlock != nullptr ? cjkBlock->firstChild : nullptr;
    PageNode* alphabeticLine = alphabeticBlock != nullptr ? alphabeticBlock->firstChild : nullptr;
    if (cjkLine == nullptr || alphabeticLine == nullptr || cjkLine->firstChild == nullptr
        || alphabeticLine->firstChild == nullptr)
        return;
    const std::vector<PageNode*> cjk = childrenOf(cjkLine);
    const std::vector<PageNode*> alphabetic = childrenOf(alphabeticLine);
    if (digitsVeto(cjk, alphabetic))
        return;
    const CjkSurvey cjkSurvey = surveyCjk(cjk, alphabeticLine);
    // The CJK recogniser itself saw only single-byte text, so the alphabetic reading is taken
    // whatever its distances. A backslash read below 2000 sets sure and prevents this.
    if (cjkSurvey.count == cjkSurvey.singleByte && !cjkSurvey.sure) {
        TakeLineChars(pool, cjkLine, alphabeticLine);
        return;
    }
    const AlphabeticSurvey alphabeticSurvey = surveyAlphabetic(alphabetic, cjk);
    // Without this return, zero counted characters would satisfy good == count in decideWholeLine
    // and could replace the line.
    if (alphabeticSurvey.count == 0)
        return;
    const bool japanese = params.language == OcrJapanese;
    switch (decideWholeLine(cjkLine, alphabeticLine, cjkSurvey, alphabeticSurvey, japanese)) {
    case Decision::Replace:
        TakeLineChars(pool, cjkLine, alphabeticLine);
        return;
    case Decision::CharacterLevel:
        mergeCharacters(pool, cjkLine, cjk, alphabetic, params);
        return;
    }
}
