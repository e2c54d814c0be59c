/*
 * Relinks the characters of a right-to-left line so that Latin words and numbers inside it read
 * from left to right, and copies characters from one page tree into another. ApplyRightToLeftOrder
 * drives the line pass between two reversals of the children. The run repair walks from the last
 * child to the first, classifies each first candidate code and gathers letters, digits and joining
 * signs in one open run, which is relinked when it closes. Whole-line and partial reversals share
 * ReverseSiblingRun.
 */
#include "ocr/dispatch/RightToLeft.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/ArabicSecondPass.h"
#include "ocr/dispatch/TextHelpers.h"
#include "ocr/image/PageTree.h"

#include <array>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kArabicComma = 0x060C;
constexpr uint16_t kArabicPercent = 0x066A;
constexpr uint16_t kArabicScriptStart = 0x0600;

enum class CharKind { Space, Letter, Digit, Sign, Ignored, RightToLeft };

bool isArabicIndicDigit(uint16_t code)
{
    return code >= 0x0660 && code <= 0x0669;
}

// Arabic-Indic digits and the Arabic comma and percent sign lie above 127, so they must be caught
// before the last return. Ignored is left with the control codes below 32. Other codes from 127 up
// count as right-to-left, so an accented letter such as 233 ends a Latin run.
CharKind kindOf(uint16_t code)
{
    if (code == ' ')
        return CharKind::Space;
    if (IsAsciiLetter(code) != 0)
        return CharKind::Letter;
    if (IsAsciiDigit(code) || isArabicIndicDigit(code))
        return CharKind::Digit;
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96)
        || (code >= 123 && code <= 126) || code == kArabicComma || code == kArabicPercent)
        return CharKind::Sign;
    if (code < 127)
        return CharKind::Ignored;
    return CharKind::RightToLeft;
}

uint16_t codeOf(const PageNode* node)
{
    return node->candCodes[0];
}

// Signs that join two numbers: a decimal point, a thousands comma, a date's slash, a time's colon.
bool isNumberJoiner(uint16_t code)
{
    return code == ',' || code == '.' || code == '/' || code == ':' || code == kArabicComma;
}

bool isCurrencyOrPercent(uint16_t code)
{
    return code == '#' || code == '$' || code == '%' || code == kArabicPercent;
}

bool bothAsciiDigits(const PageNode* p, const PageNode* q)
{
    return IsAsciiDigit(codeOf(p)) && IsAsciiDigit(codeOf(q));
}

bool bothSameDigits(const PageNode* p, const PageNode* q)
{
    return bothAsciiDigits(p, q) || (isArabicIndicDigit(codeOf(p)) && isArabicIndicDigit(codeOf(q)));
}

// The open run of left-to-right material, seen from its right end: first is its first visited
// (rightmost) node and after the node behind it; last is the leftmost letter or digit taken so far
// and before the node in front of it.
class LeftToRightRun {
public:
    explicit LeftToRightRun(PageNode* line)
        : m_line(line)
    {
    }

    int size() const { return m_count; }

    // Opens the run at the node, or extends it to the node as its new leftmost member.
    void take(PageNode* node)
    {
        if (m_count == 0) {
            m_first = node;
            m_after = node->next;
        }
        ++m_count;
        m_last = node;
        m_before = node->prev;
    }
    // Counts a sign between members without making it the leftmost member.
    void count() { ++m_count; }
    void close()
    {
        // The reversal follows the links from first to last, so uncounted spaces and signs in
        // between turn round too. A sign beyond the leftmost member stays outside; one digit with
        // a counted sign is relinked onto itself, which changes nothing.
        if (m_count >= 2)
            ReverseSiblingRun(m_line, m_first, m_last, m_before, m_after);
        m_count = 0;
    }

private:
    PageNode* m_line;
    int m_count = 0;
    PageNode* m_first = nullptr;
    PageNode* m_after = nullptr;
    PageNode* m_last = nullptr;
    PageNode* m_before = nullptr;
};

enum class RunState { Start, Latin, Other };

// A sign met while a run is open. p and q are the sign's neighbours in the list.
void visitSignInRun(LeftToRightRun& run, RunState state, PageNode* sign, PageNode* p, PageNode* q)
{
    const uint16_t code = codeOf(sign);
    if (p != nullptr && q != nullptr && IsAsciiLetter(codeOf(p)) != 0 && codeOf(q) < kArabicScriptStart) {
        run.count();
        return;
    }
    switch (state) {
    // The run stays open without counting the sign, which turns round with it if a further member
    // is taken beyond.
    case RunState::Latin:
        return;
    case RunState::Start:
        // For 12.50 the list holds 0 5 . 2 1: the walk has taken 1 and 2, finds 5 and 2 around the
        // point, counts it and goes on to 5 and 0, so closing gives 12.50.
        if (isNumberJoiner(code)) {
            if (p != nullptr && q != nullptr)
                bothSameDigits(p, q) ? run.count() : run.close();
        } else if (isCurrencyOrPercent(code)) {
            // Taken, not counted, because the sign itself becomes the run's left end: % 0 5 turns
            // into 50%.
            if (q != nullptr)
                IsAsciiDigit(codeOf(q)) ? run.take(sign) : run.close();
        } else if (code == '+' || code == '-') {
            if (p != nullptr && q != nullptr)
                bothAsciiDigits(p, q) ? run.count() : run.close();
        } else {
            run.close();
        }
        return;
    case RunState::Other:
        // Once right-to-left text has been passed, only joiners between like digits continue a
        // number here; a currency or percent sign ends it.
        if (isNumberJoiner(code)) {
            if (p != nullptr && q != nullptr)
                bothSameDigits(p, q) ? run.count() : run.close();
        } else {
            run.close();
        }
        return;
    }
}

PageNode* lastChildOf(PageNode* line)
{
    PageNode* last = line->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

} // namespace

int ReverseLineChildren(PageNode* line)
{
    if (line == nullptr || line->firstChild == nullptr)
        return 0;
    ReverseSiblingRun(line, lastChildOf(line), line->firstChild, nullptr, nullptr);
    return 1;
}

void MirrorBracketCodes(PageNode* line)
{
    static constexpr std::array<std::pair<uint16_t, uint16_t>, 5> kPairs {
        {{'<', '>'}, {'[', ']'}, {'{', '}'}, {'(', ')'}, {171, 187}}};
    if (line == nullptr)
        return;
    for (PageNode* character = line->firstChild; character != nullptr; character = character->next) {
        uint16_t& code = character->candCodes[0];
        for (const auto& [open, close] : kPairs) {
            if (code == open) {
                code = close;
                // Needed because code refers to the node's own slot: a "(" just turned into ")"
                // would match the next test and turn back.
                break;
            }
            if (code == close) {
                code = open;
                break;
            }
        }
    }
}

int RestoreLeftToRightRuns(PageNode* line)
{
    if (line == nullptr || line->firstChild == nullptr)
        return 0;
    LeftToRightRun run(line);
    RunState state = RunState::Start;
    for (PageNode* c = lastChildOf(line); c != nullptr;) {
        // Closing a run relinks nodes to the right of c and at most c's own next link, so the walk
        // to p is unaffected.
        PageNode* const p = c->prev;
        PageNode* const q = c->next;
        switch (kindOf(codeOf(c))) {
        case CharKind::Space:
            if (run.size() == 0)
                break;
            // A space ends a number, but Latin words stay in one run so that the phrase turns
            // round as a whole, unless an Arabic-Indic digit comes next in the walk.
            if (state != RunState::Latin || (run.size() >= 2 && p != nullptr && isArabicIndicDigit(codeOf(p))))
                run.close();
            break;
        case CharKind::Letter:
            run.take(c);
            state = RunState::Latin;
            break;
        case CharKind::Digit:
            run.take(c);
            break;
        case CharKind::RightToLeft:
            run.close();
            state = RunState::Other;
            break;
        case CharKind::Ignored:
            break;
        case CharKind::Sign:
            // With no run open, a sign can start one only as a currency or percent sign whose left
            // neighbour is an ASCII digit: 0 5 $ becomes $50.
            if (run.size() > 0)
                visitSignInRun(run, state, c, p, q);
            else if (state == RunState::Start && isCurrencyOrPercent(codeOf(c)) && p != nullptr
                && IsAsciiDigit(codeOf(p)))
                run.take(c);
            break;
        }
        c = p;
    }
    run.close();
    return 1;
}

// With A B C D, first C, last B, before A and after D, C is hung behind A, B behind C, and D
// behind B: A C B D. The nodes from first to last must be linked through prev.
void ReverseSiblingRun(PageNode* line, PageNode* first, PageNode* last, PageNode* before, PageNode* after)
{
    if (first == nullptr || last == nullptr)
        return;
    PageNode* previous = before;
    for (PageNode* node = first; node != nullptr;) {
        PageNode* const following = node->prev; // the next one to relink, read before it changes
        node->prev = previous;
        if (previous != nullptr)
            previous->next = node;
        else
            line->firstChild = node;
        previous = node;
        if (node == last)
            break;
        node = following;
    }
    previous->next = after;
    if (after != nullptr)
        after->prev = previous;
}

// The run repair expects Latin words and numbers backwards, hence the first reversal. The second
// one cancels it for right-to-left characters, while a restored run ends up reversed against its
// starting order.
void ApplyRightToLeftOrder(PageNode* line, const BitmapPTR& page, PageNodePool& pool, const OcrRecogParams& params)
{
    ReverseLineChildren(line);
    RefineArabicLine(line, page, pool, params);
    MirrorBracketCodes(line);
    RestoreLeftToRightRuns(line);
    ReverseLineChildren(line);
}

int ReplaceLineCharsFromTree(PageNodePool& pool, const PageNodePool& second)
{
    if (pool.firstTop == nullptr || pool.firstTop->firstChild == nullptr || second.firstTop == nullptr)
        return 0;
    PageNode* target = pool.firstTop->firstChild;
    for (const PageNode* source = second.firstTop->firstChild; source != nullptr; source = source->next) {
        const PageBox span = source->box;
        std::vector<PageNode*> spanned;
        PageNode* before = nullptr;
        // Only left and right edges are compared. before ends as the character in front of the
        // first spanned one; with nothing spanned it is the last child, and the copies go to the
        // end.
        for (PageNode* character = target->firstChild; character != nullptr; character = character->next) {
            if (character->box.left >= span.left && character->box.right <= span.right)
                spanned.push_back(character);
            else if (spanned.empty())
                before = character;
        }
        // The copies go in first, so that a pool that runs out leaves the line as it was.
        std::vector<PageNode*> copies;
        PageNode* previous = before;
        for (const PageNode* character = source->firstChild; character != nullptr; character = character->next) {
            PageNode* copy = InsertCharCopy(
                pool, target, previous, previous != nullptr ? previous->next : target->firstChild, *character);
            if (copy == nullptr) {
                for (PageNode* made : copies)
                    FreePageCharNode(pool, made);
                return 0;
            }
            copies.push_back(copy);
            previous = copy;
        }
        // This list was gathered before the copies went in, so copies lying in the same span are
        // not freed.
        for (PageNode* character : spanned)
            FreePageCharNode(pool, character);
    }
    return 1;
}
