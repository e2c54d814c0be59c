"""Renders sorted pairs as a constexpr std::array of rows for the generated C++ headers, with a
comment line for each block of 256 keys so that a reader finds a row by its key."""

ROWS_PER_LINE = 6


def render_rows(row_type, name, rows, pair_format):
    out = [f"inline constexpr std::array<{row_type}, {len(rows)}> {name}{{{{"]
    blocks = {}
    for row in rows:
        blocks.setdefault(row[0] >> 8, []).append(row)
    for block, block_rows in blocks.items():
        out.append(f"    // U+{block:02X}xx")
        for start in range(0, len(block_rows), ROWS_PER_LINE):
            line = block_rows[start:start + ROWS_PER_LINE]
            out.append("    " + " ".join("{" + pair_format.format(*pair) + "}," for pair in line))
    out.append("}};")
    return "\n".join(out)
