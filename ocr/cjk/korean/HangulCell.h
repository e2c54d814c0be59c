#pragma once

// A Hangul syllable's cell as the vowel measures read it: one byte a pixel (1 black, 0 white), row 0
// the bottom row so that rows grow upward, and one block of 2W + H black-pixel counts (the column
// profile, the column extents and the row profile). Every read outside the cell answers white or 0,
// so that a rule reading a row or column beside the cell sees nothing there.

#include "ocr/core/BitmapPTR.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Whether a layout byte or measure is one of the codes a rule names.
inline bool oneOf(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The six bytes of a syllable's jamo layout: the layout type, then the codes of up to five
// components (1 the initial consonant, 2 the vowel, 3 the final consonant or a second vowel part).
struct JamoLayoutEntry {
    uint8_t bytes[6] {};

    int type() const { return bytes[0]; }
    int component(int n) const { return n >= 0 && n < 6 ? bytes[n] : 0; }
};

class CellImage {
public:
    int width() const { return m_width; }
    int height() const { return m_height; }
    int resolution() const { return m_resolution; }
    // A cell drawn at about 20 px: its strokes are one pixel thick and its bars two columns wide, so
    // the measures' row and column thresholds, set for thicker strokes, are relaxed for it.
    bool small() const { return m_width < 21 && m_height < 21; }

    // Whether (row, column) is black; white outside the cell.
    bool black(int row, int column) const
    {
        return row >= 0 && row < m_height && column >= 0 && column < m_width
            && m_pixels[static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(column)] != 0;
    }
    // The counts; 0 outside their own array.
    int column(int x) const { return x >= 0 && x < m_width ? m_profiles[static_cast<size_t>(x)] : 0; }
    int extent(int x) const { return x >= 0 && x < m_width ? m_profiles[static_cast<size_t>(m_width + x)] : 0; }
    int row(int r) const { return r >= 0 && r < m_height ? m_profiles[static_cast<size_t>(2 * m_width + r)] : 0; }

    void setColumn(int x, int count) { m_profiles[static_cast<size_t>(x)] = static_cast<uint16_t>(count); }
    void setExtent(int x, int value) { m_profiles[static_cast<size_t>(m_width + x)] = static_cast<uint16_t>(value); }
    void setRow(int r, int count) { m_profiles[static_cast<size_t>(2 * m_width + r)] = static_cast<uint16_t>(count); }

    // Takes a 1-bit image (rows bottom-up, a clear bit black) whole: 0, or -1 with the cell untouched
    // when the image is not a 1-bit picture of 1 to 32,767 rows and columns or memory runs out.
    int unpack(const BitmapPTR& bitmap);

    // A cell of the given pixels (width x height bytes, row 0 first), for callers that draw their own.
    static CellImage fromPixels(int width, int height, std::vector<uint8_t> pixels);

private:
    int16_t m_width = 0;
    int16_t m_height = 0;
    int16_t m_resolution = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<uint16_t> m_profiles; // columns, extents, rows
};

// The engine's name for unpacking a cropped cell.
inline int UnpackCellBitmap(CellImage& cell, const BitmapPTR& bitmap)
{
    return cell.unpack(bitmap);
}

// Black pixels of each column 0..columns-1 over rows firstRow..endRow-1 (entries left as they are
// when endRow <= 0); the maximum and its column (ties to the later column) while maxCount >= 0.
void BuildColumnProfile(CellImage& cell, int& maxCount, int& maxAt, int columns, int firstRow, int endRow);

// Black pixels of each row 0..rows-1 over columns 0..columns-1, with the maximum (moving only on a
// larger count) and the reference row that the rule (0 to 4) follows.
void BuildRowProfile(CellImage& cell, int rows, int& maxCount, int& refRow, int columns, int rule);
