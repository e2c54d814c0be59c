#pragma once

// The writer of the phrase entry points' answer: 16-bit units, per phrase its box (left, top,
// right, bottom, rows from the top), its UTF-16 text, a 0 unit and a 0xFFFF unit, and 0xFFFE at the
// end of the list. The list is terminated from the first unit on, so a caller always finds an end,
// and nothing is ever written past the capacity.

#include "ocr/core/OcrCharResult.h"
#include "ocr/core/PageBox.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr uint16_t kPhraseRecordEnd = 0xFFFF;
inline constexpr uint16_t kPhraseListEnd = 0xFFFE;

// A box as the list holds it.
struct PhraseBox {
    uint16_t left;
    uint16_t top;
    uint16_t right;
    uint16_t bottom;
};

// A box of the page tree (rows from the bottom of an image of the height) turned to rows from the
// top, halved when the work image was doubled (columns by signed division, rows as unsigned
// 16-bit values).
PhraseBox phraseBoxOf(const PageBox& box, int32_t imageHeight, bool halve);

// The union of records' boxes (rows from the top), and its list form, halved when asked and then
// moved by the origin.
struct CharBoxUnion {
    int32_t left = 30000;
    int32_t top = 30000;
    int32_t right = 0;
    int32_t bottom = 0;

    void add(const OcrCharResult& record);
    PhraseBox toPhraseBox(bool halve, int32_t originX = 0, int32_t originY = 0) const;
};

class PhraseListWriter {
public:
    // Writes the empty list (0xFFFE) when there is room for it.
    explicit PhraseListWriter(std::span<uint16_t> list);

    size_t remaining() const { return m_list.size() - m_used; }

    // A whole record: its header when at least 8 units remain, its text when header and text stay
    // below the capacity less 3, then 0, 0xFFFF and the list's end. Without room for the header
    // the list is left as it is.
    void writeRecord(const PhraseBox& box, std::u16string_view text);

    // A record written unit by unit: open it (false, nothing written, with fewer than 7 units
    // left), add units while they fit below the capacity less 3, then close it with its box.
    bool openRecord();
    bool addUnit(uint16_t unit);
    void closeRecord(const PhraseBox& box);

private:
    void putHeader(size_t at, const PhraseBox& box);

    std::span<uint16_t> m_list;
    size_t m_used = 0; // where the next record starts, the list's end unit
    size_t m_recordStart = 0;
};
