#include "tools/glyphs/GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// A grey canvas, row 0 at the top.
struct Canvas {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> grey;

    void paste(const FT_Bitmap& bitmap, int32_t left, int32_t top)
    {
        for (uint32_t r = 0; r < bitmap.rows; ++r) {
            for (uint32_t c = 0; c < bitmap.width; ++c) {
                const int32_t y = top + static_cast<int32_t>(r);
                const int32_t x = left + static_cast<int32_t>(c);
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                uint8_t& target = grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                target
                    = std::max(target, bitmap.buffer[static_cast<int32_t>(r) * bitmap.pitch + static_cast<int32_t>(c)]);
            }
        }
    }
};

} // namespace

struct FontFace::Private {
    FT_Face face = nullptr;
    int currentSize = 0;

    // Loads and renders one glyph index in the slot with the style's size and distortions.
    bool render(FT_UInt index, const RenderStyle& style)
    {
        if (currentSize != style.pixelSize) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixelSize));
            currentSize = style.pixelSize;
        }
        const FT_Int32 flags = FT_LOAD_NO_BITMAP | (style.hinting ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
        if (FT_Load_Glyph(face, index, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        FT_Outline* outline = &face->glyph->outline;
        if (style.slant != 0.0) {
            FT_Matrix shear {0x10000, static_cast<FT_Fixed>(std::lround(style.slant * 0x10000)), 0, 0x10000};
            FT_Outline_Transform(outline, &shear);
        }
        if (style.embolden != 0)
            FT_Outline_Embolden(outline, style.embolden);
        return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }
};

FontFace::FontFace(std::unique_ptr<Private> d)
    : m_d(std::move(d))
{
}

FontFace::~FontFace()
{
    FT_Done_Face(m_d->face);
}

std::unique_ptr<FontFace> FontFace::open(const std::string& path)
{
    auto d = std::make_unique<Private>();
    if (library() == nullptr || FT_New_Face(library(), path.c_str(), 0, &d->face) != 0)
        return nullptr;
    return std::unique_ptr<FontFace>(new FontFace(std::move(d)));
}

bool FontFace::hasGlyph(char32_t character) const
{
    return FT_Get_Char_Index(m_d->face, character) != 0;
}

bool FontFace::renderCell(char32_t character, const RenderStyle& style, GlyphCell& cell)
{
    const FT_UInt index = FT_Get_Char_Index(m_d->face, character);
    if (index == 0 || !m_d->render(index, style))
        return false;
    const FT_Bitmap& bitmap = m_d->face->glyph->bitmap;
    int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    for (uint32_t r = 0; r < bitmap.rows; ++r) {
        for (uint32_t c = 0; c < bitmap.width; ++c) {
            if (bitmap.buffer[static_cast<int32_t>(r) * bitmap.pitch + static_cast<int32_t>(c)] >= style.threshold) {
                left = std::min(left, static_cast<int32_t>(c));
                right = std::max(right, static_cast<int32_t>(c));
                top = std::min(top, static_cast<int32_t>(r));
                bottom = std::max(bottom, static_cast<int32_t>(r));
            }
        }
    }
    // Thin strokes that break up at the threshold leave a fragment of the glyph, which would train
    // its class on a shape that is not the character (a stray bar read as a bracket).
    auto keepsMostOf
        = [](int32_t ink, uint32_t coverage) { return 4 * (ink + 2) >= 3 * static_cast<int64_t>(coverage); };
    if (right < 0 || !keepsMostOf(bottom - top + 1, bitmap.rows) || !keepsMostOf(right - left + 1, bitmap.width))
        return false;
    cell.width = right - left + 1;
    cell.height = bottom - top + 1;
    cell.pixels.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height), 255);
    for (int32_t y = 0; y < cell.height; ++y) {
        const int32_t sourceRow = bottom - y; // stored rows count from the bottom
        for (int32_t x = 0; x < cell.width; ++x) {
            if (bitmap.buffer[sourceRow * bitmap.pitch + left + x] >= style.threshold)
                cell.pixels[static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)] = 0;
        }
    }
    return true;
}

bool FontFace::renderLine(
    const std::u32string& text, const RenderStyle& style, BitmapPTR& image, std::vector<LineGlyph>* glyphs)
{
    if (text.empty())
        return false;
    FT_Set_Pixel_Sizes(m_d->face, 0, static_cast<FT_UInt>(style.pixelSize));
    m_d->currentSize = style.pixelSize;
    hb_font_t* font = hb_ft_font_create_referenced(m_d->face);
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t i = 0; i < text.size(); ++i)
        hb_buffer_add(buffer, text[i], static_cast<unsigned>(i));
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);

    constexpr int32_t kMargin = 4;
    const FT_Size_Metrics& metrics = m_d->face->size->metrics;
    const int32_t ascender = static_cast<int32_t>(metrics.ascender >> 6);
    const int32_t descender = static_cast<int32_t>(-metrics.descender >> 6);
    int64_t advance = 0;
    for (unsigned i = 0; i < count; ++i)
        advance += positions[i].x_advance;
    Canvas canvas {
        static_cast<int32_t>(advance >> 6) + 2 * kMargin + style.pixelSize, ascender + descender + 2 * kMargin, {}};
    canvas.grey.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0);
    const int32_t baseline = kMargin + ascender;
    int64_t penX = static_cast<int64_t>(kMargin) << 6;
    if (glyphs != nullptr)
        glyphs->clear();
    for (unsigned i = 0; i < count; ++i) {
        const int32_t x = static_cast<int32_t>((penX + positions[i].x_offset) >> 6);
        LineGlyph glyph {text[info[i].cluster], -1, -1};
        if (m_d->render(info[i].codepoint, style)) {
            const FT_GlyphSlot slot = m_d->face->glyph;
            canvas.paste(slot->bitmap, x + slot->bitmap_left, baseline - slot->bitmap_top);
            if (slot->bitmap.width > 0) {
                glyph.left = x + slot->bitmap_left;
                glyph.right = glyph.left + static_cast<int32_t>(slot->bitmap.width) - 1;
            }
        }
        if (glyphs != nullptr)
            glyphs->push_back(glyph);
        penX += positions[i].x_advance;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);

    if (!allocateBitmapPTR(image, canvas.width, canvas.height, 1, 0, 0, kEnginePaletteRule))
        return false;
    const auto stride = static_cast<size_t>(dibStride(canvas.width, 1));
    std::memset(image.bits, 0xFF, stride * static_cast<size_t>(canvas.height));
    for (int32_t y = 0; y < canvas.height; ++y) {
        uint8_t* row = image.bits + static_cast<size_t>(canvas.height - 1 - y) * stride;
        for (int32_t x = 0; x < canvas.width; ++x) {
            if (canvas.grey[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)]
                >= style.threshold)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
        }
    }
    return true;
}

namespace {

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

std::vector<std::string> heldOutFontPaths()
{
    return existing({
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    });
}
