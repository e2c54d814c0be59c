#!/usr/bin/env python3
"""Writes the kana-kanji file "cxkkc.dat" (the Japanese readings behind the bookmark index) from the
SKK dictionary of the Debian package skkdic (/usr/share/skk/SKK-JISYO.L, GPL-2+).

    tools/build_kana_kanji_file.py OUTPUT [SKK-JISYO]

The build runs it; a rerun gives identical bytes.

The dictionary lists, for each hiragana reading, the words written that way, the usual word first.
Turned round, each word of one to five UTF-16 units that holds a kanji gets its readings, ranked by
the word's place in each reading's list, then by the length of that list (the on readings of a
single kanji have the long lists), then by the reading itself. Entries with okurigana, readings with
anything but hiragana, readings of more than 30 kana and the dictionary's program forms are left out.

Layout, all numbers little-endian: six signed 32-bit offsets O0..O5; section k (bytes O(k-1) to O(k))
holds the words of exactly k units as records of the k units and a signed 32-bit offset of the
reading entry, sorted by their units; a reading entry is a count N and N code bytes, a byte b
standing for the kana U+3041 + (b & 0x7F) and the high bit marking the last kana of a reading.
Entries come after the sections, never below offset 64, and equal entries are stored once.
"""

import struct
import sys
from pathlib import Path

SOURCE = Path("/usr/share/skk/SKK-JISYO.L")
MAX_WORD_UNITS = 5
MAX_READING_KANA = 30
MAX_ENTRY_BYTES = 255
FIRST_ENTRY_OFFSET = 64
HEADER_BYTES = 24


def is_kanji(ch):
    code = ord(ch)
    return 0x3400 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF or code == 0x3005


def is_word_character(ch):
    code = ord(ch)
    return is_kanji(ch) or 0x3041 <= code <= 0x3096 or 0x30A1 <= code <= 0x30FC


def is_reading(text):
    return 0 < len(text) <= MAX_READING_KANA and all(0x3041 <= ord(ch) <= 0x3096 for ch in text)


def utf16_units(text):
    data = text.encode("utf-16-le")
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def read_dictionary(path):
    """Word -> {reading: (place in the reading's list, -length of the list)}."""
    readings = {}
    in_plain_section = False
    with open(path, encoding="euc_jis_2004", errors="strict") as lines:
        for line in lines:
            if line.startswith(";; okuri-nasi entries."):
                in_plain_section = True
                continue
            if not in_plain_section or line.startswith(";"):
                continue
            reading, _, rest = line.rstrip("\n").partition(" /")
            if not is_reading(reading):
                continue
            candidates = [c.split(";", 1)[0] for c in rest.split("/") if c]
            for place, word in enumerate(candidates):
                if word.startswith("(") or not all(is_word_character(ch) for ch in word):
                    continue
                if not any(is_kanji(ch) for ch in word) or len(utf16_units(word)) > MAX_WORD_UNITS:
                    continue
                rank = (place, -len(candidates))
                known = readings.setdefault(word, {})
                if reading not in known or rank < known[reading]:
                    known[reading] = rank
    return readings


def encode_entry(readings):
    codes = bytearray()
    for reading in readings:
        kana = [ord(ch) - 0x3041 for ch in reading]
        kana[-1] |= 0x80
        if len(codes) + len(kana) > MAX_ENTRY_BYTES:
            break
        codes.extend(kana)
    return bytes([len(codes)]) + bytes(codes)


def build(readings_by_word):
    sections = [[] for _ in range(MAX_WORD_UNITS)]
    for word, readings in readings_by_word.items():
        ranked = sorted(readings, key=lambda r: (readings[r], r))
        units = utf16_units(word)
        sections[len(units) - 1].append((units, encode_entry(ranked)))
    for section in sections:
        section.sort()

    offsets = [HEADER_BYTES]
    for k, section in enumerate(sections, start=1):
        offsets.append(offsets[-1] + len(section) * (2 * k + 4))
    entries_start = max(offsets[-1], FIRST_ENTRY_OFFSET)

    entry_offsets = {}
    entries = bytearray()
    body = bytearray()
    for k, section in enumerate(sections, start=1):
        for units, entry in section:
            if entry not in entry_offsets:
                entry_offsets[entry] = entries_start + len(entries)
                entries.extend(entry)
            body.extend(struct.pack(f"<{k}Hi", *units, entry_offsets[entry]))
    padding = bytes(entries_start - offsets[-1])
    return struct.pack("<6i", *offsets) + bytes(body) + padding + bytes(entries)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    source = Path(sys.argv[2]) if len(sys.argv) > 2 else SOURCE
    data = build(read_dictionary(source))
    output = Path(sys.argv[1])
    output.parent.mkdir(parents=True, exist_ok=True)
    temporary = output.with_name(output.name + ".tmp")
    temporary.write_bytes(data)
    temporary.replace(output)


if __name__ == "__main__":
    main()
