/*
 * Draws text in a held-out font face and hands the result back as RGB32 images. Both entry points
 * first pick a face and return nothing if there is none, then place UTF-32 text on a TextPage and
 * convert its bitmap. For a column page, each drawn line adds its box and its text together, so
 * the two lists stay matched by index, with the heading at 0.
 */
#include "tests/tools/ocr_read/ColumnPage.h"

#include "foundation/image/ImageAdditions.h"
#include "tests/ocr/lines/TextPage.h"

#include <filesystem>
#include <string>

namespace {

std::u32string utf32Of(const QString& text)
{
    const QList<uint> units = text.toUcs4();
    return std::u32string(units.begin(), units.end());
}

QRect rectOf(const LineBoxRecord& box)
{
    // QRect built from two points counts both corners as inside: left 10 and right 19 give a width
    // of 10.
    return QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
}

// The held-out face whose file name holds the part, or the first held-out face without one.
std::unique_ptr<FontFace> heldOutFace(const char* part)
{
    if (part == nullptr)
        return OpenHeldOutFont();
    for (const std::string& path : heldOutFontPaths()) {
        // Only the file name is searched, case-sensitively, and the first match is final even if
        // it fails to open.
        if (std::filesystem::path(path).filename().string().find(part) != std::string::npos)
            return FontFace::open(path);
    }
    return nullptr;
}

} // namespace

std::optional<ColumnPage> drawColumnPage(
    const QString& heading, const QStringList& lines, int width, int height, int pixelSize, const char* faceName)
{
    const std::unique_ptr<FontFace> face = heldOutFace(faceName);
    if (face == nullptr)
        return std::nullopt;
    TextPage page(*face, width, height);
    ColumnPage result;
    const int margin = width / 12;
    const int lineStep = pixelSize * 2;
    result.lineBoxes.append(rectOf(page.addText(utf32Of(heading), pixelSize * 3 / 2, margin, margin)));
    result.lineTexts.append(heading);
    // Rounding up gives the left column the odd line: of 5 lines, 3 go left and 2 right.
    const qsizetype half = (lines.size() + 1) / 2;
    const int columnTop = margin + pixelSize * 4;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool left = i < half;
        // At width 1200 the margin is 100, so the columns start at 100 and 650.
        const int x = left ? margin : width / 2 + margin / 2;
        const int y = columnTop + static_cast<int>(left ? i : i - half) * lineStep;
        result.lineBoxes.append(rectOf(page.addText(utf32Of(lines[i]), pixelSize, x, y)));
        result.lineTexts.append(lines[i]);
    }
    result.image = ImageAdditions::imageWithBitmapPTR(&page.image()).convertToFormat(QImage::Format_RGB32);
    return result;
}

std::optional<QImage> drawLine(const QString& text, int pixelSize, const char* faceName)
{
    const std::unique_ptr<FontFace> face = heldOutFace(faceName);
    if (face == nullptr)
        return std::nullopt;
    // Ten UTF-16 units at 20 pixels give a page 280 wide and 60 high.
    const auto width = static_cast<int32_t>(text.size() + 4) * pixelSize;
    TextPage page(*face, width, 3 * pixelSize);
    page.addText(utf32Of(text), pixelSize, pixelSize, pixelSize);
    return ImageAdditions::imageWithBitmapPTR(&page.image()).convertToFormat(QImage::Format_RGB32);
}
