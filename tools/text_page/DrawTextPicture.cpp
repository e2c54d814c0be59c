// draw_text_picture FONT PIXELS WIDTH TEXT PICTURE [FACE]: draws the UTF-8 text file in the font at
// the size (pixels to the em; 46 is 11 points at 300 dpi), each of its lines a paragraph broken to
// fit WIDTH pixels (0: one line each, as it stands), and writes the picture as a 1-bit BMP file.
// FACE picks a face of a font collection (0, the first, when left out): the Noto CJK collections
// hold their Japanese, Korean, simplified and traditional Chinese faces so. The lines as drawn go
// to the standard output, a blank line between paragraphs, so that the text stored beside the
// picture is the text that was drawn.

#include "ocr/core/Utf16.h"
#include "ocr/image/BmpFile.h"
#include "tools/text_page/FontTextPicture.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int32_t kMargin = 24; // 2 mm of white around the ink

bool decodeUtf8(const std::string& bytes, std::u32string& text)
{
    std::vector<char16_t> units(bytes.size() + 1);
    const int count = Utf8ToUtf16(units, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (count < 0)
        return false;
    std::vector<char32_t> points(static_cast<size_t>(count) + 1);
    const int pointCount = Utf16ToCodePoints(std::span(units.data(), static_cast<size_t>(count)), points);
    if (pointCount < 0)
        return false;
    text.assign(points.data(), static_cast<size_t>(pointCount));
    return true;
}

void printUtf8(const std::u32string& text)
{
    for (const char32_t c : text) {
        std::array<uint8_t, 4> bytes {};
        const int count = CodePointToUtf8(bytes, c);
        std::fwrite(bytes.data(), 1, static_cast<size_t>(count), stdout);
    }
    std::fputc('\n', stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: draw_text_picture FONT PIXELS WIDTH TEXT PICTURE.bmp [FACE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7)
        return usage();
    RenderStyle style;
    int32_t width = 0;
    int faceIndex = 0;
    try {
        style.pixelSize = std::stoi(argv[2]);
        width = std::stoi(argv[3]);
        faceIndex = argc == 7 ? std::stoi(argv[6]) : 0;
    } catch (const std::exception&) {
        return usage();
    }
    if (style.pixelSize < 8 || style.pixelSize > 400 || width < 0 || faceIndex < 0)
        return usage();
    const auto face = FontFace::open(argv[1], faceIndex);
    if (!face) {
        std::fprintf(stderr, "draw_text_picture: cannot open face %d of the font %s\n", faceIndex, argv[1]);
        return 1;
    }
    std::ifstream file(argv[4], std::ios::binary);
    std::vector<std::u32string> paragraphs;
    for (std::string line; std::getline(file, line);) {
        std::u32string text;
        if (!decodeUtf8(line, text)) {
            std::fprintf(stderr, "draw_text_picture: %s is not UTF-8\n", argv[4]);
            return 1;
        }
        if (!text.empty())
            paragraphs.push_back(text);
    }
    if (!file.eof()) {
        std::fprintf(stderr, "draw_text_picture: cannot read %s\n", argv[4]);
        return 1;
    }
    const auto lines = wrapParagraphs(*face, paragraphs, style, width);
    BitmapPTR picture {};
    if (!drawParagraphs(*face, lines, style, kMargin, picture)) {
        std::fprintf(stderr, "draw_text_picture: %s draws no ink\n", argv[4]);
        return 1;
    }
    const int written = WriteBmpFile(argv[5], picture);
    releaseBitmapBlock(picture);
    if (written != 0) {
        std::fprintf(stderr, "draw_text_picture: cannot write %s\n", argv[5]);
        return 1;
    }
    for (size_t p = 0; p < lines.size(); ++p) {
        if (p > 0)
            std::fputc('\n', stdout);
        for (const std::u32string& line : lines[p])
            printUtf8(line);
    }
    return 0;
}
