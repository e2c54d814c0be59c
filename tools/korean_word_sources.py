"""The Korean recogniser's word sources for tools/build_cjk_word_data.py --korean.

Words: hunspell-ko's ko.dic (its entries are conjoining jamo; NFC makes them syllables), the
entries of Hangul syllables only; the Hanja words of libhangul-data's hanja.txt ("reading:hanja:
meaning", the Hanja written as KS X 1001 can). Endings and particles: the suffixes hunspell-ko's
ko.aff adds (its SFX rules), those that NFC makes whole syllables. Forms: what ko.aff's suffix rules
make of ko.dic's entries (가다 gives 가서 and 갑니다, 비 gives 비가), one rule deep and only the rules
that add at most two syllables: with every rule the forms would run to some hundreds of millions,
and with one syllable at most a form such as 시작함 stands where the text has 시작합니다. Neither
source gives a frequency: each word weighs 1, so a successor list ranks a character's successors by
the number of words that hold the pair.
"""

import re
import unicodedata
from pathlib import Path

KO_DIC = Path("/usr/share/hunspell/ko.dic")
KO_AFF = Path("/usr/share/hunspell/ko.aff")
HANJA_TXT = Path("/usr/share/libhangul/hanja/hanja.txt")

SUCCESSOR_INDEXES = 7238  # the Hangul syllables and the Hanja of KS X 1001
MOST_ADDED_SYLLABLES = 2


def is_syllables(word):
    return bool(word) and all(0xAC00 <= ord(c) <= 0xD7A3 for c in word)


def is_hanja(word):
    return bool(word) and all(0x4E00 <= ord(c) <= 0x9FFF or 0xF900 <= ord(c) <= 0xFAFF for c in word)


def ksc_index(code):
    """The class of a KS X 1001 code (lead byte high): Hangul B0A1-C8FE are 0-2349, Hanja CAA1-FDFE
    2350-7237."""
    lead, trail = code >> 8, code & 0xFF
    if not 0xA1 <= trail <= 0xFE:
        return None
    if 0xB0 <= lead <= 0xC8:
        return (lead - 0xB0) * 94 + trail - 0xA1
    if 0xCA <= lead <= 0xFD:
        return 2350 + (lead - 0xCA) * 94 + trail - 0xA1
    return None


def dictionary_words(path=KO_DIC):
    """The Hangul words of ko.dic in NFC, each once, in file order."""
    words = {}
    with open(path, encoding="utf-8") as dic:
        next(dic)  # the entry count
        for line in dic:
            word = unicodedata.normalize("NFC", line.split("/", 1)[0].strip())
            if is_syllables(word):
                words.setdefault(word, None)
    return list(words)


def hanja_words(path=HANJA_TXT):
    """The Hanja words of two or more characters, each once, in file order."""
    words = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split(":")
            if len(fields) >= 2 and len(fields[1]) >= 2 and is_hanja(fields[1]):
                words.setdefault(fields[1], None)
    return list(words)


def endings(path=KO_AFF):
    """The whole-syllable suffixes the affix rules add, sorted."""
    found = set()
    with open(path, encoding="utf-8") as aff:
        for line in aff:
            fields = line.split()
            if len(fields) >= 4 and fields[0] == "SFX" and fields[3] != "0":
                suffix = unicodedata.normalize("NFC", fields[3].split("/", 1)[0])
                if is_syllables(suffix):
                    found.add(suffix)
    return sorted(found)


def syllable_count(jamo):
    """The syllables a run of conjoining jamo and syllables begins: one for each leading consonant."""
    return sum(1 for c in unicodedata.normalize("NFD", jamo) if 0x1100 <= ord(c) <= 0x1112)


def suffix_rules(path=KO_AFF, most_added=MOST_ADDED_SYLLABLES):
    """ko.aff's flag aliases (its AF lines, numbered from 1, each a list of flags) and its suffix rules
    that add at most most_added syllables: flag -> {(strip, condition): [affix, ...]}, in file order."""
    aliases, rules, counted = [], {}, False
    with open(path, encoding="utf-8") as aff:
        for line in aff:
            fields = line.split()
            if len(fields) == 2 and fields[0] == "AF":
                if counted:  # the first AF line is the count
                    aliases.append(fields[1].split(","))
                counted = True
            elif len(fields) >= 5 and fields[0] == "SFX":
                strip = "" if fields[2] == "0" else fields[2]
                affix = fields[3].split("/", 1)[0]
                affix = "" if affix == "0" else affix
                if syllable_count(affix) <= most_added:
                    rules.setdefault(fields[1], {}).setdefault((strip, fields[4]), []).append(affix)
    return aliases, rules


def derived_forms(dic=KO_DIC, aff=KO_AFF, most_added=MOST_ADDED_SYLLABLES):
    """The forms of 2 to 12 syllables that ko.aff's suffix rules of at most most_added syllables make
    of ko.dic's entries, in NFC, sorted."""
    aliases, rules = suffix_rules(aff, most_added)
    conditions = {}
    found = set()
    with open(dic, encoding="utf-8") as entries:
        next(entries)  # the entry count
        for line in entries:
            word, _, flags = line.strip().partition("/")
            if not flags.isdigit() or not 1 <= int(flags) <= len(aliases):
                continue
            for flag in aliases[int(flags) - 1]:
                for (strip, condition), affixes in rules.get(flag, {}).items():
                    if condition not in conditions:
                        # A condition is a run of characters, "." and [...] or [^...] sets: a regular
                        # expression as it stands, anchored at the word's end.
                        conditions[condition] = re.compile(f"(?:{condition})$")
                    if not word.endswith(strip) or not conditions[condition].search(word):
                        continue
                    stem = word[: len(word) - len(strip)]
                    for affix in affixes:
                        form = unicodedata.normalize("NFC", stem + affix)
                        if 2 <= len(form) <= 12 and is_syllables(form):
                            found.add(form)
    return sorted(found)
