#pragma once

// A plain horizontal Korean line as the dispatch asks for it, and the text a line was read as: the
// first codes of its character nodes, ASCII as it stands, KS X 1001 codes through the engine's code
// table, spaces included.

#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/core/CjkLineRecognizer.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <string>

constexpr CjkLineRequest kKoreanLine {.rotation = 0,
    .direction = 0,
    .classWord = 0xD0,
    .variantFlag1 = 0,
    .variantFlag2 = 0,
    .classBit32 = false,
    .spare = false};

inline std::u32string readKoreanLine(const PageNode* line, const CjkCodeTable& table)
{
    std::u32string text;
    for (const PageNode* c : PageTreeFixture::children(line)) {
        const uint16_t code = c->candCodes[0];
        text += code < 0x80 ? static_cast<char32_t>(code) : static_cast<char32_t>(table.toUnicode(code, 4, 0));
    }
    return text;
}
