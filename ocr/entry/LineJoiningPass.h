#pragma once

// The working state of one line-joining pass (ocr/entry/LineJoining.h), shared by its measuring
// steps and its classification rules. Geometry is read in a reading frame: horizontal text as it
// stands, vertical text (columns read from right to left) turned so that each column becomes a row
// and the next column the row below it; the rules of both directions then speak of the same edges.

#include "ocr/core/OcrCharResult.h"

#include <cstdint>
#include <vector>

namespace LineJoin {

// A box with 32-bit edges; in the reading frame top <= bottom and left <= right.
struct Box {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A line of the list: character records [first, record) and its line record.
struct Line {
    int32_t first;
    int32_t record;

    int32_t chars() const { return record - first; }
};

// Where a line ends.
enum Class : uint8_t {
    Continues = 0, // the next line follows directly
    Hyphenated = 1, // the hyphen breaks a word: removed, no separator
    Space = 2, // a space follows
    Paragraph = 3, // a newline follows
    ShortLine = 4, // a newline follows a short line before a much longer one
};

// What a horizontal CJK line holds, from its measured characters.
namespace LineFlag {
inline constexpr int32_t MostlyCapitals = 0x1;
inline constexpr int32_t Cjk = 0x100;
inline constexpr int32_t Letter = 0x200;
inline constexpr int32_t Digit = 0x400;
inline constexpr int32_t Other = 0x800;
} // namespace LineFlag

inline constexpr int32_t kNoMinimumSize = 32767;

struct Pass {
    OcrCharResult* list = nullptr;
    uint16_t language = 0;
    bool cjk = false;
    bool vertical = false;

    std::vector<Line> lines;
    std::vector<Box> frame; // every record's box in the reading frame
    std::vector<int32_t> size, gap, flags;
    std::vector<uint8_t> lineClass;
    int32_t farthestEnd = 0; // the largest right edge of the lines in the frame
    int32_t minimumSize = kNoMinimumSize;
    int32_t threshold = 0; // the paragraph gap
    bool justified = false;
    bool centred = false;
    bool verticalAligned = false; // the vertical walk reached the end with an aligned pair

    int32_t count() const { return static_cast<int32_t>(lines.size()); }
    const Box& box(int32_t k) const { return frame[static_cast<size_t>(lines[static_cast<size_t>(k)].record)]; }
    int32_t chars(int32_t k) const { return lines[static_cast<size_t>(k)].chars(); }
    // The j-th character record of line k; none beyond its characters.
    const OcrCharResult* charAt(int32_t k, int32_t j) const;
    const Box& charBox(int32_t k, int32_t j) const;
    uint16_t codeAt(int32_t k, int32_t j) const; // 0 beyond the characters
    uint16_t firstCode(int32_t k) const { return codeAt(k, 0); }
    uint16_t lastCode(int32_t k) const { return codeAt(k, chars(k) - 1); }
    int32_t width(int32_t k) const { return box(k).right - box(k).left + 1; }
    int32_t sizeOf(int32_t k) const { return size[static_cast<size_t>(k)]; }
    int32_t gapOf(int32_t k) const { return gap[static_cast<size_t>(k)]; }
    int32_t flagsOf(int32_t k) const { return flags[static_cast<size_t>(k)]; }

    // Line k+1 continues line k's text row to its right, overlapping it in height.
    bool sideBySide(int32_t k) const;
    // The gap after line k is a line gap, not a paragraph gap, for the sizes of k and k+1.
    bool smallGap(int32_t k) const;
};

// The classification rules: the layout style, each line end's class, the list groups.
void ClassifyLineEnds(Pass& pass);

} // namespace LineJoin
