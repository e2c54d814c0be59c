/*
 * Cuts a text line's node list into words and uses a dictionary to correct how the nodes are read.
 * A word is gathered from the nodes' best candidates with ASCII capitals folded, so the look-up
 * does not depend on letter case. The pass first goes from word to word through the resume pointer
 * and evens the case of those found, then goes over the nodes again for the lakkhangyao.
 * Corrections change the candidate lists, never the node list itself. The walk state offers the
 * same cutting and look-up to passes that go node by node.
 */
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/words/ThaiWords.h"

#include <cstdlib>
#include <string_view>

namespace {

// ThaiWordBuffer holds one unit more than this for the closing zero, so the two sizes must change
// together.
constexpr size_t kLongestWord = 20;
// Words this long and longer have their letter case made even.
constexpr int kShortestCasedWord = 4;
// A capital's class number is its small letter's plus this step.
constexpr uint16_t kCaseStep = 26;

// 0xFFFF stands for a node without candidates, whose list must not be indexed.
uint16_t classOf(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
}

bool separates(const LineNode* node)
{
    return node->spaceFlag != 0 || IsThaiSignClass(classOf(node));
}

// Puts the class first: moved up from among the candidates, or put in the last slot with distance 1.
void putFirst(CellCandidateBlock& record, uint16_t cls)
{
    for (int i = 1; i < record.count; ++i) {
        if (record.candidates[i] == cls) {
            PromoteCandidate(record, i);
            return;
        }
    }
    // The class is no candidate yet, so it overwrites the last one: with three candidates slot 2
    // is replaced and the count stays 3. An empty record grows to one entry.
    const int last = record.count > 0 ? record.count - 1 : 0;
    record.count = static_cast<uint16_t>(last + 1);
    record.candidates[last] = cls;
    record.distances[last] = 1;
    PromoteCandidate(record, last);
}

// Majority vote over the word's nodes after the first, whose capital may be legitimate: in
// "bangKok" five small letters outvote one capital and the K is lowered. The first node is raised
// when capitals win ("hOTEL") but is not lowered when small letters do ("Bangkok"). A tie changes
// nothing.
void evenLetterCase(LineNode* first, int count)
{
    const std::array<uint8_t, kThaiClassCount>& kinds = ThaiClassKind();
    int capitals = 0;
    int smalls = 0;
    LineNode* node = first->next;
    for (int i = 1; i < count && node != nullptr; ++i, node = node->next) {
        const uint16_t cls = classOf(node);
        if (cls < kThaiClassCount) {
            capitals += kinds[cls] == kThaiKindCapital ? 1 : 0;
            smalls += kinds[cls] == kThaiKindSmall ? 1 : 0;
        }
    }
    if (capitals == smalls)
        return;
    node = first;
    for (int i = 0; i < count && node != nullptr; ++i, node = node->next) {
        const uint16_t cls = classOf(node);
        if (cls >= kThaiClassCount || node->result.count == 0)
            continue;
        if (capitals > smalls && kinds[cls] == kThaiKindSmall)
            putFirst(node->result, static_cast<uint16_t>(cls + kCaseStep));
        else if (smalls > capitals && i > 0 && kinds[cls] == kThaiKindCapital)
            putFirst(node->result, static_cast<uint16_t>(cls - kCaseStep));
    }
}

bool isReference(const LineNode* node, int32_t h)
{
    return node->spaceFlag == 0 && 2 * node->box.height() > h && classOf(node) >= kThaiFirstThaiClass
        && classOf(node) < kThaiClassCount;
}

// Judges the sign by the height of its foot against a tall Thai glyph at most 3 * h columns away,
// the nearest on the left before any on the right. Without such a glyph the reading stays.
void readLakkhangyaoAsSaraAa(LineNode* s, int32_t h)
{
    const LineNode* reference = nullptr;
    for (const LineNode* p = s->previous; p != nullptr && s->box.left - p->box.right <= 3 * h; p = p->previous) {
        if (isReference(p, h)) {
            reference = p;
            break;
        }
    }
    for (const LineNode* n = s->next; reference == nullptr && n != nullptr && n->box.left - s->box.right <= 3 * h;
         n = n->next) {
        if (isReference(n, h))
            reference = n;
    }
    if (reference == nullptr)
        return;
    const int32_t d = std::abs(s->box.bottom - reference->box.bottom);
    const bool descends = (ThaiClassShapeFlags(classOf(reference)) & kThaiShapeBelow) != 0;
    // Row numbers grow upwards. With h = 40, a foot less than 8 rows from the reference's counts
    // as level; if the reference has a part below the line, the foot must instead stand more than
    // 8 rows above it.
    const bool saraAa = descends ? s->box.bottom > reference->box.bottom && 10 * d > 2 * h : 10 * d < 2 * h;
    if (!saraAa)
        return;
    // Sara aa is moved up only if the recogniser already offered it; it is not added to the list.
    for (int i = 1; i < s->result.count; ++i) {
        if (s->result.candidates[i] == kThaiClassSaraAa) {
            PromoteCandidate(s->result, i);
            return;
        }
    }
}

} // namespace

int NextThaiWord(LineNode* start, LineNode*& first, LineNode*& resume, ThaiWordBuffer& buffer, bool slanted)
{
    LineNode* node = start;
    while (node != nullptr && separates(node))
        node = node->next;
    buffer[0] = 0;
    first = node;
    resume = nullptr;
    if (node == nullptr)
        return 0;
    size_t length = 0;
    int taken = 0;
    for (; node != nullptr && node->spaceFlag == 0; node = node->next) {
        if (IsThaiSignClass(classOf(node))) {
            const LineNode* after = node->next;
            const bool joinedSlash
                = slanted && classOf(node) == kThaiClassSlash && after != nullptr && !separates(after);
            if (!joinedSlash) {
                resume = node->next;
                break;
            }
        }
        const std::span<const char16_t> codes = ThaiClassCodes(classOf(node));
        // A node's codes go in whole or not at all. At 19 units a two-unit node is skipped, yet a
        // later one-unit node still fits.
        if (codes.empty() || length + codes.size() > kLongestWord)
            continue;
        for (const char16_t c : codes)
            buffer[length++] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        ++taken;
    }
    // A sign has already set resume in the loop, a space sets it here, and the end of the line
    // leaves it null, which ends the caller's walk.
    if (node != nullptr && node->spaceFlag != 0)
        resume = node->next;
    buffer[length] = 0;
    return taken;
}

// Call this for the nodes in list order without passing over the resume node, or the previous
// word's count and status stay in force.
void ThaiWordWalk::reach(LineNode* node, ByteReader dictionary, bool slanted)
{
    if (node != resume)
        return;
    ThaiWordBuffer buffer {};
    LineNode* first = nullptr;
    nodes = NextThaiWord(node, first, resume, buffer, slanted);
    status = nodes > 0 ? LookupThaiWord(dictionary, buffer.data()) : -1;
}

int CountDigits(const char16_t* word)
{
    int n = 0;
    for (; *word != 0; ++word)
        n += *word >= u'0' && *word <= u'9' ? 1 : 0;
    return n;
}

void RunThaiDictionaryPass(LineNode* textLine, ByteReader dictionary, int32_t H, bool slanted)
{
    LineNode* first = nullptr;
    LineNode* resume = nullptr;
    ThaiWordBuffer word {};
    for (LineNode* start = textLine->firstChild; start != nullptr; start = resume) {
        const int taken = NextThaiWord(start, first, resume, word, slanted);
        if (taken == 0)
            break;
        const std::u16string_view text(word.data());
        // Zero is the look-up's answer for a word it found.
        if (text.size() >= kShortestCasedWord && LookupThaiWord(dictionary, text) == 0)
            evenLetterCase(first, taken);
    }
    for (LineNode* s = textLine->firstChild; s != nullptr; s = s->next) {
        if (s->spaceFlag == 0 && classOf(s) == kThaiClassLakkhangyao)
            readLakkhangyaoAsSaraAa(s, H);
    }
}
