#include "ocr/alpha/frame2/thai/ThaiMarkSequences.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiLooplessShapes.h"
#include "ocr/alpha/frame2/thai/ThaiMarkShapes.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr std::u16string_view kLookAlikeConsonants
    = u"\u0E04\u0E08\u0E0A\u0E0B\u0E14\u0E15\u0E16\u0E17\u0E19\u0E1A\u0E1B\u0E1C\u0E1D\u0E1E\u0E1F\u0E20\u0E21\u0E23"
      u"\u0E25\u0E27\u0E2B\u0E43";
constexpr char16_t kNikhahit = 0x0E4D;
constexpr char16_t kMaiHanAkat = 0x0E31;
constexpr char16_t kMaiEk = 0x0E48;
constexpr char16_t kSaraUu = 0x0E39;
// Upper and lower components hold at most this many; the lists stop growing there.
constexpr size_t kMarkListRoom = 5;

bool isUpperVowel(char16_t c)
{
    return c == kMaiHanAkat || (c >= 0x0E34 && c <= 0x0E37) || c == kNikhahit;
}

bool isSaraIToUee(char16_t c)
{
    return c >= 0x0E34 && c <= 0x0E37;
}

// The consonant a sequence starts with (a lone glyph that is no tone mark is its own), 0 for none.
char16_t baseOf(const ThaiCodeSequence& s)
{
    const char16_t first = s.codes[0];
    if (IsThaiConsonantCode(first) || (s.count == 1 && !IsThaiToneMarkCode(first)))
        return first;
    return 0;
}

// The cell's ink without specks: components at most 7 pixels in both directions are no strokes.
struct CellParts {
    ThaiCellMask mask;
    std::vector<const BitmapInkComponent*> significant; // row-by-row order
    std::vector<const BitmapInkComponent*> upper; // by bottom row, then row-by-row order
    std::vector<const BitmapInkComponent*> lower;
    const BitmapInkComponent* lastNotUpper = nullptr; // met before the lists filled up

    int32_t height() const { return mask.height; }
    bool straddlesMiddle(const BitmapInkComponent& c) const
    {
        return 2 * c.firstRow < height() && height() < 2 * c.lastRow;
    }
    const BitmapInkComponent* firstStraddling() const
    {
        for (const BitmapInkComponent* c : significant) {
            if (straddlesMiddle(*c))
                return c;
        }
        return nullptr;
    }
};

void insertByBottom(std::vector<const BitmapInkComponent*>& list, const BitmapInkComponent* c)
{
    const auto at = std::upper_bound(list.begin(), list.end(), c,
        [](const BitmapInkComponent* a, const BitmapInkComponent* b) { return a->lastRow < b->lastRow; });
    list.insert(at, c);
}

// Upper components end above 55 % of the cell's height, lower ones start below 65 %.
void buildMarkLists(CellParts& parts)
{
    const int32_t hc = parts.height();
    for (const BitmapInkComponent* c : parts.significant) {
        if (parts.upper.size() >= kMarkListRoom || parts.lower.size() >= kMarkListRoom)
            break;
        const bool upper = 100 * c->lastRow < 55 * hc;
        if (upper)
            insertByBottom(parts.upper, c);
        else if (100 * c->firstRow > 65 * hc)
            insertByBottom(parts.lower, c);
        if (!upper)
            parts.lastNotUpper = c;
    }
}

bool takeApart(const LineNode* node, CellParts& parts)
{
    if (!BuildThaiCellMask(node, parts.mask))
        return false;
    for (const BitmapInkComponent& c : parts.mask.components) {
        if (c.width() > 7 || c.height() > 7)
            parts.significant.push_back(&c);
    }
    return true;
}

ThaiGlyphSubject subject(const CellParts& parts, const LineNode* node, const BitmapInkComponent& c, char16_t code)
{
    return {parts.mask, node, c, code};
}

// The consonant test's answer for the base when it differs from it, else the base.
char16_t testedBase(
    const CellParts& parts, const LineNode* node, const BitmapInkComponent* c, char16_t base, bool single)
{
    if (c == nullptr || base == 0)
        return base;
    const char16_t answer = ResolveThaiConsonantShape(subject(parts, node, *c, base), single);
    return answer != 0 ? answer : base;
}

bool tallStroke(const BitmapInkComponent& c)
{
    return 10 * c.height() >= 15 * c.width();
}

// The class of a changed sequence. Nikhahit read where no class has it, before a sara aa, is the
// mai han-akat of a sara am whose circle touched: the cell takes it and is marked for the join.
int32_t finish(LineNode* node, const ThaiCodeSequence& before, ThaiCodeSequence after)
{
    const bool changed = after.count != before.count
        || !std::equal(after.codes.begin(), after.codes.begin() + after.count, before.codes.begin());
    if (!changed)
        return -1;
    const int32_t cls = ThaiCodesToClass(after.codes.data(), after.count);
    if (cls >= 0)
        return cls;
    const bool nikhahitNew = after.count >= 2 && after.codes[1] == kNikhahit && before.codes[1] != kNikhahit;
    const LineNode* next = node->next;
    if (!nikhahitNew || next == nullptr || next->result.count == 0 || next->result.candidates[0] != kThaiClassSaraAa)
        return -1;
    after.codes[1] = kMaiHanAkat;
    const int32_t akat = ThaiCodesToClass(after.codes.data(), after.count);
    if (akat >= 0)
        node->saraAmMark = 1;
    return akat;
}

// The upper component that holds the mark of a two-code cell; split is set when sara uee's two
// strokes came apart and the left one is the mark.
const BitmapInkComponent* twoCodeMarkComponent(const CellParts& parts, char16_t mark, bool& split)
{
    split = false;
    if (mark == kSaraUu)
        return parts.lower.empty() ? nullptr : parts.lower[0];
    if (parts.upper.size() >= 2) {
        const BitmapInkComponent& u0 = *parts.upper[0];
        const BitmapInkComponent& u1 = *parts.upper[1];
        if (isSaraIToUee(mark)) {
            const int32_t overlap = std::min(u0.lastRow, u1.lastRow) - std::max(u0.firstRow, u1.firstRow);
            const bool rowsShared = 2 * overlap + 2 > std::min(u0.height(), u1.height());
            const BitmapInkComponent* left = u0.right < u1.left ? &u0 : u1.right < u0.left ? &u1 : nullptr;
            const BitmapInkComponent* right = left == &u0 ? &u1 : &u0;
            if (rowsShared && left != nullptr && tallStroke(*right)) {
                split = true;
                return left;
            }
        }
        return &u1;
    }
    return parts.upper.empty() ? nullptr : parts.upper[0];
}

// A small component after q, wholly in the cell's top third and sharing most of q's rows, means q
// is not the whole mark: its test would judge half a glyph.
bool markHasCompanion(const CellParts& parts, const BitmapInkComponent* q)
{
    if (parts.significant.size() < 3)
        return false;
    const auto at = std::find(parts.significant.begin(), parts.significant.end(), q);
    for (auto it = at == parts.significant.end() ? at : at + 1; it != parts.significant.end(); ++it) {
        const BitmapInkComponent& c = **it;
        const int32_t overlap = std::min(c.lastRow, q->lastRow) - std::max(c.firstRow, q->firstRow);
        const int32_t span = std::min(c.lastRow - c.firstRow, q->lastRow - q->firstRow);
        if (3 * c.lastRow < parts.height() && 2 * overlap > span)
            return true;
    }
    return false;
}

// The mark tests of a two-code cell on q; the sequence's second code (and a third) as they tell.
void testTwoCodeMark(
    const CellParts& parts, const LineNode* node, const BitmapInkComponent& q, bool split, ThaiCodeSequence& s)
{
    const char16_t mark = s.codes[1];
    if (mark == kMaiHanAkat || (mark >= kMaiEk && mark <= kNikhahit)) {
        const char16_t answer = ResolveToneMarkShape(subject(parts, node, q, mark));
        s.codes[1] = answer != 0 ? answer : mark;
    } else if (isSaraIToUee(mark)) {
        const char16_t answer = ResolveUpperVowelShape(subject(parts, node, q, mark));
        if (split && answer == 0x0E35)
            s.codes[1] = 0x0E37;
        else if (answer != 0)
            s.codes[1] = answer;
        if (parts.upper.size() >= 2 && !split) {
            // A tall stroke left of the vowel and above it is a mai ek the classifier left out.
            const BitmapInkComponent& u0 = *parts.upper[0];
            const BitmapInkComponent& u1 = *parts.upper[1];
            if (u1.left + u1.right < 2 * u0.left && u0.lastRow < u1.firstRow && 15 * u0.width() <= 10 * u0.height()) {
                s.codes[2] = kMaiEk;
                s.count = 3;
            }
        }
    } else if (mark == kSaraUu && ResolveSaraUuShape(subject(parts, node, q, mark)) == 0x0E0D) {
        s = ThaiCodeSequence {{0x0E0D}, 1};
    }
}

int32_t checkTwoCodes(LineNode* node, const ThaiCodeSequence& before, const ThaiSequenceFlags& flags)
{
    CellParts parts;
    if (!takeApart(node, parts) || parts.significant.empty())
        return -1;
    ThaiCodeSequence s = before;
    const char16_t first = s.codes[0];
    const char16_t mark = s.codes[1];
    if (parts.significant.size() == 1) {
        // One piece of ink: the "mark" is the consonant's own ascender (po pla read as bo baimai
        // with mai ek).
        if (first >= 0x0E1A && first <= 0x0E1F && (mark == kMaiEk || mark == 0x0E4B))
            s = ThaiCodeSequence {{static_cast<char16_t>(first | 1)}, 1};
        return finish(node, before, s);
    }
    buildMarkLists(parts);
    const char16_t base = flags.lookAlikeConsonant ? baseOf(s) : 0;
    if (base != 0)
        s.codes[0] = testedBase(parts, node, parts.firstStraddling(), base, false);
    // Sara uu is tested too: its test is the one that tells it from yo ying's tail.
    if (flags.upperVowel || flags.toneMark || mark == kSaraUu) {
        bool split = false;
        const BitmapInkComponent* q = twoCodeMarkComponent(parts, mark, split);
        if (q != nullptr && !markHasCompanion(parts, q))
            testTwoCodeMark(parts, node, *q, split, s);
    }
    return finish(node, before, s);
}

int32_t checkThreeCodes(LineNode* node, const ThaiCodeSequence& before, const ThaiSequenceFlags& flags, int32_t H)
{
    CellParts parts;
    if (!takeApart(node, parts) || parts.significant.size() < 2)
        return -1;
    buildMarkLists(parts);
    ThaiCodeSequence s = before;
    const char16_t base = flags.lookAlikeConsonant ? baseOf(s) : 0;
    const BitmapInkComponent* main = parts.lastNotUpper;
    const bool twoParts = parts.significant.size() == 2;
    // Cho chang's notch test needs the letter alone: a tall two-part cell may be its mark fused on.
    const bool choTestable = !twoParts || (main != nullptr && 10 * (main->lastRow - main->firstRow) + 10 <= 13 * H);
    if (base != 0 && main != nullptr && ((base != 0x0E0A && base != 0x0E0B) || choTestable))
        s.codes[0] = testedBase(parts, node, main, base, false);
    const char16_t vowel = s.codes[1];
    const char16_t tone = s.codes[2];
    if (twoParts && parts.upper.size() == 1) {
        const BitmapInkComponent& u0 = *parts.upper[0];
        if (flags.upperVowel && (vowel == 0x0E35 || vowel == 0x0E37) && tone == kMaiEk) {
            const char16_t answer = ResolveSaraUeShape(subject(parts, node, u0, vowel));
            s.codes[1] = answer != 0 ? answer : vowel;
        } else if (vowel == kMaiHanAkat && tone == kMaiEk) {
            const char16_t answer = ResolveToneMarkShape(subject(parts, node, u0, vowel));
            if (answer == 0x0E49 || answer == kMaiHanAkat) {
                s.codes[1] = answer;
                s.count = 2;
            }
        }
    } else if (!twoParts && (parts.upper.size() >= 2 || (parts.upper.size() == 1 && !parts.lower.empty()))) {
        const BitmapInkComponent& q = parts.upper.size() >= 2 ? *parts.upper[1] : *parts.upper[0];
        if (flags.upperVowel && isSaraIToUee(vowel)) {
            const char16_t answer = ResolveUpperVowelShape(subject(parts, node, q, vowel));
            s.codes[1] = answer != 0 ? answer : vowel;
        } else if (flags.upperVowel && (vowel == kNikhahit || vowel == kMaiHanAkat)) {
            const char16_t answer = ResolveToneMarkShape(subject(parts, node, q, vowel));
            s.codes[1] = answer != 0 && !IsThaiToneMarkCode(answer) ? answer : vowel;
        }
        if (flags.toneMark) {
            const char16_t answer = ResolveToneMarkShape(subject(parts, node, *parts.upper[0], tone));
            s.codes[2] = IsThaiToneMarkCode(answer) ? answer : tone;
        }
    }
    return finish(node, before, s);
}

ThaiCodeSequence sequenceOf(uint16_t cls)
{
    ThaiCodeSequence s;
    const std::span<const char16_t> codes = ThaiClassCodes(cls);
    s.count = static_cast<int>(std::min(codes.size(), s.codes.size()));
    std::copy_n(codes.begin(), s.count, s.codes.begin());
    return s;
}

// The class first when the classifier offered it: a later candidate moves up with its distance.
void makeBest(CellCandidateBlock& record, uint16_t cls)
{
    PromoteIfPresent(record, cls);
}

} // namespace

ThaiSequenceFlags ThaiSequenceFlagsOf(const ThaiCodeSequence& s)
{
    ThaiSequenceFlags flags;
    const char16_t base = baseOf(s);
    flags.lookAlikeConsonant = base != 0 && kLookAlikeConsonants.find(base) != std::u16string_view::npos;
    if (s.count >= 2) {
        const char16_t second = s.codes[1];
        flags.upperVowel = !IsThaiToneMarkCode(second) && isUpperVowel(second);
        flags.toneMark = IsThaiToneMarkCode(second) || (s.count >= 3 && IsThaiToneMarkCode(s.codes[2]));
    }
    return flags;
}

int32_t CheckSingleCodeCell(const LineNode* node, const ThaiCodeSequence& sequence, const ThaiSequenceFlags& flags)
{
    if (!flags.lookAlikeConsonant)
        return -1;
    CellParts parts;
    if (!takeApart(node, parts) || parts.significant.size() != 1)
        return -1;
    const BitmapInkComponent* main = parts.firstStraddling();
    const char16_t base = sequence.codes[0];
    const char16_t tested = testedBase(parts, node, main, base, true);
    return tested != base ? ThaiCodesToClass(&tested, 1) : -1;
}

int32_t CheckTwoCodeCell(LineNode* node, const ThaiCodeSequence& sequence, const ThaiSequenceFlags& flags)
{
    return sequence.count == 2 ? checkTwoCodes(node, sequence, flags) : -1;
}

int32_t CheckThreeCodeCell(LineNode* node, const ThaiCodeSequence& sequence, const ThaiSequenceFlags& flags, int32_t H)
{
    return sequence.count == 3 ? checkThreeCodes(node, sequence, flags, H) : -1;
}

void CheckThaiMarkSequences(LineNode* textLine, int32_t H)
{
    CheckThaiLooplessLetters(textLine);
    if (textLine == nullptr || H < kThaiShapeTestHeight)
        return;
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (node->spaceFlag != 0 || node->result.count == 0)
            continue;
        const uint16_t best = node->result.candidates[0];
        const ThaiCodeSequence sequence = sequenceOf(best);
        if (sequence.count == 0)
            continue;
        const ThaiSequenceFlags flags = ThaiSequenceFlagsOf(sequence);
        if (!flags.toneMark && !flags.lookAlikeConsonant && !flags.upperVowel)
            continue;
        int32_t cls = -1;
        if (sequence.count == 1)
            cls = CheckSingleCodeCell(node, sequence, flags);
        else if (sequence.count == 2)
            cls = CheckTwoCodeCell(node, sequence, flags);
        else
            cls = CheckThreeCodeCell(node, sequence, flags, H);
        if (cls >= 0 && cls != best)
            makeBest(node->result, static_cast<uint16_t>(cls));
    }
}
