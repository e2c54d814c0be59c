/*
 * Text takes the same path to every picture: HarfBuzz turns it into glyph numbers and positions,
 * FreeType draws one glyph at a time in grey, and the pieces are pasted on a grey canvas that a
 * threshold turns black and white. A cell is then cropped to its ink, while a line or column keeps
 * the whole canvas. The face has a single glyph slot, so each drawing must be copied or pasted
 * before the next one overwrites it. Shaping and drawing also share the face's pixel size. The
 * last part names the font files for training and testing, as far as they are installed.
 */
#include "tools/glyphs/GlyphRenderer.h"

#include "ocr/core/Utf16.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Started on first use and shared by all faces. It stays null when FreeType cannot start, which
// FontFace::open checks. Nothing here shuts it down, so a face closed late in the program's exit
// still finds its library.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// A glyph's grey bitmap and where it lies in pixels: its left column and top row, rows growing
// downwards.
struct InkPiece {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t rows;
    std::vector<uint8_t> grey;

    // The slot's bitmap, drawn from a pen at column x on the baseline's row.
    static InkPiece of(const FT_GlyphSlot slot, int32_t x, int32_t baseline)
    {
        // FreeType gives bitmap_top as the height of the top row above the baseline, so it is
        // subtracted to get a row that grows downwards: baseline 34 and bitmap_top 20 put the
        // piece's top at row 14.
        const FT_Bitmap& bitmap = slot->bitmap;
        InkPiece piece {x + slot->bitmap_left, baseline - slot->bitmap_top, static_cast<int32_t>(bitmap.width),
            static_cast<int32_t>(bitmap.rows), {}};
        piece.grey.resize(static_cast<size_t>(piece.width) * static_cast<size_t>(piece.rows));
        for (int32_t r = 0; r < piece.rows; ++r) {
            // FreeType's rows lie pitch bytes apart, which may be more than the width; the copy
            // packs them without padding, so paste can index by width alone.
            for (int32_t c = 0; c < piece.width; ++c)
                piece.grey[static_cast<size_t>(r * piece.width + c)] = bitmap.buffer[r * bitmap.pitch + c];
        }
        return piece;
    }
};

// A grey canvas, row 0 at the top; left and top place it among the pieces.
struct Canvas {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> grey;

    Canvas(int32_t left, int32_t top, int32_t width, int32_t height)
        : left(left)
        , top(top)
        , width(width)
        , height(height)
        , grey(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
    {
    }

    // The smallest canvas that holds every piece.
    static Canvas covering(const std::vector<InkPiece>& pieces)
    {
        // The list must not be empty, or these start values would be subtracted from each other
        // below and overflow. renderCell returns before this when no glyph left a piece.
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (const InkPiece& piece : pieces) {
            left = std::min(left, piece.left);
            top = std::min(top, piece.top);
            // Right and bottom are one past the last column and row, so the differences below are
            // sizes: a piece at left 2 with width 5 gives right 7.
            right = std::max(right, piece.left + piece.width);
            bottom = std::max(bottom, piece.top + piece.rows);
        }
        return Canvas(left, top, right - left, bottom - top);
    }

    size_t offset(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }

    // Where pieces overlap, the darker grey wins instead of the sum, so joined letters cannot wrap
    // around past 255. Pixels outside the canvas are dropped; that matters for lines and columns,
    // whose canvas is sized from the font's metrics and the pen's travel, not from the ink.
    void paste(const InkPiece& piece)
    {
        for (int32_t r = 0; r < piece.rows; ++r) {
            for (int32_t c = 0; c < piece.width; ++c) {
                // Both are measured from the canvas's own corner, which is often above the
                // baseline: with the canvas top at -20, a piece whose top is -15 starts at canvas
                // row 5.
                const int32_t y = piece.top - top + r;
                const int32_t x = piece.left - left + c;
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                grey[offset(x, y)] = std::max(grey[offset(x, y)], piece.grey[static_cast<size_t>(r * piece.width + c)]);
            }
        }
    }

    // The ink at the threshold, cropped into the cell; false when there is none or when it spans
    // less than three quarters of the canvas's height or width.
    bool cropInk(int threshold, GlyphCell& cell) const
    {
        // These bounds include the last ink row and column. A right edge still at -1 after the
        // scan means that no pixel reached the threshold.
        int32_t inkLeft = INT32_MAX, inkRight = -1, inkTop = INT32_MAX, inkBottom = -1;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (grey[offset(x, y)] >= threshold) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        }
        // Thin strokes that break up at the threshold leave a fragment of the glyph, which would
        // train its class on a shape that is not the character (a stray bar read as a bracket).
        auto keepsMostOf = [](int32_t ink, int32_t coverage) { return 4 * (ink + 2) >= 3 * coverage; };
        // The two added pixels make room for faint edges lost to the threshold, which weigh
        // heavily in small glyphs. A canvas 40 rows high needs 28 rows of ink (4 * 30 = 120
        // against 3 * 40 = 120), while one 4 rows high passes with a single row (12 against 12).
        if (inkRight < 0 || !keepsMostOf(inkBottom - inkTop + 1, height) || !keepsMostOf(inkRight - inkLeft + 1, width))
            return false;
        // The cell is written only from here on, so a refused crop leaves the caller's cell as it
        // was.
        cell.width = inkRight - inkLeft + 1;
        cell.height = inkBottom - inkTop + 1;
        // The row just above the baseline is row -1. Ink ending there, say with top -20 and
        // inkBottom 19, gives bottom 0; ink reaching down to row 4 gives -5.
        cell.bottom = -(top + inkBottom) - 1; // canvas rows grow downwards from the baseline's row 0
        cell.pixels.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height), 255);
        for (int32_t y = 0; y < cell.height; ++y) {
            const int32_t sourceRow = inkBottom - y; // stored rows count from the bottom
            for (int32_t x = 0; x < cell.width; ++x) {
                if (grey[offset(inkLeft + x, sourceRow)] >= threshold)
                    cell.pixels[static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)] = 0;
            }
        }
        return true;
    }
};

// A glyph of a shaped text: its pen position with its offsets, in whole pixels from the start of
// the text on the baseline (y upwards).
struct ShapedGlyph {
    // The face's own glyph number, not a character code; 0 is the missing-glyph box.
    FT_UInt index;
    uint32_t character; // the text's index of the first character it draws
    int32_t x;
    int32_t y;
};

// The glyphs stand in the shaper's output order, which for right-to-left text runs against the
// reading order; a glyph's place in the text is found through its character index. The totals stay
// in 1/64 pixel so that rounding does not add up from glyph to glyph.
struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    int64_t advance = 0; // in 1/64 pixel
    int64_t descent = 0; // down the column when shaped top to bottom, in 1/64 pixel
};

// The canvas as a 1-bit image of the engine, black where the grey reaches the threshold.
bool writeOneBitImage(const Canvas& canvas, int threshold, BitmapPTR& image)
{
    if (!allocateBitmapPTR(image, canvas.width, canvas.height, 1, 0, 0, kEnginePaletteRule))
        return false;
    const auto stride = static_cast<size_t>(dibStride(canvas.width, 1));
    // A set bit is white. The whole block starts white, padding at the row ends included, and the
    // loop below only clears the bits of ink.
    std::memset(image.bits, 0xFF, stride * static_cast<size_t>(canvas.height));
    for (int32_t y = 0; y < canvas.height; ++y) {
        // The engine's rows are stored from the bottom, so in an image 48 rows high canvas row 0
        // goes into stored row 47.
        uint8_t* row = image.bits + static_cast<size_t>(canvas.height - 1 - y) * stride;
        for (int32_t x = 0; x < canvas.width; ++x) {
            // The leftmost pixel of a byte is its highest bit: x = 10 lies in byte 1 under the
            // mask 0x20.
            if (canvas.grey[canvas.offset(x, y)] >= threshold)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
        }
    }
    return true;
}

// Code points never outnumber the UTF-16 units, since a surrogate pair turns two units into one,
// so the buffer is large enough. A negative count becomes an empty string, which drawsAll answers
// with false.
std::u32string codePointsOf(std::u16string_view units)
{
    std::u32string codePoints(units.size() + 1, 0);
    const int count = Utf16ToCodePoints(units, codePoints);
    codePoints.resize(static_cast<size_t>(std::max(count, 0)));
    return codePoints;
}

// European digits and the two Arabic-Indic sets. Other scripts' digits are left out, as the only
// use is in right-to-left text.
bool isDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// The order the text's characters go into the shaper's buffer. A number inside right-to-left text
// still reads left to right, as a page shows it: the shaper lays a right-to-left buffer out from
// the right and knows nothing of numbers, so a run of digits goes in reversed. The direction is the
// shaper's own guess, from the first character of a script.
std::vector<size_t> bufferOrder(std::u32string_view text)
{
    std::vector<size_t> order(text.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    // Spaces, European digits and general punctuation belong to no particular script and must not
    // settle the direction. A text made only of such characters keeps its order.
    const auto strong = std::find_if(text.begin(), text.end(), [&](char32_t c) {
        const hb_script_t script = hb_unicode_script(unicode, c);
        return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
    });
    if (strong == text.end()
        || hb_script_get_horizontal_direction(hb_unicode_script(unicode, *strong)) != HB_DIRECTION_RTL)
        return order;
    // With a letter at 0 and the digits 123 at 1 to 3, the order becomes 0, 3, 2, 1; laid out from
    // the right, the page then shows 123 left to right, followed by the letter. A run ends at the
    // first character that is not a digit.
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        std::reverse(order.begin() + static_cast<ptrdiff_t>(i), order.begin() + static_cast<ptrdiff_t>(end));
        // On a character that is not a digit the run is empty and end equals i, so the step of at
        // least one keeps the loop moving.
        i = std::max(end, i + 1);
    }
    return order;
}

} // namespace

// The open face with the size last set on it. Even drawing changes this state, so one FontFace
// must not be used from two threads at once.
struct FontFace::Private {
    FT_Face face = nullptr;
    // 0 until the first setSize. It must follow the face's real size, so the size should be
    // changed through setSize alone.
    int currentSize = 0;

    void setSize(int pixelSize)
    {
        if (currentSize != pixelSize) {
            // A width of 0 tells FreeType to use the height for both.
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
            currentSize = pixelSize;
        }
    }

    // Asks only the face's character map. A text that passes can still be shaped to the
    // missing-glyph box, which renderCell checks for itself. The test for an empty text is needed
    // because all_of is true of nothing.
    bool drawsAll(std::u32string_view text) const
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), [&](char32_t c) {
            // The joiners (a half form's U+200D) are shaped away and need no glyph.
            return c == 0x200C || c == 0x200D || FT_Get_Char_Index(face, c) != 0;
        });
    }

    // Shaped top to bottom (vertical), the glyphs take the face's vertical forms; their offsets
    // still place the horizontal origin.
    ShapedText shape(std::u32string_view text, int pixelSize, bool vertical = false)
    {
        // The size comes first because HarfBuzz takes its scale from the face as it stands at the
        // creation of the font; the positions then come out in 1/64 pixel of this size.
        setSize(pixelSize);
        // The font holds its own reference to the face, so destroying it below does not close the
        // face. A new one for each call never carries the scale of an earlier size.
        hb_font_t* font = hb_ft_font_create_referenced(face);
        hb_buffer_t* buffer = hb_buffer_create();
        // Each character goes in with its index in the text as its cluster, not its place in the
        // buffer, so the glyphs of a reversed number still point at the right digits.
        for (const size_t i : bufferOrder(text))
            hb_buffer_add(buffer, text[i], static_cast<unsigned>(i));
        // Adding characters one by one does not set the content type, and the guess on the next
        // line requires Unicode.
        hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
        // Fills in script, direction and language from the characters, so it has to follow them.
        // Vertical text then replaces only the direction.
        hb_buffer_guess_segment_properties(buffer);
        if (vertical)
            hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
        // A mark drawn alone (a vowel sign of its own class) is drawn as it stands, not on a dotted
        // circle that no page shows.
        hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        ShapedText shaped;
        int64_t penY = 0;
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, codepoint holds a glyph number, no longer a character. The offsets
            // move this glyph alone and are not added to the pen. The shift rounds down: a pen at
            // 1000 with an offset of 30 gives 1030, which is pixel 16.
            shaped.glyphs.push_back({info[i].codepoint, info[i].cluster,
                static_cast<int32_t>((shaped.advance + positions[i].x_offset) >> 6),
                static_cast<int32_t>((penY + positions[i].y_offset) >> 6)});
            shaped.advance += positions[i].x_advance;
            penY += positions[i].y_advance;
        }
        // Going down the column, the advances are negative, as y grows upwards. Two glyphs of
        // -2048 each give a descent of 4096, or 64 pixels.
        shaped.descent = -penY;
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        return shaped;
    }

    // Loads and renders one glyph index in the slot with the style's size and distortions.
    bool render(FT_UInt index, const RenderStyle& style)
    {
        setSize(style.pixelSize);
        // Embedded bitmaps are refused because slant and embolden can only work on an outline.
        const FT_Int32 flags = FT_LOAD_NO_BITMAP | (style.hinting ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
        if (FT_Load_Glyph(face, index, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        // The distortions belong between loading, which brings a fresh outline, and rendering,
        // which turns the slot into a bitmap. The shaper knows nothing of them, so slanted or
        // emboldened glyphs keep the spacing of the plain face.
        FT_Outline* outline = &face->glyph->outline;
        if (style.slant != 0.0) {
            // FreeType's matrix is in 16.16 fixed point, 0x10000 being one. The second entry adds
            // slant times y to x: a slant of 0.2 moves a point 10 pixels above the baseline 2
            // pixels to the right, and leaves the baseline in place.
            FT_Matrix shear {0x10000, static_cast<FT_Fixed>(std::lround(style.slant * 0x10000)), 0, 0x10000};
            FT_Outline_Transform(outline, &shear);
        }
        if (style.embolden != 0)
            FT_Outline_Embolden(outline, style.embolden);
        // Normal mode gives one grey byte a pixel, the form that InkPiece::of copies.
        return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }

    // One character or a cluster, shaped as on a line and cropped to the ink of all its glyphs.
    bool renderCell(std::u32string_view text, const RenderStyle& style, GlyphCell& cell)
    {
        if (!drawsAll(text))
            return false;
        std::vector<InkPiece> pieces;
        // The loop is bound to a member of the temporary ShapedText, which keeps the whole of it
        // alive until the loop ends.
        for (const ShapedGlyph& glyph : shape(text, style.pixelSize).glyphs) {
            // One missing or undrawable glyph refuses the whole cell, since a cluster without one
            // of its parts would look like another character.
            if (glyph.index == 0 || !render(glyph.index, style))
                return false;
            // Spaces and joiners may leave glyphs without ink; they add no piece but do not refuse
            // the cell.
            if (face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0)
                pieces.push_back(InkPiece::of(face->glyph, glyph.x, -glyph.y));
        }
        if (pieces.empty())
            return false;
        // The pieces are placed around a baseline at row 0, so the canvas usually has a negative
        // top, which cropInk uses to find the cell's height above the baseline.
        Canvas canvas = Canvas::covering(pieces);
        for (const InkPiece& piece : pieces)
            canvas.paste(piece);
        return canvas.cropInk(style.threshold, cell);
    }
};

// Turns the rows over and the values around in one pass: in a cell 3 rows high, output row 0 comes
// from stored row 2, and black 0 becomes ink 1.
std::vector<uint8_t> InkRowsFromTop(const GlyphCell& cell)
{
    const auto width = static_cast<size_t>(cell.width);
    std::vector<uint8_t> ink(cell.pixels.size());
    for (size_t y = 0; y < static_cast<size_t>(cell.height); ++y) {
        const size_t from = (static_cast<size_t>(cell.height) - 1 - y) * width;
        for (size_t x = 0; x < width; ++x)
            ink[y * width + x] = cell.pixels[from + x] == 0 ? 1 : 0;
    }
    return ink;
}

FontFace::FontFace(std::unique_ptr<Private> d)
    : m_d(std::move(d))
{
}

// Needs no test for null, because open builds a FontFace only after FreeType has opened its face.
// It is defined here, where Private is a complete type, as the unique_ptr requires.
FontFace::~FontFace()
{
    FT_Done_Face(m_d->face);
}

std::unique_ptr<FontFace> FontFace::open(const std::string& path, int faceIndex)
{
    auto d = std::make_unique<Private>();
    if (library() == nullptr || FT_New_Face(library(), path.c_str(), faceIndex, &d->face) != 0)
        return nullptr;
    // The constructor is private, out of reach of make_unique.
    return std::unique_ptr<FontFace>(new FontFace(std::move(d)));
}

std::string FontFace::familyName() const
{
    // FreeType leaves the name null when the font has none, and a std::string must not be built
    // from null.
    return m_d->face->family_name != nullptr ? std::string(m_d->face->family_name) : std::string();
}

// The joiners U+200C and U+200D answer true even in a face without glyphs for them.
bool FontFace::hasGlyph(char32_t character) const
{
    return m_d->drawsAll(std::u32string_view(&character, 1));
}

bool FontFace::drawsAll(std::u16string_view text) const
{
    return m_d->drawsAll(codePointsOf(text));
}

bool FontFace::renderCell(std::u16string_view text, const RenderStyle& style, GlyphCell& cell)
{
    return m_d->renderCell(codePointsOf(text), style, cell);
}

bool FontFace::renderCell(char32_t character, const RenderStyle& style, GlyphCell& cell)
{
    return m_d->renderCell(std::u32string_view(&character, 1), style, cell);
}

bool FontFace::renderLine(
    const std::u32string& text, const RenderStyle& style, BitmapPTR& image, std::vector<LineGlyph>* glyphs)
{
    if (text.empty())
        return false;
    // Shaping also sets the face's size, so the metrics below must be read after it.
    const ShapedText shaped = m_d->shape(text, style.pixelSize);

    constexpr int32_t kMargin = 4;
    const FT_Size_Metrics& metrics = m_d->face->size->metrics;
    const int32_t ascender = static_cast<int32_t>(metrics.ascender >> 6);
    // FreeType's descender is negative below the baseline, and the sign is turned before the
    // shift: -480 becomes 480, then 7 pixels. With an ascender of 30 the canvas is 45 rows high
    // and the baseline lies at row 34.
    const int32_t descender = static_cast<int32_t>(-metrics.descender >> 6);
    // The extra em on the right leaves room for ink that leans or hangs past the last advance: 100
    // pixels of text at size 32 make a canvas 140 wide.
    Canvas canvas(0, 0, static_cast<int32_t>(shaped.advance >> 6) + 2 * kMargin + style.pixelSize,
        ascender + descender + 2 * kMargin);
    const int32_t baseline = kMargin + ascender;
    if (glyphs != nullptr)
        glyphs->clear();
    for (const ShapedGlyph& shapedGlyph : shaped.glyphs) {
        const int32_t x = kMargin + shapedGlyph.x;
        // There is one entry for each glyph, not for each character: a ligature gives one for
        // several letters, and a letter drawn by several glyphs gives several with the same
        // cluster.
        LineGlyph glyph {text[shapedGlyph.character], -1, -1, shapedGlyph.character};
        // Unlike renderCell, a line does not fail over one glyph. A missing one is drawn as the
        // face's box, and one that cannot be rendered leaves a gap, with its columns at -1.
        if (m_d->render(shapedGlyph.index, style)) {
            const FT_GlyphSlot slot = m_d->face->glyph;
            // A mark placed above or below its letter by the shaper is drawn where it was placed.
            canvas.paste(InkPiece::of(slot, x, baseline - shapedGlyph.y));
            if (slot->bitmap.width > 0) {
                // The columns are those of the grey bitmap, both ends included, so a faint edge
                // column may count although the threshold leaves it white.
                glyph.left = x + slot->bitmap_left;
                glyph.right = glyph.left + static_cast<int32_t>(slot->bitmap.width) - 1;
            }
        }
        if (glyphs != nullptr)
            glyphs->push_back(glyph);
    }

    return writeOneBitImage(canvas, style.threshold, image);
}

bool FontFace::renderColumn(const std::u32string& text, const RenderStyle& style, BitmapPTR& image)
{
    if (text.empty())
        return false;
    const ShapedText shaped = m_d->shape(text, style.pixelSize, true);
    constexpr int32_t kMargin = 4;
    // The column is two ems wide with the pen line in the middle. The length comes from the
    // descent, with half an em to spare: 64 pixels of text at size 32 make 88 rows.
    Canvas canvas(0, 0, 2 * style.pixelSize + 2 * kMargin,
        static_cast<int32_t>(shaped.descent >> 6) + 2 * kMargin + style.pixelSize / 2);
    const int32_t middle = canvas.width / 2;
    // The shaper's offsets lead from the pen line back to each glyph's horizontal origin; a
    // full-width glyph of 32 pixels gets an x of about -16 and so is centred. Its y is negative
    // down the column, and subtracting it moves the baseline down the canvas.
    for (const ShapedGlyph& glyph : shaped.glyphs)
        if (m_d->render(glyph.index, style))
            canvas.paste(InkPiece::of(m_d->face->glyph, middle + glyph.x, kMargin - glyph.y));
    return writeOneBitImage(canvas, style.threshold, image);
}

namespace {

// Keeps the order given and leaves out files that are not installed, so the result depends on the
// machine and may be empty.
std::vector<std::string> existing(std::initializer_list<const char*> paths)
{
    std::vector<std::string> out;
    for (const char* p : paths) {
        if (std::filesystem::exists(p))
            out.emplace_back(p);
    }
    return out;
}

} // namespace

std::vector<std::string> trainingFontPaths()
{
    return existing({
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSerifBold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
    });
}

// None of these appears in a training list here; adding one there would let the tests read a face
// already learnt.
std::vector<std::string> heldOutFontPaths()
{
    return existing({
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    });
}

// Goes by the file name alone, whatever the directory: NotoNaskhArabic-Regular.ttf is held out,
// NotoSans-Regular.ttf is not.
bool IsHeldOutArabicFace(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return name.starts_with("Noto") && name.find("Arabic") != std::string::npos;
}

std::vector<std::string> arabicTrainingFontPaths()
{
    std::vector<std::string> paths = existing({
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSerifBold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
        "/usr/share/fonts/truetype/kacst/KacstBook.ttf",
        "/usr/share/fonts/truetype/kacst/KacstNaskh.ttf",
        "/usr/share/fonts/truetype/kacst/KacstOffice.ttf",
        "/usr/share/fonts/truetype/kacst/KacstLetter.ttf",
        "/usr/share/fonts/truetype/kacst/KacstFarsi.ttf",
        "/usr/share/fonts/truetype/kacst/KacstTitle.ttf",
        "/usr/share/fonts/truetype/kacst-one/KacstOne.ttf",
        "/usr/share/fonts/truetype/kacst-one/KacstOne-Bold.ttf",
        "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
        "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf",
        "/usr/share/fonts/truetype/scheherazade/Scheherazade-Regular.ttf",
        "/usr/share/fonts/truetype/scheherazade/Scheherazade-Bold.ttf",
        "/usr/share/fonts/opentype/lateef/Lateef-Regular.ttf",
        "/usr/share/fonts/opentype/lateef/Lateef-Bold.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_AlArabiya.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Arab.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Cortoba.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Dimnah.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Furat.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Granada.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Hani.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Kayrawan.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Khalid.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Nada.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Salem.ttf",
        "/usr/share/fonts/truetype/fonts-arabeyes/ae_Tarablus.ttf",
    });
    // No path above matches at present; the filter keeps the rule when the list grows.
    std::erase_if(paths, IsHeldOutArabicFace);
    return paths;
}

std::vector<std::string> devanagariTrainingFontPaths()
{
    return existing({
        "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
        "/usr/share/fonts/truetype/Gargi/Gargi.ttf",
        "/usr/share/fonts/truetype/Nakula/nakula.ttf",
        "/usr/share/fonts/truetype/Sahadeva/sahadeva.ttf",
        "/usr/share/fonts/truetype/samyak/Samyak-Devanagari.ttf",
        "/usr/share/fonts/truetype/Sarai/Sarai.ttf",
        "/usr/share/fonts/truetype/fonts-deva-extra/kalimati.ttf",
        "/usr/share/fonts/truetype/fonts-deva-extra/chandas1-2.ttf",
        "/usr/share/fonts/truetype/fonts-deva-extra/samanata.ttf",
        "/usr/share/fonts/truetype/annapurna/AnnapurnaSIL-Regular.ttf",
        "/usr/share/fonts/truetype/annapurna/AnnapurnaSIL-Bold.ttf",
    });
}

// No filter guards the Devanagari training list, so the two lists must be kept apart by hand.
std::vector<std::string> devanagariHeldOutFontPaths()
{
    return existing({
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf",
    });
}

std::vector<std::string> thaiTrainingFontPaths()
{
    std::vector<std::string> paths;
    const char* const families[] = {"Garuda", "Kinnari", "Laksaman", "Loma", "TlwgMono", "Purisa", "Sawasdee",
        "TlwgTypewriter", "TlwgTypist", "TlwgTypo", "Umpush", "Waree"};
    // Twelve families in two weights and FreeSerif make 25 candidates. Norasi is not among the
    // families because IsHeldOutThaiFace reserves it for the tests.
    for (const char* family : families) {
        const std::string base = std::string("/usr/share/fonts/truetype/tlwg/") + family;
        paths.push_back(base + ".ttf");
        paths.push_back(base + "-Bold.ttf");
    }
    paths.emplace_back("/usr/share/fonts/truetype/freefont/FreeSerif.ttf");
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        if (std::filesystem::exists(path))
            found.push_back(path);
    }
    return found;
}

bool IsHeldOutThaiFace(const std::string& path)
{
    // Without a slash, find_last_of answers npos, and adding one wraps it to 0, so the whole path
    // is taken as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.starts_with("Norasi") || name.starts_with("NotoSansThai") || name.starts_with("NotoSerifThai")
        || name.starts_with("NotoLoopedThai");
}
