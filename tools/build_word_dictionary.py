#!/usr/bin/env python3
"""Builds the OCR engine's word dictionaries and root-word lists from word lists.

  tools/build_word_dictionary.py FORMAT OUTPUT INPUT... [--encoding CODEC] [--hunspell [--unmunch | --affixes]]
                                 [--longest N] [--base-forms-only] [--input-encoding CODEC]
                                 [--capitalised-only] [--dictd-index] [--ending-masks] [--finnish-forms]

FORMAT is one of
  english   "dict_eng.dat", "dict_id.dat": 8-bit words in their own case ("Paris", and "Polish" beside
            "polish"), each with a 16-bit part-of-speech mask. An input line is a word, or a word, a
            tab and its mask (decimal or 0x hexadecimal; 0xFFFF when absent, or with --ending-masks
            the endings the lists hold the word with: 1 plural or 's, 2 -er, -est, -ly, un- or
            -able, 4 -s, -ed or -ing; 8 when none, so that no mask is 0).
  englishbase  "dicteng.dat": the English base words, capitals kept, each with a 16-bit mask of the
            regular endings the lists hold it with: 1 -s, -es or -ies; 4 -d, -ed, -ied or -ing (also
            with a final "e" dropped or the last letter doubled); 2 -r, -er, -st, -est, -ier or
            -iest; 8 when it has none of them, so that no mask is 0.
  eightbit  every other 8-bit dictionary and the root-word lists ("dict_ger.dat",
            "rootword_ger.dat", ...), in the language's code page (--encoding, cp1252 by default:
            cp1250 for Central European, cp1251 Russian, cp1253 Greek, cp1254 Turkish).
  utf16     the UTF-16 dictionaries ("dict_ar.dat", "dict_vn.dat", "dict_th.dat", "dict_in.dat")
            and the Korean grammar and root-word lists ("ksc_grammar.dat", "ksc_rootword.dat").

An input is a word list, one word a line (Debian's /usr/share/dict/american-english), in UTF-8 or
the character set --input-encoding names (Debian's Swedish and Norwegian lists are Latin-1), or
with --dictd-index the headwords of a dictd index (Debian's freedict dictionaries); with
--hunspell it is a hunspell dictionary (/usr/share/hunspell/de_DE.dic), read in the character set
its .aff file names: its first line (the count) is skipped and each word's affix flags after "/"
and its morphological fields are dropped; with --unmunch as well, hunspell-tools' unmunch expands every stem with its affixes
(a dictionary whose flags unmunch cannot read gives its stems); with --affixes instead, each stem
also gives the forms that each single prefix or suffix its flags name makes of it (the .aff's
rules read here, long flags too, and a flag field that is a number stands for the .aff's AF alias
of that number, as Debian's Croatian list writes them), only affixes of small letters that need no
further affix: no cross products, no clitics, no circumfix halves. With --base-forms-only (English) a
word that an English inflection makes of another word of the lists (cats, studies, stopped, baked,
running, cat's) is left out: a word found in the dictionary is its own base form, so a list that held
the inflections would reduce nothing. With --capitalised-only only the words written with a capital
first letter are kept (German nouns, the tails of the root-word list's compounds). With
--finnish-forms the words' Finnish inflected forms that Voikko's morphology accepts are added
(tools/finnish_word_forms.py). Words are put
in small letters (8-bit formats) by the rows of ocr/core/SmallLetterRows.h, the table the OCR
engine's look-ups fold with (cp1254, Turkish, pairs I with ı and İ with i). Words of the wrong
length, with spaces, or that the code page cannot write are left out. All integers are
little-endian.

8-bit layout: 32-bit entries; entry 1 is the byte offset of the word area; for a length L (2 to
--longest: unless given 30 for cp1250, whose Central European words the OCR engine looks up to 30
letters, else 25)
entry L is the start of the words of L letters and entry L+1 their end, in bytes from the word area
(English: from the end of its 31-entry header, entry 30 then giving the part-of-speech area: 30
entries, entry L-1 the index of the first mask of the words of L letters counted in 16-bit units
after those entries, then one mask per word). Words of one length follow each other without
terminators, in the order of a case-insensitive byte comparison.

English base layout: 30 32-bit entries E[0..29], the word area at byte 120 (the words of n letters
from E[n-1] to E[n], n 2 to 25, E[0] 0), E[29] the mask section's offset from byte 120: 30 entries,
entry n-1 the index of the first mask of the words of n letters, then 120 bytes from the section's
start one mask per word in the words' order.

With --hindi (utf16, "dict_in.dat") the words are put in NFC (U+0958-U+095F become consonant and
U+093C), kept when they are 2 to 19 units of Devanagari and sorted by their units; the header ends at
length 19.

With --arabic (utf16, "dict_ar.dat") the words lose their harakat (U+064B-U+0652) and tatweel and
are kept when they are written wholly in the Arabic letters U+0621-U+064A, so that the separator,
file-name and comment lines of hunspell-ar's list fall away.

With --vietnamese (utf16, "dict_vn.dat") the words are put in Unicode's composed form (NFC), kept
when they are 2 to 20 units long and written only with the Vietnamese recogniser's 230 characters
(ASCII letters, digits and signs, the guillemets and the Vietnamese letters, one unit each), put in
small letters by the recogniser's fold and sorted by their folded units as unsigned numbers; the
header then ends at length 20.

With --thai (utf16, "dict_th.dat") the words are kept when they are 2 to 20 units long and sorted by
their units with A-Z read as a-z, words equal so but for case by their units; --trie FILE adds the
words of a libdatrie trie (libthai's thbrk.tri), listed with trietool (libdatrie1-bin).

UTF-16 layout: entry 1 = 4 x (longest length + 2); entry L (2 to longest + 1) is the start of the
words of L units in 16-bit units from the word area, the one-unit words lying before entry 2.
"""

import argparse
import functools
import os
import re
import struct
import subprocess
import sys
import unicodedata
from pathlib import Path

import finnish_word_forms

SHORTEST, LONGEST = 2, 25
ENGLISH_HEADER_ENTRIES = 31
UTF16_LONGEST = 25


def hunspell_encoding(dic_path):
    """The character set the .aff beside a hunspell dictionary names (UTF-8 when none)."""
    aff = Path(dic_path).with_suffix(".aff")
    if aff.exists():
        match = re.search(rb"^SET\s+(\S+)", aff.read_bytes(), re.MULTILINE)
        if match:
            return match.group(1).decode("ascii").lower()
    return "utf-8"


def unmunched_lines(dic_path, encoding):
    """Every word form unmunch makes of the dictionary; none when it makes none."""
    aff = Path(dic_path).with_suffix(".aff")
    result = subprocess.run(["unmunch", str(dic_path), str(aff)], capture_output=True, check=False)
    return result.stdout.decode(encoding, errors="replace").splitlines()


def affix_rules(aff_path, encoding):
    """The .aff's flag syntax, its rules: {flag: [(kind, strip, add, condition)]}, the rules that
    need another affix (a "/" after the affix) or hold more than small letters left out, and its
    flag aliases: the AF lines after their count, alias 1 first."""
    text = Path(aff_path).read_text(encoding=encoding, errors="replace").splitlines()
    syntax = "char"
    rules = {}
    aliases = []
    counted = False
    for line in text:
        fields = line.split("#", 1)[0].split()
        if len(fields) >= 2 and fields[0] == "FLAG":
            syntax = fields[1]
        if len(fields) >= 2 and fields[0] == "AF":
            if counted:
                aliases.append(fields[1])
            counted = True
        if len(fields) < 5 or fields[0] not in ("PFX", "SFX"):
            continue
        kind, flag, strip, add, condition = fields[:5]
        if not re.fullmatch(r"[^\W\d_]+", add) or add != add.lower():
            continue
        rules.setdefault(flag, []).append((kind, "" if strip == "0" else strip, add, condition))
    return syntax, rules, aliases


def flags_of(text, syntax, aliases=()):
    """The flags of a dictionary line's flag field, as the .aff's FLAG line spells them; a number
    names an alias when the .aff has aliases (none past their end)."""
    if aliases and text.isdigit():
        number = int(text)
        text = aliases[number - 1] if 1 <= number <= len(aliases) else ""
    if syntax == "long":
        return [text[i:i + 2] for i in range(0, len(text) - 1, 2)]
    if syntax == "num":
        return [flag for flag in text.split(",") if flag]
    return list(text)


def affixed_forms(word, flags, rules):
    """The forms of the word that one of its flags' rules makes, in the rules' order."""
    for flag in flags:
        for kind, strip, add, condition in rules.get(flag, []):
            if kind == "PFX" and word.startswith(strip) and re.match(condition, word):
                yield add + word[len(strip):]
            elif kind == "SFX" and word.endswith(strip) and re.search(condition + "$", word):
                yield word[:len(word) - len(strip)] + add


def dictd_headwords(paths):
    """(headword, None) of dictd indexes (Debian's freedict dictionaries), without their own
    "00database" entries."""
    for path in paths:
        for line in Path(path).read_text(encoding="utf-8", errors="replace").splitlines():
            word = line.split("\t", 1)[0].strip()
            if word and " " not in word and not word.startswith("00database"):
                yield word, None


# Where a hunspell line's word and flags end: its morphological fields ("po:noun is:plural", or an
# alias number) follow after a tab, or after a space where a field of two characters and a colon
# starts (the Slovak dictionary writes "na po:preposition"). A space elsewhere belongs to the word.
HUNSPELL_FIELDS = re.compile(r"\t| (?=[^\s:][^\s:]:)")


def read_words(paths, hunspell, unmunch=False, input_encoding="utf-8", affixes=False):
    """(word, mask or None) for every usable line of the inputs."""
    for path in paths:
        encoding = hunspell_encoding(path) if hunspell else input_encoding
        lines = unmunched_lines(path, encoding) if hunspell and unmunch else []
        syntax, rules, aliases = (affix_rules(Path(path).with_suffix(".aff"), encoding) if hunspell and affixes
                                  else ("", {}, []))
        if not lines:
            lines = Path(path).read_text(encoding=encoding, errors="replace").splitlines()
            if hunspell and lines and lines[0].strip().isdigit():
                lines = lines[1:]
        for line in lines:
            word, _, mask = line.partition("\t")
            forms = []
            if hunspell:
                word, mask = HUNSPELL_FIELDS.split(line, maxsplit=1)[0], ""
                word, _, flags = word.partition("/")
                word = word.strip()
                field = flags.split()[0] if flags.split() else ""
                forms = list(affixed_forms(word, flags_of(field, syntax, aliases), rules))
            word = word.strip()
            if word and " " not in word:
                yield word, int(mask, 0) if mask.strip() else None
                for form in forms:
                    yield form, None


# Inflections as (ending, what replaces it on the stem); "=" stands for a doubled last consonant
# (stopped, running). Derivations (-er, -est, -ly) are kept: too many words only look like them.
INFLECTIONS = [("'s", [""]), ("s'", [""]), ("ies", ["y"]), ("es", [""]), ("s", [""]), ("ied", ["y"]),
               ("ed", ["", "e", "="]), ("ing", ["", "e", "="])]
SHORTEST_STEM = 3


def stems_of(word):
    for ending, replacements in INFLECTIONS:
        stem = word[:-len(ending)]
        # "thing" is no "the" + "ing", nor "pass" a plural of "pa"; "'s" marks any word.
        if not word.endswith(ending) or (len(stem) < SHORTEST_STEM and "'" not in ending):
            continue
        if ending == "s" and stem[-1] in "su":
            continue
        for replacement in replacements:
            if replacement == "=":
                if len(stem) >= 2 and stem[-1] == stem[-2] and stem[-1] not in "aeiousl":
                    yield stem[:-1]
            elif not (replacement == "e" and stem.endswith("e")):
                yield stem + replacement


def without_inflections(entries):
    """The entries whose word no inflection makes of another word of the entries written in small
    letters (names are nobody's base form: "Lens" is no plural of "Len")."""
    entries = list(entries)
    words = {word for word, _ in entries if word == word.lower()}
    return [(word, mask) for word, mask in entries
            if not any(stem != word.lower() and stem in words for stem in stems_of(word.lower()))]


# The engine's small letters, by code page, as the generated rows of ocr/core hold them: the builder
# folds with the very table the look-ups fold with (tools/build_code_tables.py folds writes it).
SMALL_LETTER_ROWS = Path(__file__).resolve().parent.parent / "ocr" / "core" / "SmallLetterRows.h"
CODE_PAGE_OF_ENCODING = {"cp1250": 1250, "cp1251": 1251, "cp1252": 1252, "latin-1": 1252, "cp1253": 1253,
                         "cp1254": 1254}


@functools.cache
def small_letter_rows():
    """{code page: 256-byte translation table} laid out from the generated header's rows."""
    text = SMALL_LETTER_ROWS.read_text(encoding="ascii")
    code_pages = [int(v) for v in re.search(r"kSmallLetterCodePages = \{([^}]*)\}", text).group(1).split(",")]
    tables = {code_page: bytearray(range(256)) for code_page in code_pages}
    for byte, smalls in re.findall(r"\{0x([0-9A-F]{2}), \{([^}]*)\}\}", text):
        for code_page, small in zip(code_pages, smalls.split(",")):
            tables[code_page][int(byte, 16)] = int(small, 16)
    return {code_page: bytes(table) for code_page, table in tables.items()}


def small_letters(word, encoding):
    """The word in the code page, in small letters as the engine folds them."""
    code_page = CODE_PAGE_OF_ENCODING.get(encoding)
    if code_page is None:
        return word.lower().encode(encoding)
    return word.encode(encoding).translate(small_letter_rows()[code_page])


ASCII_SMALL_LETTERS = bytes(b + 32 if 65 <= b <= 90 else b for b in range(256))


def fold_key(data):
    """strncasecmp order in the C locale: ASCII capitals as small letters, bytes unsigned."""
    return data.translate(ASCII_SMALL_LETTERS)


def eight_bit_groups(entries, encoding, longest=LONGEST):
    groups = {length: {} for length in range(SHORTEST, longest + 1)}
    # unmunch repeats a form once for every rule that makes it; the first of each is the one kept.
    for word, mask in dict.fromkeys(entries):
        try:
            data = small_letters(word, encoding)
        except UnicodeEncodeError:
            continue
        if SHORTEST <= len(data) <= longest:
            groups[len(data)].setdefault(fold_key(data), (data, 0xFFFF if mask is None else mask))
    return {length: [group[key] for key in sorted(group)] for length, group in groups.items()}


def group_area(groups, longest=LONGEST):
    """The word area and the start of each length in it (the end after the last length)."""
    area = bytearray()
    starts = {}
    for length in range(SHORTEST, longest + 1):
        starts[length] = len(area)
        for data, _ in groups[length]:
            area += data
    starts[longest + 1] = len(area)
    return bytes(area), starts


def eight_bit_dictionary(entries, encoding, longest=LONGEST):
    groups = eight_bit_groups(entries, encoding, longest)
    area, starts = group_area(groups, longest)
    header = [0] * (longest + 2)
    header[1] = 4 * len(header)
    for length in range(SHORTEST, longest + 2):
        header[length] = starts[length]
    print(f"{sum(len(group) for group in groups.values())} words", file=sys.stderr)
    return struct.pack(f"<{len(header)}I", *header) + area


MASK_PLURAL, MASK_DERIVED, MASK_VERB, MASK_NO_ENDINGS = 1, 2, 4, 8


def english_ending_mask(word, listed):
    """The endings the lists hold the word with, as the English recogniser's ending rules ask for
    them; never 0."""
    y_stem = word[:-1] + "i" if word.endswith("y") else None
    doubled = word + word[-1]
    e_stem = word[:-1] if word.endswith("e") else None

    def has(*forms):
        return any(form in listed for form in forms)

    mask = 0
    if has(word + "s", word + "es", word + "'s") or (y_stem and has(y_stem + "es")):
        mask |= MASK_PLURAL
    if (has(word + "s", word + "es", word + "ed", word + "d", word + "ing", doubled + "ed", doubled + "ing")
            or (e_stem and has(e_stem + "ing")) or (y_stem and has(y_stem + "ed", y_stem + "es"))):
        mask |= MASK_VERB
    if (has(word + "er", word + "est", word + "r", word + "st", word + "ly", "un" + word, word + "able",
            doubled + "er", doubled + "est")
            or (y_stem and has(y_stem + "er", y_stem + "est", y_stem + "ly"))):
        mask |= MASK_DERIVED
    return mask or MASK_NO_ENDINGS


def english_bytes(word):
    """The word in cp1252 in its own case: only the letters beyond ASCII are put in small letters,
    as the engine's look-ups fold them (the search compares ASCII letters without their case)."""
    data = word.encode("cp1252")
    small = small_letter_rows()[1252]
    return bytes(b if b < 0x80 else small[b] for b in data)


def english_groups(entries, listed):
    """{length: [(bytes, mask)]} in the search's order, a capitalised spelling before the small one
    it folds with. A word without a mask of its own takes its endings in `listed` (all the words
    read), or 0xFFFF without it."""
    groups = {length: {} for length in range(SHORTEST, LONGEST + 1)}
    for word, mask in dict.fromkeys(entries):
        try:
            data = english_bytes(word)
        except UnicodeEncodeError:
            continue
        if not SHORTEST <= len(data) <= LONGEST:
            continue
        if mask is None:
            mask = english_ending_mask(word, listed) if listed is not None else 0xFFFF
        groups[len(data)].setdefault(data, mask)
    return {length: sorted(group.items(), key=lambda item: (fold_key(item[0]), item[0]))
            for length, group in groups.items()}


def english_dictionary(entries, listed=None):
    groups = english_groups(entries, listed)
    area, starts = group_area(groups)
    header = [0] * ENGLISH_HEADER_ENTRIES
    header[1] = 4 * ENGLISH_HEADER_ENTRIES
    for length in range(SHORTEST, 30):
        header[length] = starts[min(length, LONGEST + 1)]
    header[30] = len(area)
    firsts = [0] * 30
    masks = []
    for length in range(1, 31):
        firsts[length - 1] = len(masks)
        masks += [mask for _, mask in groups.get(length, [])]
    print(f"{len(masks)} words", file=sys.stderr)
    return (struct.pack(f"<{ENGLISH_HEADER_ENTRIES}I", *header) + area + struct.pack("<30I", *firsts)
            + struct.pack(f"<{len(masks)}H", *masks))


BASE_HEADER_ENTRIES = 30
MASK_ENDINGS, MASK_PAST, MASK_COMPARISON, MASK_BARE = 1, 4, 2, 8


def ending_mask(word, words):
    """The mask of the regular endings the word list holds the word with."""
    y_stem = word[:-1] + "i" if word.endswith("y") else None
    def has(*forms):
        return any(form in words for form in forms)
    mask = 0
    if has(word + "s", word + "es") or (y_stem and has(y_stem + "es")):
        mask |= MASK_ENDINGS
    past = [word + "d", word + "ed", word + "ing", word + word[-1] + "ing"]
    if word.endswith("e"):
        past.append(word[:-1] + "ing")
    if has(*past) or (y_stem and has(y_stem + "ed")):
        mask |= MASK_PAST
    if has(word + "r", word + "er", word + "st", word + "est") or (y_stem and has(y_stem + "er", y_stem + "est")):
        mask |= MASK_COMPARISON
    return mask or MASK_BARE


def english_base_dictionary(entries):
    """The base words (capitals kept) with their ending masks; ASCII words of 2 to 25 letters."""
    listed = {word for word, _ in entries}
    groups = {length: {} for length in range(SHORTEST, LONGEST + 1)}
    for word, _ in without_inflections(entries):
        if not word.isascii() or not word.isalpha() or not SHORTEST <= len(word) <= LONGEST:
            continue
        data = word.encode("ascii")
        groups[len(data)][data] = ending_mask(word, listed)
    header = [0] * BASE_HEADER_ENTRIES
    area = bytearray()
    masks = []
    firsts = [0] * BASE_HEADER_ENTRIES
    for length in range(1, BASE_HEADER_ENTRIES):
        firsts[length - 1] = len(masks)
        # Case-insensitive order; a capitalised spelling before the small one it folds with.
        for data in sorted(groups.get(length, {}), key=lambda d: (fold_key(d), d)):
            area += data
            masks.append(groups[length][data])
        header[length] = len(area)
    firsts[BASE_HEADER_ENTRIES - 1] = len(masks)
    header[BASE_HEADER_ENTRIES - 1] = len(area)
    print(f"{len(masks)} base words, {sum(1 for m in masks if m != MASK_BARE)} with endings", file=sys.stderr)
    return (struct.pack(f"<{BASE_HEADER_ENTRIES}I", *header) + area + struct.pack(f"<{BASE_HEADER_ENTRIES}I", *firsts)
            + struct.pack(f"<{len(masks)}H", *masks))


def utf16_units(word):
    data = word.encode("utf-16-le")
    return struct.unpack(f"<{len(data) // 2}H", data)


def utf16_dictionary(entries):
    groups = {length: set() for length in range(1, UTF16_LONGEST + 1)}
    for word, _ in entries:
        units = utf16_units(word)
        if 1 <= len(units) <= UTF16_LONGEST:
            groups[len(units)].add(units)
    # The order of the engine's case-insensitive comparison: ASCII letters as capitals.
    def key(units):
        return tuple(u - 32 if 97 <= u <= 122 else u for u in units)

    header = [0] * (UTF16_LONGEST + 2)
    header[1] = 4 * len(header)
    words = []
    for length in range(1, UTF16_LONGEST + 1):
        if length >= 2:
            header[length] = len(words)
        for units in sorted(groups[length], key=key):
            words += units
    header[UTF16_LONGEST + 1] = len(words)
    return struct.pack(f"<{len(header)}I", *header) + struct.pack(f"<{len(words)}H", *words)


# The Vietnamese recogniser's characters beyond ASCII (ocr/alpha/english_vietnamese/VietnameseModule.h)
# and its fold (ocr/words/VietnameseWords.cpp): Latin-1 and U+1EA0-U+1EF9 capitals before their
# small letters, and six pairs of Latin Extended-A and -B.
VIETNAMESE_LONGEST = 20
VIETNAMESE_LETTERS = set("ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝàáâãèéêìíòóôõùúýĂăĐđĨĩŨũƠơƯư«»"
                         + "".join(chr(c) for c in range(0x1EA0, 0x1EFA)))
VIETNAMESE_PAIRED_CAPITALS = {0x0102, 0x0110, 0x0128, 0x0168, 0x01A0, 0x01AF}


def vietnamese_lower(unit):
    if 0x41 <= unit <= 0x5A or 0xC0 <= unit <= 0xDD:
        return unit + 32
    if unit in VIETNAMESE_PAIRED_CAPITALS or (0x1EA0 <= unit <= 0x1EF8 and unit % 2 == 0):
        return unit + 1
    return unit


def composed_dictionary(entries, longest, written, fold=lambda unit: unit):
    """NFC words of 2 to longest units that the recogniser writes, folded, sorted by their units."""
    groups = {length: set() for length in range(SHORTEST, longest + 1)}
    for word, _ in entries:
        word = unicodedata.normalize("NFC", word)
        if not all(written(c) for c in word):
            continue
        units = tuple(fold(u) for u in utf16_units(word))
        if SHORTEST <= len(units) <= longest:
            groups[len(units)].add(units)
    header = [0] * (longest + 2)
    header[1] = 4 * len(header)
    words = []
    for length in range(SHORTEST, longest + 1):
        header[length] = len(words)
        for units in sorted(groups[length]):
            words += units
    header[longest + 1] = len(words)
    print(f"{sum(len(group) for group in groups.values())} words", file=sys.stderr)
    return struct.pack(f"<{len(header)}I", *header) + struct.pack(f"<{len(words)}H", *words)


def vietnamese_dictionary(entries):
    return composed_dictionary(entries, VIETNAMESE_LONGEST,
                               lambda c: 0x21 <= ord(c) <= 0x7E or c in VIETNAMESE_LETTERS, vietnamese_lower)


# The Hindi recogniser's words (ocr/alpha/frame2/hindi): Devanagari of U+0900-U+097F and the joiners;
# NFC writes U+0958-U+095F as consonant and nukta, as the recogniser reads them.
HINDI_LONGEST = 19


def hindi_dictionary(entries):
    return composed_dictionary(entries, HINDI_LONGEST, lambda c: 0x0900 <= ord(c) <= 0x097F or c in "\u200c\u200d")


# The Thai recogniser's words (ocr/alpha/frame2/thai): its look-up folds ASCII capitals to small
# letters (ocr/words/ThaiWords.h).
THAI_LONGEST = 20


def thai_dictionary(entries):
    def fold(units):
        return tuple(u + 32 if 65 <= u <= 90 else u for u in units)

    groups = {length: set() for length in range(SHORTEST, THAI_LONGEST + 1)}
    for word, _ in entries:
        units = utf16_units(word)
        if SHORTEST <= len(units) <= THAI_LONGEST:
            groups[len(units)].add(units)
    header = [0] * (THAI_LONGEST + 2)
    header[1] = 4 * len(header)
    words = []
    for length in range(SHORTEST, THAI_LONGEST + 1):
        header[length] = len(words)
        for units in sorted(groups[length], key=lambda u: (fold(u), u)):
            words += units
    header[THAI_LONGEST + 1] = len(words)
    print(f"{sum(len(group) for group in groups.values())} words", file=sys.stderr)
    return struct.pack(f"<{len(header)}I", *header) + struct.pack(f"<{len(words)}H", *words)


def trie_words(path):
    """The keys of a libdatrie trie file, listed by trietool."""
    folder, name = os.path.split(path)
    listed = subprocess.run(["trietool", name.removesuffix(".tri"), "list"], cwd=folder or ".", check=True,
                            capture_output=True, text=True, encoding="utf-8").stdout
    for line in listed.splitlines():
        word = line.split("\t", 1)[0].strip()
        if word:
            yield word, None


ARABIC_HARAKAT = {chr(c) for c in range(0x064B, 0x0653)} | {"\u0640"}


def arabic_words(entries):
    """Undiacritised words of Arabic letters only."""
    for word, mask in entries:
        bare = "".join(c for c in word if c not in ARABIC_HARAKAT)
        if bare and all("\u0621" <= c <= "\u064a" for c in bare):
            yield bare, mask


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("format", choices=["english", "englishbase", "eightbit", "utf16"])
    parser.add_argument("output")
    parser.add_argument("inputs", nargs="+")
    parser.add_argument("--encoding", default="cp1252")
    parser.add_argument("--hunspell", action="store_true")
    parser.add_argument("--unmunch", action="store_true")
    parser.add_argument("--affixes", action="store_true")
    parser.add_argument("--longest", type=int)
    parser.add_argument("--base-forms-only", action="store_true")
    parser.add_argument("--input-encoding", default="utf-8")
    parser.add_argument("--capitalised-only", action="store_true")
    parser.add_argument("--dictd-index", action="store_true")
    parser.add_argument("--vietnamese", action="store_true")
    parser.add_argument("--ending-masks", action="store_true")
    parser.add_argument("--hindi", action="store_true")
    parser.add_argument("--arabic", action="store_true")
    parser.add_argument("--thai", action="store_true")
    parser.add_argument("--trie", action="append", default=[])
    parser.add_argument("--finnish-forms", action="store_true")
    args = parser.parse_args()
    if args.longest is None:
        args.longest = 30 if args.encoding == "cp1250" else LONGEST
    if args.dictd_index:
        entries = list(dictd_headwords(args.inputs))
    else:
        entries = list(read_words(args.inputs, args.hunspell, args.unmunch, args.input_encoding, args.affixes))
    for trie in args.trie:
        entries += trie_words(trie)
    if args.finnish_forms:
        entries += [(form, None) for form in finnish_word_forms.inflected_forms(word for word, _ in entries)]
    listed = {word for word, _ in entries} if args.ending_masks else None
    if args.capitalised_only:
        entries = [(word, mask) for word, mask in entries if word[0].isupper()]
    if args.base_forms_only:
        entries = without_inflections(entries)
    if args.format == "english":
        data = english_dictionary(entries, listed)
    elif args.format == "englishbase":
        data = english_base_dictionary(entries)
    elif args.format == "eightbit":
        data = eight_bit_dictionary(entries, args.encoding, args.longest)
    elif args.vietnamese:
        data = vietnamese_dictionary(entries)
    elif args.hindi:
        data = hindi_dictionary(entries)
    elif args.arabic:
        data = utf16_dictionary(arabic_words(entries))
    elif args.thai:
        data = thai_dictionary(entries)
    else:
        data = utf16_dictionary(entries)
    Path(args.output).write_bytes(data)


if __name__ == "__main__":
    sys.exit(main())
