#!/usr/bin/env python3
"""Builds the OCR engine's word dictionaries and root-word lists from word lists.

  tools/build_word_dictionary.py FORMAT OUTPUT INPUT... [--encoding CODEC] [--hunspell]
                                 [--base-forms-only]

FORMAT is one of
  english   "dict_eng.dat": 8-bit words with a 16-bit part-of-speech mask each. An input line is a
            word, or a word, a tab and its mask (decimal or 0x hexadecimal; 0xFFFF when absent).
  eightbit  every other 8-bit dictionary and the root-word lists ("dict_ger.dat",
            "rootword_ger.dat", ...), in the language's code page (--encoding, cp1252 by default:
            cp1250 for Central European, cp1251 Russian, cp1253 Greek, cp1254 Turkish).
  utf16     the UTF-16 dictionaries ("dict_ar.dat", "dict_vn.dat", "dict_th.dat", "dict_in.dat")
            and the Korean grammar and root-word lists ("ksc_grammar.dat", "ksc_rootword.dat").

An input is a word list, one word a line (Debian's /usr/share/dict/american-english); with
--hunspell it is a hunspell dictionary (/usr/share/hunspell/de_DE.dic): its first line (the count)
is skipped and each word's affix flags after "/" are dropped. With --base-forms-only (English) a
word that an English inflection makes of another word of the lists (cats, studies, stopped, baked,
running, cat's) is left out: a word found in the dictionary is its own base form, so a list that held
the inflections would reduce nothing. Words are put in small letters (8-bit
formats), and words of the wrong length, with spaces, or that the code page cannot write are left
out. All integers are little-endian.

8-bit layout: 32-bit entries; entry 1 is the byte offset of the word area; for a length L (2-25)
entry L is the start of the words of L letters and entry L+1 their end, in bytes from the word area
(English: from the end of its 31-entry header, entry 30 then giving the part-of-speech area: 30
entries, entry L-1 the index of the first mask of the words of L letters counted in 16-bit units
after those entries, then one mask per word). Words of one length follow each other without
terminators, in the order of a case-insensitive byte comparison.

UTF-16 layout: entry 1 = 4 x (longest length + 2); entry L (2 to longest + 1) is the start of the
words of L units in 16-bit units from the word area, the one-unit words lying before entry 2.
"""

import argparse
import struct
import sys
from pathlib import Path

SHORTEST, LONGEST = 2, 25
ENGLISH_HEADER_ENTRIES = 31
UTF16_LONGEST = 25


def read_words(paths, hunspell):
    """(word, mask or None) for every usable line of the inputs."""
    for path in paths:
        lines = Path(path).read_text(encoding="utf-8", errors="replace").splitlines()
        if hunspell and lines and lines[0].strip().isdigit():
            lines = lines[1:]
        for line in lines:
            word, _, mask = line.partition("\t")
            if hunspell:
                word = word.split("/", 1)[0]
            word = word.strip()
            if word and " " not in word:
                yield word, int(mask, 0) if mask.strip() else None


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


def fold_key(data):
    """strncasecmp order in the C locale: ASCII capitals as small letters, bytes unsigned."""
    return bytes(b + 32 if 65 <= b <= 90 else b for b in data)


def eight_bit_groups(entries, encoding):
    groups = {length: {} for length in range(SHORTEST, LONGEST + 1)}
    for word, mask in entries:
        try:
            data = word.lower().encode(encoding)
        except UnicodeEncodeError:
            continue
        if SHORTEST <= len(data) <= LONGEST:
            groups[len(data)].setdefault(fold_key(data), (data, 0xFFFF if mask is None else mask))
    return {length: [group[key] for key in sorted(group)] for length, group in groups.items()}


def group_area(groups):
    """The word area and the start of each length in it (the end after the last length)."""
    area = bytearray()
    starts = {}
    for length in range(SHORTEST, LONGEST + 1):
        starts[length] = len(area)
        for data, _ in groups[length]:
            area += data
    starts[LONGEST + 1] = len(area)
    return bytes(area), starts


def eight_bit_dictionary(entries, encoding):
    groups = eight_bit_groups(entries, encoding)
    area, starts = group_area(groups)
    header = [0] * (LONGEST + 2)
    header[1] = 4 * len(header)
    for length in range(SHORTEST, LONGEST + 2):
        header[length] = starts[length]
    return struct.pack(f"<{len(header)}I", *header) + area


def english_dictionary(entries):
    groups = eight_bit_groups(entries, "cp1252")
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
    return (struct.pack(f"<{ENGLISH_HEADER_ENTRIES}I", *header) + area + struct.pack("<30I", *firsts)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("format", choices=["english", "eightbit", "utf16"])
    parser.add_argument("output")
    parser.add_argument("inputs", nargs="+")
    parser.add_argument("--encoding", default="cp1252")
    parser.add_argument("--hunspell", action="store_true")
    parser.add_argument("--base-forms-only", action="store_true")
    args = parser.parse_args()
    entries = list(read_words(args.inputs, args.hunspell))
    if args.base_forms_only:
        entries = without_inflections(entries)
    if args.format == "english":
        data = english_dictionary(entries)
    elif args.format == "eightbit":
        data = eight_bit_dictionary(entries, args.encoding)
    else:
        data = utf16_dictionary(entries)
    Path(args.output).write_bytes(data)


if __name__ == "__main__":
    sys.exit(main())
