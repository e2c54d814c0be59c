// The evidence rules of the second Arabic pass: what one character of a word, with its neighbours,
// says about whether the word is Arabic, Latin or a number, and which first-reading characters are
// kept aside to be put back into a re-read word.

#include "ocr/dispatch/ArabicSecondPass.h"

#include "ocr/core/Utf16.h"

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr uint16_t kAlef = 0x0627;
constexpr uint16_t kAlefHamzaAbove = 0x0623;
constexpr uint16_t kLam = 0x0644;
constexpr uint16_t kWaw = 0x0648;
constexpr uint16_t kArabicComma = 0x060C;
constexpr uint16_t kIndicZero = 0x0660;
constexpr uint16_t kLeftGuillemet = 0x00AB;
constexpr uint16_t kRightGuillemet = 0x00BB;

// The presentation forms are outside this range although isArabicLetter takes them, so such a
// character escapes otherCount but does not reach the trusted-Arabic or digit-shape rules.
bool isArabic(uint16_t c)
{
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x07CF);
}
// A letter, not a digit or a mark of punctuation: the base block's and the presentation forms'.
bool isArabicLetter(uint16_t c)
{
    return (c >= 0x0621 && c <= 0x064A) || (c >= 0xFE70 && c <= 0xFEFC);
}
bool isAsciiLetter(uint16_t c)
{
    // Clearing bit 0x20 folds lower case onto upper, 'a' 0x61 to 'A' 0x41. The high byte is kept,
    // so an Arabic code such as 0x0627 becomes 0x0607 and stays out of the range.
    const uint16_t upper = c & 0xFFDF;
    return upper >= 'A' && upper <= 'Z';
}
bool oneOf(uint16_t c, std::initializer_list<uint16_t> codes)
{
    for (const uint16_t x : codes) {
        if (c == x)
            return true;
    }
    return false;
}
// Gaps below this are touching, for a character of height x.
int32_t gapLimit(int32_t x)
{
    // The two branches meet at height 60, where 60 / 15 is also 4; a height of 90 gives 6.
    return x < 60 ? 4 : x / 15;
}

// A character with its neighbours as the rules read them: p before it and q before p, n after it
// and nn after n; a missing neighbour reads code 0, distance 1000 and a gap of -(w / 4).
struct Around {
    // The initialisers read members declared above them: q needs p, nn needs n, and gp and gn need
    // c and w. Reordering these fields would make them read values that are not yet set.
    const PageNode* p;
    const PageNode* q;
    const PageNode* n;
    const PageNode* nn;
    PageBox c;
    int32_t w, h;
    uint16_t ch, d;
    uint16_t pc, qc, nc, nnc;
    int32_t pd, nd;
    int32_t gp, gn;
    int32_t H, lineTop, lineBottom;

    Around(const PageNode* line, const PageNode* x)
        : p(x->prev)
        , q(p != nullptr ? p->prev : nullptr)
        , n(x->next)
        , nn(n != nullptr ? n->next : nullptr)
        , c(x->box)
        , w(c.right - c.left)
        , h(c.top - c.bottom)
        , ch(ArabicFirstCode(x))
        , d(x->candCount > 0 ? x->candDist[0] : 1000)
        , pc(ArabicFirstCode(p))
        , qc(ArabicFirstCode(q))
        , nc(ArabicFirstCode(n))
        , nnc(ArabicFirstCode(nn))
        , pd(p != nullptr && p->candCount > 0 ? p->candDist[0] : 1000)
        , nd(n != nullptr && n->candCount > 0 ? n->candDist[0] : 1000)
        , gp(p != nullptr ? c.left - p->box.right : -(w / 4))
        , gn(n != nullptr ? n->box.left - c.right : -(w / 4))
        , H(line->box.top - line->box.bottom)
        , lineTop(line->box.top)
        , lineBottom(line->box.bottom)
    {
    }
    // These four sizes dereference the neighbour, so a caller must first know that it exists, by a
    // null test or by a neighbour code other than 0.
    int32_t ph() const { return p->box.top - p->box.bottom; }
    int32_t pw() const { return p->box.right - p->box.left; }
    int32_t nh() const { return n->box.top - n->box.bottom; }
    int32_t nw() const { return n->box.right - n->box.left; }
    bool pIsSpace() const { return p != nullptr && pc == ' '; }
};

// Rules 1 and 2: Latin letters, narrow pairs of equal letters and brackets.
void latinRules(const Around& a, ArabicWordEvidence& e)
{
    const int32_t th = gapLimit(a.h);
    if (isAsciiLetter(a.ch)) {
        if (a.d < 85 && !oneOf(a.ch, {'I', 'J', 'l'})) {
            ++e.latinLetters;
            e.latinDistSum += a.d;
        }
        // A space does not count as a touching neighbour, however small the gap. For a height of
        // 75 the limit is 5, so a gap of 4 touches and a gap of 5 does not.
        const bool touches
            = (a.p != nullptr && a.pc != ' ' && a.gp < th) || (a.n != nullptr && a.nc != ' ' && a.gn < th);
        // A letter read at distance 60 or more that touches a neighbour adds nothing to
        // overlapCount. One at distance 60 to 84 may already have been counted as Latin above.
        if (a.d >= 60 && touches)
            return;
        // Together the two tests ask for a neighbour starting below this character's top and a
        // neighbour reaching above its bottom. Different neighbours may satisfy them.
        const bool below
            = (a.p != nullptr && a.p->box.bottom < a.c.top) || (a.n != nullptr && a.n->box.bottom < a.c.top);
        const bool above
            = (a.p != nullptr && a.c.bottom < a.p->box.top) || (a.n != nullptr && a.c.bottom < a.n->box.top);
        if (below && above)
            ++e.overlapCount;
        return;
    }
    // Two strokes of equal height on the same foot, together narrower than they are tall and clear
    // of touching anything, count as one Latin letter. A character without candidates reads
    // distance 1000, so the cap of 999 on the sum also rules out pairs where either reading is
    // missing.
    if (a.p != nullptr && a.n != nullptr && std::abs(a.h - a.ph()) < 2 && std::abs(a.c.bottom - a.p->box.bottom) < 3
        && a.c.right - a.p->box.left < a.h && a.d + a.pd >= 181 && a.d + a.pd <= 999 && a.gp >= th && a.gn >= th) {
        ++e.latinLetters;
        ++e.overlapCount;
        return;
    }
    // The opening bracket has to come first, because the closing one takes both off charCount only
    // when parenOpen is set. A count of 4 becomes 2, which also eases the charCount limits of
    // later rules.
    if (a.ch == '(')
        e.parenOpen = true;
    else if (a.ch == ')' && e.parenOpen && e.charCount <= 5)
        e.charCount -= 2;
}

// Distance 100 is the plain limit. Height above 90 raises it to 105, and a well-read neighbour
// raises it to 110: 107 passes after a previous distance of 59, but after 60 it needs a next
// distance of 1 to 39. A neighbour distance of 0 does not vouch. Between two spaces a character
// narrower than 1.2 times its height passes at whatever distance.
bool trusted(const Around& a)
{
    return a.d < 100 || (a.h > 90 && a.d < 105) || (a.d < 110 && a.pd >= 1 && a.pd <= 59)
        || (a.d < 110 && a.nd >= 1 && a.nd <= 39) || (a.pc == ' ' && a.nc == ' ' && 10 * a.w < 12 * a.h);
}

// A trusted Arabic character drawn as a digit is no evidence of Arabic.
bool digitShaped(const Around& a, const ArabicWordEvidence& e)
{
    if (a.ch == 0x0665 && e.digitSeen)
        return true;
    // A comma or zero is taken for a digit's mark when the next character stands clear to its
    // right and is over one and a half times as tall, or is the same code and taller. Both
    // neighbours must also be narrower than tall.
    if ((a.ch == kArabicComma || a.ch == kIndicZero) && a.p != nullptr && a.n != nullptr) {
        const bool taller = 3 * a.h / 2 < a.nh() || (a.h < a.nh() && a.nc == a.ch);
        if (a.c.right < a.n->box.left && a.pw() < a.ph() && a.pc != 0 && a.nw() < a.nh() && taller)
            return true;
    }
    if ((a.ch == kAlef || a.ch == 0x0661) && a.h > 2 * a.w && a.n != nullptr) {
        // A previous code of kIndicZero implies that p exists, since a missing neighbour reads 0,
        // so p can be dereferenced here without a null test.
        return oneOf(a.pc, {'(', kArabicComma, 0x0661}) || (a.pc == kIndicZero && a.p->box.bottom > a.c.bottom)
            || (e.digitSeen && e.charCount <= 4 && a.c.right <= a.n->box.left);
    }
    return false;
}

// A character that is not digit-shaped makes exactly one adjustment: a mark beneath its neighbours
// takes one from arabicCount, a repeat of the previous box takes one from charCount, and the rest
// add one to arabicCount.
void trustedArabicRules(const Around& a, ArabicWordEvidence& e)
{
    if (!digitShaped(a, e)) {
        const bool under = a.p != nullptr && a.n != nullptr && a.gp < -(a.w / 2) && a.gn < -(a.w / 2)
            && a.n->box.bottom > a.c.top && a.p->box.bottom * 21 / 20 > a.c.top;
        if (under)
            --e.arabicCount;
        else if (a.p != nullptr && a.p->box == a.c && a.nc == a.pc)
            --e.charCount;
        else
            ++e.arabicCount;
    }
    // Codes 1 to 39 include the space, which is why the condition below tests for spaces
    // separately. A missing neighbour reads 0 and so does not count as punctuation.
    const bool asciiBefore = a.pc >= 1 && a.pc <= 39;
    const bool asciiNext = a.nc >= 1 && a.nc <= 39;
    const bool guillemets = a.pc == kLeftGuillemet && a.nc == kRightGuillemet;
    if ((a.pc == ' ' || a.nc == ' ' || !asciiBefore || !asciiNext) && !guillemets) {
        // An alef and lam count as a pair when they are close, well read and together narrower
        // than the lam is tall: a joint width of 50 gives 55 after the 11/10 factor, which passes
        // for a height of 60. The lam's top must also lie more than 3 rows under the line's top.
        if (a.ch == kLam && a.pc == kAlef && a.gp > -2 && a.d + a.pd < 120 && a.c.top < a.lineTop - 3
            && a.gp < 3 * a.h / 4 && 11 * (a.c.right - a.p->box.left) / 10 < a.h) {
            const int32_t th = gapLimit(a.h);
            // The pair must stand apart from what surrounds it on both sides. Once lamAlefPair is
            // set, later characters do not clear it.
            const bool qClose = a.q != nullptr && a.qc != ' ' && a.p->box.left - a.q->box.right < th;
            const bool nClose = a.n != nullptr && a.nc != ' ' && a.gn < th;
            e.lamAlefPair = e.lamAlefPair || !(qClose || nClose);
        }
    } else {
        e.punctNeighbours = true;
    }
}

// Rule 4's count of characters standing tall and aligned like the digits of a number.
bool digitRow(const Around& a)
{
    // The null tests come first because the boxes are read right after them. The last test keeps
    // the two gaps together under 1.8 widths: at width 10 their sum must stay below 18.
    if (a.c.bottom <= 5 || a.p == nullptr || a.n == nullptr || !(a.p->box.left < a.c.left && a.c.left < a.n->box.left)
        || 5 * (a.gp + a.gn) >= 9 * a.w)
        return false;
    const bool tall = 7 * a.w / 5 < a.h || (a.w < 3 * a.pw() && a.H / 2 <= a.h && a.pc != ' ');
    // Beside a character of like height and foot, a comma is accepted as part of a number, and so
    // is a space narrower than 3.5 widths. On the next side a space passes at whatever width.
    const bool withP = (std::abs(a.ph() - a.h) < 5 && std::abs(a.p->box.bottom - a.c.bottom) <= 4)
        || a.pc == kArabicComma || (a.pc == ' ' && 7 * a.w / 2 > a.pw());
    const bool withN = (std::abs(a.h - a.nh()) < 5 && std::abs(a.c.top - a.n->box.top) <= 4
                           && std::abs(a.c.bottom - a.n->box.bottom) <= 4)
        || a.nc == kArabicComma || a.nc == ' ';
    return tall && withP && withN;
}

// The weight says how far an Arabic reading standing in a digit row speaks for a number.
// Neighbours that make an ordinary letter sequence cancel it, such as an alef before a lam, while
// a lam weighs 2 after the four listed codes and 0 elsewhere.
int32_t digitShapeWeight(const Around& a)
{
    switch (a.ch) {
    case 0x0627:
        return a.pc == 0x0631 || a.nc == kLam || a.nc == 0x0645 ? 0 : 1;
    case 0x0629:
        return a.nc == kLam ? 0 : 1;
    case 0x062F:
        return a.nc == kAlef ? 0 : 1;
    case 0x0638:
        return a.nc == 0x0638 ? 0 : 1;
    case 0x0645:
        return a.pc == ' ' ? 0 : 1;
    case kLam:
        return oneOf(a.pc, {kAlefHamzaAbove, kAlef, 0x0629, 0x064A}) ? 2 : 0;
    default:
        return oneOf(a.ch,
                   {kArabicComma, 0x0621, 0x062A, 0x062E, 0x0631, 0x0632, 0x0633, 0x0641, 0x0647, kIndicZero, 0x0661,
                       0x0665, 0x066A})
            ? 1
            : 0;
    }
}

// Distances are summed for untrusted characters too, so arabicDistSum can cover more characters
// than arabicCount does.
void arabicDigitShapes(const PageNode* x, const Around& a, ArabicWordEvidence& e, ArabicSavedChars& saved)
{
    e.arabicDistSum += a.d;
    if (digitRow(a)) {
        e.digitLike += digitShapeWeight(a);
        const bool nEndsWord = a.n != nullptr && (a.nn == nullptr || a.nnc == ' ');
        // This three-letter word, seen from its middle letter, is real Arabic whose shapes
        // resemble digits. The reset drops the weight just added together with what earlier
        // characters contributed.
        if (a.qc == ' ' && a.pc == kAlef && (a.ch == 0x062F || a.ch == 0x0647) && a.nc == 0x0647 && nEndsWord)
            e.digitLike = 0;
    } else if (a.ch == kArabicComma) {
        if (e.digitLike > 0 || (a.n != nullptr && 2 * a.h < a.nh() && (a.p == nullptr || a.pc == ' '))) {
            ++e.digitLike;
            saved.save(x);
        }
    }
}

// A lam that may be the first reading's good share of a Latin "l" or of a lam-alef.
void lamRule(const PageNode* x, const Around& a, ArabicWordEvidence& e, ArabicSavedChars& saved)
{
    if (a.p == nullptr || a.n == nullptr || a.pc == 0x0643 || a.pc == kLam)
        return;
    // The previous character must be very low or separated by a gap, and must not hang far under
    // the lam: for a lam 40 tall its bottom has to be less than 12 rows lower.
    if (!(a.ph() < a.h / 4 || a.gp > 0) || a.p->box.bottom <= a.c.bottom - 3 * a.h / 10)
        return;
    const int32_t ph = a.ph();
    const int32_t pw = a.pw();
    if (a.nc == kAlef && (a.nnc == kWaw || a.nnc == ' ')) {
        // Three separate grounds let a lam-alef be saved: a taller, poorly read character before
        // it near the word's start, a previous character of letter-like proportions with a
        // middling distance, or Latin letters or digits already found in a word of under nine
        // characters.
        const bool tallBefore = a.c.bottom > 0 && a.h < ph && a.pd > 60 && e.charCount < 3;
        const bool letterBefore = a.pd >= 86 && a.pd <= 199 && e.charCount < 5 && 2 * pw < 3 * ph && pw < 4 * a.w
            && 4 * ph / 5 < pw && 3 * a.h / 5 < ph && a.pc != 0x062A;
        const bool latin = (e.latinLetters > 0 || e.digitSeen) && e.charCount < 9;
        if (tallBefore || letterBefore || latin) {
            saved.save(x);
            saved.save(a.n);
            e.lamAlefSaved = true;
        }
    } else if (a.nc == ' ' && ph > a.h + 1 && a.pd >= 86 && e.charCount < 5) {
        saved.save(x);
        e.lamAlefSaved = true;
    }
}

void wawRule(const PageNode* x, const Around& a, ArabicWordEvidence& e, ArabicSavedChars& saved)
{
    bool save = false;
    // After a space, a missing character or a code above 0x40, the waw is saved unless the next
    // code is 0x05DC or higher, which takes in the Arabic letters. After a digit or ASCII
    // punctuation, the previous character must also rise more than 5 rows above the waw.
    if (a.p == nullptr || a.pc == ' ' || a.pc > 0x40)
        save = !(a.n != nullptr && a.nc >= 0x05DC);
    else if (a.pc < 0x80)
        save = !(a.p->box.top - 5 <= a.c.top || (a.n != nullptr && a.nc > 0x05DB));
    if (!save)
        return;
    saved.save(x);
    // A previous character of ordinary proportions, between a quarter and one and a half times as
    // wide as tall, makes the waw doubtful as Arabic, so its evidence is withdrawn.
    if (a.p != nullptr && a.n != nullptr && a.pc != kRightGuillemet && a.pc != 0x0645 && a.nc != '\'' && a.nc != ')'
        && a.ph() < 4 * a.pw() && 2 * a.pw() < 3 * a.ph() && 5 * a.ph() / 4 > a.h)
        --e.arabicCount;
}

// Rule 5: what is kept aside, and the marks of a word's shape.
void savingRules(const PageNode* x, const Around& a, ArabicWordEvidence& e, ArabicSavedChars& saved)
{
    const bool endsHere = a.n == nullptr || a.nc == ' ';
    switch (a.ch) {
    case kLam:
        lamRule(x, a, e, saved);
        if (e.digitSeen && a.nc == kAlef && std::abs(a.h - a.nh()) < 2)
            saved.save(x);
        return;
    case kArabicComma:
        saved.save(x);
        return;
    case kIndicZero:
        if (a.c.top - a.lineBottom < a.H / 3) {
            saved.save(x);
            if (a.n != nullptr && 2 * a.h < a.nh() && a.nc > 'P' && a.pc == ' ' && a.d < 40)
                --e.arabicCount;
        }
        return;
    case kWaw:
        wawRule(x, a, e, saved);
        if (a.nc == kAlefHamzaAbove && (a.nnc == ')' || a.nnc == ' ') && (e.digitSeen || e.latinLetters > 0)) {
            saved.save(x);
            saved.save(a.n);
        }
        return;
    case 'J':
        if (e.digitSeen && a.nc == kAlef)
            saved.save(x);
        return;
    case kAlef:
        // The halves of a lam-alef among digits are saved on separate calls: the lam when it sees
        // an alef next, and the alef here when the word ends with it. Both tests want heights less
        // than 2 apart.
        if (e.digitSeen && endsHere && (a.pc == 'J' || (a.pc == kLam && std::abs(a.h - a.ph()) < 2)))
            saved.save(x);
        if (a.n != nullptr && a.nc == ' ') {
            const bool wordStart = a.q == nullptr || a.qc == ' ';
            e.isolatedLetter = e.isolatedLetter || a.pc == kAlefHamzaAbove
                || (wordStart && oneOf(a.pc, {'l', kAlefHamzaAbove, kAlef}));
        }
        return;
    case 0x0642:
        if (e.digitSeen)
            saved.save(x);
        return;
    case 0x066A:
        saved.save(x);
        return;
    case 0x0645:
        if (a.pc == ' ' && a.nc >= '0' && a.nc <= '8')
            saved.save(x);
        return;
    case 0x064A:
        if (a.nc == 0x0641 && (a.pc == ' ' || a.nnc == ' ')) {
            saved.save(x);
            saved.save(a.n);
        }
        return;
    case 0x061F:
        if (a.p == nullptr || a.pc == ' ')
            saved.save(x);
        return;
    case 'x':
        // An x between two digits is kept as a multiplication sign, as in 3x4.
        if (IsAsciiDigit(a.pc) && IsAsciiDigit(a.nc))
            saved.save(x);
        return;
    case kLeftGuillemet:
        saved.save(x);
        return;
    case kRightGuillemet:
        saved.save(x);
        if (5 * a.h > 3 * a.H)
            e.digitLike += 2;
        return;
    default:
        // The letters o and O count as a zero. digitSeen then changes how the following characters
        // are judged.
        if (a.ch == 'o' || a.ch == 'O' || IsAsciiDigit(a.ch)) {
            ++e.digitLike;
            e.digitSeen = true;
        }
        return;
    }
}

} // namespace

// Nodes are appended without a search for earlier copies, and two rules can save the same
// character, as happens with an Arabic comma after digit-like characters. The next character's
// code is kept beside the node.
void ArabicSavedChars::save(const PageNode* node)
{
    if (node == nullptr)
        return;
    chars.push_back({*node, ArabicFirstCode(node->next)});
    any = true;
}

// Call this in reading order for each character of a word with the same evidence and saved
// objects, because the rules read what earlier characters left there. savingRules runs last, so a
// digit sets digitSeen for the characters after it and not for its own earlier rules. A return
// inside latinRules ends that step alone, so an Arabic character still reaches the rules below.
void CollectArabicWordEvidence(
    const PageNode* line, const PageNode* character, ArabicWordEvidence& evidence, ArabicSavedChars& saved)
{
    const Around a(line, character);
    evidence.otherCount += a.ch != ' ' && !isArabicLetter(a.ch) ? 1 : 0;
    latinRules(a, evidence);
    if (isArabic(a.ch)) {
        if (trusted(a))
            trustedArabicRules(a, evidence);
        arabicDigitShapes(character, a, evidence, saved);
    }
    savingRules(character, a, evidence, saved);
}
