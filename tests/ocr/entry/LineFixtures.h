#pragma once

// Recognised lines for the phrase and line-list tests: records drawn from a text (each character a
// fixed-width cell, rows from the top), line lists of such lines, a reader of a joined list's text,
// and line stages that read each line of a page tree from the codes and boxes the test put into it.

#include "ocr/core/OcrCharResult.h"
#include "ocr/entry/LineList.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline OcrCharResult charRecord(uint16_t code, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    OcrCharResult r {};
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    r.count = 1;
    r.codes[0] = code;
    return r;
}

// One record a character, cells of the width side by side from left.
inline std::vector<OcrCharResult> lineRecords(
    std::u16string_view text, int32_t left, int32_t top, int32_t height, int32_t width = 10)
{
    std::vector<OcrCharResult> records;
    for (const char16_t unit : text) {
        records.push_back(charRecord(unit, left, top, left + width - 1, top + height - 1));
        left += width;
    }
    return records;
}

// A line list built line by line; list() ends it (the last line record gets count -2).
class LineListBuilder {
public:
    LineListBuilder& line(std::u16string_view text, int32_t left, int32_t top, int32_t height, int32_t width = 10)
    {
        return records(lineRecords(text, left, top, height, width));
    }
    LineListBuilder& records(const std::vector<OcrCharResult>& characters)
    {
        OcrCharResult record {};
        record.left = record.top = 32767;
        for (const OcrCharResult& c : characters) {
            m_list.push_back(c);
            record.left = std::min(record.left, c.left);
            record.top = std::min(record.top, c.top);
            record.right = std::max(record.right, c.right);
            record.bottom = std::max(record.bottom, c.bottom);
        }
        record.count = kLineRecordCount;
        m_list.push_back(record);
        return *this;
    }
    // The list with room for extra records after it.
    std::vector<OcrCharResult> list(size_t room = 0) const
    {
        std::vector<OcrCharResult> result = m_list;
        if (!result.empty())
            result.back().count = kLastLineRecordCount;
        result.resize(result.size() + room);
        return result;
    }

private:
    std::vector<OcrCharResult> m_list;
};

// The text of a (joined) list: the characters and separators, a "|" for each line record, up to the
// line record with count -2 or the capacity.
inline std::u16string listText(const std::vector<OcrCharResult>& list)
{
    std::u16string text;
    for (const OcrCharResult& r : list) {
        if (isLineRecord(r)) {
            text += u'|';
            if (r.count == kLastLineRecordCount)
                break;
        } else {
            text += static_cast<char16_t>(r.codes[0]);
        }
    }
    return text;
}

// Reads each line of the tree from its characters: the first candidate and the box, rows turned to
// count from the top of the page. A line whose mark is kFailingLine fails.
class TreeReadingStages : public LineStagesDouble {
public:
    static constexpr uint8_t kFailingLine = 0xEE;

    int recognizeLineToResults(
        PageNodePool&, PageNode* line, OcrModeMask mask, OcrCharResult* results, int capacity, BitmapPTR page) override
    {
        lineMasks.push_back(mask);
        if (line->mark == kFailingLine)
            return -4;
        const int32_t height = page.header->height;
        int written = 0;
        for (const PageNode* c = line->firstChild; c != nullptr && written < capacity - 1; c = c->next)
            results[written++] = charRecord(
                c->candCodes[0], c->box.left, height - 1 - c->box.top, c->box.right, height - 1 - c->box.bottom);
        results[written].markEnd();
        return 0;
    }
};
