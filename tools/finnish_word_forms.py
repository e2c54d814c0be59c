"""Finnish inflected forms for tools/build_word_dictionary.py --finnish-forms.

Debian has no Finnish word list, and the freedict headwords are base forms, while running text is
mostly inflected ("mökillä", "vuonna", "paistoimme"). Each headword is given candidate forms: the
common case, number and possessive endings of a noun, and the present, past, conditional, participle
and passive endings of a verb, on the stems that consonant gradation and the usual stem changes make
(mökki: möki-, kieli: kiele-, nainen: naise-, rakas: rakkaa-, vuosi: vuo-). The rules overgenerate on
purpose: a candidate is kept only when Voikko's Finnish morphology (voikko-fi, through libvoikko's
Python module) accepts it, so what the list holds is what Finnish writes, and the same packages give
the same words.
"""

import re

VOWELS = "aeiouyäö"

# Strong grade to weak, tried on the last consonant cluster before the stem's final vowel; the weak
# to strong direction serves the stems whose base form is weak (rakas: rakkaa-, liike: liikkee-).
GRADATION = [("kk", "k"), ("pp", "p"), ("tt", "t"), ("nk", "ng"), ("mp", "mm"), ("lt", "ll"), ("nt", "nn"),
             ("rt", "rr"), ("ht", "hd"), ("lk", "lj"), ("rk", "rj"), ("k", ""), ("p", "v"), ("t", "d")]

# A, O and U stand for the vowels that vowel harmony picks (a/ä, o/ö, u/y).
CASES = ["n", "t", "A", "tA", "ttA", "ssA", "stA", "llA", "ltA", "lle", "ksi", "nA", "nnA", "ni", "si", "nsA",
         "mme", "nne", "ssAni", "ssAAn", "stAAn", "llAAn", "llAni", "nsAkin", "kin", "nkin", "ssAkin"]
PLURAL_CASES = ["ssA", "stA", "llA", "ltA", "lle", "nA", "ksi", "hin", "in", "den", "tten", "ne", "mme", "nsA",
                "ssAAn", "llAAn"]
PLURAL_VOWEL_CASES = ["A", "en", "An"]
PRESENT = ["", "n", "t", "mme", "tte", "vAt", "kAA", "mAssA", "mAAn", "mAstA", "mAllA", "mAttA", "vA",
           "ssA", "en"]
PAST = ["", "n", "t", "mme", "tte", "vAt"]
CONDITIONAL = ["sin", "sit", "si", "simme", "sitte", "sivAt"]


def harmonised(word, ending):
    """The ending in the vowels the word's harmony takes: back when its last part has a, o or u."""
    back = any(letter in "aou" for letter in word.lower()[-6:])
    return ending.translate(str.maketrans("AOU", "aou" if back else "äöy"))


def graded(stem):
    """The stem with its last consonant cluster before the final vowel in the other grade."""
    match = re.search(r"([^" + VOWELS + r"]+)([" + VOWELS + r"]+)$", stem)
    if not match:
        return []
    start, cluster = match.start(1), match.group(1)
    result = []
    for strong, weak in GRADATION:
        if cluster.endswith(strong):
            result.append(stem[:start] + cluster[:-len(strong)] + weak + match.group(2))
        if weak and cluster.endswith(weak) and not cluster.endswith(strong):
            result.append(stem[:start] + cluster[:-len(weak)] + strong + match.group(2))
    return result


def noun_stems(word):
    """The base form and the stems its endings are added to."""
    stems = [word]
    if word.endswith("nen"):
        stems += [word[:-3] + "se", word[:-3] + "s"]
    elif word.endswith("si"):
        stems += [word[:-2] + "de", word[:-2] + "te", word[:-1] + "e", word[:-2]]
    elif word.endswith("i"):
        stems += [word[:-1] + "e"]
    elif word.endswith("e"):
        stems += [word + "e", word + "t"]
    elif word.endswith("s"):
        stems += [word[:-1] + "kse", word[:-1] + word[-2:-1], word[:-1] + "de", word[:-1] + "te"]
    elif word.endswith("in"):
        stems += [word[:-1] + "me"]
    elif word[-1:] not in VOWELS:
        stems += [word + "e", word + "i"]
    stems += [graded_stem for stem in stems for graded_stem in graded(stem)]
    return [stem for stem in stems if len(stem) >= 2]


def plural_stems(stem):
    """Plural stems of a vowel stem: the vowel before the plural's i changes or falls."""
    if stem[-1:] not in VOWELS:
        return []
    return [stem + "i", stem[:-1] + "i", stem[:-1] + "oi", stem[:-1] + "ei", stem[:-2] + stem[-2:-1] + "i"]


def verb_stems(word):
    """(present stem, past stems, forms on the infinitive) of a verb's first infinitive."""
    if len(word) < 3 or word[-1] not in "aä":
        return None
    before = word[-2]
    if before in VOWELS:
        stem = word[:-1]
    elif before == "d":
        stem = word[:-2]
    elif before == "t" and word[-3] in VOWELS:
        stem = word[:-2] + (word[-1] if word[-3] != "i" else "")
        if word[-3] == "i":
            stem = word[:-1] + "se"
    elif before in "lnrt":
        stem = word[:-2] + "e"
    else:
        return None
    pasts = [stem[:-1] + "i", stem + "i", stem[:-1] + "oi", stem[:-1] + "si", word[:-2] + "si"]
    infinitive = [word[:-1] + "nut", word[:-1] + "ut", word[:-2] + "nnut", word[:-1] + "neet", word[:-1] + "eet",
                  word[:-2] + "nneet", word + "An", stem[:-1] + "etAAn", stem[:-1] + "ettiin", word[:-2] + "tiin",
                  word[:-1] + "tiin", stem[:-1] + "ettU", word[:-2] + "tU", word[:-1] + "tU", word[:-1] + "ttU",
                  word[:-1] + "kseen", word[:-1] + "ssA", word[:-1] + "en", stem[:-1] + "ttiin"]
    return stem, pasts, infinitive


def candidates(word):
    """Every candidate form of a headword, in a fixed order."""
    for stem in noun_stems(word):
        for ending in CASES:
            yield stem + harmonised(word, ending)
        if stem[-1:] in VOWELS:
            yield stem + stem[-1] + "n"
            yield stem + "h" + stem[-1] + "n"
            yield stem + "seen"
        for plural in plural_stems(stem):
            for ending in PLURAL_CASES:
                yield plural + harmonised(word, ending)
            for ending in PLURAL_VOWEL_CASES:
                yield plural[:-1] + "j" + harmonised(word, ending)
                yield plural + "hin"
    verb = verb_stems(word)
    if verb:
        stem, pasts, infinitive = verb
        for present in [stem] + graded(stem):
            for ending in PRESENT:
                yield present + harmonised(word, ending)
            yield present + present[-1]
            for past in [present[:-1] + "i", present + "i", present[:-1] + "oi", present[:-1] + "isi", present + "isi"]:
                for ending in PAST:
                    yield past + harmonised(word, ending)
            for ending in CONDITIONAL:
                yield present + "i" + harmonised(word, ending)
        for past in pasts + [graded_past for past in pasts for graded_past in graded(past)]:
            for ending in PAST + CONDITIONAL:
                yield past + harmonised(word, ending)
        for form in infinitive:
            yield harmonised(word, form)


def accepted_forms(words, headwords, speller):
    """The candidate forms of the words that are no headword and that the speller accepts."""
    tried = set()
    accepted = set()
    for word in words:
        for form in candidates(word):
            if form not in tried and form not in headwords and form.isalpha():
                tried.add(form)
                if speller(form):
                    accepted.add(form)
    return accepted


def voikko_forms(words_and_headwords):
    import libvoikko  # python3-libvoikko, with the voikko-fi morphology

    words, headwords = words_and_headwords
    return accepted_forms(words, headwords, libvoikko.Voikko("fi").spell)


def inflected_forms(headwords, speller=None, workers=4):
    """The headwords' forms that the speller (Voikko's Finnish by default, on a few processes: some
    ten million candidates) accepts, sorted, without the headwords themselves."""
    headwords = set(headwords)
    words = sorted(word for word in headwords if word.isalpha() and len(word) >= 2)
    if speller is not None:
        return sorted(accepted_forms(words, headwords, speller))
    import multiprocessing

    chunks = [(words[i::workers * 8], headwords) for i in range(workers * 8)]
    with multiprocessing.Pool(workers) as pool:
        return sorted(set().union(*pool.map(voikko_forms, chunks)))
