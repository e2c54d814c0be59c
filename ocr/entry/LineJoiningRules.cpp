/*
 * Decides how each line of a measured Pass joins the next and leaves the answer in lineClass.
 * Walks over neighbouring lines first settle the layout style; the horizontal or vertical
 * classifier then tries its rules in a fixed order, the first one with an answer wins, and an
 * empty Decision hands over to the next rule. For CJK text a last step regroups runs of joined
 * lines and splits those that look like lists. Sizes, gaps, flags and frame boxes must be filled
 * in beforehand.
 */
#include "ocr/entry/LetterClasses.h"
#include "ocr/entry/LineJoiningPass.h"

#include "ocr/core/OcrModeMask.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace LineJoin {

namespace {

constexpr uint16_t kIdeographicFullStop = 0x3002;
constexpr uint16_t kIdeographicComma = 0x3001;
constexpr uint16_t kVerticalClosingBracket = 0xFE42;

using Decision = std::optional<uint8_t>;

// The limit is strict and in tenths: with factor 13, sizes 20 and 25 are similar (250 < 260), 20
// and 26 are not. A zero size is not similar to another zero either.
bool similarSizes(int32_t a, int32_t b, int32_t factor10)
{
    return 10 * std::max(a, b) < factor10 * std::min(a, b);
}

// A round mark that a recogniser reads for a small ideographic full stop.
bool roundStop(uint16_t code)
{
    return code == u'O' || code == u'o' || code == kIdeographicFullStop;
}

bool asciiDigit(uint16_t code)
{
    return code >= u'0' && code <= u'9';
}

bool digitOneToNine(uint16_t code)
{
    return code >= u'1' && code <= u'9';
}

// The walk that finds justified text: over the pairs of similar lines with a line gap whose next
// line starts near this one's start, the right ends agree; a line whose end differs is passed
// over when it is a paragraph's last. Answers the aligned pairs and whether the walk got through.
struct Walk {
    int32_t aligned = 0;
    bool reachedEnd = true;
};

Walk justifiedWalk(const Pass& pass, int32_t similarFactor10, int32_t startFactor10)
{
    Walk walk;
    const auto candidate = [&](int32_t k) {
        return similarSizes(pass.sizeOf(k), pass.sizeOf(k + 1), similarFactor10)
            && (pass.gapOf(k) <= pass.threshold
                || 10 * pass.gapOf(k) <= 6 * std::max(pass.sizeOf(k), pass.sizeOf(k + 1)));
    };
    for (int32_t k = 0; k + 1 < pass.count();) {
        if (!candidate(k) || 10 * (pass.box(k + 1).left - pass.box(k).left) >= startFactor10 * pass.sizeOf(k + 1)) {
            ++k;
            continue;
        }
        const int32_t s = pass.sizeOf(k);
        // Ends may differ by half a size. Beyond that, a comparable line k+2 must come back to
        // line k's end: with size 20, right ends 400, 250, 405 let the walk go on past the short
        // line, while 400, 250, 300 end it as failed.
        if (2 * std::abs(pass.box(k).right - pass.box(k + 1).right) > s) {
            if (k + 2 < pass.count() && candidate(k + 1)
                && 2 * std::abs(pass.box(k).right - pass.box(k + 2).right) >= s) {
                walk.reachedEnd = false;
                return walk;
            }
            k += 2;
            continue;
        }
        ++walk.aligned;
        ++k;
    }
    return walk;
}

// Centred text: most similar pairs have equal margins on both sides, a fifth of them wide ones.
bool centredText(const Pass& pass)
{
    int32_t similar = 0, centred = 0, wide = 0;
    for (int32_t k = 0; k + 1 < pass.count(); ++k) {
        const int32_t s = pass.sizeOf(k);
        if (!similarSizes(s, pass.sizeOf(k + 1), 13))
            continue;
        ++similar;
        const int32_t l = std::abs(pass.box(k).left - pass.box(k + 1).left);
        const int32_t r = std::abs(pass.box(k).right - pass.box(k + 1).right);
        // Size 20, left edges 100 and 150, right edges 500 and 455: the shifts 50 and 45 differ by
        // less than a size, so the pair is centred, and both exceed 20, so it is wide too.
        if (std::abs(l - r) < s) {
            ++centred;
            wide += l > s && r > s ? 1 : 0;
        }
    }
    // The wide share keeps out text whose lines are nearly equal, where both shifts are close to
    // zero. Without similar pairs the strict tests answer no.
    return 2 * centred > similar && 5 * wide > similar;
}

// A short line before a much longer one ends a paragraph (class 4), in both directions.
Decision shortLineBeforeLong(const Pass& pass, int32_t k)
{
    const int32_t s = pass.sizeOf(k);
    const int32_t reach = pass.box(k + 1).right - pass.box(k).right;
    const bool comparable = 10 * pass.width(k) >= 7 * pass.width(k + 1);
    const bool nextBarelyLonger = 3 * pass.width(k + 1) >= 10 * reach;
    const bool nearEnd = reach <= 5 * s;
    const bool alignedWithPrevious = k > 0 && 2 * std::abs(pass.box(k).right - pass.box(k - 1).right) < s;
    // Any one excuse keeps the line from being short here. Size 20, equal starts, widths 200 and
    // 400: 2000 < 2800, 1200 < 2000 and the reach 200 > 100, so it is short unless the previous
    // line ends less than 10 away.
    if (!comparable && !nextBarelyLonger && !nearEnd && !alignedWithPrevious)
        return ShortLine;
    // CJK lines are held tighter: a reach above 1.5 sizes is enough even at comparable widths,
    // unless the previous line ends at the same place.
    if (pass.cjk && !alignedWithPrevious && !(15 * s >= 10 * reach))
        return ShortLine;
    return std::nullopt;
}

// The line after the next starts under the next one, which runs to about this line's end: the
// next line is the first of a new paragraph set like this one.
bool nextOpensIndentedParagraph(const Pass& pass, int32_t k)
{
    if (k + 2 >= pass.count() || pass.chars(k + 2) == 0)
        return false;
    const int32_t t = pass.sizeOf(k + 1);
    // A yes only lifts the indent rule of the classifiers; their later rules on the last character
    // and the reach still apply.
    return 2 * std::abs(pass.charBox(k + 2, 0).left - pass.box(k + 1).left) <= t
        && 10 * std::abs(pass.box(k + 1).right - pass.box(k).right) < 2 * pass.width(k + 1) && pass.lastCode(k) != u':'
        && pass.smallGap(k + 1) && 2 * pass.width(k + 2) >= 10 * (pass.box(k + 2).right - pass.box(k + 1).right);
}

// This line is a list item ("." or a digit and "." first) whose text the next line continues.
bool listItemContinues(const Pass& pass, int32_t k)
{
    if (pass.chars(k + 1) == 0)
        return false;
    const int32_t s = pass.sizeOf(k), nextStart = pass.charBox(k + 1, 0).left;
    const auto within
        = [&](int32_t j) { return j < pass.chars(k) && 2 * std::abs(pass.charBox(k, j).left - nextStart) <= s; };
    if (pass.firstCode(k) == u'.' && within(1))
        return true;
    return asciiDigit(pass.firstCode(k)) && pass.codeAt(k, 1) == u'.' && within(2);
}

bool numberedItem(const Pass& pass, int32_t k)
{
    return digitOneToNine(pass.codeAt(k, 0)) && pass.codeAt(k, 1) == u'.';
}

bool numeralItem(const Pass& pass, int32_t k)
{
    return IsCjkNumeral(pass.codeAt(k, 0)) && pass.codeAt(k, 1) == kIdeographicComma;
}

// The class of the line end when the lines are told apart by their characters' size: a size
// change starts a new paragraph, except a line of letters beside CJK text, which runs smaller.
Decision bySize(Pass& pass, int32_t k)
{
    const int32_t s = pass.sizeOf(k), t = pass.sizeOf(k + 1);
    if (similarSizes(s, t, 13))
        return std::nullopt;
    const int32_t f = pass.flagsOf(k), g = pass.flagsOf(k + 1);
    const auto lettersOnly = [](int32_t flags) { return (flags & LineFlag::Letter) && !(flags & LineFlag::Cjk); };
    const auto capitalsLimit = [](int32_t flags) { return flags & LineFlag::MostlyCapitals ? 156 : 195; };
    // Letters beside CJK text may be smaller by a factor below 1.95, or 1.56 when mostly capitals.
    // With CJK size 20, letters of size 11 pass (2000 < 2145), but capitals of that size do not
    // (2000 > 1716).
    if ((f & LineFlag::Cjk) && lettersOnly(g) && t < s && 100 * s < capitalsLimit(g) * t)
        return std::nullopt;
    if (s < t) {
        if ((g & LineFlag::Cjk) && lettersOnly(f) && 100 * t < capitalsLimit(f) * s)
            return std::nullopt;
        return Paragraph;
    }
    // Comes before the height test, which could split a lone stop off as a paragraph. The list
    // record itself is rewritten, so the pass cannot be const here.
    if (pass.cjk && pass.chars(k + 1) == 1 && roundStop(pass.firstCode(k + 1))) {
        pass.list[pass.lines[static_cast<size_t>(k + 1)].first].codes[0] = kIdeographicFullStop;
        return Continues;
    }
    // The last character that is no symbol shows whether line k already ended in the smaller size.
    // For sizes 30 and 20, a height of 28 gives 2 < 8 and a paragraph; a height of 22 gives 8 > 2
    // and leaves the end to later rules.
    for (int32_t j = pass.chars(k) - 1; j >= 0; --j) {
        if (IsSymbolChar(pass.codeAt(k, j), pass.language))
            continue;
        const OcrCharResult& c = *pass.charAt(k, j);
        const int32_t h = c.bottom - c.top + 1;
        if (std::abs(h - s) < std::abs(h - t))
            return Paragraph;
        break;
    }
    return std::nullopt;
}

// The last rule: a word broken by a hyphen, a space between words, or nothing between CJK lines.
uint8_t continuation(const Pass& pass, int32_t k)
{
    const uint16_t last = pass.lastCode(k), next = pass.firstCode(k + 1);
    const bool letterNext = IsLetterOfLanguage(next, pass.language) != 0;
    // Two characters are needed so that one stands before the hyphen. If no letter follows, the
    // hyphen stays, with a space for languages above OcrJapanese and nothing for the others.
    if (pass.chars(k) >= 2 && last == u'-' && IsLetterOfLanguage(pass.codeAt(k, pass.chars(k) - 2), pass.language)) {
        if (letterNext)
            return Hyphenated;
        if (pass.language > OcrJapanese)
            return Space;
    }
    if (pass.language > OcrJapanese)
        return Space;
    return IsLetterOfLanguage(last, pass.language) && letterNext ? Space : Continues;
}

uint8_t classifyHorizontal(Pass& pass, int32_t k)
{
    const int32_t s = pass.sizeOf(k), t = pass.sizeOf(k + 1);
    const Box &self = pass.box(k), &next = pass.box(k + 1);
    // Pieces of one row go first, because the edge rules below take the next line to lie under
    // this one.
    if (pass.sideBySide(k))
        return Space;
    if (const Decision d = bySize(pass, k))
        return *d;
    if (!pass.smallGap(k))
        return Paragraph;
    // Centred lines differ at both ends by nature, so these two rules would tear them apart.
    if (!pass.centred) {
        if (self.left - next.left > 5 * s && next.right - self.right > 5 * s)
            return Paragraph;
        if (const Decision d = shortLineBeforeLong(pass, k))
            return *d;
    }
    const int32_t indent = next.left - self.left;
    // An indent of 1 size (CJK) or 1.2 needs support: it is a fifth of this line's width, or the
    // next line ends at most 0.4 widths short, or this line stops 1.5 sizes before the farthest
    // end. Latin text of size 20, width 400, indent 30, next end 100 short: 300 >= 240 and 1600 >=
    // 1000, so a paragraph.
    if (10 * indent >= t * (pass.cjk ? 10 : 12) && !listItemContinues(pass, k) && !nextOpensIndentedParagraph(pass, k)
        && (10 * indent >= 2 * pass.width(k) || 4 * pass.width(k) >= 10 * (self.right - next.right)
            || 10 * (pass.farthestEnd - self.right) >= 15 * s))
        return Paragraph;
    const uint16_t last = pass.lastCode(k);
    const int32_t reach = next.right - self.right;
    if ((last == kIdeographicFullStop || last == u':') && 2 * s < reach)
        return Paragraph;
    // The reach must exceed 0.3 of the next line's width: at width 400 a reach of 121 breaks, 120
    // does not.
    if (!pass.cjk && last == u'.' && 3 * pass.width(k + 1) < 10 * reach)
        return Paragraph;
    if (numberedItem(pass, k) && numberedItem(pass, k + 1) && pass.firstCode(k + 1) == pass.firstCode(k) + 1)
        return Paragraph;
    if (pass.justified && 2 * s < reach)
        return Paragraph;
    return continuation(pass, k);
}

uint8_t classifyVertical(Pass& pass, int32_t k)
{
    const int32_t s = pass.sizeOf(k), t = pass.sizeOf(k + 1), g = pass.gapOf(k);
    const int32_t larger = std::max(s, t);
    const Box &self = pass.box(k), &next = pass.box(k + 1);
    if (pass.sideBySide(k))
        return next.left - self.right > 2 * larger ? Space : Continues;
    // This and the next exception precede the size test, which could split a stray stop off as
    // smaller text.
    if (t < s && pass.chars(k + 1) == 1 && roundStop(pass.firstCode(k + 1))) {
        pass.list[pass.lines[static_cast<size_t>(k + 1)].first].codes[0] = kIdeographicFullStop;
        return Continues;
    }
    if (t < s && pass.chars(k + 1) == 2 && pass.firstCode(k + 1) == kIdeographicFullStop
        && pass.codeAt(k + 1, 1) == kVerticalClosingBracket)
        return Continues;
    // A gap above the threshold still passes up to 0.6 of the larger size, but none passes above 3
    // sizes. At size 20 and threshold 10, 12 passes and 13 breaks; at threshold 80, 61 breaks.
    if (!similarSizes(s, t, 15) || (g > pass.threshold && 10 * g > 6 * larger) || g > 3 * larger)
        return Paragraph;
    if (self.left - next.left > 5 * s && next.right - self.right > 5 * s)
        return Paragraph;
    if (const Decision d = shortLineBeforeLong(pass, k))
        return *d;
    const int32_t lower = next.left - self.left;
    // One reason is enough: a start set in by less than 0.7 sizes, text hanging under the third
    // character of a numeral item, the look-ahead to line k+2, or a mild indent before a clearly
    // shorter line while this one nearly reaches the farthest end.
    const bool continues = 10 * lower < 7 * t
        || (numeralItem(pass, k) && pass.chars(k) >= 3 && pass.chars(k + 1) > 0
            && 2 * std::abs(pass.charBox(k, 2).left - pass.charBox(k + 1, 0).left) <= s)
        || nextOpensIndentedParagraph(pass, k)
        || (10 * lower < 2 * pass.width(k) && 10 * (self.right - next.right) > 2 * pass.width(k)
            && 10 * (pass.farthestEnd - self.right) < 15 * s);
    if (!continues)
        return Paragraph;
    const uint16_t last = pass.lastCode(k);
    const int32_t reach = next.right - self.right;
    if ((last == kIdeographicFullStop || last == u':') && reach > 2 * s)
        return Paragraph;
    if (numeralItem(pass, k) && numeralItem(pass, k + 1))
        return Paragraph;
    if (pass.verticalAligned && reach > 2 * s)
        return Paragraph;
    return Continues;
}

// Horizontal Chinese lists without aligned starts: lines of ten or fourteen characters ending in
// a sign (verse), or short lines stacked one over the other.
bool chineseListGroup(const Pass& pass, int32_t z, int32_t k)
{
    const int32_t o = k - z;
    int32_t ten = 0, fourteen = 0, stacked = 0;
    for (int32_t j = z; j <= k; ++j) {
        const int32_t records = pass.chars(j);
        if (records > 16)
            continue;
        int32_t letters = 0, digits = 0, symbols = 0, rest = 0;
        for (int32_t i = 0; i < records; ++i) {
            const uint16_t code = pass.codeAt(j, i);
            if (IsAsciiLetter(code))
                ++letters;
            else if (asciiDigit(code))
                ++digits;
            else if (IsSymbolChar(code, pass.language))
                ++symbols;
            else
                ++rest;
        }
        if ((rest == 10 || rest == 14) && IsSymbolChar(pass.lastCode(j), pass.language))
            ++(rest == 10 ? ten : fourteen);
        if (records > 5)
            continue;
        const bool uniform = records == 0 || 6 * rest >= 5 * records || 6 * letters >= 5 * records
            || (digits >= 1 && 6 * (digits + symbols) >= 5 * records);
        // The last line is compared with the one before it, which lies in the group because the
        // caller requires o >= 1.
        const int32_t other = j < k ? j + 1 : j - 1;
        const Box &a = pass.box(j), &b = pass.box(other);
        const int32_t narrower = std::min(pass.width(j), pass.width(other));
        const bool overlapX = narrower < 2 * (std::min(a.right, b.right) - std::max(a.left, b.left));
        const bool apartY = a.bottom < b.top || b.bottom < a.top;
        stacked += uniform && overlapX && apartY ? 1 : 0;
    }
    // More than two thirds of the lines must share one verse length, or four fifths be stacked;
    // for 6 lines both mean 5 (12 < 15, 48 <= 50).
    return 2 * (o + 1) < 3 * ten || 2 * (o + 1) < 3 * fourteen || 8 * (o + 1) <= 10 * stacked;
}

// Lines z..k form a list: starts aligned, ends ragged, or the text turning between letters and
// other characters at the line ends.
bool listGroup(const Pass& pass, int32_t z, int32_t k)
{
    const int32_t o = k - z, h = pass.sizeOf(k);
    if (o >= 2) {
        // u counts the pairs that ought to end evenly. A last line that stops short is how an
        // ordinary paragraph finishes, so it lowers u instead of counting as ragged.
        int32_t startsAligned = 0, endsAligned = 0, shorter = 0, longer = 0, u = o, turnsA = 0, turnsB = 0;
        for (int32_t j = z; j < k; ++j) {
            const Box &a = pass.box(j), &b = pass.box(j + 1);
            startsAligned += 10 * std::abs(a.left - b.left) < 5 * h ? 1 : 0;
            const bool ends = 10 * std::abs(a.right - b.right) < 5 * h;
            endsAligned += ends ? 1 : 0;
            if (!ends) {
                if (a.right < b.right)
                    ++shorter;
                else if (j == k - 1)
                    --u;
                else
                    ++longer;
            }
            if (pass.vertical && 2 * (a.left - b.left) > h)
                continue;
            const uint16_t last = pass.lastCode(j), first = pass.firstCode(j + 1);
            const auto plain = [&](uint16_t c) { return !IsAsciiLetter(c) && !IsSymbolChar(c, pass.language); };
            turnsA += plain(last) && IsAsciiLetter(first) ? 1 : 0;
            turnsB += IsAsciiLetter(last) && plain(first) ? 1 : 0;
        }
        const bool letterTurns = (turnsA > 2 && 10 * turnsA >= 6 * o) || (turnsB > 2 && 10 * turnsB >= 6 * o);
        const bool startsMostly = 10 * startsAligned >= 9 * o, endsMostly = 10 * endsAligned >= 9 * o;
        const int32_t ragged = 2 * (shorter + longer);
        // Ragged pairs must make up at least half of u. Four pairs with aligned starts, two of
        // them growing longer, one even and a short last line: u = 3, ragged = 4, a list. With
        // only one growing, ragged = 2 and this test fails.
        if (startsMostly && u >= 1 && u <= ragged)
            return true;
        if (!pass.vertical && letterTurns
            && ((startsMostly && u > ragged) || ((!startsMostly || u < 1) && (startsMostly || endsMostly))))
            return true;
    }
    return !pass.vertical && (pass.language == OcrChineseBig5 || pass.language == OcrChineseGb) && o >= 1
        && chineseListGroup(pass, z, k);
}

void markListGroups(Pass& pass)
{
    int32_t z = 0;
    for (int32_t k = 0; k < pass.count(); ++k) {
        const uint8_t c = pass.lineClass[static_cast<size_t>(k)];
        // The comparison relies on the enum order, which puts the three joining classes first. A
        // ShortLine end before an aligned start stays in the group too, so short items can be
        // judged together.
        const bool continues = k + 1 < pass.count()
            && (c <= Space
                || (c == ShortLine && 10 * std::abs(pass.box(k + 1).left - pass.box(k).left) < 5 * pass.sizeOf(k)));
        if (continues)
            continue;
        // The group's own last end keeps its class. In vertical text, lines that come within 1.5
        // sizes of the farthest end stay joined, as a full line may simply have wrapped.
        if (listGroup(pass, z, k))
            for (int32_t j = z; j < k; ++j)
                if (!pass.vertical || 15 * pass.sizeOf(j) < 10 * (pass.farthestEnd - pass.box(j).right))
                    pass.lineClass[static_cast<size_t>(j)] = Paragraph;
        z = k + 1;
    }
}

} // namespace

// Needs at least one line and a lineClass entry for each, since the last entry is written
// unconditionally.
void ClassifyLineEnds(Pass& pass)
{
    const int32_t n = pass.count();
    if (n >= 3 && !pass.vertical) {
        // The start limits match the classifiers' indent limits (1 or 1.2 sizes, 0.7 for vertical
        // text). The style must be known before the loop below reads it.
        const Walk walk = justifiedWalk(pass, 13, pass.cjk ? 10 : 12);
        pass.justified = walk.reachedEnd && walk.aligned >= 1;
        pass.centred = !pass.justified && centredText(pass);
    }
    if (n >= 3 && pass.vertical) {
        const Walk walk = justifiedWalk(pass, 15, 7);
        pass.verticalAligned = walk.reachedEnd && walk.aligned >= 1;
    }
    if (n >= 2)
        for (int32_t k = 0; k + 1 < n; ++k)
            pass.lineClass[static_cast<size_t>(k)]
                = pass.vertical ? classifyVertical(pass, k) : classifyHorizontal(pass, k);
    pass.lineClass[static_cast<size_t>(n - 1)] = Paragraph;
    // Runs last, because it groups by the classes just assigned and overwrites some of them.
    if (pass.cjk)
        markListGroups(pass);
}

} // namespace LineJoin
