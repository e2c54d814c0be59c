#include "ocr/alpha/frame1/BrokenCharacterMerge.h"

#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kNoDistance = 65535;

// Where the walk goes after a pair was tried.
enum class Step { StayOnCell, NextCell, Failed };

uint16_t firstClass(const LineNode* n)
{
    return n->result.count > 0 ? n->result.candidates[0] : kNoClass;
}

// The merged cell of two cells (or of a merged bitmap and a third cell).
bool mergeCells(const LineNode* a, const LineNode* b, CellReading& merged)
{
    merged.bitmap.reset(BuildMergedCellBitmap(merged.box, a, b));
    return merged.bitmap != nullptr;
}

// The merge as a cell of its own, for merging a third cell into it.
LineNode asCell(const CellReading& reading)
{
    LineNode cell {};
    cell.box = reading.box;
    cell.cellBitmap = reading.bitmap.get();
    return cell;
}

// The word of the pair, as the merge passes look it up.
struct PairWord {
    std::u16string text;
    int digits = 0;
    bool lengthMerges(const WordRules& rules) const
    {
        return text.size() >= 3 && static_cast<int>(text.size()) <= rules.longestMergedWord;
    }
};

// The letters whose caron stands beside them as an apostrophe (small, as words are looked up), each
// after the letter it is drawn on.
constexpr std::u16string_view kApostropheCarons[] = {u"dď", u"lľ", u"tť"};

// Are the letter and the sign after it the pieces of the caron letter f?
bool isApostropheCaron(char16_t letter, char16_t sign, char16_t f)
{
    return (sign == u'\'' || sign == u',')
        && std::any_of(std::begin(kApostropheCarons), std::end(kApostropheCarons),
            [&](std::u16string_view pair) { return pair[0] == letter && pair[1] == f; });
}

// The word with every other letter that is followed by an apostrophe or comma written as its caron
// letter, when the merged letter f is such a letter itself: a word may hold two ("ďatľov"), and
// neither merge alone spells a word. The text as it is when f is no such letter or nothing changes.
std::u16string withApostropheCaronsJoined(std::u16string text, char16_t f)
{
    const auto isCaron = [f](std::u16string_view pair) { return pair[1] == f; };
    if (std::none_of(std::begin(kApostropheCarons), std::end(kApostropheCarons), isCaron))
        return text;
    for (size_t j = 0; j + 1 < text.size(); ++j) {
        for (std::u16string_view pair : kApostropheCarons) {
            if (isApostropheCaron(text[j], text[j + 1], pair[1])) {
                text[j] = pair[1];
                text.erase(j + 1, 1);
                break;
            }
        }
    }
    return text;
}

} // namespace

bool MergedLetterMakesWord(const FirstFrameLinePass& pass, const LineNode* r, const LineNode* partner, int32_t sameRow,
    uint32_t bound, const CellReading& merged)
{
    int position = 0;
    std::u16string text = pass.reader.wordWithout(r, true, position);
    const char16_t f = pass.reader.letterOfClass(merged.cls());
    text.insert(static_cast<size_t>(position), 1, f);
    if (text.size() > 10)
        bound += 300;
    const uint32_t t = merged.block.distances[0];
    // A piece that reads the merged letter itself, first or among its candidates, needs no merge
    // to make the word: a stroke read "I" with "l" close behind does not take the colon after it
    // to become "L".
    const bool firstOnly = pass.module.refinements.mergeRepeatReadsFirstCandidate;
    auto repeats = [&](const LineNode* piece) {
        for (int k = 0; k < (firstOnly ? std::min<int>(piece->result.count, 1) : piece->result.count); ++k) {
            const uint32_t d = piece->result.distances[k];
            if (f == pass.reader.letterOfClass(piece->result.candidates[k])
                && (4 * t > 5 * d || (t > d && sameRow > 1)))
                return true;
        }
        return false;
    };
    // A sign beside a letter is kept apart where white stands between them, but a caron drawn as an
    // apostrophe stands apart from its letter by design.
    const bool signApart = (pass.reader.isSymbol(r) || pass.reader.isSymbol(partner)) && sameRow >= 4
        && !isApostropheCaron(pass.reader.letterOf(r), pass.reader.letterOf(partner), f);
    const bool repeat = repeats(r) || repeats(partner) || signApart;
    if (text.size() < 3 || repeat || t >= bound)
        return false;
    if (pass.checkWord(text) == kWordFound)
        return true;
    const std::u16string joined = withApostropheCaronsJoined(text, f);
    return joined != text && pass.checkWord(joined) == kWordFound;
}

namespace {

// A "T" and an "M" lower than the line, set high beside a letter of the line's height (a trade mark
// drawn in letters): the shape rules weigh them as the pieces of one letter.
bool isRaisedTMPair(const FirstFrameLinePass& pass, const LineNode* r, const LineNode* i, int32_t K, int32_t H)
{
    if (!pass.module.refinements.mergesRaisedTM || !pass.is(firstClass(r), U'T') || !pass.is(firstClass(i), U'M')
        || K > 3 || 10 * r->box.height() >= 9 * H || 10 * i->box.height() >= 9 * H)
        return false;
    auto raisedBeside = [&](const LineNode* c) {
        if (c == nullptr || 3 * c->box.height() <= 2 * H)
            return false;
        const auto flags = static_cast<uint16_t>(c->positionFlags);
        const bool placed = flags == kPlaceBody || flags == kPlaceTall
            || (flags == kPlaceDescending && 10 * r->box.height() < 7 * c->box.height());
        const int32_t middle = (c->box.top + c->box.bottom) / 2;
        return placed && std::abs(r->box.bottom - middle) < std::abs(r->box.bottom - c->box.bottom);
    };
    return raisedBeside(r->previous) || raisedBeside(i);
}

// A well placed "w" or "W" before or after the pair, where the module takes two "v" beside it for
// a broken "w".
bool hasUnflaggedWBeside(const FirstFrameLinePass& pass, const LineNode* before, const LineNode* after)
{
    auto unflaggedW = [&](const LineNode* o) {
        return o != nullptr && o->positionWeight != kWeightUnfit && pass.isOneOf(firstClass(o), U"wW");
    };
    return pass.module.refinements.mergesVVBesideW && (unflaggedW(before) || unflaggedW(after));
}

// r takes the merge of itself and the removed cells.
void takeMerge(
    FirstFrameLinePass& pass, LineNode* r, CellReading& merged, std::initializer_list<LineNode*> removed, bool keepMark)
{
    uint8_t mark = r->mergeMark;
    for (LineNode* c : removed) {
        mark = static_cast<uint8_t>(mark | c->mergeMark);
        RemoveComponentNode(pass.area, c);
    }
    FirstFrameLinePass::adopt(r, merged, kWeightMerged);
    r->mergeMark = keepMark ? mark : 0;
    r->finalFlag = 1;
}

// Does some candidate of the cell read as one of the characters?
bool readsAsOneOf(const FirstFrameLinePass& pass, const LineNode* cell, std::u32string_view characters)
{
    for (int k = 0; k < cell->result.count; ++k) {
        if (pass.isOneOf(cell->result.candidates[k], characters))
            return true;
    }
    return false;
}

bool hasFlags(const LineNode* cell, uint16_t flags)
{
    return (static_cast<uint16_t>(cell->positionFlags) & flags) == flags;
}

// The merge refusals of the modules with preferred pairs, beyond the frame's own: "7" of a double
// quote and a stroke, "n" of an "r" and a "t" apart, and the period after a run of three w's.
bool refusedWithPreferredPairs(
    const FirstFrameLinePass& pass, const LineNode* r, const LineNode* i, uint16_t c, bool apartAndWorse)
{
    const uint16_t p = firstClass(r);
    const uint16_t q = firstClass(i);
    auto member = [&](uint16_t cls, std::u32string_view set) { return pass.isOneOf(cls, set); };
    auto aW = [&](const LineNode* o) { return o != nullptr && o->spaceFlag == 0 && member(firstClass(o), U"wW"); };
    const LineNode* after = i->next;
    const bool wRunBefore = r->previous != nullptr && aW(r->previous) && aW(r->previous->previous);
    return (pass.is(c, U'7') && pass.is(p, U'"') && member(q, U"1l"))
        || (pass.is(c, U'n') && pass.is(p, U'r') && pass.is(q, U't') && apartAndWorse)
        || (member(p, U"wW") && member(q, U",.") && wRunBefore && after != nullptr
            && (after->spaceFlag != 0 || !member(firstClass(after), U",.")));
}

// Two commas or periods placed as the halves of one double quote, which the merged cell c reads.
bool areQuoteHalves(const FirstFrameLinePass& pass, const LineNode* r, const LineNode* i, uint16_t c)
{
    const auto rFlags = static_cast<uint16_t>(r->positionFlags);
    const auto iFlags = static_cast<uint16_t>(i->positionFlags);
    return pass.is(c, U'"') && pass.isOneOf(firstClass(r), U",.") && pass.isOneOf(firstClass(i), U",.")
        && (rFlags == (kPlaceShort | kPlaceHigh)
            || (rFlags == (kPlaceHigh | kPlaceSmallMark) && iFlags == (kPlaceHigh | kPlaceSmallMark)));
}

// What the shape tests of a pair read: the ink gap, the box gap, the rows one cell stands above
// the other, the merged width and height, the two cells' scores and the line's height.
struct PairShape {
    int32_t K;
    int32_t m;
    int32_t t;
    int32_t Wm;
    int32_t Hm;
    uint32_t Y;
    uint32_t X;
    int32_t H;
};

// The pair is close, low and doubtful enough to be one broken character.
bool plausibleShape(const FirstFrameLinePass& pass, const LineNode* r, const LineNode* i, const PairShape& s)
{
    const uint16_t p = firstClass(r);
    const uint16_t q = firstClass(i);
    const BrokenMergeRules& own = pass.module.brokenMerge;
    const bool leftPiece = pass.isOneOf(p, own.leftParts);
    const bool rightPiece = pass.isOneOf(q, own.rightParts);
    const bool bothCommas
        = NamedClasses::is(p, pass.tables.named.comma) && NamedClasses::is(q, pass.tables.named.comma);
    const int32_t larger
        = r->box.width() * r->box.height() > i->box.width() * i->box.height() ? r->box.width() : i->box.width();
    const bool isDigitP = p < pass.tables.kinds.size() && pass.tables.kinds[p] == kKindDigit;
    const bool isDigitQ = q < pass.tables.kinds.size() && pass.tables.kinds[q] == kKindDigit;
    const int32_t L = r->box.width();
    const int32_t M = i->box.width();
    return 2 * s.t <= s.H
        && (s.K < 4 || (M >= s.K && 10 * s.K <= 2 * s.H && s.m <= 3 && s.K <= 5)
            || (bothCommas && s.m <= 3 && 30 * std::abs(r->pixelCount - i->pixelCount) < r->pixelCount))
        && 10 * s.Wm < 18 * s.H && (s.K < 2 || 4 * s.Wm < 7 * s.Hm)
        && (s.Y >= 1600 || s.X >= 1600 || (s.Y >= 1000 && leftPiece) || (s.X >= 1000 && rightPiece))
        && !(pass.is(p, U't') && pass.is(q, U't'))
        && !(L >= 10 && NamedClasses::is(p, pass.tables.named.hyphen) && isDigitQ)
        && !(M >= 10 && NamedClasses::is(q, pass.tables.named.hyphen) && isDigitP)
        && (s.t <= 0 || (3 * s.Wm < 5 * larger && 3 * s.Wm < 5 * s.H));
}

// A pair the module examines whatever its shape: two stacked high marks (stacked), two commas or
// periods, "(" or "L" before ")".
bool isPreferredPair(const FirstFrameLinePass& pass, const LineNode* r, const LineNode* i, int32_t H, bool& stacked)
{
    if (!pass.module.brokenMerge.preferredPairs)
        return false;
    const uint16_t p = firstClass(r);
    const uint16_t q = firstClass(i);
    stacked = hasFlags(r, kPlaceHigh) && hasFlags(i, kPlaceHigh) && AreStackedMarks(pass, r, i, H);
    return stacked || (pass.isOneOf(p, U",.") && pass.isOneOf(q, U",."))
        || (pass.isOneOf(p, U"(L") && pass.is(q, U')'));
}

// The shape rules of the first pass on the pair r, i (steps of the geometry test, the optional
// third cell and the pair rules).
Step tryPair(FirstFrameLinePass& pass, LineNode* r, LineNode* i, const PairWord& word, int32_t W, int32_t H, int32_t n)
{
    const WordRules& rules = pass.module.words;
    const int32_t m = i->box.left - r->box.right - 1;
    const CellGap clearance = MeasureCellGap(r, i, n);
    const int32_t sr = clearance.sameRow;
    const int32_t t = std::max(r->box.bottom, i->box.bottom) - std::min(r->box.top, i->box.top);
    const int32_t Wm = std::abs(i->box.right - r->box.left) + 1;
    const int32_t Hm = std::max(r->box.top, i->box.top) - std::min(r->box.bottom, i->box.bottom) + 1;
    const int32_t L = r->box.width();
    const int32_t M = i->box.width();
    const int32_t mx = std::max(L, M);
    const uint32_t Y = pass.cellDistance(r);
    const uint32_t X = pass.cellDistance(i);
    const int32_t K = clearance.gap == 2 * n && m < 0 && t > 0 && 4 * Wm < 7 * Hm ? m : clearance.gap;
    const uint16_t p = firstClass(r);
    const uint16_t q = firstClass(i);
    auto member = [&](uint16_t cls, std::u32string_view set) { return pass.isOneOf(cls, set); };
    const BrokenMergeRules& own = pass.module.brokenMerge;
    const bool gate = 3 * K < 2 * mx || ((2 * Wm < H || K < mx) && std::min(r->pixelCount, i->pixelCount) <= 10);
    bool stacked = false;
    const bool forced
        = isPreferredPair(pass, r, i, H, stacked) || (own.forcedPair != nullptr && own.forcedPair(pass, r, i));
    const bool plausible = plausibleShape(pass, r, i, {K, m, t, Wm, Hm, Y, X, H});
    const bool geometry
        = (gate && plausible) || forced || (own.weighedDespiteGap != nullptr && own.weighedDespiteGap(pass, r, i));

    CellReading merged;
    if (!geometry && !isRaisedTMPair(pass, r, i, K, H)) {
        if (Wm >= H || !word.lengthMerges(rules))
            return Step::NextCell;
        if (!mergeCells(r, i, merged) || !pass.read(merged, r->previous, i->next, pass.italic))
            return Step::Failed;
        if (word.digits <= 1 && MergedLetterMakesWord(pass, r, i, sr, 2100, merged)) {
            takeMerge(pass, r, merged, {i}, true);
            return Step::NextCell;
        }
        return Step::NextCell;
    }
    if (!mergeCells(r, i, merged) || !pass.read(merged, r->previous, i->next, pass.italic))
        return Step::Failed;
    uint32_t S = K <= 0 ? merged.block.distances[0] : merged.distance;
    if (word.lengthMerges(rules) && word.digits <= 1 && MergedLetterMakesWord(pass, r, i, sr, 2100, merged))
        S = 5 * S / 6;

    LineNode* d = i->next;
    const bool follow = d != nullptr;
    uint32_t hD = kNoDistance;
    uint32_t l = kNoDistance;
    uint32_t A = S;
    bool rAndNMakeM = false;
    CellReading triple;
    if (d != nullptr && d->spaceFlag == 0) {
        const int32_t a = std::abs(d->box.right - i->box.left);
        const int32_t g = d->box.left - i->box.right;
        const int32_t v = std::max(i->box.top, d->box.top) - std::min(i->box.bottom, d->box.bottom);
        const bool apart = 10 * a >= 17 * H
            || (g >= 2
                && ((2 * g - 2 >= 3 * K && (g > 2 || 3 * a >= 2 * v)
                        && (g > 4 || (4 * a > 3 * W && 4 * d->box.width() >= a)))
                    || (3 * a >= 5 * v && 2 * v >= H)));
        if (!apart) {
            CellReading id;
            if (!mergeCells(i, d, id) || !pass.read(id, r, d->next, pass.italic))
                return Step::Failed;
            hD = id.distance;
            if (10 * std::abs(d->box.right - r->box.left) < 17 * H) {
                const LineNode rI = asCell(merged);
                if (!mergeCells(&rI, d, triple) || !pass.read(triple, r->previous, d->next, pass.italic))
                    return Step::Failed;
                l = triple.distance;
            }
            A = pass.cellDistance(d);
            rAndNMakeM = l != kNoDistance && pass.is(triple.cls(), U'm') && pass.is(p, U'r') && pass.is(id.cls(), U'n')
                && sr < 2;
        }
    }
    const bool tripleExists = l != kNoDistance;
    if (tripleExists && !forced && ((105 * S >= 100 * hD && 2 * S >= Y + hD) || S >= l)) {
        const bool weak = l >= S || l >= hD;
        if (weak && (2 * l >= A + S || 2 * l >= Y + hD) && !rAndNMakeM)
            return Step::NextCell;
        const auto sum = static_cast<uint16_t>(X + Y + A);
        const uint32_t top = std::max({X, Y, A});
        if (l >= 2300 && !(pass.is(triple.cls(), U'@') && l <= 2699))
            return Step::NextCell;
        if (33 * l >= 10u * sum && (3 * l >= sum || 10 * triple.box.width() > 15 * H) && 13 * l >= 10 * top)
            return Step::NextCell;
        takeMerge(pass, r, triple, {i, d}, false);
        return Step::NextCell;
    }

    const uint16_t c = merged.cls();
    const BrokenPair pair {r, i, c, p, q, S, Y, X, K, sr, merged.box.height(), W, H};
    auto verdict = [&](bool frameAccepted) {
        return own.judge != nullptr ? own.judge(pass, pair, frameAccepted) : PairVerdict::Undecided;
    };
    const auto iFlags = static_cast<uint16_t>(i->positionFlags);
    const bool strokes = (iFlags & (kPlaceLow | kPlaceMiddle)) != 0;
    const bool stroke1 = member(p, U"1Il|");
    bool accepted = ((K <= 1 || (K == 2 && S <= 1899)) && 185 * S < 100 * (X + Y)
                        && (200 * S < 100 * (X + Y) || !strokes) && (S < 2500 || 2 * S < X + Y))
        || (S < Y && S < X)
        || (Y >= 1901 && S <= 2499 && (100 * S < 90 * Y || (Y >= 2301 && S <= 2099 && 100 * S < 91 * Y)))
        || (X >= 1901 && S <= 2099
            && (member(p, U"cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|") || Y >= 1400 || (sr <= 1 && X <= 2100))
            && (100 * S < 65 * X || (100 * S < 89 * X && !strokes)
                || (sr > 0 && 100 * S < 93 * X && X >= 2101 && !strokes)))
        || (X >= 2501 && S <= 2299 && sr > 0 && !strokes && 100 * S < 83 * X
            && (static_cast<uint16_t>(r->positionFlags) & kPlaceNarrow) != 0 && Y > 1000)
        || (S <= 1799 && std::max(X, Y) >= 1901 && std::min(X, Y) > 1000 && K <= 0);
    if (accepted) {
        bool openParenBefore = false;
        for (const LineNode* b = r; b != nullptr && !openParenBefore; b = b->previous)
            openParenBefore
                = NamedClasses::is(firstClass(b), pass.tables.named.openParen) && b->positionWeight != kWeightUnfit;
        const bool refused = (pass.is(c, U'a') && pass.is(p, U'o') && pass.is(q, U'.'))
            || (pass.is(c, U'm') && pass.is(p, U'r') && pass.is(q, U'n') && K > 0 && 2 * S > X + Y)
            || (pass.is(c, U'J') && pass.is(p, U'.') && pass.is(q, U')') && openParenBefore)
            || (pass.is(c, U'L') && stroke1 && member(q, U",._") && X < 1600 && Y < 1600 && sr >= 2)
            || (own.preferredPairs && refusedWithPreferredPairs(pass, r, i, c, K > 0 && 2 * S > X + Y));
        if (refused || verdict(true) == PairVerdict::Refused)
            return Step::NextCell;
    } else {
        const bool vv = member(p, U"vV") && member(q, U"vV") && member(c, U"wW");
        const bool rn = pass.is(c, U'm') && pass.is(p, U'r') && pass.is(q, U'n');
        auto sameIgnoringCase = [&](uint16_t a, uint16_t b) {
            return a != kNoClass && b != kNoClass && pass.reader.letterOfClass(a) == pass.reader.letterOfClass(b);
        };
        accepted = (r->box.right >= i->box.left && S <= 2099 && 14 * S < 10 * (X + Y) && (vv || rn))
            || (S <= 2099 && vv && hasUnflaggedWBeside(pass, r->previous, d))
            || (10 * S < 11 * X && member(c, U"kK") && pass.is(q, U'<') && stroke1)
            || (S <= 1399 && sr <= 1 && pass.is(c, U'L') && member(q, U"-_") && stroke1)
            || (m <= 1 && K <= 1 && S < 2300
                && ((sameIgnoringCase(c, q) && S < X && X >= 1901) || (sameIgnoringCase(c, p) && S < Y && Y >= 1901)))
            || (c == p && strokes && S < Y && sr < 3) || (stacked && m <= 3 * L)
            || (own.preferredPairs && areQuoteHalves(pass, r, i, c)) || verdict(false) == PairVerdict::Joined;
        if (!accepted)
            return Step::NextCell;
    }
    if (follow && tripleExists && d->box.right <= i->box.right && 10 * l < 12 * S) {
        takeMerge(pass, r, triple, {i, d}, false);
        return Step::NextCell;
    }
    // Two stacked marks are a double quote whatever the merged cell reads.
    const uint16_t quote = pass.tables.classOf(U'"');
    if (stacked && quote != kNoClass && merged.block.count > 0)
        merged.block.candidates[0] = quote;
    takeMerge(pass, r, merged, {i}, true);
    return Step::StayOnCell;
}

// The dictionary pass on the pair r, i.
Step tryPairByDictionary(FirstFrameLinePass& pass, LineNode* r, LineNode* i, const PairWord& word, int32_t H, int32_t n)
{
    if (std::abs(i->box.right - r->box.left) + 1 >= H || !word.lengthMerges(pass.module.words))
        return Step::NextCell;
    CellReading merged;
    if (!mergeCells(r, i, merged) || !pass.read(merged, r->previous, i->next, pass.italic))
        return Step::Failed;
    const CellGap clearance = MeasureCellGap(r, i, n);
    if (word.digits > 1 || !MergedLetterMakesWord(pass, r, i, clearance.sameRow, 2600, merged))
        return Step::NextCell;
    takeMerge(pass, r, merged, {i}, true);
    r->result.distances[0] = std::min<uint16_t>(r->result.distances[0], 2300);
    return Step::NextCell;
}

// The walk both passes share: the words the dictionary knows are passed over; every cell of an
// unknown word is tried with its next cell.
template <typename TryPair> bool walkUnknownWords(FirstFrameLinePass& pass, TryPair tryPairOf)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return true;
    const int32_t n = textLine->box.top + 1;
    bool wordStart = true;
    PairWord word;
    for (LineNode* r = textLine->firstChild; r != nullptr;) {
        if (r->spaceFlag != 0) {
            wordStart = true;
            r = r->next;
            continue;
        }
        if (wordStart) {
            wordStart = false;
            const WordText found = pass.reader.mergeWordFrom(r);
            word = {found.text, CountWordDigits(found.text)};
            const bool testable
                = word.text.size() >= 2 && static_cast<int>(word.text.size()) <= pass.module.words.longestMergedWord;
            if (testable && pass.checkWord(word.text) == kWordFound) {
                r = found.nextStart;
                wordStart = true;
                continue;
            }
        }
        LineNode* i = r->next;
        if (i == nullptr || i->spaceFlag != 0) {
            r = i;
            continue;
        }
        switch (tryPairOf(r, i, word, n)) {
        case Step::Failed:
            return false;
        case Step::StayOnCell:
            break;
        case Step::NextCell:
            r = r->next;
            break;
        }
    }
    return true;
}

} // namespace

bool MergeBrokenCharacters(FirstFrameLinePass& pass, int32_t W, int32_t H)
{
    return walkUnknownWords(pass,
        [&](LineNode* r, LineNode* i, const PairWord& word, int32_t n) { return tryPair(pass, r, i, word, W, H, n); });
}

bool AreStackedMarks(const FirstFrameLinePass& pass, const LineNode* x, const LineNode* y, int32_t H)
{
    constexpr std::u32string_view kMarks = U"'.,`I";
    auto low = [&](const LineNode* cell) { return 4 * (std::abs(cell->box.top - cell->box.bottom) + 1) <= 3 * H; };
    return readsAsOneOf(pass, x, kMarks) && readsAsOneOf(pass, y, kMarks) && low(x) && low(y);
}

bool MergeBrokenCharactersByDictionary(FirstFrameLinePass& pass, int32_t, int32_t H)
{
    if (!pass.words.available())
        return true;
    return walkUnknownWords(pass, [&](LineNode* r, LineNode* i, const PairWord& word, int32_t n) {
        return tryPairByDictionary(pass, r, i, word, H, n);
    });
}
