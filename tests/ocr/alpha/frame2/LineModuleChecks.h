#pragma once

// What the tests of the second-frame line modules check alike: the codes a line's records hold, and
// the lines the dispatch hands a module that it must refuse without writing a record.

#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/LineResultBlock.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>

inline std::u16string codesOf(const LineResultBlock& block)
{
    std::u16string out;
    for (int i = 0; i < block.count; ++i)
        out += static_cast<char16_t>(block.sixField[i].code);
    return out;
}

// A blank line, one of more than 1,024 components and no picture all fail and leave the block as
// it was.
inline void expectBadLinesFail(LineRecognizerModule& module, uint8_t classByte)
{
    LineResultBlock block {};
    block.count = 77;
    LineImage blank(40, 20);
    EXPECT_EQ(module.recognizeLine(block, classByte, 2, blank.bitmap), 0);
    LineImage dots(2 * 1100, 3);
    for (int x = 0; x < 2 * 1100; x += 2)
        dots.setBlack(x, 1);
    EXPECT_EQ(module.recognizeLine(block, classByte, 2, dots.bitmap), 0);
    BitmapPTR none {};
    EXPECT_EQ(module.recognizeLine(block, classByte, 2, none), 0);
    EXPECT_EQ(block.count, 77);
}
