/*
 * Puts space cells into a line of recognized Vietnamese cells, first by measured gaps and later by
 * the letters themselves. The gap stage stores the line's letter gap in the pass, and the word
 * stage measures its split points against that value, so the gap stage has to come first. The word
 * stage gathers cells into runs between break codes, looks for split points by case and
 * dictionary, and inserts a space only where the ink leaves enough room. Every stage edits the
 * linked cell list in place.
 */
#include "ocr/alpha/english_vietnamese/VietnameseWordSpaces.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/english_vietnamese/VietnameseLattice.h"
#include "ocr/alpha/english_vietnamese/VietnameseWordCase.h"
#include "ocr/alpha/frame1/ComponentFilters.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kLongestRun = 61;
constexpr size_t kLongestWord = 20;
// The words after a sign that a join at the sign reads.
constexpr size_t kLongestFollowingWord = 10;
// One-letter words that start a sentence's run: "ở" (at) and "ý" (idea), either case.
constexpr std::u16string_view kOneLetterWords = u"ỞởÝý";

enum class Split { None, Case, Dictionary };

// The last run of a line may stay in the buffers after run() returns, so each line needs a fresh
// object.
class WordSpacer {
public:
    WordSpacer(FirstFrameLinePass& pass, int joinFlag, int32_t letterGap)
        : m_pass(pass)
        , m_joinFlag(joinFlag)
        , m_letterGap(letterGap)
    {
    }

    void run(LineNode* textLine)
    {
        for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
            const uint16_t code = VietnameseCellCode(cell);
            if (IsVietnameseWordBreak(code) == 0) {
                // Codes and cells grow together, so index i names the same cell in both. Past 61
                // the rest of the run is skipped up to the next break and gets no spaces.
                if (m_codes.size() < kLongestRun) {
                    m_codes.push_back(static_cast<char16_t>(code));
                    m_cells.push_back(cell);
                }
                continue;
            }
            if (!joinsAtSign(cell, code))
                splitRun();
            m_codes.clear();
            m_cells.clear();
        }
        // A line need not end in a break, so its last run is handled here.
        splitRun();
    }

private:
    bool isWord(std::u16string_view word) const { return m_pass.checkWord(word) == kWordFound; }

    // Step 1 at a sign behind a dictionary word and before a letter: true when it applied (whatever
    // it changed), so that the run is not split.
    bool joinsAtSign(LineNode* sign, uint16_t code)
    {
        LineNode* next = sign->next;
        if (code == u'-' || code == kSpaceCode || next == nullptr || VietnameseLetterCase(VietnameseCellCode(next)) == 0
            || !isWord(m_codes))
            return false;
        std::u16string following;
        // A longer following word is looked up by its first ten codes only.
        for (const LineNode* c = next; c != nullptr && following.size() < kLongestFollowingWord; c = c->next) {
            const uint16_t u = VietnameseCellCode(c);
            if (IsVietnameseWordBreak(u) != 0)
                break;
            following.push_back(static_cast<char16_t>(u));
        }
        const LineNode* previous = sign->previous;
        // Returning true without a change still matters: the run is already a word, so splitRun
        // could only have cut it at a change of case, and that cut is now held back.
        if (following.size() < 2 || !isWord(following) || previous == nullptr || sign->box.left <= previous->box.right
            || sign->box.right >= next->box.left)
            return true;
        if (code == u'\'' || code == u'`')
            MakeSpaceNode(sign);
        else
            insertSpace(sign, next, sign->box);
        return true;
    }

    // Step 2: the split points of the run, then a space cell at each whose gap is wide enough.
    void splitRun()
    {
        const size_t n = m_codes.size();
        if (n < 2)
            return;
        std::vector<Split> marks(n, Split::None);
        bool any = false;
        // marks[i] means a space before cell i. One case change is enough to keep the dictionary
        // out of the whole run.
        for (size_t i = 1; i < n; ++i) {
            if (VietnameseLetterCase(m_codes[i - 1]) == 1 && VietnameseLetterCase(m_codes[i]) == 2) {
                marks[i] = Split::Case;
                any = true;
            }
        }
        const std::u16string_view codes = m_codes;
        if (!any && !isWord(codes)) {
            // Both halves keep at least two codes, so a run of five is tried at 2 and 3. Every
            // point that gives two words is marked, not just the first.
            for (size_t i = 2; n > 3 && i + 2 <= n; ++i) {
                if (isWord(codes.substr(0, i)) && isWord(codes.substr(i))) {
                    marks[i] = Split::Dictionary;
                    any = true;
                }
            }
            if (!any && kOneLetterWords.find(codes[0]) != std::u16string_view::npos && isWord(codes.substr(1)))
                marks[1] = Split::Dictionary;
            else if (!any)
                splitIntoWords(marks);
        }
        // Gaps are tested only now, so a marked split that proves too narrow does not lead to
        // another spelling being tried. Inserting before cell i leaves the previous link of later
        // cells alone.
        for (size_t i = 1; i < n; ++i) {
            if (marks[i] != Split::None && wideGapBefore(i, marks[i]))
                insertSpace(m_cells[i]->previous, m_cells[i], m_cells[i]->box);
        }
    }

    bool wideGapBefore(size_t i, Split split) const
    {
        const LineNode* previous = m_cells[i]->previous;
        if (previous == nullptr)
            return false;
        const int32_t gap = m_cells[i]->box.left - previous->box.right;
        // With a letter gap of 10, a case split needs a gap of 9 (450 >= 425), while a dictionary
        // split passes at 7 (21 > 20).
        return split == Split::Case && m_joinFlag == 0 ? gap * 50 >= m_letterGap * 40 + 25 : gap * 3 > m_letterGap * 2;
    }

    // A run of short words whose spaces all fell below the line's word gap ("bàcácây"): the fewest
    // dictionary words (or the one-letter words) that spell it, each split where the gap is wide
    // enough for a dictionary split; none when no such spelling exists.
    void splitIntoWords(std::vector<Split>& marks) const
    {
        const size_t n = m_codes.size();
        const std::u16string_view codes = m_codes;
        constexpr size_t kNone = SIZE_MAX;
        // fewest[end] is the least number of pieces spelling the first end codes, and start[end]
        // is where the last of them begins.
        std::vector<size_t> fewest(n + 1, kNone);
        std::vector<size_t> start(n + 1, 0);
        fewest[0] = 0;
        for (size_t end = 1; end <= n; ++end) {
            for (size_t from = end > kLongestWord ? end - kLongestWord : 0; from < end; ++from) {
                const std::u16string_view piece = codes.substr(from, end - from);
                const bool word
                    = piece.size() == 1 ? kOneLetterWords.find(piece[0]) != std::u16string_view::npos : isWord(piece);
                // The kNone test must come first, since adding 1 to SIZE_MAX would wrap to 0 and
                // look like the best count. On a tie the earlier start stays, which means the
                // longer last piece.
                if (fewest[from] == kNone || fewest[from] + 1 >= fewest[end]
                    || (from > 0 && !wideGapBefore(from, Split::Dictionary)) || !word)
                    continue;
                fewest[end] = fewest[from] + 1;
                start[end] = from;
            }
        }
        if (fewest[n] == kNone)
            return;
        // Walks back from the end: for "bàcácây" read as "bà", "cá", "cây", start[7] is 4,
        // start[4] is 2 and start[2] is 0, so 4 and 2 are marked.
        for (size_t end = n; end > 0; end = start[end]) {
            if (start[end] > 0)
                marks[start[end]] = Split::Dictionary;
        }
    }

    // A space cell between the two cells, over the rows of the given box; none when memory fails.
    void insertSpace(LineNode* left, LineNode* right, const LineBox& rows)
    {
        // The space fills the columns strictly between the cells: a right edge of 100 and a left
        // edge of 107 give 101 to 106.
        const LineBox box {static_cast<int16_t>(left->box.right + 1), rows.top,
            static_cast<int16_t>(right->box.left - 1), rows.bottom};
        LineNode* space = InsertComponentNode(m_pass.area, left->owner, left, right, box, right->creationValue);
        if (space != nullptr)
            MakeSpaceNode(space);
    }

    FirstFrameLinePass& m_pass;
    int m_joinFlag;
    int32_t m_letterGap;
    std::u16string m_codes;
    std::vector<LineNode*> m_cells;
};

} // namespace

void InsertVietnameseWordSpaces(FirstFrameLinePass& pass, int joinFlag, int32_t letterGap)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine != nullptr)
        WordSpacer(pass, joinFlag, letterGap).run(textLine);
}

bool FinishVietnameseLine(FirstFrameLinePass& pass)
{
    // The lattice correction goes first so that the dictionary lookups for spaces see the
    // corrected codes.
    CorrectVietnameseWordsByLattice(pass);
    InsertVietnameseWordSpaces(pass, 0, pass.letterGap);
    HarmonizeVietnameseWordCase(pass, false);
    return true;
}

bool PlaceVietnameseSpaceCells(FirstFrameLinePass& pass, int32_t W)
{
    LineNode* textLine = FirstTextLine(pass.area);
    // A missing text line counts as success here, whereas PlaceVietnameseSpaceCellsAgain reports
    // it as false.
    return textLine == nullptr
        || InsertWordSpaces(pass.tables, textLine, pass.area, W, pass.italic, &pass.spaceThreshold, &pass.letterGap,
            pass.module.refinements.smallCellsJoinTallLines, true);
}

// Drops the space cells already in the line and places them anew with the character width held in
// the pass state.
bool PlaceVietnameseSpaceCellsAgain(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        // The next link is read before the cell is removed, because the cell may not be used
        // afterwards.
        LineNode* next = c->next;
        if (c->spaceFlag != 0)
            RemoveComponentNode(pass.area, c);
        c = next;
    }
    return PlaceVietnameseSpaceCells(pass, pass.state.charWidth);
}
