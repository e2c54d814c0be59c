// The rules of the Arabic affix chain (ArabicAffixRules.h) that work inside the word: rule 7 with
// its alef, teh and hamza prefixes and the rules that hand a word on to it, the two- and
// three-letter prefixes, and the long vowels and teh marbuta endings of broken plurals and verb forms.

#include "ocr/alpha/frame2/arabic/ArabicAffixSteps.h"

using namespace arabic_letters;

namespace {

// Steps 1 to 5 of rule 7 on a word of 3 letters or more: the prefix position p follows the prefix
// letters the steps have passed over.
bool tryRule7Prefixes(ArabicAffixSearch& search, ArabicAffixWord w)
{
    // The order of the steps matters, since each one starts from the p its predecessors left. p
    // moves on even when the shortened word is not found, and it stays 0 only if no prefix step
    // matched at all.
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    size_t p = 0;
    // An alef in second place is taken out: kaf alef teh beh becomes kaf teh beh.
    if (w.at(1) == kAlef) {
        if (search.tryWord({w.at(0), w.from(2)}))
            return true;
        p = 1;
    }
    if (w.at(0) == kAlefHamzaAbove) {
        if (search.acceptWord({w.from(1)}))
            return true;
        p = 1;
    }
    if (w.at(0) == kTeh) {
        if (search.acceptWord({w.from(1)}))
            return true;
        p = 1;
        if (n != 3 && w.at(2) == kAlef) {
            p = 2;
            if (search.tryWord({w.at(1), w.from(3)}))
                return true;
        }
    }
    if (n >= 4) {
        // With p at 0, alef noon kaf seen reh leaves kaf seen reh. At least two letters remain,
        // because the word has four or more.
        if (w.at(p) == kAlef && w.at(p + 1) == kNoon) {
            p = 2;
            if (search.acceptWord({w.from(2)}))
                return true;
        }
        // The three-letter prefix: alef seen teh khah dal meem leaves khah dal meem.
        if (n >= 5 && w.at(p) == kAlef && w.at(p + 1) == kSeen && w.at(p + 2) == kTeh) {
            p = 3;
            if (search.acceptWord({w.from(3)}))
                return true;
        }
        // Here the teh stands behind the first stem letter, so alef and teh go and the letter
        // between them stays: alef jeem teh meem ain becomes jeem meem ain.
        if (w.at(p) == kAlef && w.at(p + 2) == kTeh) {
            p = 2;
            if (search.tryWord({w.at(1), w.from(3)}))
                return true;
        }
        // With p at 0 this looks at the third letter from the end; the candidate loses the leading
        // alef and that noon.
        if (n >= 5 && w.at(p) == kAlef && w.at(p + n - 3) == kNoon) {
            if (search.tryWord({w.run(1, last - 3), w.from(n - 2)}))
                return true;
            p = 1;
        }
    }
    if (w.at(p) == kAlef) {
        if (search.acceptWord({w.from(1)}))
            return true;
        p = 1;
    }
    // Endings are tried only on a word in which no prefix step matched: the final alef is dropped,
    // then replaced by noon.
    return p == 0 && w.end(1) == kAlef && (search.tryWord({w.drop(1)}) || search.tryWord({w.drop(1), kNoon}));
}

} // namespace

// Alef, teh and hamza prefixes; a two-letter word goes straight to the hamza and noon steps.
bool ArabicAffixRule7(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n <= 1)
        return false;
    // The prefix steps look at the third letter, so two-letter words must not enter them.
    if (n > 2 && tryRule7Prefixes(search, w))
        return true;
    if (w.at(0) == kAlefHamzaBelow) {
        const ArabicSpelling alefWord({kAlef, w.from(1)});
        ArabicAffixWord c = alefWord.word();
        if (n >= 4) {
            // The endings yeh teh marbuta, heh meem and alef teh are removed together with reading
            // the hamza as a plain alef; from four letters on, two are left at least.
            const bool ending
                = c.endsWith(u"\u064A\u0629") || c.endsWith(u"\u0647\u0645") || c.endsWith(u"\u0627\u062A");
            if (ending && search.tryWord({c.drop(2)}))
                return true;
            // After hamza and lam the candidate becomes the bare rest of the word, and c keeps
            // that shorter text for the attempt below.
            if (w.at(1) == kLam) {
                c = ArabicAffixWord(w.from(2));
                if (search.tryWord({c.text()}))
                    return true;
            }
        }
        if (search.tryWord({c.text()}))
            return true;
        // The letter at the word's last position, which a candidate shortened by the lam lacks.
        if (c.n() == n && search.tryWord({c.drop(1)}))
            return true;
    }
    return search.tryWord({w.text(), kNoon});
}

// Final letters, and the prefixes kal-, kalt-, nfs, ayn and lil-, and one-letter prefixes.
bool ArabicAffixRule19(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n <= 2)
        return false;
    // The order of the tests decides which stem wins, because the first candidate found ends the
    // rule. Single final letters come before the longer prefixes.
    if (IsArabicLetterOf(w.end(1), {kNoon, kWaw}) && search.tryWord({w.drop(1)}))
        return true;
    // A final yeh or alef is also read as the alef maksura it often stands for.
    if (IsArabicLetterOf(w.end(1), {kAlef, kYeh})
        && (search.tryWord({w.drop(1)}) || search.tryWord({w.drop(1), kAlefMaksura})))
        return true;
    const auto nafs = [](std::u16string_view s) {
        return s.starts_with(u"\u0646\u0641\u0633") || s.starts_with(u"\u0639\u064A\u0646");
    };
    // The length limits in this block leave two letters or more behind each prefix: three are cut
    // from a word of five, four from a word of six.
    if (n >= 5) {
        if (w.startsWith(u"\u0643\u0644") && IsArabicLetterOf(w.at(2), {kYeh, kAlef}) && search.acceptWord({w.from(3)}))
            return true;
        if (n >= 6 && w.startsWith(u"\u0643\u0644\u062A") && IsArabicLetterOf(w.at(3), {kYeh, kAlef})
            && search.acceptWord({w.from(4)}))
            return true;
        if (nafs(w.text()) && search.acceptWord({w.from(3)}))
            return true;
        if (n >= 6 && w.at(0) == kAlefHamzaAbove && nafs(w.from(1)) && search.acceptWord({w.from(4)}))
            return true;
    }
    // lam lam kaf teh alef beh leaves kaf teh alef beh.
    if (n >= 4 && w.startsWith(u"\u0644\u0644") && search.acceptWord({w.from(2)}))
        return true;
    if (IsArabicLetterOf(w.at(0), {kBeh, kTeh, kFeh, kKaf, kLam, kWaw})) {
        const ArabicAffixWord s(w.from(1));
        // Prefix and ending are removed together before the prefix alone is tried: beh meem dal
        // reh seen teh marbuta gives meem dal reh seen. A final alef needs four letters, so that
        // two remain.
        if ((w.end(1) == kTehMarbuta || (n >= 4 && w.end(1) == kAlef)) && search.tryWord({s.drop(1)}))
            return true;
        if (n >= 5 && w.endsWith(u"\u064A\u0646") && search.tryWord({s.drop(2)}))
            return true;
        if (search.acceptWord({s.text()}))
            return true;
    }
    // The ending alef hamza may stand for a weak last letter: beh noon alef hamza is tried as beh
    // noon, then with alef maksura, then with hamza.
    return n >= 4 && w.endsWith(u"\u0627\u0621")
        && (search.tryWord({w.drop(2)}) || search.tryWord({w.drop(2), kAlefMaksura})
            || search.tryWord({w.drop(2), kHamza}));
}

// An alef or yeh before the last letter.
bool ArabicAffixRule20(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (n <= 2)
        return false;
    if (n >= 4) {
        // Drops the teh and the yeh: teh ain lam yeh meem becomes ain lam meem. The bounds of run
        // include both ends, so last - 2 stops just before the yeh.
        if (w.end(2) == kYeh && w.at(0) == kTeh && search.tryWord({w.run(1, last - 2), w.end(1)}))
            return true;
        if (w.end(1) == kTehMarbuta && w.at(0) == kAlefMaksura && search.tryWord({w.run(1, last - 1)}))
            return true;
        if (w.end(2) == kAlef) {
            // The longer prefix goes first: alef noon kaf seen alef reh becomes kaf seen reh. The
            // next test, with one prefix letter, would leave the noon in.
            if (n >= 5 && w.startsWith(u"\u0627\u0646") && search.tryWord({w.run(2, last - 2), w.end(1)}))
                return true;
            // Hamza kaf reh alef meem becomes kaf reh meem.
            if (IsArabicLetterOf(w.at(0), {kAlef, kAlefHamzaBelow}) && search.tryWord({w.run(1, last - 2), w.end(1)}))
                return true;
            if (w.end(3) == kLam && search.tryWord({w.run(0, last - 3), w.end(1)}))
                return true;
        }
    }
    // Without any prefix, only the inner alef goes: kaf teh alef beh becomes kaf teh beh. A word
    // ending in two alefs is left out.
    if (w.end(2) == kAlef && w.end(1) != kAlef && search.tryWord({w.run(0, last - 2), w.end(1)}))
        return true;
    // Three letters leave two here, which rule 7 accepts and takes straight to its hamza and noon
    // steps.
    return IsArabicLetterOf(w.at(0), {kYeh, kMeem}) && ArabicAffixRule7(search, ArabicAffixWord(w.from(1)));
}

// Teh endings: the feminine teh and the dual and plural endings after it.
bool ArabicAffixRule8(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    if (n <= 2)
        return false;
    // Without the last k letters, then with the letter before them removed when it is dal or meem,
    // or made alef when it is waw.
    const auto tryStem = [&](size_t k, bool meemToo) {
        // For dal ain waw teh with k = 1, dal ain waw is tried first, then dal ain alef. Asking
        // for k + 3 letters leaves two or more once the extra letter is gone as well.
        return search.tryWord({w.drop(k)})
            || (n >= k + 3
                && ((w.end(k + 1) == kDal || (meemToo && w.end(k + 1) == kMeem))
                        ? search.tryWord({w.drop(k + 1)})
                        : w.end(k + 1) == kWaw && search.tryWord({w.drop(k + 1), kAlef})));
    };
    if (w.end(1) == kTeh && tryStem(1, false))
        return true;
    if (n >= 4 && w.end(2) == kTeh && IsArabicLetterOf(w.end(1), {kAlef, kMeem, kNoon, kYeh}) && tryStem(2, true))
        return true;
    // True for four-letter words and for longer ones ending in alef. Both tests inside need a
    // final alef, so other long words have nothing to gain here.
    if (n >= 4 && !(n >= 5 && w.end(1) != kAlef)) {
        if (w.endsWith(u"\u062A\u0645\u0627") && tryStem(3, false))
            return true;
        if (w.end(1) == kAlef && IsArabicLetterOf(w.end(2), {kTeh, kNoon, kWaw}) && tryStem(2, false))
            return true;
    }
    // A weak middle letter is read as alef: qaf yeh lam becomes qaf alef lam, and the waw test
    // below does the same for qaf waw lam.
    if (w.end(2) == kYeh && search.tryWord({w.drop(2), kAlef, w.end(1)}))
        return true;
    return w.at(1) == kWaw && search.tryWord({w.at(0), kAlef, w.from(2)});
}

// Teh, yeh, noon and hamza prefixes with the endings of the imperfect.
bool ArabicAffixRule10(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (n <= 2)
        return false;
    // The word without its first letter and last two. For three letters it is empty, so each use
    // below first asks for five letters or more, leaving at least two.
    const std::u16string_view withoutTwo = w.run(1, last - 2);
    if (n >= 5 && w.at(0) == kTeh && (w.endsWith(u"\u0648\u0627") || w.endsWith(u"\u064A\u0646"))
        && search.tryWord({withoutTwo}))
        return true;
    if (n >= 4 && w.at(0) == kTeh && IsArabicLetterOf(w.end(1), {kYeh, kNoon})) {
        if (search.tryWord({w.run(1, last - 1)}))
            return true;
        // The waw of the ending can hide a final alef: teh dal ain waw noon becomes dal ain alef.
        if (n >= 5 && w.end(2) == kWaw && search.tryWord({withoutTwo, kAlef}))
            return true;
        if (n >= 5 && w.endsWith(u"\u062F\u0646") && search.tryWord({withoutTwo}))
            return true;
    }
    // Yeh kaf teh beh waw noon becomes kaf teh beh. The ending alef noon is also tried with a waw
    // before it turned into alef, which takes six letters.
    if (n >= 5 && IsArabicLetterOf(w.at(0), {kYeh, kTeh})) {
        if ((w.endsWith(u"\u0648\u0646") || w.endsWith(u"\u0648\u0627")) && search.tryWord({withoutTwo}))
            return true;
        if (w.endsWith(u"\u0627\u0646")
            && (search.tryWord({withoutTwo})
                || (n >= 6 && w.end(3) == kWaw && search.tryWord({w.run(1, last - 3), kAlef}))))
            return true;
    }
    // The bare prefix comes last, after the pairs of prefix and ending. A final waw is then read
    // as alef: yeh dal ain waw becomes dal ain alef.
    if (IsArabicLetterOf(w.at(0), {kAlefHamzaAbove, kTeh, kNoon, kYeh})) {
        if (search.tryWord({w.from(1)}))
            return true;
        if (n >= 4 && w.end(1) == kWaw && search.tryWord({w.run(1, last - 1), kAlef}))
            return true;
    }
    return false;
}

// Yeh and teh prefixes, through rule 7.
bool ArabicAffixRule11(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (!IsArabicLetterOf(w.at(0), {kYeh, kTeh}))
        return n >= 3 && IsArabicLetterOf(w.at(0), {kNoon, kAlefHamzaAbove})
            && ArabicAffixRule7(search, ArabicAffixWord(w.from(1)));
    // Putting alef in place of the prefix lets rule 7 see its own prefixes: yeh seen teh khah dal
    // meem becomes alef seen teh khah dal meem, from which rule 7 cuts khah dal meem.
    const ArabicSpelling alefWord({kAlef, w.from(1)});
    if (ArabicAffixRule7(search, alefWord.word()) || (n >= 3 && ArabicAffixRule7(search, ArabicAffixWord(w.from(1)))))
        return true;
    if (n < 4)
        return false;
    // A waw after the prefix can carry a lost hamza: yeh waw kaf lam becomes hamza kaf lam.
    const bool waw = w.at(1) == kWaw;
    const ArabicSpelling candidate = waw ? ArabicSpelling({kAlefHamzaAbove, w.from(2)}) : ArabicSpelling({w.from(1)});
    const ArabicAffixWord c = candidate.word();
    if (waw && search.tryWord({c.text()}))
        return true;
    if (w.end(2) != kNoon)
        return ArabicAffixRule7(search, ArabicAffixWord(w.run(1, last - 1)));
    // A noon before the last letter is taken as part of an ending with one letter after it: yeh
    // kaf teh beh waw noon heh loses its prefix and its last three letters, leaving kaf teh beh.
    // Without a long vowel only two are cut.
    const bool longVowel = n >= 5 && IsArabicLetterOf(w.end(3), {kWaw, kAlef});
    return search.tryWord({c.drop(longVowel ? 3 : 2)});
}

// An alef prefix.
bool ArabicAffixRule15(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (n <= 2 || w.at(0) != kAlef)
        return false;
    if (n >= 5) {
        // The form with yeh in front and alef maksura behind is tried before the bare stem: alef
        // meem sheen waw alef gives yeh meem sheen alef maksura, then meem sheen.
        if (w.endsWith(u"\u0648\u0627")
            && (search.tryWord({kYeh, w.run(1, last - 2), kAlefMaksura}) || search.tryWord({w.run(1, last - 2)})))
            return true;
        if (w.endsWith(u"\u062F\u0646") && search.tryWord({w.run(1, last - 2)}))
            return true;
    }
    if (n >= 4) {
        if (w.end(1) == kAlef && search.tryWord({w.run(1, last - 1)}))
            return true;
        if (w.end(2) == kAlef && search.tryWord({w.run(1, last - 2), w.end(1)}))
            return true;
        // The bare stem needs five letters here, so that three remain; the form with yeh and alef
        // maksura is tried from four on.
        if (w.end(1) == kYeh
            && (search.tryWord({kYeh, w.run(1, last - 1), kAlefMaksura})
                || (n >= 5 && search.tryWord({w.run(1, last - 1)}))))
            return true;
    }
    // Reached with any ending still in place: alef kaf teh beh is tried as yeh kaf teh beh, then
    // as kaf teh beh.
    return search.tryWord({kYeh, w.from(1)}) || search.tryWord({w.from(1)});
}

// A meem prefix, and an alef before the last letter.
bool ArabicAffixRule17(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (n <= 2)
        return false;
    if (n >= 4 && w.at(0) == kMeem) {
        // Meem kaf teh waw beh becomes kaf teh beh, losing both meem and waw.
        if (w.end(2) == kWaw && search.tryWord({w.run(1, last - 2), w.end(1)}))
            return true;
        if (w.end(1) == kYeh && search.tryWord({w.run(1, last - 1), kAlefMaksura}))
            return true;
    }
    if (w.at(0) == kMeem && (search.tryWord({kAlef, w.from(1)}) || search.acceptWord({w.from(1)})))
        return true;
    // The prefix stays and only the alef changes: meem qaf alef meem is tried as meem qaf yeh
    // meem, then as meem qaf waw meem.
    return w.end(2) == kAlef
        && (search.tryWord({w.drop(2), kYeh, w.end(1)}) || search.tryWord({w.drop(2), kWaw, w.end(1)}));
}

// Noon, alef teh and final vowel endings.
bool ArabicAffixRule18(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (n <= 2)
        return false;
    // Words of three letters end here even with a final noon, so the switch below can rely on four
    // letters.
    if (n < 4 || w.end(1) != kNoon) {
        if (IsArabicLetterOf(w.end(1), {kYeh, kAlef, kWaw}))
            return search.tryWord({w.drop(1)});
        // Kaf lam meem alef teh is tried as kaf lam meem, then with teh marbuta.
        return n >= 4 && w.endsWith(u"\u0627\u062A")
            && (search.tryWord({w.drop(2)}) || search.tryWord({w.drop(2), kTehMarbuta}));
    }
    switch (w.end(2)) {
    case kYeh:
        return search.tryWord({w.drop(2)}) || search.tryWord({w.run(0, last - 3), kAlefMaksura});
    case kAlef:
        if (search.tryWord({w.drop(2)}))
            return true;
        // Taking three letters from a word of four would leave a single one.
        if (n == 4)
            return false;
        // The letter before the ending shows what to restore: ain sad waw alef noon gives ain sad
        // alef, and feh teh yeh alef noon gives feh teh alef maksura.
        if (w.end(3) == kWaw)
            return search.tryWord({w.drop(3), kAlef}) || search.tryWord({w.drop(3), kHamza});
        if (w.end(3) == kYeh)
            return search.tryWord({w.drop(3), kAlefMaksura}) || search.tryWord({w.drop(3)});
        return false;
    case kWaw:
        if (search.tryWord({w.drop(2)}))
            return true;
        if (n < 5)
            return false;
        if (w.at(0) == kAlefHamzaBelow)
            return search.tryWord({kAlef, w.run(1, last - 2)});
        if (w.end(3) == kWaw)
            return search.tryWord({w.drop(3), kHamza});
        // Meem sad tah feh waw noon becomes meem sad tah feh alef maksura.
        return search.tryWord({w.drop(2), kAlefMaksura});
    default:
        return false;
    }
}

// Long vowels inside the word and teh marbuta endings: broken plurals and their singulars.
bool ArabicAffixRule21(ArabicAffixSearch& search, ArabicAffixWord w)
{
    const size_t n = w.n();
    const auto last = static_cast<int64_t>(n) - 1;
    if (n <= 2)
        return false;
    if (w.at(1) == kAlef) {
        const ArabicSpelling shortened({w.at(0), w.from(2)});
        // If a dal follows the alef, the dal is removed and the alef stays; otherwise the alef
        // goes and the shortened word passes through rule 7.
        if (w.at(2) == kDal ? search.tryWord({w.at(0), kAlef, w.from(3)}) : ArabicAffixRule7(search, shortened.word()))
            return true;
    }
    if (w.at(0) == kMeem) {
        const ArabicSpelling alefWord({kAlef, w.from(1)});
        if (ArabicAffixRule7(search, alefWord.word()))
            return true;
        if (w.end(2) == kWaw) {
            if (search.tryWord({w.run(0, last - 2), w.end(1)}))
                return true;
        } else if (search.tryWord({w.text(), kAlefMaksura})) {
            return true;
        } else if (n >= 4) {
            if (search.tryWord({w.from(1)}))
                return true;
            if (w.end(1) == kYeh || w.end(1) == kWaw) {
                if (search.tryWord({w.run(1, last - 1), w.end(1) == kYeh ? kAlefMaksura : kAlef}))
                    return true;
            } else if (w.end(2) == kYeh) {
                const ArabicSpelling vowel({w.run(1, last - 2), kAlef, w.end(1)});
                // This branch answers for the whole rule, so the endings further down are not
                // tried after it.
                return ArabicAffixRule7(search, vowel.word());
            } else if (search.tryWord({w.from(1), kAlefMaksura})) {
                return true;
            }
        }
    }
    // A final yeh also ends the rule here: it is dropped, replaced by teh marbuta, then by alef,
    // and the tests below see only words with another last letter.
    if (w.end(1) == kYeh) {
        const ArabicSpelling withoutYeh({w.drop(1)});
        const ArabicSpelling withAlef({w.drop(1), kAlef});
        return ArabicAffixRule7(search, withoutYeh.word()) || search.acceptWord({w.drop(1), kTehMarbuta})
            || ArabicAffixRule7(search, withAlef.word());
    }
    if (n >= 4 && w.endsWith(u"\u064A\u0629") && search.tryWord({w.drop(2)}))
        return true;
    if (n >= 4 && w.end(2) == kYeh && w.at(0) == kYeh && search.tryWord({w.run(1, last - 2), kAlef, w.end(1)}))
        return true;
    const bool tehMarbuta = w.end(1) == kTehMarbuta;
    // Takes out the yeh and the teh marbuta and keeps the two letters between them.
    if (n >= 5 && tehMarbuta && w.end(4) == kYeh && search.tryWord({w.run(0, last - 4), w.end(3), w.end(2)}))
        return true;
    if (n >= 6 && tehMarbuta && w.end(3) == kWaw && w.at(1) == kAlef
        && search.tryWord({w.at(0), w.run(2, last - 3), w.end(2)}))
        return true;
    if (n >= 4 && w.end(2) == kWaw && w.end(4) == kAlef && search.tryWord({w.at(0), w.run(2, last - 2), w.end(1)}))
        return true;
    // Reh seen alef lam teh marbuta becomes reh seen lam.
    if (n >= 4 && tehMarbuta && w.end(3) == kAlef && search.tryWord({w.run(0, last - 3), w.end(2)}))
        return true;
    // The general case follows the longer patterns: a long vowel before the last letter is
    // dropped, so tah reh yeh qaf becomes tah reh qaf.
    if (IsArabicLetterOf(w.end(2), {kAlef, kWaw, kYeh}) && search.tryWord({w.run(0, last - 2), w.end(1)}))
        return true;
    if (n >= 6 && w.end(2) == kYeh && w.end(4) == kYeh
        && search.tryWord({w.at(0), w.at(1), w.run(3, last - 2), kAlef, w.end(1)}))
        return true;
    // Exactly five letters with yeh in the middle; the other four are joined.
    return n == 5 && w.at(2) == kYeh && search.tryWord({w.at(0), w.at(1), w.from(3)});
}
