/*
 * Settles characters of Chinese, Japanese and Korean lines whose shapes are ambiguous, such as 0,
 * O and a full stop or 1, l and I, from their neighbours, their size and the line's direction.
 * ApplyLatinRulesInCjkLine measures one capital height for the line and passes it to the
 * language's entry, which picks a profile of codes for runRules. That walks the characters from
 * first to last, so a rule sees the previous character after its own rule has run and the next one
 * still as read. RaisedCommaPass needs no capital height and works on the candidate lists
 * directly.
 */
#include "ocr/dispatch/CjkLatinRules.h"

#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/AlphabeticMergeSteps.h"
#include "ocr/dispatch/CjkCharClasses.h"
#include "ocr/dispatch/CjkRecut.h"
#include "ocr/dispatch/WesternLineRules.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// Both Chinese code pages share one set; the profile's gb tells them apart where their codes
// differ.
enum class RuleSet { Chinese, Japanese, Korean };

// The codes and rules that set the three languages apart.
struct LatinRuleProfile {
    RuleSet set;
    uint16_t language;
    bool gb;
    uint16_t fullStop;
    uint16_t circle;
    uint16_t fullComma;
    uint16_t enumerationComma;
    uint16_t one;
};

// A language other than Japanese, Korean or GB Chinese gets the Big5 codes, the same fallback as
// in CharClassBits.
LatinRuleProfile profileOf(uint16_t language)
{
    const uint16_t one = CjkNumeralsOneToThree(language)[0];
    switch (language) {
    case OcrJapanese:
        return {RuleSet::Japanese, language, false, 17025, 23169, 17281, 16769, one};
    case OcrKorean:
        return {RuleSet::Korean, language, false, 41889, 56225, 44195, 41633, one};
    case OcrChineseGb:
        return {RuleSet::Chinese, language, true, 41889, 61601, 44195, 41633, one};
    default:
        return {RuleSet::Chinese, language, false, 17313, 45985, 16801, 17057, one};
    }
}

// Skipped when looking ahead from a round shape or an l, because those characters have not had
// their rule yet: from the first character of "0.O5" the search passes the point and the O and
// finds the 5. Looking back skips the separators alone.
constexpr std::string_view kZeroTable = "0oO1lI./,-";
constexpr std::string_view kZeroSeparators = "./,-";
constexpr std::string_view kLookalikeSet = "COSUVWXZcosuvwxz";

// A missing neighbour and a character without candidates both give 0, so the rules treat an unread
// character like the line's end.
uint16_t codeOf(const PageNode* c)
{
    return c != nullptr && c->candCount > 0 ? c->candCodes[0] : uint16_t {0};
}

// True for 0 as well, so the line's end passes for a Latin neighbour; rules that must tell the two
// apart test for 0 themselves.
bool isByte(uint16_t code)
{
    return code < 256;
}
bool isDigit(uint16_t code)
{
    return code >= '0' && code <= '9';
}
bool isUpper(uint16_t code)
{
    return code >= 'A' && code <= 'Z';
}
bool isLower(uint16_t code)
{
    return code >= 'a' && code <= 'z';
}
bool isLetter(uint16_t code)
{
    return isUpper(code) || isLower(code);
}
bool inSet(std::string_view set, uint16_t code)
{
    // The range is checked before the cast, which would otherwise cut a double-byte code such as
    // 0xA141 down to "A".
    return code != 0 && code < 128 && set.find(static_cast<char>(code)) != std::string_view::npos;
}
int32_t heightOf(const PageNode* c)
{
    // Counts both edge rows, so it is one more than the plain top - bottom that some rules use.
    return c->box.top - c->box.bottom + 1;
}
int32_t widthOf(const PageNode* c)
{
    return c->box.right - c->box.left + 1;
}

// One character under the rules, with what they read of it and its line.
struct Judged {
    // Held by reference, so the profile must outlive the Judged; runRules keeps it for the whole
    // walk.
    const LatinRuleProfile& profile;
    PageNode* s;
    int32_t H;
    int rotation;
    // The first candidate as it was before the rule ran. A call of set does not refresh it.
    uint16_t c0;
    uint16_t p;
    uint16_t q;
    // Also true for a character of a turned line that carries kTakenOverFlags.
    bool upright;

    int32_t height() const { return heightOf(s); }
    int32_t width() const { return widthOf(s); }
    // Short means that the capital height is at least 1.2 times the character's: with H 24, a
    // height of 20 is short and 21 is not.
    bool isShort() const { return 10 * H >= 12 * height(); }
    void set(uint16_t code) const { PromoteCandidate(s, code, 0); }
    bool zeroLike(uint16_t code) const { return IsZeroLikeOrNumeral(profile.language, code); }

    // The nearest code before (after) that is not in the set; 0 at the line's end.
    static uint16_t nearest(const PageNode* from, bool forward, std::string_view skip)
    {
        // A character with code 0 is in no set, so it ends the search with the same answer as the
        // line's end.
        for (const PageNode* c = forward ? from->next : from->prev; c != nullptr; c = forward ? c->next : c->prev)
            if (!inSet(skip, codeOf(c)))
                return codeOf(c);
        return 0;
    }
};

// Letters whose cases look alike take the case of their height (upright lines of Chinese), or
// upper case when the line is turned.
uint16_t caseByHeight(const Judged& j, uint16_t letter)
{
    // Japanese and Korean go by height in turned lines too; Chinese makes the letter a capital
    // there.
    const bool heightOnly = j.profile.set != RuleSet::Chinese;
    const bool lower = (j.upright || heightOnly) && j.isShort();
    return lower ? ToLowerLookalike(letter) : ToUpperLookalike(letter);
}

// Decides between the circle, the full stop and 0 for a round shape, w and v being the nearest
// codes before and after it. A 0 must be narrower than 5/6 of its height: 15 by 20 passes (180 <
// 200), 17 by 20 does not. In turned lines width and height change places.
void circleTest(const Judged& j, uint16_t w, uint16_t v)
{
    const bool nearZero = j.zeroLike(w) || j.zeroLike(v);
    // Korean takes neither the full stop nor the circle here; a shape that is not a narrow,
    // full-height 0 keeps its code.
    if (j.profile.set == RuleSet::Korean) {
        if (j.upright && !j.isShort() && 12 * j.width() < 10 * j.height())
            j.set('0');
        else if (!j.upright && 10 * j.H < 12 * j.width() && 12 * j.height() < 10 * j.width())
            j.set('0');
        return;
    }
    // A short or turned Japanese shape goes on to the tests shared with Chinese, but not to their
    // last one, so it may keep its code.
    if (j.profile.set == RuleSet::Japanese && j.upright && !j.isShort()) {
        if (nearZero)
            j.set(j.profile.circle);
        else if (12 * j.width() < 10 * j.height())
            j.set('0');
        return;
    }
    // Size is tested before the neighbours, so a small circle after a numeral is still a full
    // stop.
    if (j.upright && j.isShort())
        j.set(j.profile.fullStop);
    else if (!j.upright && 10 * j.H >= 12 * j.width())
        j.set(j.profile.fullStop);
    else if (nearZero)
        j.set(j.profile.circle);
    else if (j.upright ? 12 * j.width() < 10 * j.height() : 12 * j.height() < 10 * j.width())
        j.set('0');
    else if (j.profile.set == RuleSet::Chinese)
        j.set(j.profile.circle);
}

void zeroRule(const Judged& j)
{
    const uint16_t w = Judged::nearest(j.s, false, kZeroSeparators);
    // After a circle, v is dropped to 0, so that a digit or letter further on cannot make this one
    // a 0 or an O and circleTest decides.
    const uint16_t v = w == j.profile.circle ? 0 : Judged::nearest(j.s, true, kZeroTable);
    const int digitFactor = j.profile.set == RuleSet::Japanese ? 2 : 3;
    // With H 30, a dot of 14 by 14 is a full stop and one of 15 by 15 goes on to the neighbour
    // tests.
    if (j.profile.set == RuleSet::Chinese && 2 * j.height() < j.H && 2 * j.width() < j.H) {
        j.set(j.profile.fullStop);
    } else if (isDigit(w) || isDigit(v)) {
        // Beside a digit a mark must still exceed a third of H, or half of it in Japanese: with H
        // 30 and factor 3, a height of 11 gives 0 while 10 keeps its code.
        if (j.H < digitFactor * j.height())
            j.set('0');
    } else if (isByte(w) && isByte(v) && !isDigit(v)) {
        // The line's ends count as bytes, so a round shape alone in its line also comes here.
        if (j.profile.set != RuleSet::Japanese || j.H < 2 * j.height())
            j.set('O');
    } else if (isByte(w)) {
        // Between a Latin character and an ideograph the reading stays; only the line's start is
        // left to circleTest.
        if (w == 0)
            circleTest(j, w, v);
    } else if (!isByte(v) || v == 0 || v == '%') {
        circleTest(j, w, v);
    }
    // Read again because j.c0 still holds the code from before the branches; an O that was kept or
    // just set gets its case here.
    const uint16_t now = codeOf(j.s);
    if (now == 'O' || now == 'o')
        j.set(caseByHeight(j, now));
}

void lOrIRule(const Judged& j)
{
    const uint16_t w = Judged::nearest(j.s, false, kZeroSeparators);
    const uint16_t v = Judged::nearest(j.s, true, kZeroTable);
    const auto plain = [](uint16_t x) { return isLetter(x) || isDigit(x) || !isByte(x); };
    // The letter stays when no digit is near and Latin text adjoins it. At the line's start before
    // "a" it stays; alone in its line, between two ideographs, or after an ideograph at the line's
    // end it becomes 1.
    const bool staysLetter = !isDigit(w) && !isDigit(v) && ((isByte(w) && w != 0) || (isByte(v) && v != '%'))
        && (isByte(w) || (isByte(v) && v != 0)) && (plain(w) || plain(v));
    if (!staysLetter)
        j.set('1');
}

// Bottoms of two letters that differ by less than this many pixels stand on one line.
constexpr int32_t kSameBottom = 6;

// Tells p from P by its bottom against a neighbouring letter's. Level with Q, g, q or y it is p,
// level with another letter P; otherwise the lower bottom belongs to the descender. With H 16 the
// tolerance is 4, so a bottom at 10 beside an "a" at 14 is not level, and lying lower it gives p.
void pRule(const Judged& j)
{
    if (!j.upright) {
        j.set('P');
        return;
    }
    // The neighbour must not be a p itself, whose own bottom is in doubt, and must be higher than
    // 6/10 of H. The one before is tried first; without either the reading stays.
    const auto reference = [&](const PageNode* c) {
        const uint16_t code = codeOf(c);
        return c != nullptr && isLetter(code) && code != 'p' && code != 'P' && 10 * heightOf(c) > 6 * j.H;
    };
    const PageNode* ref = reference(j.s->prev) ? j.s->prev : reference(j.s->next) ? j.s->next : nullptr;
    if (ref == nullptr)
        return;
    // Bottoms this close stand on one line. A descender of small print reaches less than 6 pixels
    // below the line, so the tolerance shrinks with the capital height there.
    if (std::abs(j.s->box.bottom - ref->box.bottom) < std::min<int32_t>(kSameBottom, j.H / 4))
        j.set(inSet("Qgqy", codeOf(ref)) ? 'p' : 'P');
    else
        j.set(ref->box.bottom < j.s->box.bottom ? 'P' : 'p');
}

void fiveRule(const Judged& j)
{
    const bool bytes = isByte(j.p) && isByte(j.q);
    if (bytes && !isLetter(j.p) && !isLetter(j.q)) {
        if (!j.isShort())
            j.set('5');
        return;
    }
    // From here on a letter or an ideograph stands on at least one side. Between two letters, as
    // in "A5B", a 5 becomes an S; in "A53" the digit makes caseRule false and the 5 stays.
    const bool caseRule = bytes && !isDigit(j.p) && !isDigit(j.q);
    if ((!isByte(j.q) && j.p == '.') || (!isByte(j.p) && j.q == '.')) {
        j.set('5');
        return;
    }
    if (!caseRule && j.c0 == '5')
        return;
    j.set(!j.upright || !j.isShort() ? 'S' : 's');
}

void nineRule(const Judged& j)
{
    // A mixed pair, such as a letter and a digit, or a line end on either side, leaves the reading
    // alone.
    if (isByte(j.p) && isByte(j.q)) {
        if (isLetter(j.p) && isLetter(j.q))
            j.set('g');
        else if (isDigit(j.p) && isDigit(j.q))
            j.set('9');
    } else if ((!isByte(j.q) && j.p == '.') || (!isByte(j.p) && j.q == '.')) {
        j.set('9');
    }
}

bool nonAlnumByte(uint16_t code)
{
    return code != 0 && isByte(code) && !isLetter(code) && !isDigit(code);
}

// Called for GB only. The r is replaced when an ideograph stands on one side and the other has no
// letter or digit; a Latin neighbour on either side keeps it.
void rRule(const Judged& j)
{
    const bool before = (j.p == 0 || nonAlnumByte(j.p)) && !isByte(j.q);
    const bool after = !isByte(j.p) && (j.q == 0 || !isByte(j.q) || nonAlnumByte(j.q));
    if (before || after)
        j.set(52161);
}

void pointRule(const Judged& j)
{
    if (!isByte(j.p) && (j.q == 0 || !isByte(j.q))) {
        // A point between two numerals stays a point, as in a decimal number written in
        // ideographs.
        if (!(j.zeroLike(j.p) && j.zeroLike(j.q)))
            j.set(j.profile.fullStop);
        return;
    }
    // A box 4 high is a dot while it is at most 9 wide (9 < 10); from 10 on it is a dash.
    const bool dot = j.s->box.right - j.s->box.left < 2 * (j.s->box.top - j.s->box.bottom) + 2;
    j.set(dot ? '.' : '-');
}

void commaRule(const Judged& j)
{
    const bool bytes = isByte(j.p) && isByte(j.q);
    // One ideograph beside it is enough for the full-width comma, even when the mark was read as
    // an apostrophe.
    if (!bytes) {
        j.set(j.profile.fullComma);
        return;
    }
    j.set(',');
    // Rows count upwards, so a larger top lies higher: the mark becomes an apostrophe when it
    // rises above the character before it, or follows an apostrophe that starts below its top.
    const PageNode* before = j.s->prev;
    if (j.profile.set == RuleSet::Chinese && before != nullptr
        && ((j.p == '\'' && before->box.bottom < j.s->box.top) || before->box.top < j.s->box.top))
        j.set('\'');
}

void dashRule(const Judged& j)
{
    const PageNode* before = j.s->prev;
    const PageNode* after = j.s->next;
    if (isByte(j.p) && isByte(j.q)) {
        if (j.p == 0 || inSet("\"'-.^_`~", j.p)) {
            j.set('-');
            return;
        }
        // Inside brackets a stroke wider than 7/10 of H is the numeral one, as in a numbered
        // heading.
        if (j.p == '(' && j.q == ')' && !(7 * j.H >= 10 * j.width())) {
            j.set(j.profile.one);
            return;
        }
        // The character before exists here, because a missing one gives p = 0 and has returned
        // above. With it spanning 10 to 30, a stroke from 11 to 13 is 1 from its bottom and 7 from
        // its centre, so it is an underscore.
        const int32_t centre = (before->box.top + before->box.bottom) / 2;
        j.set(std::abs(before->box.bottom - j.s->box.bottom) < std::abs(j.s->box.top - centre) ? '_' : '-');
        return;
    }
    // Beside an ideograph a stroke of up to 7/10 of H is too short for the numeral one: with H 30,
    // width 21 is not changed to it and 22 is. GB alone looks further, for a small mark above the
    // middle of a tall ideograph that follows.
    if (7 * j.H >= 10 * j.width()) {
        if (j.profile.gb && 2 * j.width() < j.H && 2 * j.height() < j.H && after != nullptr && !isByte(j.q)
            && 10 * heightOf(after) > 7 * j.H && j.s->box.bottom > (after->box.top + after->box.bottom) / 2)
            j.set(45217);
        return;
    }
    j.set(j.profile.one);
}

// A "|" beside a digit is a one; the rules go on with the next character.
void barRule(const Judged& j)
{
    if (isDigit(j.p) || isDigit(j.q)) {
        j.set('1');
        return;
    }
    if (isUpper(j.p) && isUpper(j.q)) {
        j.set('I');
    } else if (isUpper(j.p) && !isLetter(j.q)) {
        j.set('1');
    } else if (isLower(j.p) || (isUpper(j.p) && isLower(j.q))) {
        j.set('l');
    } else if (!isLetter(j.p)) {
        if (j.s->prev == nullptr && j.s->next == nullptr)
            j.set('l');
        PageNode* s = j.s;
        const int count = std::min<int>(s->candCount, 10);
        for (int i = 0; i < count; ++i) {
            if (inSet("1Il", s->candCodes[i])) {
                SwapCandidates(s, 0, i);
                return;
            }
        }
        j.set('1');
    }
}

// The one numeral between byte neighbours of Japanese and Korean lines is a point or a dash.
void oneBetweenBytes(const Judged& j)
{
    // A numeral alone in its line has 0 on both sides, which counts as bytes, so a real neighbour
    // is asked for as well.
    if (isByte(j.p) && isByte(j.q) && (j.s->prev != nullptr || j.s->next != nullptr))
        j.set(10 * j.width() > 15 * j.height() ? '.' : '-');
}

void chineseOnly(const Judged& j, uint16_t classWord)
{
    const bool gb = j.profile.gb;
    const uint16_t c0 = j.c0;
    // Taken from the rotation alone, unlike j.upright, so a taken-over character in a turned line
    // still gets the bracket codes below.
    const bool turned = j.rotation == 1 || j.rotation == 3;
    if (c0 == 'P' || c0 == 'p')
        pRule(j);
    else if (c0 == '5' || c0 == 'S' || c0 == 's')
        fiveRule(j);
    else if (c0 == '9' || c0 == 'g')
        nineRule(j);
    else if (c0 == 'r' && gb)
        rRule(j);
    else if (c0 == '.')
        pointRule(j);
    else if (c0 == '-' || c0 == '_' || c0 == j.profile.one)
        dashRule(j);
    else if (c0 == '"' && (!isByte(j.p) || !isByte(j.q)))
        j.set(gb ? 45473 : 43169);
    else if (c0 == '`' || c0 == (gb ? 57507 : 43937))
        j.set(j.profile.enumerationComma);
    else if (c0 == '+' && !j.isShort())
        j.set(gb ? 44746 : 20900);
    else if (!gb && c0 == 46534 && (isByte(j.p) || isByte(j.q)))
        j.set('i');
    else if (c0 == (gb ? 61858 : 47522))
        j.set('I');
    else if (c0 == (gb ? 62882 : 48546))
        j.set('V');
    else if (!turned && (classWord & 64) != 0 && (c0 == '^' || (!gb && c0 == 29601)))
        j.set('A');
    else if (turned && c0 == ')')
        j.set(gb ? 57766 : 24737);
    else if (turned && c0 == '(')
        j.set(gb ? 53409 : 24481);
    else if (turned && !gb && (c0 == 30113 || c0 == 30369))
        j.set(c0 == 30113 ? 30625 : 30881);
}

void runRules(const LatinRuleProfile& profile, PageNode* line, int32_t H, int rotation, uint16_t classWord)
{
    for (PageNode* s = line->firstChild; s != nullptr; s = s->next) {
        // Built afresh for each character, so that p is read after the previous character's rule
        // has run.
        const Judged j {profile, s, H, rotation, codeOf(s), codeOf(s->prev), codeOf(s->next),
            rotation == 0 || rotation == 2 || s->flags == kTakenOverFlags};
        const uint16_t c0 = j.c0;
        if (c0 == '0' || c0 == 'O' || c0 == 'o' || c0 == profile.fullStop || c0 == profile.circle) {
            zeroRule(j);
        } else if (c0 == 'l' || c0 == 'I') {
            lOrIRule(j);
        } else if (inSet("CUVWZcuvwz", c0)) {
            // An upright "(c)" in Chinese gets a capital whatever its height.
            const bool parens
                = profile.set == RuleSet::Chinese && j.upright && (c0 == 'c' || c0 == 'C') && j.p == '(' && j.q == ')';
            j.set(parens ? 'C' : caseByHeight(j, c0));
        } else if ((c0 == '\'' && profile.set != RuleSet::Japanese) || c0 == ',' || c0 == profile.fullComma) {
            // An ASCII apostrophe in Japanese does not come here and keeps its code, as no later
            // branch takes it.
            commaRule(j);
        } else if (c0 == '|') {
            barRule(j);
        } else if (profile.set == RuleSet::Chinese) {
            // Takes whatever Chinese character is left, so the branches below serve Japanese and
            // Korean only.
            chineseOnly(j, classWord);
        } else if (c0 == '`') {
            j.set(profile.enumerationComma);
        } else if (c0 == profile.one) {
            oneBetweenBytes(j);
        } else if (profile.set == RuleSet::Korean && (rotation == 1 || rotation == 3) && (c0 == ')' || c0 == '(')) {
            j.set(c0 == ')' ? 54177 : 53921);
        }
    }
}

// An ideograph counts towards the capital height when its top less its bottom exceeds this.
constexpr int32_t kTallCjkAbove = 19;

// The line's Latin capital height: the tallest upright capital or ascender letter beside another
// letter, else nine tenths of the ideographs' height, else 1.5 small letters, else the line's.
int32_t capitalHeightOf(const PageNode* line, int rotation)
{
    int32_t H = 0;
    int64_t lowerSum = 0, cjkSum = 0;
    int32_t lowerCount = 0, cjkCount = 0;
    // Marks and small signs stay out of the ideographs' height. A fixed 19 pixels would leave out
    // every ideograph of small print (20-pixel type stands 18 or 19 high), so that the line's height
    // took their place and every capital of such a line counted as short: half the line height
    // keeps the marks out there.
    const int32_t tallAbove = std::min<int32_t>(kTallCjkAbove, (line->box.top - line->box.bottom) / 2);
    for (const PageNode* g = line->firstChild; g != nullptr; g = g->next) {
        const uint16_t code = codeOf(g), d = codeOf(g->prev), n = codeOf(g->next);
        const bool upright = rotation == 0 || rotation == 2 || g->flags == kTakenOverFlags;
        const int32_t height = heightOf(g);
        // The case of these letters is itself decided by the height being measured, so they cannot
        // help to measure it.
        if (inSet(kLookalikeSet, code))
            continue;
        if ((isUpper(code) && !inSet("IJQ", code)) || inSet("bdghkpqy", code)) {
            // A capital standing alone among ideographs does not count; it needs a letter beside
            // it.
            if (upright && (isLetter(d) || isLetter(n)))
                H = std::max(H, height);
        } else if (isLower(code) && !inSet("ijlt", code)) {
            if (upright) {
                lowerSum += height;
                ++lowerCount;
            }
        } else if (code >= 256 && g->box.top - g->box.bottom > tallAbove && widthOf(g) < 2 * height) {
            // The width test keeps flat strokes, such as a dash or the numeral one, out of the
            // mean.
            cjkSum += height;
            ++cjkCount;
        }
    }
    if (H != 0)
        return H;
    // The mean is cut to a whole number first: heights 20, 21 and 21 give 20, and then 18.
    if (cjkCount > 0)
        return static_cast<int32_t>(cjkSum / cjkCount * 9 / 10);
    if (lowerCount > 0)
        return static_cast<int32_t>(lowerSum / lowerCount * 15 / 10);
    return line->box.top - line->box.bottom + 1;
}

} // namespace

void ApplyLatinRulesInCjkLine(uint16_t language, PageNode* line, int rotation, uint16_t classWord)
{
    if (line == nullptr)
        return;
    // Measured once, before any rule changes a code, so that the whole line is judged by the same
    // height.
    const int32_t H = capitalHeightOf(line, rotation);
    if (language == OcrKorean)
        KoreanLatinRules(language, line, H, rotation);
    else if (language == OcrJapanese)
        JapaneseLatinRules(language, line, H, rotation);
    else
        ChineseLatinRules(language, line, H, rotation, classWord);
}

void ChineseLatinRules(uint16_t language, PageNode* line, int32_t capitalHeight, int rotation, uint16_t classWord)
{
    // Narrowed to the two Chinese pages, so that this entry cannot pick up the Japanese or Korean
    // profile. The line must not be null, since runRules reads it at once.
    runRules(
        profileOf(language == OcrChineseGb ? OcrChineseGb : OcrChineseBig5), line, capitalHeight, rotation, classWord);
}

void JapaneseLatinRules(uint16_t, PageNode* line, int32_t capitalHeight, int rotation)
{
    // The class word is 0 because only chineseOnly reads it, and runRules calls that for Chinese
    // alone.
    runRules(profileOf(OcrJapanese), line, capitalHeight, rotation, 0);
}

void KoreanLatinRules(uint16_t, PageNode* line, int32_t capitalHeight, int rotation)
{
    runRules(profileOf(OcrKorean), line, capitalHeight, rotation, 0);
}

void RaisedCommaPass(uint16_t language, PageNode* line)
{
    if (line == nullptr)
        return;
    const LatinRuleProfile profile = profileOf(language);
    const uint16_t fullApostrophe = language == OcrJapanese ? 26241
        : profile.gb || language == OcrKorean               ? 42915
                                                            : 42657;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const PageNode* p = c->prev;
        const uint16_t code = codeOf(c);
        if (p == nullptr || (code != ',' && code != profile.fullComma))
            continue;
        // The mark must start at or above the middle of the character before it: with that one's
        // bottom at 10 and height 20, from row 20 up.
        if (c->box.bottom >= p->box.bottom + heightOf(p) / 2) {
            // Offered with the apostrophe's own class, so that it can win.
            const bool ascii = code == ',';
            AddCandidateByClass(language, c, ascii ? ChineseCharKind::AsciiPunctuation : ChineseCharKind::Symbol,
                ascii ? uint16_t {'\''} : fullApostrophe);
        }
    }
    const int32_t lineHeight = line->box.top - line->box.bottom + 1;
    // An l before a space that is at most half the line's height is taken for a comma if the
    // recogniser offered one. This runs after the apostrophe loop, so a comma made here is not
    // offered an apostrophe in this pass.
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (codeOf(c) != 'l' || codeOf(c->next) != ' ' || lineHeight < 2 * heightOf(c))
            continue;
        const int count = std::min<int>(c->candCount, 10);
        for (int i = 1; i < count; ++i) {
            if (c->candCodes[i] == ',') {
                std::swap(c->candCodes[0], c->candCodes[i]);
                std::swap(c->candAux[0], c->candAux[i]);
                break;
            }
        }
    }
}
