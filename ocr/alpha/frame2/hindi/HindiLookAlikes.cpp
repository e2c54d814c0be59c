/*
 * Walks the line's cells from left to right and reorders their candidates by the kinds of their
 * neighbours and their own shape. ResolveHindiLookAlikes holds the loop: a punctuation reading
 * goes to Pass::punctuation, another one to Pass::letter, and a cell that was joined with its next
 * cell is read again. The left neighbour is already settled when a cell is visited, while the
 * right one still has its earlier reading. Position 0 of the candidate list is the reading in
 * force, so each rule sees what the rule before it chose.
 */
#include "ocr/alpha/frame2/hindi/HindiLookAlikes.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/LevelShapeFlags.h"
#include "ocr/alpha/frame2/LookAlikeNeighbours.h"
#include "ocr/alpha/frame2/LookAlikeRules.h"
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiShapeFlags.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t C(char16_t code)
{
    return HindiSingleClass(code);
}

using ClassSet = std::array<bool, kHindiSingleClasses>;

// The sets are built at compile time, so a code whose class lies outside the array stops the build
// instead of writing past it.
constexpr ClassSet setOf(std::u16string_view codes)
{
    ClassSet s {};
    for (const char16_t c : codes)
        s[C(c)] = true;
    return s;
}

constexpr ClassSet kPunctuation = setOf(u"!@#&()-_+:'\",.?/\u2018\u2019");
constexpr ClassSet kSigns = setOf(u"!@#$%^&*()-_=+[{]};:\"<,>.?/\\\u2018\u2019");
constexpr ClassSet kAmbiguous = setOf(u"hloIOZ01`~'|\u093D\u0966");
// A first reading from this set gets the wider tolerance in settleKind, since letters and digits
// share these shapes.
constexpr ClassSet kDigitLike = setOf(u"bhjloBIJOSZ015|\u093D\u0966");

// Classes from kHindiSingleClasses up belong to no set; without the bound they would index past
// the array.
bool in(const ClassSet& s, uint16_t cls)
{
    return cls < kHindiSingleClasses && s[cls];
}
bool isPunctuation(uint16_t cls)
{
    return in(kPunctuation, cls);
}
bool isSign(uint16_t cls)
{
    return in(kSigns, cls);
}
bool isAmbiguous(uint16_t cls)
{
    return in(kAmbiguous, cls);
}
// Kind 0 means that nothing is known, and allows() accepts it on either side.
uint8_t category(uint16_t cls)
{
    return cls == kNoClass ? uint8_t {0} : HindiClassCategory(cls);
}

// A far reading with a close second on a cell that reaches above the body tells no kind.
bool isWeak(const LineNode* n)
{
    const CellCandidateBlock& b = n->result;
    // With a best distance of 1800, the second has to be below 2160 for the cell to count as weak.
    return b.count > 1 && b.distances[0] > 1700 && 10 * b.distances[1] < 12 * b.distances[0]
        && (n->devanagari.shapeFlags & 0x4) != 0;
}

constexpr LookAlikeClassSets kNeighbourSets {category, isSign, isAmbiguous, isWeak, kHindiSign};

bool isDevanagariLetter(uint16_t cls)
{
    return IsDevanagariClass(cls);
}
constexpr LookAlikeScript kScript {C(u'\u0964'), C(u'\u0966'), C(u'\u093D'), isDevanagariLetter, IsDevanagariDigitClass,
    category, kHindiCandidates, PromoteIfClose, false};

bool allows(uint8_t kind, uint8_t bit)
{
    return kind == 0 || (kind & bit) != 0;
}

struct Cell {
    LineNode* q;
    NeighbourKinds kinds;
    // The kind that both neighbours allow, kHindiLetter or kHindiDigit. It stays 0 when they
    // disagree or neither has a kind, and settleKind is then not called.
    uint8_t mask = 0;

    CellCandidateBlock& record() const { return q->result; }
    uint16_t flags() const { return q->devanagari.shapeFlags; }
    bool fits(uint16_t cls) const { return hindi::ClassFitsShapeFlags(cls, flags()) != 0; }
    bool bothSides() const { return kinds.left != 0 && kinds.right != 0; }
};

// A "/" among the kind candidates counts only when it leans, and among digits not when a "7" reads
// nearly as close behind it.
bool slashCounts(const Cell& c, int i)
{
    const CellCandidateBlock& r = c.record();
    if (MeasureCellSlant(c.q) <= 99)
        return false;
    if ((c.kinds.left & kHindiDigit) == 0 || (c.kinds.right & kHindiDigit) == 0)
        return true;
    // A slash at distance 1500 is passed over when a "7" at the same place or later in the list
    // reads below 1650.
    for (int j = i; j < r.count; ++j) {
        if (r.candidates[j] == C(u'7') && 10 * r.distances[j] < 11 * r.distances[i])
            return false;
    }
    return true;
}

// A reading of another kind than its neighbours' gives way to a close candidate of theirs; T is how
// much farther it may read, in percent of the best distance.
void settleKind(const Cell& c)
{
    CellCandidateBlock& r = c.record();
    const uint16_t t = r.candidates[0];
    // V is 115 between two digits and otherwise 110, or 105 when the neighbour kinds were fallen
    // back on.
    int32_t V = 110 + ((c.kinds.left & kHindiDigit) != 0 && (c.kinds.right & kHindiDigit) != 0 ? 5 : 0);
    if (c.kinds.fellBack && V == 110)
        V = 105;
    int32_t T = 0;
    // For a shape shared by letters and digits, V's excess over 100 is multiplied by 4 with both
    // neighbours known and by 3 with one: V = 110 gives T = 140 or 130, and 115 between digits
    // gives 160. Other shapes get V, or 5 more when the best reading is near or both sides are
    // known.
    if (in(kDigitLike, t))
        T = c.bothSides() ? 100 + 4 * V - 400 : 100 + 3 * V - 300;
    else
        T = r.distances[0] < 1400 || c.bothSides() ? V + 5 : V;
    // The first candidate that has the wanted kind or is punctuation, and that fits the cell's
    // shape bits, decides alone: promoted or not, it ends the search. With T = 140 and a best of
    // 1000 it must read below 1400, or below 1330 for a bar turning into a slash.
    for (int i = 1; i < r.count; ++i) {
        const uint16_t ci = r.candidates[i];
        if (((category(ci) & c.mask) == 0 && !isPunctuation(ci)) || !c.fits(ci))
            continue;
        if (ci == C(u'/') && !slashCounts(c, i))
            continue;
        const bool barAsSlash = (t == C(u'1') || t == C(u'l') || t == C(u'I')) && ci == C(u'/');
        if (100 * r.distances[i] < (barAsSlash ? T - 7 : T) * r.distances[0])
            PromoteCandidate(r, i);
        return;
    }
    // Reached when no candidate passed the shape test. The second search ignores shape, so T drops
    // to 100 where the present reading deserves to stay, and a candidate must then read strictly
    // closer than the first one.
    if (c.kinds.fellBack || (c.fits(t) && c.mask != kHindiDigit))
        T = 100;
    for (int i = 1; i < r.count; ++i) {
        if ((category(r.candidates[i]) & c.mask) != 0) {
            if (100 * r.distances[i] < T * r.distances[0])
                PromoteCandidate(r, i);
            return;
        }
    }
}

// A small letter among capitals and a capital among small letters take the other case when close; a
// capital that differs from its small letter by size alone becomes it.
void settleCase(const Cell& c, uint8_t before, const HindiModule& module)
{
    CellCandidateBlock& r = c.record();
    const uint16_t first = r.candidates[0];
    const uint8_t pc = c.kinds.left;
    const uint8_t nc = c.kinds.right;
    // Category 3 is a small letter and 5 a capital. The two tests are not mirror images: a capital
    // needs a small letter before it, which leaves the first capital of a word alone, while a
    // small letter needs a capital after it.
    const bool smallAmongCapitals = before == 3 && (pc == 0 || pc == 5) && nc == 5;
    const bool capitalAmongSmall = before == 5 && pc == 3 && (nc == 3 || nc == 0);
    if (!smallAmongCapitals && !capitalAmongSmall)
        return;
    const uint16_t twin = SmallLetterClass(first);
    const bool casePair = capitalAmongSmall && (HindiClassFlags(first) & 1) != 0 && twin != first;
    const uint8_t wanted = smallAmongCapitals ? 5 : 3;
    int i = 1;
    for (; i < r.count; ++i) {
        const uint16_t ci = r.candidates[i];
        if ((casePair && ci == twin) || ((category(ci) == wanted || isPunctuation(ci)) && c.fits(ci)))
            break;
    }
    const bool found = i < r.count;
    const bool lookAlike
        = found && IsHindiLookAlike(module.confusableGroups(), module.confusableCounts(), first, r.candidates[i]);
    // The limit is 1.1 times the best distance when the side that may lack a kind does lack it,
    // and 1.2 otherwise. A known look-alike, or a first reading that does not fit its shape, adds
    // 0.1, so a best of 1000 allows up to 1300.
    const int32_t F
        = ((smallAmongCapitals ? pc : nc) == 0 ? 11 : 12) + (found && (lookAlike || !c.fits(first)) ? 1 : 0);
    // The twin of a case pair is promoted at whatever distance, because size alone tells the two
    // letters apart.
    if (found && (10 * r.distances[i] < F * r.distances[0] || (casePair && r.candidates[i] == twin))) {
        PromoteCandidate(r, i);
        return;
    }
    // No promotion took place, so the capital's class is overwritten where it stands and the small
    // letter takes over its distance.
    if (casePair)
        r.candidates[0] = twin;
}

// The cell a punctuation mark's height is judged against: the one visited before it, else its next
// cell, when of a glyph's height.
const LineNode* punctuationReference(const LineNode* q, const LineNode* r, int32_t H)
{
    // For H = 40 this accepts heights from 21 to 79.
    const auto glyphHigh
        = [H](const LineNode* x) { return x != nullptr && 2 * x->box.height() > H && x->box.height() < 2 * H; };
    if (glyphHigh(r))
        return r;
    return glyphHigh(q->next) ? q->next : nullptr;
}

// Rows grow upwards, so the mark is raised when its top edge lies above the middle of the
// reference: against rows 10 to 50, its top must be above 30. Without a reference it is not
// raised.
bool raisedAgainst(const LineNode* q, const LineNode* reference)
{
    return reference != nullptr && reference->box.top + reference->box.bottom < 2 * q->box.top;
}

// Null and spaces answer false, so callers can pass a neighbour without testing it first.
bool isClass(const LineNode* n, char16_t code)
{
    return n != nullptr && n->spaceFlag == 0 && FirstClass(n) == C(code);
}

struct Pass {
    const HindiModule& module;
    ClassifierContext& context;
    LineWorkArea& area;
    LineNode* textLine;
    int32_t H;
    int32_t W;
    bool italic;
    LineLevels levels;
    // Set once per line, before the walk; it keeps short hyphens and underscores from becoming
    // full stops in a line with a web address.
    bool webMarker = false;

    // An answer other than 1 counts as not joined, and the callers then keep the cell as it is.
    bool join(LineNode* q, std::span<const uint16_t> classes, bool force)
    {
        return q->next != nullptr
            && hindi::ClassifyMergedNodePair(
                   context, area, q, q->next, H, W, module.classMasks(), classes, force, levels, italic)
            == 1;
    }

    void slash(LineNode* q, const LineNode* r)
    {
        CellCandidateBlock& rec = q->result;
        const int32_t w = q->box.width();
        const int32_t h = q->box.height();
        const NeighbourKinds k = FindNeighbourCategories(q, r, q->next);
        // Lets "te/" at the end of a word, or before something that is not a letter, go through
        // the rules below even in an upright line, where it can become "tel".
        const bool afterTe = (isClass(r, u'e') || isClass(r, u'E')) && r != nullptr
            && (isClass(r->previous, u't') || isClass(r->previous, u'T'))
            && (q->next == nullptr || q->next->spaceFlag != 0 || (k.right & kHindiLetter) == 0);
        if (!italic && !afterTe) {
            if (r != nullptr && r->spaceFlag != 0 && h > 2 * w)
                hindi::PromoteCandidate(rec, C(u'l'));
            return;
        }
        const int32_t slant = MeasureCellSlant(q);
        if (CandidatePosition(rec, C(u'i')) >= 1 && slant < 200 && SlashReadsAsI(q)) {
            hindi::PromoteCandidate(rec, C(u'i'));
            return;
        }
        // A strong lean or a squat box keeps the slash: at width 10, height 19 still stays and
        // height 20 goes on.
        if (slant > 189 || 10 * h <= 19 * w)
            return;
        // After a sign a real slash is likelier, so less lean is enough to keep it: over 150, or
        // over 120 when the sign itself was read at a distance below 1000.
        const bool signBefore = r != nullptr && r->spaceFlag == 0 && category(FirstClass(r)) == kHindiSign;
        if (signBefore && (slant > 150 || (slant > 120 && r->result.distances[0] < 1000)))
            return;
        // Capitals around the cell give "I" and digits give "1"; one side may be without a kind,
        // but not both. Everything else becomes "l".
        const uint8_t pc = k.left;
        const uint8_t nc = k.right;
        if (((pc == 0 || pc == 5) && nc == 5) || (pc == 5 && nc == 0))
            hindi::PromoteCandidate(rec, C(u'I'));
        else if (((pc == 0 || pc == 8) && nc == 8) || (pc == 8 && nc == 0))
            hindi::PromoteCandidate(rec, C(u'1'));
        else
            hindi::PromoteCandidate(rec, C(u'l'));
    }

    // Settles a punctuation cell by its shape; true when q joined its next cell and is read again.
    bool punctuation(LineNode* q, const LineNode* r)
    {
        CellCandidateBlock& rec = q->result;
        const uint16_t t = rec.candidates[0];
        const int32_t w = q->box.width();
        const int32_t h = q->box.height();
        const LineNode* reference = punctuationReference(q, r, H);
        const bool raised = raisedAgainst(q, reference);
        // For a dot 6 wide that is not raised, height 15 and up makes a comma, 11 to 14 a comma if
        // that candidate is close, 3 to 10 leaves the full stop, and 2 or less makes a hyphen. The
        // order of the tests matters, as the first that holds wins.
        if (t == C(u'.')) {
            if (raised && 10 * h > 15 * w)
                hindi::PromoteCandidate(rec, C(u'\''));
            else if (2 * h >= 5 * w)
                hindi::PromoteCandidate(rec, C(u','));
            else if (5 * w < 3 * h)
                hindi::PromoteCandidateIfClose(rec, C(u','), 15);
            else if (w > 2 * h)
                hindi::PromoteCandidate(rec, C(u'-'));
        } else if (t == C(u'\u2018')) {
            if (!raised)
                hindi::PromoteCandidateIfClose(rec, C(u','), 15);
        } else if (t == C(u',') || t == C(u'\'') || t == C(u'\u2019')) {
            // The inked percentage of the box tells a solid dot from a mark with a tail: 24 pixels
            // in a 6 by 6 box give 66, enough for a full stop. A box taller than wide must fill
            // more than 85.
            const int32_t fill = q->pixelCount * 100 / (w * h);
            if (raised)
                hindi::PutClassFirst(rec, C(u'\u2019'));
            else if ((w >= h && fill >= 66) || (w < h && 3 * h <= 5 * w && fill > 85))
                hindi::PromoteCandidateIfClose(rec, C(u'.'), 15);
            else
                hindi::PromoteCandidateIfClose(rec, C(u','), 15);
        } else if (t == C(u'-') || t == C(u'_')) {
            // The division truncates, so a stroke less than 1.2 times as wide as it is tall is
            // taken for a dot: 11 by 10 becomes one, 12 by 10 does not.
            if (10 * w / h <= 11 && !webMarker)
                hindi::PutClassFirst(rec, C(u'.'));
        } else if (t == C(u'/')) {
            slash(q, r);
        } else if (t == C(u'(')) {
            return openingBracket(q, r);
        }
        return false;
    }

    bool openingBracket(LineNode* q, const LineNode* r)
    {
        const LineNode* n = q->next;
        // Two brackets less than a quarter of H apart may be the halves of one ring, so the pair
        // is tried as a zero or an "o". The join is forced when the gap is below 2 columns; if it
        // fails, the bracket stays.
        if (isClass(n, u')') && 4 * (n->box.left - q->box.right) < H) {
            static constexpr std::array<uint16_t, 3> kRing = {C(u'0'), C(u'O'), C(u'o')};
            return join(q, kRing, n->box.left - q->box.right < 2);
        }
        // A closing bracket anywhere later in the line vouches for this one. Without it, a bracket
        // after "Te" or "te" is read as "l".
        for (const LineNode* x = q; x != nullptr; x = x->next) {
            if (isClass(x, u')'))
                return false;
        }
        if (isClass(r, u'e') && (isClass(r->previous, u'T') || isClass(r->previous, u't')))
            hindi::PutClassFirst(q->result, C(u'l'));
        return false;
    }

    // The kind and case of a letter cell, then the rule of its class; true when it joined its next cell.
    bool letter(LineNode* q, const LineNode* r)
    {
        Cell c {q, FindNeighbourCategories(q, r, q->next)};
        const uint8_t before = category(q->result.candidates[0]);
        if (c.kinds.left != 0 || c.kinds.right != 0) {
            // Letters are tried before digits, and a side without a kind allows both, so a single
            // known neighbour decides the mask.
            if (allows(c.kinds.left, kHindiLetter) && allows(c.kinds.right, kHindiLetter))
                c.mask = kHindiLetter;
            else if (allows(c.kinds.left, kHindiDigit) && allows(c.kinds.right, kHindiDigit))
                c.mask = kHindiDigit;
            if (c.mask != 0 && (before & c.mask) == 0)
                settleKind(c);
            settleCase(c, before, module);
        }
        // ApplyLookAlikeRules is not asked whether it joined the cell; a changed box width tells
        // it afterwards, so the width must be taken before the call.
        const int32_t width = q->box.width();
        LookAlikeContext rules;
        rules.mask = c.mask;
        rules.shapeFlags = c.flags();
        rules.previousKind = c.kinds.left;
        rules.nextKind = c.kinds.right;
        rules.H = H;
        rules.W = W;
        rules.italic = italic;
        rules.join = [this](LineNode* cell, std::span<const uint16_t> classes, bool force) {
            return join(cell, classes, force);
        };
        ApplyLookAlikeRules(q, kScript, rules);
        return q->box.width() != width && q->spaceFlag == 0;
    }
};

} // namespace

NeighbourKinds FindNeighbourCategories(const LineNode* node, const LineNode* previous, const LineNode* next)
{
    return FindLookAlikeNeighbours(node, previous, next, kNeighbourSets);
}

bool ResolveHindiLookAlikes(const HindiModule& module, ClassifierContext& context, LineWorkArea& area,
    LineNode* textLine, int32_t H, int32_t W, bool italic)
{
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return true;
    Pass pass {module, context, area, textLine, H, W, italic, {}};
    // The pipeline measures no levels for its cells; the pass measures them for the joined cells'
    // shape bits, on the line's box when short of memory.
    MeasureHindiLineLevels(textLine, pass.levels, H);
    pass.webMarker = LineHoldsWebAddress(textLine);
    const LineNode* r = nullptr;
    // r trails q by one node and can be a space, which is why the rules test its spaceFlag.
    for (LineNode* q = textLine->firstChild; q != nullptr; r = q, q = q->next) {
        if (q->spaceFlag != 0 || q->result.count == 0)
            continue;
        // A joined cell has a new reading and a new next cell, so it goes through the choice
        // between punctuation and letter again before the walk moves on.
        for (bool again = true; again && q->spaceFlag == 0;) {
            const uint16_t t = q->result.candidates[0];
            // A class without a sequence ends the pass with false; the cells before it keep their
            // new order.
            if (GetHindiClassSequence(t).empty())
                return false;
            again = isPunctuation(t) ? pass.punctuation(q, r) : pass.letter(q, r);
        }
    }
    return true;
}
