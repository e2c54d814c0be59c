/*
 * Checks the first reading of each cell in a line against the cell's own ink and corrects it where
 * a small mark or stroke decides between look-alikes. The reading's codes are first turned into a
 * mask of the rules that apply. The rules then edit one shared working copy in a fixed order,
 * nukta and anusvara before the letters, so a later rule sees what an earlier one changed. The
 * class of the edited copy comes back to the line loop, which promotes it when it differs from the
 * cell's first candidate.
 */
#include "ocr/alpha/frame2/hindi/DevanagariGlyphRules.h"

#include "ocr/alpha/frame2/hindi/DevanagariLetterRules.h"
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/image/BitmapComponents.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr char16_t kRa = 0x0930;
constexpr char16_t kAnusvara = 0x0902;
constexpr char16_t kCandrabindu = 0x0901;
// A group of marks above or below the letter is sorted no further than this.
constexpr size_t kMarkGroupLimit = 5;

// Decides which readings get the anusvara and candrabindu checks. The left vowel sign U+093F is
// not in the set, so a reading that ends in it is not checked for a dot on that ground.
bool isUpperSignOrMatra(char16_t c)
{
    return c == 0x0940 || (c >= 0x0946 && c <= 0x094C) || c == 0x094F;
}

// Both codes must open the sequence. Ra with a virama further in does not count.
bool beginsWithReph(const GlyphSequence& s)
{
    return s.length >= 2 && s.units[0] == kRa && s.units[1] == kVirama;
}

// The components of the cell's ink sorted into marks above, marks below and the letter itself.
struct InkGroups {
    std::vector<BitmapInkComponent> all;
    std::vector<BitmapInkComponent> upper;
    std::vector<BitmapInkComponent> lower;
    // The last component that is neither mark, since a later one overwrites an earlier. It stays
    // empty when every component is a mark or the cell has only one component, so test it before
    // use.
    std::optional<BitmapInkComponent> main;
};

// False when the ink has no component.
bool groupInk(CellInkBits& ink, InkGroups& groups)
{
    std::vector<int32_t> labels;
    if (LabelBitmapComponents(ink.bits.data(), ink.width, ink.height, groups.all, labels) <= 0)
        return false;
    // A single component is a success with all three groups left empty. findAnusvara relies on
    // this to fall back to the profile of the joined ink.
    if (groups.all.size() < 2)
        return true;
    const int32_t h = ink.height;
    for (const BitmapInkComponent& c : groups.all) {
        // Tested before each component, so once either group holds five, all later components are
        // dropped, even one that would have become the main one.
        if (groups.upper.size() >= kMarkGroupLimit || groups.lower.size() >= kMarkGroupLimit)
            break;
        // Integer percentages of the cell height. With h = 40, a component ending at row 21 or
        // higher up is an upper mark (2100 < 2200), one starting at row 27 or lower is a lower
        // mark (2700 > 2600), and anything else is taken as the letter.
        if (c.lastRow * 100 < 55 * h)
            groups.upper.push_back(c);
        else if (c.firstRow * 100 > 65 * h)
            groups.lower.push_back(c);
        else
            groups.main = c;
    }
    // Ordering by last row makes front() the mark that ends highest in its group, and that is the
    // only one the dot tests look at.
    const auto byLastRow
        = [](const BitmapInkComponent& a, const BitmapInkComponent& b) { return a.lastRow < b.lastRow; };
    std::stable_sort(groups.upper.begin(), groups.upper.end(), byLastRow);
    std::stable_sort(groups.lower.begin(), groups.lower.end(), byLastRow);
    return true;
}

// A dot: small against the line's glyphs and nearly square.
bool isDot(const BitmapInkComponent& c, int32_t typicalHeight)
{
    // With a typical height of 40 the limit is 16, so both sides must be 15 or less. The longer
    // side may be at most 1.4 times the shorter: 10 by 14 passes, 10 by 15 does not.
    const int32_t limit = typicalHeight * 32 / 80;
    const int32_t w = c.width();
    const int32_t h = c.height();
    return w < limit && h < limit && std::max(w, h) * 10 <= std::min(w, h) * 14;
}

bool hasLowerDot(const InkGroups& groups, int32_t typicalHeight)
{
    if (groups.all.size() < 2 || groups.lower.empty() || !groups.main.has_value())
        return false;
    const BitmapInkComponent& dot = groups.lower.front();
    const BitmapInkComponent& main = *groups.main;
    // The dot may start beside the letter's foot but not higher than its lowest four tenths. For a
    // letter 50 rows high ending at row 59, the dot must start at row 40 or below.
    return isDot(dot, typicalHeight) && dot.firstRow > main.lastRow - main.height() * 4 / 10;
}

// A nukta the ink does not show is taken away: from a letter that carries it in its code, or as the
// sign, and a reading left without it that a candidate shows to be its look-alike becomes that.
void checkNukta(const LineNode* cell, bool lowerDot, GlyphSequence& s)
{
    // A visible dot leaves the reading alone. This check only removes a nukta and does not add
    // one.
    if (lowerDot)
        return;
    int at = -1;
    for (int i = 0; i < s.length && at < 0; ++i) {
        const char16_t c = s.units[static_cast<size_t>(i)];
        if (c == 0x0929 || c == 0x0931 || c == 0x0934 || c == kNukta)
            at = i;
    }
    if (at < 0)
        return;
    // Each of the three letters with a built-in nukta has a code one above its plain form, for
    // example U+0931 over U+0930, so a decrement removes the dot. The look-alike table below is
    // consulted only when a separate sign was removed.
    if (s.units[static_cast<size_t>(at)] != kNukta) {
        --s.units[static_cast<size_t>(at)];
        return;
    }
    s.remove(at);
    struct Partner {
        std::u16string_view plain;
        std::u16string_view partner;
    };
    static constexpr std::array<Partner, 4> kPartners = {{
        {u"\u091C\u093E", u"\u091C\u094D\u091E\u093E"},
        {u"\u0928\u0947", u"\u0930\u0947"},
        {u"\u0930\u093E", u"\u092F"},
        {u"\u0930\u094B", u"\u0938\u0947"},
    }};
    const std::u16string_view now(s.units.data(), static_cast<size_t>(s.length));
    for (const Partner& pair : kPartners) {
        if (now != pair.plain)
            continue;
        const int32_t plainClass = HindiSequenceToClass(pair.plain.data(), static_cast<uint16_t>(pair.plain.size()));
        const int32_t partnerClass
            = HindiSequenceToClass(pair.partner.data(), static_cast<uint16_t>(pair.partner.size()));
        // The candidates are walked in their order, and the first that is either the plain reading
        // or its partner decides. If the plain one comes first, the reading stays as it is without
        // the nukta.
        for (int i = 0; i < cell->result.count; ++i) {
            const int32_t cls = cell->result.candidates[i];
            if (cls != plainClass && cls != partnerClass)
                continue;
            if (cls == partnerClass) {
                s.length = 0;
                for (const char16_t c : pair.partner)
                    s.insert(s.length, c);
            }
            break;
        }
        return;
    }
}

// An anusvara above the letter: a separate dot over its right part, or, where nothing stands apart
// above it, a notch in the right profile of its upper half below a mark that reaches further right.
bool findAnusvara(const CellInkBits& ink, const InkGroups& groups, int32_t typicalHeight)
{
    if (!groups.upper.empty()) {
        if (groups.all.size() < 2 || !groups.main.has_value())
            return false;
        const BitmapInkComponent& dot = groups.upper.front();
        // Rows count from the cell's top and columns from its left edge. For a letter 50 high and
        // 40 wide, the dot must end by row 19 and start at column 21 or later.
        return isDot(dot, typicalHeight) && dot.lastRow * 10 < 4 * groups.main->height()
            && groups.main->width() < 2 * dot.left;
    }
    const InkBox upperHalf {0, ink.width - 1, 0, ink.height / 2};
    const std::vector<uint16_t> margin = MeasureBoxProfile(ink, upperHalf, BoxSide::Right);
    if (margin.empty())
        return false;
    // The first row where the ink reaches furthest right. The scan climbs from the row above it,
    // and k > 2 keeps k - 3 inside the profile.
    const auto r0 = static_cast<int32_t>(std::min_element(margin.begin(), margin.end()) - margin.begin());
    const auto at = [&margin](int32_t row) { return static_cast<int32_t>(margin[static_cast<size_t>(row)]); };
    // A notch is a row whose right margin is more than 2 pixels wider than each of the three rows
    // above: margins 5, 5, 5 and then 8 count, 7 does not. The climb ends once the row above has
    // no ink in the right half.
    for (int32_t k = r0 - 1; k > 2 && 2 * at(k - 1) < ink.width; --k) {
        if (at(k) > at(k - 1) + 2 && at(k) > at(k - 2) + 2 && at(k) > at(k - 3) + 2)
            return true;
    }
    return false;
}

} // namespace

// A break ends the scan of the codes but keeps the bits already set. Pa followed by a nukta
// therefore gives kGaOrPaRule, kPaMaYaRule and kNuktaCheck together. The two tests after the loop
// run in either case.
uint16_t DevanagariFeatureMask(const GlyphSequence& s)
{
    const int n = s.length;
    const auto u = [&s](int i) { return s.units[static_cast<size_t>(i)]; };
    if (n == 3 && u(0) == 0x0939 && u(1) == 0x0948 && u(2) == kNukta)
        return kNuktaCheck | kAnusvaraCheck;
    uint16_t mask = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = u(i);
        const bool viramaNext = i + 1 < n && u(i + 1) == kVirama;
        if (c == 0x0929 || c == 0x0931 || c == 0x0934 || c == kNukta) {
            mask |= kNuktaCheck;
            break;
        }
        if ((c == 0x0917 || c == 0x092A) && viramaNext && i + 2 < n && u(i + 2) == kRa) {
            mask |= kGraOrPraRule;
            break;
        }
        if ((c == 0x0917 || c == 0x092A) && !viramaNext)
            mask |= kGaOrPaRule;
        // Pa and ma are left out when they follow ha or da with a virama, or when a virama and a
        // zero width joiner follow them.
        if ((c == 0x092A || c == 0x092E)
            && !(i >= 2 && u(i - 1) == kVirama && (u(i - 2) == 0x0939 || u(i - 2) == 0x0926))
            && !(viramaNext && i + 2 < n && u(i + 2) == kZeroWidthJoiner))
            mask |= kPaMaYaRule;
        if (c == 0x0935 || c == 0x091A) {
            mask |= kVaCaBaKaRule;
            break;
        }
        if (c == 0x0926 || c == 0x091F)
            mask |= kDaOrTtaRule;
        if (c == 0x0907 || (c == 0x0921 && i + 1 < n && u(i + 1) == kNukta))
            mask |= kIOrDdaNuktaRule;
        // Ta counts as the last code or before a virama and a letter other than ra. Ta, virama, ta
        // sets the bit; ta, virama, ra does not, nor does ta before a vowel sign.
        if (c == 0x0924 && (i == n - 1 || (viramaNext && i + 2 < n && u(i + 2) != kRa)))
            mask |= kTaOrTaTaRule;
    }
    if (n > 0 && (isUpperSignOrMatra(u(n - 1)) || beginsWithReph(s)))
        mask |= kAnusvaraCheck;
    if (n >= 3 && u(n - 1) == kCandrabindu && isUpperSignOrMatra(u(n - 2)))
        mask |= kCandrabinduRule;
    return mask;
}

int32_t ReviseDevanagariClass(LineNode* cell, const GlyphSequence& sequence, uint16_t mask, int32_t typicalHeight)
{
    CellInkBits ink = CopyCellInk(cell);
    if (ink.bits.empty())
        return -1;
    GlyphSequence working = sequence;
    uint16_t changes = 0;
    // Failure to group the ink gives up the whole revision, including the letter rules that do not
    // use the groups.
    if ((mask & (kNuktaCheck | kAnusvaraCheck)) != 0) {
        InkGroups groups;
        if (!groupInk(ink, groups))
            return -1;
        // Must run before the anusvara step, which tests the edited copy: U+0931 with a virama
        // turns into ra with a virama here and is then handled as a reph.
        if ((mask & kNuktaCheck) != 0)
            checkNukta(cell, hasLowerDot(groups, typicalHeight), working);
        if ((mask & kAnusvaraCheck) != 0) {
            if (beginsWithReph(working))
                ResolveRephAndAnusvara(cell, ink, working, changes);
            else if (findAnusvara(ink, groups, typicalHeight) && !working.contains(kAnusvara))
                working.insert(working.length, kAnusvara);
        }
    }
    using Rule = void (*)(LineNode*, const CellInkBits&, GlyphSequence&, uint16_t&);
    // The mask comes from the unedited reading and is not renewed between rules. If ResolveGaOrPa
    // turns a lone pa into ga, ResolvePaMaYa still runs but finds none of its source letters, so
    // ga stays.
    static constexpr std::array<std::pair<uint16_t, Rule>, 8> kLetterRules = {{
        {kGraOrPraRule, ResolveGraOrPra},
        {kGaOrPaRule, ResolveGaOrPa},
        {kPaMaYaRule, ResolvePaMaYa},
        {kVaCaBaKaRule, ResolveVaCaBaKa},
        {kDaOrTtaRule, ResolveDaOrTta},
        {kIOrDdaNuktaRule, ResolveIOrDdaNukta},
        {kTaOrTaTaRule, ResolveTaOrTaTa},
        {kCandrabinduRule, ResolveCandrabinduAfterSign},
    }};
    for (const auto& [bit, rule] : kLetterRules)
        if ((mask & bit) != 0)
            rule(cell, ink, working, changes);
    return working == sequence ? -1 : GlyphSequenceClass(working);
}

void ApplyDevanagariGlyphRules(LineNode* line, int32_t typicalHeight)
{
    for (LineNode* cell = line->firstChild; cell != nullptr; cell = cell->next) {
        if (cell->spaceFlag != 0 || cell->result.count == 0)
            continue;
        const GlyphSequence sequence = ReadClassSequence(cell->result.candidates[0]);
        if (sequence.length == 0)
            continue;
        const uint16_t mask = DevanagariFeatureMask(sequence);
        if (mask == 0)
            continue;
        const int32_t cls = ReviseDevanagariClass(cell, sequence, mask, typicalHeight);
        // The comparison reads the first candidate afresh, because ResolveVaCaBaKa and
        // ResolveDaOrTta may already have promoted a class in this cell.
        if (cls >= 0 && cls != cell->result.candidates[0])
            hindi::PromoteCandidate(cell->result, static_cast<uint16_t>(cls));
    }
}
