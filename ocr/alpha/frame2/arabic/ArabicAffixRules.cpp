/*
 * Looks for a word's base form by running it through an ordered table of rules until one leaves a
 * dictionary word in the output. Each rule reads the word through a view and spells its candidates
 * into the shared output, so a failed attempt is simply overwritten by the next. Rules 1 and 6
 * strip prefixes and hand the stem to the suffix group, and rule 6 goes through rule 1 on the way.
 * Order matters both in the table and inside a rule, because the first hit ends the search.
 */
#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"

#include "ocr/alpha/frame2/arabic/ArabicAffixSteps.h"

#include <algorithm>
#include <array>

using namespace arabic_letters;

namespace {

struct NumberedRule {
    int16_t number;
    ArabicAffixRule rule;
};

// The chain in its order; the suffix group is the chain after its first two rules.
constexpr std::array<NumberedRule, 18> kArabicAffixChain {{
    {1, ArabicAffixRule1},
    {6, ArabicAffixRule6},
    {5, ArabicAffixRule5},
    {23, ArabicAffixRule23},
    {2, ArabicAffixRule2},
    {3, ArabicAffixRule3},
    {4, ArabicAffixRule4},
    {7, ArabicAffixRule7},
    {19, ArabicAffixRule19},
    {20, ArabicAffixRule20},
    {8, ArabicAffixRule8},
    {10, ArabicAffixRule10},
    {11, ArabicAffixRule11},
    {15, ArabicAffixRule15},
    {17, ArabicAffixRule17},
    {18, ArabicAffixRule18},
    {21, ArabicAffixRule21},
    {22, ArabicAffixRule22},
}};
// Rules 1 and 6 call the group, so it starts behind them; the assertion stops the build if a
// reordering moves rule 5 from this index.
constexpr size_t kSuffixGroupStart = 2;
static_assert(kArabicAffixChain[kSuffixGroupStart].number == 5);

} // namespace

int16_t MatchArabicAffixRules(
    ByteReader dictionary, uint16_t /*language*/, const char16_t* word, std::span<char16_t> output)
{
    const size_t n = WideTextLength(word);
    // The two spare units are for the longest candidates, such as rule 3's alef and noon in place
    // of one alef maksura: n + 1 letters and the terminator.
    if (n > kLongestAffixedArabicWord || output.size() < n + 2)
        return 0;
    ArabicAffixSearch search(dictionary, output);
    const ArabicAffixWord w(std::u16string_view(word, n));
    for (const NumberedRule& rule : kArabicAffixChain)
        if (rule.rule(search, w))
            return rule.number;
    return 0;
}

bool RunArabicSuffixGroup(ArabicAffixSearch& search, ArabicAffixWord w)
{
    for (size_t i = kSuffixGroupStart; i < kArabicAffixChain.size(); ++i)
        if (kArabicAffixChain[i].rule(search, w))
            return true;
    return false;
}

// Articles and lam prefixes: al-, lil-, and after a first letter a following alef lam.
bool ArabicAffixRule1(ArabicAffixSearch& search, ArabicAffixWord w)
{
    if (w.n() <= 3)
        return false;
    std::u16string_view stem;
    const bool article = (w.at(0) == kLam && w.at(1) == kLam) || (w.at(0) == kAlef && w.at(1) == kLam);
    // The two-letter prefixes need a word of four letters and the three-letter ones below need
    // five, so at least two letters of stem remain.
    if (article) {
        stem = w.from(2);
    } else if (w.n() <= 4) {
        return false;
    } else if (w.at(0) == kAlef && IsArabicLetterOf(w.at(1), {kAlefHamzaAbove, kAlefHamzaBelow, kAlef})
        && w.at(2) == kLam) {
        // The stem is tried with an alef put back in front before it is tried bare. It is spelled
        // in a buffer of its own because the group writes its candidates over the output while
        // still reading this word.
        const ArabicSpelling alefStem({kAlef, w.from(3)});
        if (search.acceptWord({alefStem.view()}) || RunArabicSuffixGroup(search, alefStem.word()))
            return true;
        stem = w.from(3);
    } else if (w.at(0) != kAlef && w.at(1) == kAlef && w.at(2) == kLam) {
        // Waw, alef, lam, kaf, teh, alef, beh becomes kaf, teh, alef, beh here, without passing
        // through rule 6.
        stem = w.from(3);
    } else {
        return false;
    }
    // A stem that is a word is the base form: the suffix rules would only cut it further.
    const ArabicAffixWord s(stem);
    if (search.tryWord({stem}) || RunArabicSuffixGroup(search, s))
        return true;
    // Only a stem behind a two-letter article gets this last try, with its final alef maksura
    // respelled as yeh.
    return article && s.end(1) == kAlefMaksura && search.tryWord({s.drop(1), kYeh});
}

// Waw and beh prefixes, and an alef with hamza and waw after them.
bool ArabicAffixRule6(ArabicAffixSearch& search, ArabicAffixWord w)
{
    if (w.n() <= 2)
        return false;
    ArabicAffixWord rest = w;
    if (IsArabicLetterOf(w.at(0), {kWaw, kBeh}))
        rest = ArabicAffixWord(w.from(1));
    // The length test is on the whole word, and this pair is removed even when no waw or beh came
    // before it.
    if (w.n() >= 4 && rest.at(0) == kAlefHamzaAbove && rest.at(1) == kWaw)
        rest = ArabicAffixWord(rest.from(2));
    // Nothing was removed, and the chain runs the unchanged word through the group itself.
    if (rest.n() == w.n())
        return false;
    return search.tryWord({rest.text()}) || ArabicAffixRule1(search, rest) || RunArabicSuffixGroup(search, rest);
}

// Pronoun endings after kaf, heh, noon and yeh.
bool ArabicAffixRule5(ArabicAffixSearch& search, ArabicAffixWord whole)
{
    // A leading lam is dropped for this rule only, and the length limits below count the letters
    // that are left.
    const ArabicAffixWord w = whole.at(0) == kLam ? ArabicAffixWord(whole.from(1)) : whole;
    const size_t n = w.n();
    if (n >= 4 && w.end(1) == kYeh
        && ((w.end(2) == kNoon && search.tryWord({w.drop(2)}))
            || (w.end(2) == kAlef && search.tryWord({w.drop(2), kAlefMaksura}))))
        return true;
    if (n >= 4 && w.end(1) == kAlef && IsArabicLetterOf(w.end(2), {kNoon, kHeh, kYeh})) {
        std::u16string_view candidate = w.drop(2);
        bool tried = false;
        // Before heh and alef, a yeh or teh goes as well. The longer ending alef, teh, heh, alef
        // is cut whole from six letters on, and the flag then keeps the two-letter cut from being
        // tried.
        if (w.end(2) == kHeh) {
            if (n >= 6 && w.endsWith(u"\u0627\u062A\u0647\u0627")) {
                if (search.tryWord({w.drop(4)}))
                    return true;
                tried = true;
            } else if (IsArabicLetterOf(w.end(3), {kYeh, kTeh})) {
                candidate = w.drop(3);
            }
        }
        if (!tried && search.tryWord({candidate}))
            return true;
    }
    if (n >= 5 && w.end(1) == kAlef && w.end(2) == kMeem && IsArabicLetterOf(w.end(3), {kKaf, kHeh})
        && search.tryWord({w.drop(3)}))
        return true;
    if (n >= 4) {
        if (IsArabicLetterOf(w.end(2), {kKaf, kHeh}) && IsArabicLetterOf(w.end(1), {kMeem, kNoon})
            && search.tryWord({w.drop(2)}))
            return true;
        if (w.end(2) == kKaf && w.end(1) == kWaw && search.tryWord({w.drop(2)}))
            return true;
        // Teh and heh come off together, and a yeh before them only when the first cut finds
        // nothing.
        if (w.end(2) == kTeh && w.end(1) == kHeh
            && (search.tryWord({w.drop(2)}) || (w.end(3) == kYeh && search.tryWord({w.drop(3)}))))
            return true;
    }
    // The single-letter cut comes last, so a longer ending that leaves a known word wins over it.
    return n >= 3 && IsArabicLetterOf(w.end(1), {kKaf, kHeh, kYeh}) && search.tryWord({w.drop(1)});
}

// Endings with heh, kaf and thal, and final teh, heh and yeh.
bool ArabicAffixRule23(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n >= 5 && w.end(1) == kAlef && w.end(2) == kMeem && IsArabicLetterOf(w.end(3), {kKaf, kHeh})) {
        if (search.tryWord({w.drop(3)}))
            return true;
        // A yeh or alef before the ending can stand for a final alef maksura, so that spelling is
        // restored; a waw there is just dropped.
        if (n >= 6 && IsArabicLetterOf(w.end(4), {kYeh, kAlef}) && search.tryWord({w.drop(4), kAlefMaksura}))
            return true;
        if (n >= 6 && w.end(4) == kWaw && search.tryWord({w.drop(4)}))
            return true;
    }
    if (n >= 4 && w.end(2) == kHeh && IsArabicLetterOf(w.end(1), {kAlef, kMeem, kNoon})) {
        if (search.tryWord({w.drop(2)}))
            return true;
        // Ain, lam, yeh, heh, meem is first cut to ain, lam, yeh; if that is no word, ain, lam,
        // alef maksura is tried.
        if (n >= 5 && IsArabicLetterOf(w.end(3), {kYeh, kAlef}) && search.tryWord({w.drop(3), kAlefMaksura}))
            return true;
        if (n >= 5 && w.end(3) == kWaw && search.tryWord({w.drop(3)}))
            return true;
    }
    // No length test is needed for the plain cut: dropping as many letters as the word has, or
    // more, gives an empty run.
    if (w.end(2) == kKaf && IsArabicLetterOf(w.end(1), {kMeem, kNoon})
        && (search.tryWord({w.drop(2)})
            || (n >= 5 && IsArabicLetterOf(w.end(3), {kYeh, kAlef}) && search.tryWord({w.drop(3), kAlefMaksura}))))
        return true;
    if (w.end(2) == kThal && IsArabicLetterOf(w.end(1), {kYeh, kAlef})
        && (search.tryWord({w.drop(2)}) || (n >= 5 && w.end(3) == kAlef && search.tryWord({w.drop(3), kAlefMaksura}))))
        return true;
    if (n < 3 || !IsArabicLetterOf(w.end(1), {kTeh, kHeh, kYeh}))
        return false;
    // After a leading lam is taken off, the endings are read on the shortened word's own letters.
    ArabicAffixWord v = w;
    if (n >= 5 && w.endsWith(u"\u0627\u062A")) {
        if (search.tryWord({w.drop(2)}))
            return true;
        if (w.at(0) == kLam) {
            v = ArabicAffixWord(w.from(1));
            if (search.tryWord({v.drop(2)}))
                return true;
        }
    }
    // Unless a lam was taken off above, v is still the whole word. Respelling with alef maksura
    // comes before the plain cut of one letter, which is the last resort.
    if (v.n() >= 4 && IsArabicLetterOf(v.end(2), {kYeh, kAlef}) && search.tryWord({v.drop(2), kAlefMaksura}))
        return true;
    if (v.n() >= 4 && v.end(2) == kWaw && search.tryWord({v.drop(2)}))
        return true;
    if (v.end(1) == kYeh && search.tryWord({v.drop(1), kAlefMaksura}))
        return true;
    return search.tryWord({v.drop(1)});
}

// Yeh, yeh teh marbuta and yeh yeh noon endings, then the endings of TryArabicWordEndings.
bool ArabicAffixRule2(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n <= 2)
        return false;
    // Each ending returns its own result, so a word that matches one is not tried with the others.
    if (w.end(1) == kYeh)
        return search.tryEndings({w.drop(1)});
    if (n >= 4 && w.end(1) == kTehMarbuta && w.end(2) == kYeh)
        return search.tryEndings({w.drop(2)});
    if (n >= 5 && w.endsWith(u"\u064A\u064A\u0646"))
        return search.tryEndings({w.drop(3)});
    return false;
}

// Teh marbuta, noon and alef maksura endings.
bool ArabicAffixRule3(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n <= 1)
        return false;
    if (n >= 3 && w.end(1) == kTehMarbuta) {
        std::u16string_view candidate = w.drop(1);
        if (n >= 4 && w.end(2) == kFarsiYeh) {
            candidate = w.drop(2);
            if (search.tryWord({candidate}))
                return true;
        }
        // The run's bounds are inclusive: of six letters it keeps positions 1 to 4, without the
        // leading lam and the final teh marbuta.
        if (n >= 5 && w.at(0) == kLam && search.tryWord({w.run(1, static_cast<int64_t>(n) - 2)}))
            return true;
        return search.tryWord({candidate});
    }
    // A final noon settles the matter here: without a yeh before it the rule fails.
    if (n >= 4 && w.end(1) == kNoon)
        return w.end(2) == kYeh && search.tryWord({w.drop(2)});
    if (w.end(1) != kAlefMaksura)
        return false;
    if (n >= 3 && search.tryWord({w.drop(1)}))
        return true;
    return search.tryWord({w.drop(1), kAlef, kNoon});
}

// An alef with hamza above as a prefix.
bool ArabicAffixRule4(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n < 2 || w.at(0) != kAlefHamzaAbove)
        return false;
    const ArabicAffixWord s(w.from(1));
    const auto m = static_cast<int64_t>(s.n());
    if (search.tryWord({s.text()}))
        return true;
    // The third form puts an alef after the first letter and ends in yeh: a stem of four letters
    // a, b, c, alef maksura becomes a, alef, b, c, yeh.
    if (n >= 4 && s.end(1) == kAlefMaksura)
        return search.tryWord({s.drop(1), kWaw}) || search.tryWord({s.drop(1), kYeh})
            || search.tryWord({s.at(0), kAlef, s.run(1, m - 2), kYeh});
    if (n <= 2)
        return false;
    // The final dal or thal is repeated after a yeh, so ain, dal becomes ain, dal, yeh, dal. The
    // line after this puts the yeh before the last letter without repeating it.
    if (IsArabicLetterOf(s.end(1), {kDal, kThal}) && search.tryWord({s.text(), kYeh, s.end(1)}))
        return true;
    return search.tryWord({s.drop(1), kYeh, s.end(1)});
}

// Hamza forms at either end, and teh marbuta written as heh.
bool ArabicAffixRule22(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n <= 1)
        return false;
    if (w.at(0) == kAlefMadda && search.tryWord({kAlefHamzaBelow, w.from(1)}))
        return true;
    // The respelled word is kept apart from the output, since three different cuts of it may be
    // tried there in turn.
    if (IsArabicLetterOf(w.at(0), {kAlefHamzaBelow, kAlef})) {
        const ArabicSpelling candidate({kAlefHamzaAbove, w.from(1)});
        const ArabicAffixWord c = candidate.word();
        if (c.end(2) == kYeh && IsArabicLetterOf(c.end(1), {kTehMarbuta, kAlef}) && search.tryWord({c.drop(1)}))
            return true;
        if (search.tryWord({c.text()}))
            return true;
        if (n >= 3 && c.end(1) == kAlefMaksura && search.tryWord({c.drop(1)}))
            return true;
    }
    // The opposite respelling, for a word that starts with the hamza form where the dictionary has
    // a bare alef.
    if (w.at(0) == kAlefHamzaAbove && search.tryWord({kAlef, w.from(1)}))
        return true;
    if (w.end(1) == kAlefHamzaAbove && search.tryWord({w.drop(1), kAlef}))
        return true;
    return w.end(1) == kTehMarbuta && search.tryWord({w.drop(1), kHeh});
}
