#pragma once

// Strict scoring of the lines a second-frame recogniser reads: the codes right are the drawn text's
// length less the edit distance between the two, with the most frequent confusions kept for the
// record of each reading.

#include "ocr/core/LineResultBlock.h"
#include "tests/support/EditDistance.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

inline std::string hexCode(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    return text;
}

struct Reading {
    int right = 0;
    int total = 0;
    std::map<std::pair<char32_t, char32_t>, int> confusions; // drawn, read (0 none)

    double percent() const { return total > 0 ? 100.0 * right / total : 0.0; }
    void add(const Reading& other)
    {
        right += other.right;
        total += other.total;
        for (const auto& [pair, n] : other.confusions)
            confusions[pair] += n;
    }
    std::string summary() const
    {
        char head[64];
        std::snprintf(head, sizeof head, "%d/%d %.1f%%; top confusions:", right, total, percent());
        std::string out = head;
        std::vector<std::pair<int, std::pair<char32_t, char32_t>>> ranked;
        for (const auto& [pair, n] : confusions)
            ranked.emplace_back(n, pair);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < ranked.size() && i < 8; ++i) {
            const auto& [n, pair] = ranked[i];
            out += ' ' + (pair.first == 0 ? std::string("-") : hexCode(pair.first)) + ">"
                + (pair.second == 0 ? std::string("-") : hexCode(pair.second)) + "x" + std::to_string(n);
        }
        return out;
    }
};

// Edit-distance alignment of the read codes against the drawn ones.
inline Reading score(const std::u32string& drawn, const std::u32string& read)
{
    const auto edits = alignedEdits(drawn, read);
    Reading r;
    r.total = static_cast<int>(drawn.size());
    r.right = std::max(0, static_cast<int>(drawn.size()) - static_cast<int>(edits.size()));
    for (const auto& [expected, got] : edits)
        ++r.confusions[{expected, got}];
    return r;
}

// Draws the text in the face at the size and reads it through recognize(block, image), as the
// dispatch calls a line recogniser; the codes read, none where it fails.
template <typename Recognize>
std::u32string readDrawnLine(FontFace& face, const std::u32string& text, int size, Recognize&& recognize)
{
    BitmapPTR image;
    RenderStyle style;
    style.pixelSize = size;
    EXPECT_TRUE(face.renderLine(text, style, image));
    LineResultBlock block {};
    const int ok = recognize(block, image);
    releaseBitmapBlock(image);
    EXPECT_EQ(ok, 1);
    std::u32string read;
    for (int i = 0; ok == 1 && i < block.count; ++i)
        read += static_cast<char32_t>(block.sixField[i].code);
    return read;
}
