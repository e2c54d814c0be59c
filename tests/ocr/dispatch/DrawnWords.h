#pragma once

// Words drawn at test time and laid onto a 1-bit page of the engine's form on a common baseline:
// each word's characters keep their ink boxes (page rows counted from the bottom), in left-to-right
// order, as the second Arabic pass hands them to the word image test. Arabic words come from the
// held-out Noto faces and Latin words and numbers from Liberation, so one line can mix them.

#include "ocr/dispatch/ArabicWordMeasures.h"
#include "ocr/image/EngineBitmaps.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kNotoFolder = "/usr/share/fonts/truetype/noto/";
inline constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2/";

// A word drawn alone: its 1-bit image, the boxes of its inked characters (image rows) and the
// row of its baseline (the commonest lowest ink row of its columns).
struct DrawnWord {
    BitmapPTR image {};
    std::vector<ArabicCharRecord> chars;
    int32_t baseline = 0;
    int32_t left = 0;
    int32_t right = 0;
    DrawnWord() = default;
    DrawnWord(const DrawnWord&) = delete;
    DrawnWord& operator=(const DrawnWord&) = delete;
    ~DrawnWord() { std::free(image.header); }
};

inline bool inkAt(const BitmapPTR& image, int32_t x, int32_t row)
{
    const uint8_t* bits = image.bits + row * dibStride(image.header->width, 1);
    return (bits[x / 8] & (0x80 >> (x % 8))) == 0;
}

inline bool drawWord(FontFace& face, const std::u32string& text, int pixelSize, DrawnWord& word)
{
    RenderStyle style;
    style.pixelSize = pixelSize;
    std::vector<LineGlyph> glyphs;
    if (!face.renderLine(text, style, word.image, &glyphs))
        return false;
    const int32_t height = word.image.header->height;
    std::map<int32_t, int32_t> lowest; // lowest ink row -> columns
    word.left = word.image.header->width;
    for (const LineGlyph& g : glyphs) {
        if (g.left < 0)
            continue;
        int32_t top = -1;
        int32_t bottom = height;
        for (int32_t x = g.left; x <= g.right; ++x) {
            for (int32_t row = 0; row < height; ++row) {
                if (inkAt(word.image, x, row)) {
                    top = std::max(top, row);
                    bottom = std::min(bottom, row);
                }
            }
        }
        if (top < 0)
            continue;
        word.chars.push_back({PageBox {static_cast<int16_t>(g.left), static_cast<int16_t>(top + 1),
                                  static_cast<int16_t>(g.right + 1), static_cast<int16_t>(bottom)},
            static_cast<uint16_t>(g.character)});
        word.left = std::min(word.left, g.left);
        word.right = std::max(word.right, g.right + 1);
    }
    for (int32_t x = word.left; x < word.right; ++x) {
        for (int32_t row = 0; row < height; ++row) {
            if (inkAt(word.image, x, row)) {
                ++lowest[row];
                break;
            }
        }
    }
    std::sort(word.chars.begin(), word.chars.end(),
        [](const ArabicCharRecord& a, const ArabicCharRecord& b) { return a.box.left < b.box.left; });
    const auto commonest = std::max_element(
        lowest.begin(), lowest.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    word.baseline = commonest != lowest.end() ? commonest->first : 0;
    return !word.chars.empty();
}

// A white page to lay words onto.
class DrawnPage {
public:
    DrawnPage(int32_t width, int32_t height) { AllocDib(m_page, width, height, 1, 300, 300); }
    ~DrawnPage() { std::free(m_page.header); }
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;
    const BitmapPTR& bitmap() const { return m_page; }

    // Lays the word's ink with its left edge at x and its baseline on the baseline row; the word
    // record with the page's boxes.
    ArabicWordRecord place(const DrawnWord& word, int32_t x, int32_t baseline)
    {
        const int32_t dx = x - word.left;
        const int32_t dy = baseline - word.baseline;
        const int64_t stride = dibStride(m_page.header->width, 1);
        for (int32_t row = 0; row < word.image.header->height; ++row) {
            for (int32_t col = word.left; col < word.right; ++col) {
                const int32_t px = col + dx;
                const int32_t py = row + dy;
                if (inkAt(word.image, col, row) && px >= 0 && py >= 0 && px < m_page.header->width
                    && py < m_page.header->height)
                    m_page.bits[py * stride + px / 8] &= static_cast<uint8_t>(~(0x80 >> (px % 8)));
            }
        }
        ArabicWordRecord record;
        for (ArabicCharRecord c : word.chars) {
            c.box.left = static_cast<int16_t>(c.box.left + dx);
            c.box.right = static_cast<int16_t>(c.box.right + dx);
            c.box.top = static_cast<int16_t>(c.box.top + dy);
            c.box.bottom = static_cast<int16_t>(c.box.bottom + dy);
            record.box = record.chars.empty()
                ? c.box
                : PageBox {std::min(record.box.left, c.box.left), std::max(record.box.top, c.box.top),
                    std::max(record.box.right, c.box.right), std::min(record.box.bottom, c.box.bottom)};
            record.chars.push_back(c);
        }
        return record;
    }

private:
    BitmapPTR m_page {};
};
