/*
 * Settles letter case in two sweeps over a line whose candidates are already character codes. The
 * first takes the line word by word and lets the letters of each dictionary word vote on their
 * case. The second looks at single cells and their neighbours, so it also reaches short and
 * unknown words, and it sees the cases the first sweep left.
 */
#include "ocr/alpha/english_vietnamese/VietnameseWordCase.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseLattice.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <string_view>

namespace {

constexpr int kSmall = 1;
constexpr int kCapital = 2;
// Words this long or shorter keep the case they were read with.
constexpr size_t kShortestHarmonized = 4;

int caseOf(const LineNode* cell)
{
    return cell != nullptr ? VietnameseLetterCase(VietnameseCellCode(cell)) : 0;
}

// The end of the line counts as a space, so a word there ends like any other.
bool isSpace(const LineNode* cell)
{
    return cell == nullptr || cell->spaceFlag != 0;
}

// The cell reads the code: promoted when among its candidates, else in place of its last one.
void setCode(LineNode* cell, char16_t code)
{
    if (cell->result.candidates[0] != code && PromoteIfPresent(cell->result, code) == 0)
        ReplaceLastCandidate(cell->result, code);
}

void harmonizeWord(LineNode* first, size_t length)
{
    // The first letter has no vote, since a capital there says nothing about the rest. "VIệT"
    // counts two capitals against one small letter and becomes "VIỆT"; "HAnOi" is a tie and stays.
    // The counts are complete before any cell changes.
    int capitals = 0;
    int smalls = 0;
    LineNode* cell = first->next;
    for (size_t i = 1; i < length && cell != nullptr; ++i, cell = cell->next) {
        capitals += caseOf(cell) == kCapital ? 1 : 0;
        smalls += caseOf(cell) == kSmall ? 1 : 0;
    }
    cell = first;
    for (size_t i = 0; i < length && cell != nullptr; ++i, cell = cell->next) {
        const auto code = static_cast<char16_t>(VietnameseCellCode(cell));
        if (smalls < capitals && caseOf(cell) == kSmall)
            setCode(cell, VietnameseToUpper(code));
        else if (capitals < smalls && i > 0 && caseOf(cell) == kCapital)
            setCode(cell, VietnameseToLower(code));
    }
}

// A capital marked O or U read where its small letter stands.
void settleMarkedCapital(LineNode* cell)
{
    const int family = VietnameseVowelFamily(VietnameseCodeToClass(VietnameseCellCode(cell)));
    const LineNode* p = cell->previous;
    if ((family != 1 && family != 3) || p == nullptr)
        return;
    const char16_t small = VietnameseToLower(static_cast<char16_t>(cell->result.candidates[0]));
    // Unlike setCode, this never brings in a letter the classifier did not offer.
    if (CandidatePosition(cell->result, small) < 0)
        return;
    const LineNode* n = cell->next;
    // "bỘt" is the first case, "TỐt" before a space the second and "chỜ" the third. A null n has
    // case 0, so n->next is read only when n exists.
    const bool between = !isSpace(p) && !isSpace(n) && caseOf(p) == kSmall && caseOf(n) == kSmall;
    const bool afterCapital = caseOf(p) == kCapital && caseOf(n) == kSmall && n->next != nullptr
        && (isSpace(n->next) || caseOf(n->next) == kSmall);
    const bool endsWord = !isSpace(p) && caseOf(p) == kSmall && isSpace(n);
    if (between || afterCapital || endsWord)
        PromoteIfPresent(cell->result, small);
}

} // namespace

void HarmonizeVietnameseWordCase(FirstFrameLinePass& pass, bool joinSlash)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    char16_t word[vietnamese::kLongestWord + 2] = {};
    LineNode* first = nullptr;
    for (LineNode* start = textLine->firstChild; start != nullptr;) {
        NextVietnameseCodeWord(start, &first, &start, word, joinSlash);
        if (first == nullptr)
            break;
        // The view ends at the first null unit, and its length serves as the number of cells to
        // walk. Four units are enough to be harmonized; three are not.
        const std::u16string_view text(word);
        if (text.size() >= kShortestHarmonized && pass.checkWord(text) == kWordFound)
            harmonizeWord(first, text.size());
    }
    // Cells without candidates are passed over because settleMarkedCapital reads the first one.
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        if (!isSpace(cell) && cell->result.count > 0)
            settleMarkedCapital(cell);
    }
}
