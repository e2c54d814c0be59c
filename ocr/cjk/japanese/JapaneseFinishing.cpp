/*
 * Corrects the character nodes of a read line by reordering their candidates, and adds space nodes
 * between Latin letters and digits. Voiced and semi-voiced kana are checked against the page
 * image: the small components at the upper right of the character's box are counted and read, and
 * the result decides which kana goes first. Hiragana and katakana of like shape are settled by
 * their two neighbours instead. Both corrections skip direction 1. The entry points do not call
 * one another, and each takes the first candidates as the earlier ones left them.
 */
#include "ocr/cjk/japanese/JapaneseFinishing.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkLatinSpaces.h"
#include "ocr/cjk/common/CjkNodeOps.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/cjk/common/CodeCategories.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"
#include "ocr/cjk/japanese/JapaneseLineOps.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kMaxComponents = 64;
constexpr size_t kMaxMarks = 32;
constexpr size_t kMaxSpacedChars = 128;
constexpr int32_t kVoicedCloseness = 200;

// Lets the tables be written in natural byte order yet compare directly with candidate codes:
// 0x82CE becomes 0xCE82 at compile time.
template <size_t N> constexpr std::array<uint16_t, N> stored(const std::array<uint16_t, N>& natural)
{
    std::array<uint16_t, N> out {};
    for (size_t i = 0; i < N; ++i)
        out[i] = storedCode(natural[i]);
    return out;
}

// The three ha-row tables run in parallel: index 0 is ば, ぱ and は, index 5 is バ, パ and ハ. An index
// found in one is used in another, so their order must stay the same. The next two tables are
// paired likewise for the other rows.
constexpr auto kVoicedHa = stored<10>({0x82CE, 0x82D1, 0x82D4, 0x82D7, 0x82DA, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B});
constexpr auto kSemiVoiced
    = stored<10>({0x82CF, 0x82D2, 0x82D5, 0x82D8, 0x82DB, 0x8370, 0x8373, 0x8376, 0x8379, 0x837C});
constexpr auto kPlainHa = stored<10>({0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A});
constexpr auto kVoiced = stored<30>({0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2, 0x82B4, 0x82B6, 0x82B8, 0x82BA, 0x82BC,
    0x82BE, 0x82C0, 0x82C3, 0x82C5, 0x82C7, 0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B,
    0x835D, 0x835F, 0x8361, 0x8364, 0x8366, 0x8368});
constexpr auto kUnvoiced = stored<30>({0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82B3, 0x82B5, 0x82B7, 0x82B9, 0x82BB,
    0x82BD, 0x82BF, 0x82C2, 0x82C4, 0x82C6, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A,
    0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367});
// Paired by index with the katakana table. CorrectKanaScriptLookalikes refers to some entries by
// number, so moving one changes its exceptions.
constexpr auto kHiraganaLookalikes
    = stored<10>({0x82A4, 0x82A9, 0x82AB, 0x82B9, 0x82B1, 0x82C9, 0x82D6, 0x82E0, 0x82E2, 0x82E8});
constexpr auto kKatakanaLookalikes
    = stored<10>({0x8345, 0x834A, 0x834C, 0x835A, 0x8352, 0x836A, 0x8377, 0x8382, 0x8384, 0x838A});
constexpr uint16_t kKanjiPower = storedCode(0x97CD); // 力

// Readings that a single stroke of a voicing mark may get. A mark that reads as something else is
// taken for the semi-voiced ring.
bool strokeMark(uint16_t code)
{
    return code == '\'' || code == ',' || code == '-' || code == '.' || code == 0x60 || code == 'b';
}

template <size_t N> int indexIn(const std::array<uint16_t, N>& table, uint16_t code)
{
    const auto found = std::ranges::find(table, code);
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

// The list is a snapshot, so nodes inserted into the line later do not disturb a walk over it.
std::vector<PageNode*> charactersOf(PageNode* line)
{
    std::vector<PageNode*> nodes;
    for (PageNode* node = line->firstChild; node != nullptr; node = node->next)
        if (node->kind == PageNodeKind::Char)
            nodes.push_back(node);
    return nodes;
}

// The wanted code goes first; the reading it displaces stays second rather than being lost.
void promote(PageNode& node, uint16_t code)
{
    for (uint16_t k = 1; k < std::min<uint16_t>(node.candCount, 10); ++k)
        if (node.candCodes[k] == code) {
            MoveCandidateToFront(node, k);
            return;
        }
    if (node.candCount > 0 && node.candCodes[0] == code)
        return;
    PromoteCodeInNode(node, code, 0);
}

// The second candidate first when it is the wanted code at the first one's distance (or within the
// allowance).
void secondFirstWhen(PageNode& node, uint16_t code, int32_t allowance)
{
    // An allowance of 0 asks for equal distances. With 200, distances 700 and 850 swap, 700 and
    // 950 do not.
    if (node.candCount >= 2 && node.candCodes[1] == code
        && std::abs(static_cast<int32_t>(node.candDist[1]) - node.candDist[0]) <= allowance)
        MoveCandidateToFront(node, 1);
}

int32_t heightOf(PageBox box)
{
    return box.top - box.bottom;
}

int32_t widthOf(PageBox box)
{
    return box.right - box.left;
}

void correctVoicedHa(JapaneseLineWork& work, PageNode& node, int i)
{
    std::vector<MarkComponent> marks;
    const int f = ClassifyMarkComponents(work, node.box, marks);
    if (f == 0) {
        secondFirstWhen(node, kPlainHa[static_cast<size_t>(i)], 0);
    } else if (f == 1) {
        if (!strokeMark(marks[0].codes[0]))
            promote(node, kSemiVoiced[static_cast<size_t>(i)]);
    } else if (f == 2) {
        // Two marks of similar height or width whose rows overlap are the two strokes of a voicing
        // mark, and the reading stands. Otherwise the taller one decides, the second at equal
        // height: if it does not read as a stroke, the semi-voiced kana goes first.
        const MarkComponent& m0 = marks[0];
        const MarkComponent& m1 = marks[1];
        const bool comparable = !HeightsDisproportionate(m0.box, m1.box) || !WidthsDisproportionate(m0.box, m1.box);
        if (comparable && RowRangesOverlap(m0.box, m1.box))
            return;
        const MarkComponent& taller = heightOf(m0.box) > heightOf(m1.box) ? m0 : m1;
        if (!strokeMark(taller.codes[0]))
            promote(node, kSemiVoiced[static_cast<size_t>(i)]);
    }
}

void correctSemiVoiced(JapaneseLineWork& work, PageNode& node, int i)
{
    std::vector<MarkComponent> marks;
    const int f = ClassifyMarkComponents(work, node.box, marks);
    if (f == 0) {
        // Going back to the voiced kana takes stronger proof: both marks must read as strokes,
        // share rows and be alike in height. A single mark leaves the reading as it is.
        secondFirstWhen(node, kPlainHa[static_cast<size_t>(i)], 0);
    } else if (f == 2 && strokeMark(marks[0].codes[0]) && strokeMark(marks[1].codes[0])
        && RowRangesOverlap(marks[0].box, marks[1].box) && heightOf(marks[0].box) != 0 && heightOf(marks[1].box) != 0
        && !HeightsDisproportionate(marks[0].box, marks[1].box)) {
        promote(node, kVoicedHa[static_cast<size_t>(i)]);
    }
}

} // namespace

// Answers the number of marks found, at most 32. An area with more than 64 components, or with too
// many marks, answers 0 just like a bare kana, so callers cannot tell the cases apart. The marks
// are read into a local record, not into the line's segment table.
int ClassifyMarkComponents(JapaneseLineWork& work, PageBox box, std::vector<MarkComponent>& marks)
{
    marks.clear();
    std::vector<BitImageComponent> components;
    LabelBitImageComponents(work.page, box, components);
    if (components.size() > kMaxComponents)
        return 0;
    const int32_t midX = (box.left + box.right) / 2;
    const int32_t midY = (box.bottom + box.top) / 2;
    const int32_t widthLimit = widthOf(box) / 5 + 2;
    SegmentRecord segment {};
    for (const BitImageComponent& c : components) {
        // A mark must lie wholly in the upper right quarter and be narrow: for a box 40 wide the
        // limit is 10. Specks with an extent of 1 or less either way are dropped below.
        if (c.left < midX || c.bottom < midY || c.right - c.left > widthLimit)
            continue;
        if (marks.size() >= kMaxMarks) {
            marks.clear();
            return 0;
        }
        if (c.right - c.left <= 1 || c.top - c.bottom <= 1)
            continue;
        segment = SegmentRecord {};
        segment.box = {c.left, c.top, c.right, c.bottom};
        ClassifyJapaneseSegmentRecord(work, segment, static_cast<int32_t>(work.charSize), 0, true);
        MarkComponent mark {};
        std::copy_n(segment.candidates.codes, 5, mark.codes);
        mark.box = segment.box;
        marks.push_back(mark);
    }
    return static_cast<int>(marks.size());
}

void CorrectJapaneseVoicedMarks(JapaneseLineWork& work, int direction)
{
    if (direction == 1 || work.line == nullptr)
        return;
    // The ha-row tables and the other two share no code, so a node gets at most one of the
    // corrections. A plain ha-row kana is in none of the tables looked up and stays as read.
    for (PageNode* node : charactersOf(work.line)) {
        const uint16_t c = firstCode(node);
        if (c == 0)
            continue;
        if (const int i = indexIn(kVoicedHa, c); i >= 0)
            correctVoicedHa(work, *node, i);
        else if (const int p = indexIn(kSemiVoiced, c); p >= 0)
            correctSemiVoiced(work, *node, p);
        std::vector<MarkComponent> marks;
        if (const int j = indexIn(kVoiced, c); j >= 0) {
            if (ClassifyMarkComponents(work, node->box, marks) == 0)
                secondFirstWhen(*node, kUnvoiced[static_cast<size_t>(j)], 0);
        } else if (const int u = indexIn(kUnvoiced, c); u >= 0) {
            // Adding a mark needs one or two marks in the image and the voiced kana as second
            // candidate within 200. Removing one, above, needs an equal distance.
            const int f = ClassifyMarkComponents(work, node->box, marks);
            if (f == 1 || f == 2)
                secondFirstWhen(*node, kVoiced[static_cast<size_t>(u)], kVoicedCloseness);
        }
    }
}

void CorrectKanaScriptLookalikes(JapaneseLineWork& work, int direction)
{
    if (direction == 1 || work.line == nullptr)
        return;
    const std::vector<PageNode*> nodes = charactersOf(work.line);
    // The first and last characters lack a neighbour and are never changed. A replacement counts
    // at once as left neighbour of the next character.
    for (size_t k = 1; k + 1 < nodes.size(); ++k) {
        const uint16_t a = naturalCode(firstCode(nodes[k - 1]));
        const uint16_t c = naturalCode(firstCode(nodes[k]));
        const uint16_t z = naturalCode(firstCode(nodes[k + 1]));
        if (a == 0 || c == 0 || z == 0)
            continue;
        uint16_t replacement = 0;
        if (IsHiraganaCode(a) && IsHiraganaCode(z) && IsKatakanaCode(c)) {
            const int i = indexIn(kKatakanaLookalikes, storedCode(c));
            // Index 5 (ニ) is left alone, and カ between hiragana becomes the kanji 力 rather than か.
            // In the other direction に, も and や keep their reading.
            if (i >= 0 && i != 5)
                replacement = i == 1 ? kKanjiPower : kHiraganaLookalikes[static_cast<size_t>(i)];
        } else if (IsKatakanaCode(a) && IsKatakanaCode(z) && IsHiraganaCode(c)) {
            const int i = indexIn(kHiraganaLookalikes, storedCode(c));
            if (i >= 0 && i != 5 && i != 7 && i != 8)
                replacement = kKatakanaLookalikes[static_cast<size_t>(i)];
        }
        if (replacement != 0)
            promote(*nodes[k], replacement);
    }
}

int RunJapanesePhrasePass(CjkPhrasePass& pass, PageNodePool& pool, PageNode* line, int direction, int rotation)
{
    const int done = pass.run(pool, line, OcrJapanese, 0, direction, rotation);
    // The sort runs whatever the pass answered.
    if (direction == 0 && rotation == 3)
        SortCjkChildrenByRight(line, true);
    return done == 1 ? 1 : 0;
}

// The numbers are also written to the nodes' flags. InsertJapaneseLatinSpaceNodes relies on 4 for
// letters and 2 for digits when it looks for places for a space.
uint16_t JapaneseCharClass(uint16_t code)
{
    if (IsKanaOrKanjiCode(code) != 0)
        return 0;
    if (IsLatinLetterCode(code))
        return 4;
    if (IsDigitCode(code))
        return 2;
    if (IsAsciiPunctCode(code))
        return 3;
    return 5;
}

int InsertJapaneseLatinSpaceNodes(JapaneseLineWork& work)
{
    if (work.line == nullptr || work.pool == nullptr)
        return 0;
    const std::vector<PageNode*> nodes = charactersOf(work.line);
    // A line this long is left as it is, flags included, and still counts as done; 0 is kept for a
    // missing line or pool and for failed memory.
    if (nodes.size() > kMaxSpacedChars)
        return 1;
    std::vector<LatinGapRecord> records;
    std::vector<uint16_t> classes;
    try {
        records.assign(nodes.size(), LatinGapRecord {});
        classes.assign(nodes.size(), 5);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    auto latin = [&](size_t i) { return classes[i] == 4 || classes[i] == 2; };
    int32_t count = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        classes[i] = JapaneseCharClass(firstCode(nodes[i]));
        nodes[i]->flags = classes[i];
        count += latin(i) ? 1 : 0;
    }
    // Also ends the work on an empty line, which the access to the first character and the size
    // minus one below depend on.
    if (count < 4)
        return 1;
    int32_t run = latin(0) ? 1 : 0;
    int32_t longestRun = run;
    for (size_t i = 1; i < nodes.size(); ++i) {
        // Record i - 1 describes the gap before character i, so n characters give n - 1 records.
        // Overlapping boxes count as gap 0 instead of wrapping to a huge value.
        records[i - 1].gap = static_cast<uint16_t>(std::clamp(nodes[i]->box.left - nodes[i - 1]->box.right, 0, 0xFFFF));
        records[i - 1].flag = latin(i) ? 0 : 1;
        run = latin(i) ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    const int32_t threshold = EstimateSpaceGapThreshold(std::span(records).first(nodes.size() - 1), longestRun);
    for (size_t k = 1; k < nodes.size(); ++k) {
        const size_t p = k - 1;
        if (!latin(k) || !latin(p))
            continue;
        const uint16_t cn = firstCode(nodes[k]);
        const uint16_t cp = firstCode(nodes[p]);
        // A 1 or l has much blank beside its stroke, so the gap must exceed the threshold by a
        // further fifth: at threshold 10 a gap of 12 is still no space.
        const bool thin = cn == '1' || cn == 'l' || cp == '1' || cp == 'l';
        if (records[p].gap <= threshold + (thin ? threshold / 5 : 0))
            continue;
        const bool letterP = classes[p] == 4;
        const bool letterN = classes[k] == 4;
        const bool hasBefore = p > 0;
        const bool nextLatin = k + 1 < nodes.size() && latin(k + 1);
        bool space = false;
        // Two letters are always parted here. Two digits are parted only when a character other
        // than a digit precedes them, so 12 34 stays together. A letter and a digit are parted
        // when another letter or digit follows, as in No 12. A digit and a letter stay joined only
        // when something other than a letter or digit precedes them and no letter or digit
        // follows.
        if (letterP && letterN)
            space = true;
        else if (!letterP && !letterN)
            space = hasBefore && classes[p - 1] != 2;
        else if (letterP)
            space = nextLatin;
        else
            space = !hasBefore || latin(p - 1) || nextLatin;
        if (space)
            InsertSpaceNodeBetween(*work.pool, work.line, nodes[p], nodes[k]);
    }
    return 1;
}
