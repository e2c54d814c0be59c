"""The Korean recogniser's word sources for tools/build_cjk_word_data.py --korean.

Words: hunspell-ko's ko.dic (its entries are conjoining jamo; NFC makes them syllables), the
entries of Hangul syllables only; the Hanja words of libhangul-data's hanja.txt ("reading:hanja:
meaning", the Hanja written as KS X 1001 can). Endings and particles: the suffixes hunspell-ko's
ko.aff adds (its SFX rules), those that NFC makes whole syllables. Neither source gives a frequency:
each word weighs 1, so a successor list ranks a character's successors by the number of words that
hold the pair.
"""

import unicodedata
from pathlib import Path

KO_DIC = Path("/usr/share/hunspell/ko.dic")
KO_AFF = Path("/usr/share/hunspell/ko.aff")
HANJA_TXT = Path("/usr/share/libhangul/hanja/hanja.txt")

SUCCESSOR_INDEXES = 7238  # the Hangul syllables and the Hanja of KS X 1001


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
