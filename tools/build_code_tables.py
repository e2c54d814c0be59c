#!/usr/bin/env python3
"""Builds the OCR engine's code tables from the C library's iconv tables.

  tools/build_code_tables.py dat FOLDER   writes "tab_b5.dat", "tab_gb.dat", "tab_jp.dat" and
                                          "tab_ks.dat" into FOLDER (the tests build them at run time)
  tools/build_code_tables.py header       writes ocr/core/MultiByteRows.h, the built-in code page 932,
                                          950 and 936 tables, checked in; run by hand when glibc's
                                          tables change
  tools/build_code_tables.py folds        writes ocr/core/SmallLetterRows.h, the small letter of every
                                          byte of the 8-bit code pages, checked in; the engine's
                                          look-ups and tools/build_word_dictionary.py both fold by it

A code-table file is an array of 16-bit little-endian Unicode values indexed from the lead and
trail byte, without a header; a code the encoding does not define holds U+25A1, the engine's
replacement. Big5 and GB carry a second array, an alternative mapping of the same codes: Big5-HKSCS
beside code page 950, GBK beside GB 2312.
"""

import sys
from pathlib import Path

from iconv_codec import Decoder

REPLACEMENT = 0x25A1
ROOT = Path(__file__).resolve().parent.parent
HEADER = ROOT / "ocr" / "core" / "MultiByteRows.h"
FOLD_HEADER = ROOT / "ocr" / "core" / "SmallLetterRows.h"
VALUES_PER_LINE = 12


def trail_range(first, last, gaps=()):
    return [t for t in range(first, last + 1) if t not in gaps]


# (file, [(encoding, leads, trails)...]); each array lists every lead with every trail in order.
BIG5_TRAILS = trail_range(0x40, 0x7E) + trail_range(0xA1, 0xFE)
CODE_TABLES = [
    ("tab_b5.dat", ["CP950", "BIG5-HKSCS"], range(0x89, 0xFF), BIG5_TRAILS),
    ("tab_gb.dat", ["GB2312", "CP936"], range(0xA1, 0xF8), trail_range(0xA1, 0xFE)),
    ("tab_jp.dat", ["CP932"], range(0x81, 0xEB), trail_range(0x40, 0xFC)),
    ("tab_ks.dat", ["EUC-KR"], range(0xB0, 0xFE), trail_range(0xA1, 0xFE)),
]


def code_table_bytes(encodings, leads, trails):
    out = bytearray()
    for encoding in encodings:
        with Decoder(encoding) as decoder:
            for lead in leads:
                for trail in trails:
                    value = decoder.decode(bytes([lead, trail]))
                    if value is None or value > 0xFFFF:
                        value = REPLACEMENT
                    out += value.to_bytes(2, "little")
    return bytes(out)


def write_code_tables(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for name, encodings, leads, trails in CODE_TABLES:
        (folder / name).write_bytes(code_table_bytes(encodings, leads, trails))


def linear_table(encoding, first, last, rule):
    """Values for every two-byte value first..last (lead byte high); rule(code, value) may change
    the iconv value (None when undefined) and answers the value kept, 0 for no character."""
    values = []
    with Decoder(encoding) as decoder:
        for code in range(first, last + 1):
            value = decoder.decode(bytes([code >> 8, code & 0xFF]))
            value = rule(code, value)
            values.append(0 if value is None or value > 0xFFFF else value)
    return values


CP932_ROWS = {0x8143: 0x00B8, 0x8145: 0x00B7, 0x8150: 0x00AF, 0x8191: 0x00A2, 0x8192: 0x00A3,
              0x81CA: 0x00AC, 0x81E1: 0x00AB, 0x81E2: 0x00BB, 0x8394: 0x3094, 0x83CA: 0x00B5}
CP932_EMPTY = set(range(0x8790, 0x8793)) | set(range(0x8795, 0x8798)) | set(range(0x879A, 0x879D)) \
    | set(range(0xED40, 0xEEFD))


def cp932_rule(code, value):
    if code in CP932_EMPTY:
        return 0
    return CP932_ROWS.get(code, value)


def big5_codes(first_lead, last_lead):
    return [lead << 8 | trail for lead in range(first_lead, last_lead + 1) for trail in BIG5_TRAILS]


# Big5 C6A1-C8FE (the rows code page 950 leaves to the user) become private-use characters in order.
CP950_PRIVATE = {code: 0xF6B1 + i for i, code in
                 enumerate(c for c in big5_codes(0xC6, 0xC8) if 0xC6A1 <= c <= 0xC8FE)}
CP950_EMPTY = set(range(0xA2A4, 0xA2A8)) | {0xA2CC, 0xA2CE} | set(range(0xF9FA, 0xF9FE))


def cp950_rule(code, value):
    if code in CP950_EMPTY:
        return 0
    return CP950_PRIVATE.get(code, value)


# GB 18030-2005 moved these codes out of the private-use area; code page 936 leaves them undefined,
# so they keep the private-use values GB 18030-2000 gave them.
GB_PRIVATE_2000 = {0xA2E3: 0xE76C, 0xA8BC: 0xE7C7, 0xA8BF: 0xE7C8, 0xA6EC: 0xE794, 0xA6ED: 0xE795,
                   0xA6F3: 0xE796}
GB_PRIVATE_2000.update({0xA6D9 + i: 0xE78D + i for i in range(7)})
GB_PRIVATE_2000.update({0xA989 + i: 0xE7E7 + i for i in range(13)})


def cp936_table():
    with Decoder("GB18030") as gb18030:
        def rule(code, value):
            trail = code & 0xFF
            if value is not None or trail < 0x40 or trail == 0x7F or trail == 0xFF:
                return value
            if code in GB_PRIVATE_2000:
                return GB_PRIVATE_2000[code]
            private = gb18030.decode(bytes([code >> 8, trail]))
            return private if private is not None and 0xE000 <= private <= 0xE814 else None
        return linear_table("CP936", 0xA1A1, 0xF7FE, rule)


def rows(name, first, values):
    lines = [f"// {len(values)} values for 0x{first:04X}-0x{first + len(values) - 1:04X}.",
             f"inline constexpr std::array<uint16_t, {len(values)}> {name} = {{"]
    for start in range(0, len(values), VALUES_PER_LINE):
        chunk = ", ".join(f"0x{v:04X}" for v in values[start:start + VALUES_PER_LINE])
        lines.append(f"    {chunk}, // 0x{first + start:04X}")
    lines.append("};")
    return "\n".join(lines)


def write_header():
    cp932 = linear_table("CP932", 0x8140, 0xFBFC, cp932_rule)
    cp950 = linear_table("CP950", 0xA140, 0xF9FE, cp950_rule)
    cp936 = cp936_table()
    private936 = sum(1 for v in cp936 if 0xE000 <= v <= 0xF8FF)
    if private936 != 1315:
        sys.exit(f"code page 936: {private936} private-use codes, expected 1315")
    text = "\n".join([
        "#pragma once",
        "",
        "// Generated by tools/build_code_tables.py from glibc's iconv tables; do not edit.",
        "// Unicode values of the two-byte codes (lead byte high) of code pages 932, 950 and 936,",
        "// indexed by the code minus the first code of the range; 0 is no character.",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "// clang-format off",
        rows("kCodePage932Rows", 0x8140, cp932),
        "",
        rows("kCodePage950Rows", 0xA140, cp950),
        "",
        rows("kCodePage936Rows", 0xA1A1, cp936),
        "// clang-format on",
        "",
    ])
    HEADER.write_text(text, encoding="ascii")


# The engine's 8-bit code pages, in the order of EightBitCodePage (ocr/core/CodePages.h).
FOLD_CODE_PAGES = [1250, 1251, 1252, 1253, 1254]


def small_letter(byte, code_page):
    """The byte of the character's small letter in the code page; the byte itself for a byte that is
    no capital, whose small letter the code page cannot write, or that stands for no character.
    Turkish pairs I with dotless ı and dotted İ with i."""
    codec = f"cp{code_page}"
    try:
        character = bytes([byte]).decode(codec)
    except UnicodeDecodeError:
        return byte
    turkish = {"I": "\u0131", "\u0130": "i"} if code_page == 1254 else {}
    small = turkish.get(character, character.lower())
    if len(small) != 1:
        return byte
    try:
        return small.encode(codec)[0]
    except UnicodeEncodeError:
        return byte


def fold_rows():
    """One row for every byte that some code page folds: the byte, then its small letter in each
    code page, in the order of FOLD_CODE_PAGES."""
    lines = []
    for byte in range(256):
        smalls = [small_letter(byte, code_page) for code_page in FOLD_CODE_PAGES]
        if any(small != byte for small in smalls):
            lines.append(f"    {{0x{byte:02X}, {{{', '.join(f'0x{v:02X}' for v in smalls)}}}}},")
    return lines


def write_fold_header():
    rows = fold_rows()
    columns = ", ".join(str(code_page) for code_page in FOLD_CODE_PAGES)
    text = "\n".join([
        "#pragma once",
        "",
        "// Generated by tools/build_code_tables.py folds from Python's code-page codecs; do not edit.",
        "// The small letters of the engine's 8-bit code pages: a row for every byte that is a capital in",
        "// one of them, with its small letter in each (the byte itself where it is none); a byte without",
        "// a row is its own small letter everywhere. Turkish pairs I with dotless i and dotted I with i.",
        "// tools/build_word_dictionary.py reads these rows, so that a dictionary holds its words as the",
        "// engine's look-ups fold them.",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "// The code pages of the columns.",
        f"inline constexpr std::array<uint16_t, {len(FOLD_CODE_PAGES)}> kSmallLetterCodePages = {{{columns}}};",
        "",
        "struct SmallLetterRow {",
        "    uint8_t byte;",
        f"    std::array<uint8_t, {len(FOLD_CODE_PAGES)}> small;",
        "};",
        "",
        "// clang-format off",
        f"inline constexpr std::array<SmallLetterRow, {len(rows)}> kSmallLetterRows = {{{{",
        *rows,
        "}};",
        "// clang-format on",
        "",
    ])
    FOLD_HEADER.write_text(text, encoding="ascii")


def main(argv):
    if len(argv) == 3 and argv[1] == "dat":
        write_code_tables(Path(argv[2]))
    elif len(argv) == 2 and argv[1] == "header":
        write_header()
    elif len(argv) == 2 and argv[1] == "folds":
        write_fold_header()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
