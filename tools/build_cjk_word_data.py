#!/usr/bin/env python3
"""Builds the CJK recognisers' word data from Debian's Rime dictionaries.

  tools/build_cjk_word_data.py FOLDER [--luna FILE] [--simp FILE] [--opencc PROGRAM]

writes into FOLDER, for each character set of SETS:
  phrase data  ("phbig30.dat", "phgbk30.dat"): the phrases of 2 to 12 characters that the set can
               write, in the engine's phrase-data format (ocr/words/PhraseData.h): a big-endian slot
               count, one big-endian offset per slot into the record area, and per slot the records of
               the phrases beginning with its character (a length byte of 2 per further character,
               then those characters as big-endian UTF-16 units), most frequent first;
  successor lists ("bphrase1.*": the characters that follow each character in the phrases,
               "fphrase1.*": those that precede it): little-endian 32-bit byte offsets from the start
               of the file, one per character index and one more, then each list as two-byte codes
               lead byte first, most frequent first, at most 39 codes.

Sources: the Traditional phrases with their weights are rime-data-luna-pinyin's
build/luna_pinyin.table.txt; the Simplified ones are rime-data-pinyin-simp's pinyin_simp.dict.yaml
together with the Traditional list converted by OpenCC (`opencc -c t2s.json`). The same inputs give
the same bytes. The Japanese and Korean sets are further records of SETS.

  tools/build_cjk_word_data.py FOLDER --japanese [--ipadic FOLDER] [--skk FILE]

writes the Japanese phrase data ("phjis30.dat", same format): the words of 2 to 12 characters
written wholly in kana, kanji, ー and 々 that code page 932 writes as double-byte characters, from
mecab-ipadic's EUC-JP source tables (weighted by their costs, lower is more frequent) and skkdic's
SKK-JISYO.L (its candidates, weight 1); and the successor list "bphrase1.jap" (same format as the
"bphrase1" lists, indexed by Shift-JIS 0x8140-0x9871, (lead - 0x81) x 189 + trail - 0x40): the
characters that follow each one inside mecab-ipadic's words, at most 36 codes.

  tools/build_cjk_word_data.py FOLDER --korean

writes the Korean set's phrase data ("phksc30.dat") and successor list ("bphrase1.ksc", indexed by
the KS X 1001 class: Hangul 0-2349, Hanja 2350-7237) from the words of tools/korean_word_sources.py
(the phrase data also holds the forms its suffix rules derive), and its lists of endings and particles ("ksc_grammar.dat") and of root words ("ksc_rootword.dat") in
the UTF-16 word-list format of tools/build_word_dictionary.py.
"""

import argparse
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

LUNA_TABLE = Path("/usr/share/rime-data/build/luna_pinyin.table.txt")
SIMP_DICT = Path("/usr/share/rime-data/pinyin_simp.dict.yaml")
IPADIC = Path("/usr/share/mecab/dic/ipadic")
SKK_DICT = Path("/usr/share/skk/SKK-JISYO.L")
IPADIC_COST_CEILING = 20000  # a word's weight is this less its cost (costs run to about 15,000)

PHRASE_SLOTS = 32265  # kana, ideographs and Hangul syllables, and the end of the last slot
SLOT_RANGES = [(0x3041, 0x30FE, 0), (0x4E00, 0x9FA5, 190), (0xAC00, 0xD7A3, 21092)]
MAX_SUCCESSORS = 39  # the recogniser copies a list of at most 79 bytes
JAPANESE_SUCCESSORS = 36  # the Japanese classifier reads no more hints
JAPANESE_SUCCESSOR_INDEXES = 4397  # Shift-JIS 0x8140-0x9871


def phrase_slot(unit):
    for first, last, slot in SLOT_RANGES:
        if first <= unit <= last:
            return slot + unit - first
    return None


def big5_index(code):
    """The successor index of a Big5 code (lead byte high): the level-1 hanzi A440-C67E are 0-5400."""
    lead, trail = code >> 8, code & 0xFF
    if not (0xA440 <= code <= 0xC67E):
        return None
    column = trail - 0x40 if trail < 0x7F else trail - 0x62
    return (lead - 0xA4) * 157 + column


def gb_index(code):
    """The successor index of a GB 2312 code: B0A1-F7FE are 0-6767."""
    lead, trail = code >> 8, code & 0xFF
    if not (0xB0 <= lead <= 0xF7 and 0xA1 <= trail <= 0xFE):
        return None
    return (lead - 0xB0) * 94 + (trail - 0xA1)


# One record per character set: its encoding, its files and its successor index.
SETS = [
    {"encoding": "cp950", "phrases": "phbig30.dat", "suffix": "big", "index": big5_index, "indexes": 5401,
     "source": "traditional"},
    {"encoding": "gb2312", "phrases": "phgbk30.dat", "suffix": "gbk", "index": gb_index, "indexes": 6768,
     "source": "simplified"},
]


def read_luna(path):
    """Traditional words of 2-12 characters with their summed weights."""
    weights = defaultdict(int)
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3 or not 2 <= len(fields[0]) <= 12:
                continue
            weights[fields[0]] += int(fields[2]) if fields[2].isdigit() else 0
    return weights


def read_simp(path):
    weights = defaultdict(int)
    started = False
    with open(path, encoding="utf-8") as dictionary:
        for line in dictionary:
            if line.startswith("..."):
                started = True
                continue
            if not started or line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if not 2 <= len(fields[0]) <= 12:
                continue
            weight = fields[2] if len(fields) > 2 else "0"
            weights[fields[0]] += int(weight) if weight.isdigit() else 0
    return weights


def to_simplified(words, opencc):
    """The words through OpenCC's t2s conversion, in the given order; a word whose length changes is
    dropped."""
    text = "\n".join(words) + "\n"
    result = subprocess.run([opencc, "-c", "t2s.json"], input=text.encode("utf-8"), capture_output=True, check=True)
    converted = result.stdout.decode("utf-8").split("\n")
    return {word: simple for word, simple in zip(words, converted) if len(simple) == len(word)}


def codes_of(word, encoding):
    """The two-byte codes of the word's characters (lead byte high), or None when the set cannot
    write one of them as a double-byte character."""
    codes = []
    for char in word:
        try:
            data = char.encode(encoding)
        except UnicodeEncodeError:
            return None
        if len(data) != 2:
            return None
        codes.append(data[0] << 8 | data[1])
    return codes


def phrase_data(words):
    """The phrase-data file of the (word, weight) pairs, most frequent first within a slot."""
    slots = defaultdict(list)
    for word, weight in words:
        slot = phrase_slot(ord(word[0]))
        if slot is not None and all(ord(c) <= 0xFFFF for c in word):
            slots[slot].append((-weight, word))
    area = bytearray()
    offsets = bytearray()
    for slot in range(PHRASE_SLOTS):
        offsets += len(area).to_bytes(4, "big")
        for _, word in sorted(slots.get(slot, [])):
            area.append(2 * (len(word) - 1))
            for char in word[1:]:
                area += ord(char).to_bytes(2, "big")
    return PHRASE_SLOTS.to_bytes(4, "big") + bytes(offsets) + bytes(area)


def successor_lists(words, index, indexes, forward, limit=MAX_SUCCESSORS):
    """The successor file: for each character index the codes that follow it (or, forward, precede
    it) in the phrases, by summed weight, then by code; at most limit codes a list."""
    counts = defaultdict(lambda: defaultdict(int))
    for codes, weight in words:
        for a, b in zip(codes, codes[1:]):
            key, other = (b, a) if forward else (a, b)
            i = index(key)
            if i is not None:
                counts[i][other] += weight + 1
    lists = []
    for i in range(indexes):
        ranked = sorted(counts.get(i, {}).items(), key=lambda item: (-item[1], item[0]))[:limit]
        lists.append(b"".join(code.to_bytes(2, "big") for code, _ in ranked))
    header = 4 * (indexes + 1)
    offsets = bytearray()
    position = header
    for data in lists:
        offsets += position.to_bytes(4, "little", signed=True)
        position += len(data)
    offsets += position.to_bytes(4, "little", signed=True)
    return bytes(offsets) + b"".join(lists)


def japanese_word(word):
    """Whether the word is 2-12 characters, each a kana, kanji, ー or 々 that code page 932 writes."""
    if not 2 <= len(word) <= 12:
        return False
    for char in word:
        c = ord(char)
        if not (0x3041 <= c <= 0x3096 or 0x30A1 <= c <= 0x30F6 or c in (0x30FC, 0x3005) or 0x4E00 <= c <= 0x9FFF):
            return False
    return codes_of(word, "cp932") is not None


def jis_index(code):
    """The successor index of a Shift-JIS code (lead byte high): 189 trail bytes a lead byte."""
    lead, trail = code >> 8, code & 0xFF
    if not (0x81 <= lead <= 0x98 and 0x40 <= trail <= 0xFC):
        return None
    index = (lead - 0x81) * 189 + (trail - 0x40)
    return index if index < JAPANESE_SUCCESSOR_INDEXES else None


def read_ipadic(folder):
    weights = defaultdict(int)
    for table in sorted(folder.glob("*.csv")):
        with open(table, encoding="euc_jp", errors="replace") as rows:
            for row in rows:
                fields = row.split(",")
                if len(fields) > 3 and japanese_word(fields[0]) and fields[3].lstrip("-").isdigit():
                    weights[fields[0]] += max(1, IPADIC_COST_CEILING - int(fields[3]))
    return weights


def read_skk(path):
    weights = defaultdict(int)
    with open(path, encoding="euc_jis_2004", errors="replace") as lines:
        for line in lines:
            if line.startswith(";") or " /" not in line:
                continue
            for candidate in line.split(" /", 1)[1].rstrip("/\n").split("/"):
                word = candidate.split(";", 1)[0]
                if japanese_word(word):
                    weights[word] += 1
    return weights


def build_japanese(folder, ipadic, skk):
    ipadic_weights = read_ipadic(ipadic)
    weights = defaultdict(int, ipadic_weights)
    for word, weight in read_skk(skk).items():
        weights[word] += weight
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "phjis30.dat").write_bytes(phrase_data((word, weights[word]) for word in sorted(weights)))
    print(f"phjis30.dat: {len(weights)} words")
    pairs = [(codes_of(word, "cp932"), ipadic_weights[word]) for word in sorted(ipadic_weights)]
    data = successor_lists(pairs, jis_index, JAPANESE_SUCCESSOR_INDEXES, False, JAPANESE_SUCCESSORS)
    (folder / "bphrase1.jap").write_bytes(data)
    offsets = [int.from_bytes(data[4 * i : 4 * i + 4], "little") for i in range(JAPANESE_SUCCESSOR_INDEXES + 1)]
    lengths = [(b - a) // 2 for a, b in zip(offsets, offsets[1:])]
    print(
        f"bphrase1.jap: {JAPANESE_SUCCESSOR_INDEXES + 1} offsets, {sum(1 for n in lengths if n)} lists, "
        f"{sum(lengths)} codes, {sum(1 for n in lengths if n == JAPANESE_SUCCESSORS)} full"
    )


def build(folder, luna, simp, opencc):
    traditional = read_luna(luna)
    simplified = defaultdict(int, read_simp(simp))
    ordered = sorted(traditional)
    for word, simple in sorted(to_simplified(ordered, opencc).items()):
        simplified[simple] += traditional[word]
    sources = {"traditional": traditional, "simplified": simplified}
    folder.mkdir(parents=True, exist_ok=True)
    for record in SETS:
        weights = sources[record["source"]]
        written = []
        for word in sorted(weights):
            codes = codes_of(word, record["encoding"])
            if codes is not None:
                written.append((word, codes, weights[word]))
        (folder / record["phrases"]).write_bytes(phrase_data((w, weight) for w, _, weight in written))
        pairs = [(codes, weight) for _, codes, weight in written]
        for name, forward in (("bphrase1", False), ("fphrase1", True)):
            data = successor_lists(pairs, record["index"], record["indexes"], forward)
            (folder / f"{name}.{record['suffix']}").write_bytes(data)


def build_korean(folder):
    import build_word_dictionary
    import korean_word_sources as korean

    words = korean.dictionary_words()
    written = []
    for word in sorted(set(w for w in words if len(w) >= 2) | set(korean.hanja_words())):
        codes = codes_of(word, "euc-kr")
        if codes is not None:
            written.append((word, codes, 1))
    # The phrase data holds the inflected forms too, so that the search knows 까지 and 가서 as well as
    # the nouns 까치 and 가셔; the successor list stays that of the words.
    listed = set(w for w, _, _ in written)
    forms = [w for w in korean.derived_forms() if w not in listed and codes_of(w, "euc-kr") is not None]
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "phksc30.dat").write_bytes(phrase_data([(w, 1) for w in sorted(listed)] + [(w, 1) for w in forms]))
    print(f"phksc30.dat: {len(listed)} words, {len(forms)} forms")
    pairs = [(codes, weight) for _, codes, weight in written]
    (folder / "bphrase1.ksc").write_bytes(successor_lists(pairs, korean.ksc_index, korean.SUCCESSOR_INDEXES, False))
    grammar = [(word, 0) for word in korean.endings()]
    (folder / "ksc_grammar.dat").write_bytes(build_word_dictionary.utf16_dictionary(grammar))
    (folder / "ksc_rootword.dat").write_bytes(build_word_dictionary.utf16_dictionary((w, 0) for w in words))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--korean", action="store_true")
    parser.add_argument("--luna", type=Path, default=LUNA_TABLE)
    parser.add_argument("--simp", type=Path, default=SIMP_DICT)
    parser.add_argument("--opencc", default="opencc")
    parser.add_argument("--japanese", action="store_true")
    parser.add_argument("--ipadic", type=Path, default=IPADIC)
    parser.add_argument("--skk", type=Path, default=SKK_DICT)
    args = parser.parse_args()
    if args.japanese:
        build_japanese(args.folder, args.ipadic, args.skk)
    elif args.korean:
        build_korean(args.folder)
    else:
        build(args.folder, args.luna, args.simp, args.opencc)
    return 0


if __name__ == "__main__":
    sys.exit(main())
