#pragma once

// Draws characters, clusters and lines of text with FreeType (HarfBuzz shapes them) into the
// engine's picture forms: a cell bitmap (one byte a pixel, 0 black, rows from the bottom, cropped to
// the ink) or a 1-bit line image. The classifier builders train on the cells; the tests and the benchmarks
// read the lines.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RenderStyle {
    int pixelSize = 32;
    double slant = 0.0; // horizontal shear per unit of height
    int embolden = 0; // outline strength in 1/64 pixel; negative thins
    int threshold = 128; // grey level from which a pixel is black
    bool hinting = true;
};

struct GlyphCell {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // width x height, 0 black, 255 white, rows from the bottom
    int32_t bottom = 0; // the lowest row's height above the baseline (0 on it, negative below)
};

struct LineGlyph {
    char32_t character;
    int32_t left; // ink columns in the line image, or -1 for a glyph without ink
    int32_t right;
    uint32_t cluster = 0; // the text's index of the first character its cluster draws
};

// The cell as the CJK classifiers take it: one byte a pixel, 1 for ink, rows from the top.
std::vector<uint8_t> InkRowsFromTop(const GlyphCell& cell);

class FontFace {
public:
    // None when FreeType cannot open the file or it has no face of that index (a collection holds
    // several, 0 first).
    static std::unique_ptr<FontFace> open(const std::string& path, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The family name the face gives itself ("AR PL UMing TW"); empty when it gives none.
    std::string familyName() const;
    bool hasGlyph(char32_t character) const;
    // True when the face has a glyph for every character of the text (UTF-16 units); false for an
    // empty text.
    bool drawsAll(std::u16string_view text) const;
    // The ink of a character, or of a cluster (a consonant with its vowel sign, a letter with its
    // marks) shaped as one cell, cropped; false when the font has no glyph for one of its characters
    // or shapes one to its missing-glyph box, it draws no ink, or its strokes break up at the
    // style's threshold (the ink spans less than three quarters of the height or width its glyphs
    // cover).
    bool renderCell(std::u16string_view text, const RenderStyle& style, GlyphCell& cell);
    bool renderCell(char32_t character, const RenderStyle& style, GlyphCell& cell);
    // A 1-bit line image (engine palette, bottom-up rows) of the text with a margin of 4 pixels;
    // the ink columns of each character go to glyphs when given. False for an empty text.
    bool renderLine(const std::u32string& text, const RenderStyle& style, BitmapPTR& image,
        std::vector<LineGlyph>* glyphs = nullptr);
    // A 1-bit column image of the text shaped top to bottom, in the face's vertical forms, with a
    // margin of 4 pixels. False for an empty text.
    bool renderColumn(const std::u32string& text, const RenderStyle& style, BitmapPTR& image);

private:
    struct Private;
    explicit FontFace(std::unique_ptr<Private> d);
    std::unique_ptr<Private> m_d;
};

// The Latin fonts the first frame's classifier is trained on, and the family kept out of training
// for the tests.
std::vector<std::string> trainingFontPaths();
std::vector<std::string> heldOutFontPaths();
// The faces the Arabic classifier is trained on: DejaVu, FreeFont, KACST, Amiri, Scheherazade, Lateef
// and the Arabeyes faces of text (not the decorative ones). Never a Noto Arabic face.
std::vector<std::string> arabicTrainingFontPaths();
// True for every Noto Arabic face (Naskh, Sans, Kufi ...): the Arabic tests read them, and no
// classifier may be trained on them.
bool IsHeldOutArabicFace(const std::string& path);
// The Devanagari faces the Hindi classifier is trained on, and those kept out for its tests (Noto
// Sans and Noto Serif Devanagari).
std::vector<std::string> devanagariTrainingFontPaths();
std::vector<std::string> devanagariHeldOutFontPaths();
// The Thai faces the Thai classifier is trained on (fonts-tlwg-*, upright and bold) with FreeSerif;
// and the faces its tests read, which no classifier may learn from
// (Norasi, Noto Sans, Serif and Looped Thai).
std::vector<std::string> thaiTrainingFontPaths();
bool IsHeldOutThaiFace(const std::string& path);
