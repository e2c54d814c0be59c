/*
 * Builds the phrase list in the caller's buffer and converts boxes for it. Between records m_used
 * stays on the list's end unit, so the next record overwrites that mark and puts a new one after
 * itself. A record is written whole by writeRecord, or by openRecord, addUnit calls and
 * closeRecord in that order.
 */
#include "ocr/entry/PhraseList.h"

#include <algorithm>

PhraseBox phraseBoxOf(const PageBox& box, int32_t imageHeight, bool halve)
{
    int32_t left = box.left, right = box.right;
    // In an image 100 rows high, rows 79 to 60 from the bottom become 20 to 39, or 10 to 19 when
    // halved.
    auto top = static_cast<uint16_t>(imageHeight - 1 - box.top);
    auto bottom = static_cast<uint16_t>(imageHeight - 1 - box.bottom);
    if (halve) {
        left /= 2;
        right /= 2;
        top = static_cast<uint16_t>(top >> 1);
        bottom = static_cast<uint16_t>(bottom >> 1);
    }
    return {static_cast<uint16_t>(left), top, static_cast<uint16_t>(right), bottom};
}

void CharBoxUnion::add(const OcrCharResult& record)
{
    left = std::min(left, record.left);
    top = std::min(top, record.top);
    right = std::max(right, record.right);
    bottom = std::max(bottom, record.bottom);
}

PhraseBox CharBoxUnion::toPhraseBox(bool halve, int32_t originX, int32_t originY) const
{
    const int32_t divisor = halve ? 2 : 1;
    return {static_cast<uint16_t>(left / divisor + originX), static_cast<uint16_t>(top / divisor + originY),
        static_cast<uint16_t>(right / divisor + originX), static_cast<uint16_t>(bottom / divisor + originY)};
}

PhraseListWriter::PhraseListWriter(std::span<uint16_t> list)
    : m_list(list)
{
    if (!m_list.empty())
        m_list[0] = kPhraseListEnd;
}

void PhraseListWriter::putHeader(size_t at, const PhraseBox& box)
{
    m_list[at] = box.left;
    m_list[at + 1] = box.top;
    m_list[at + 2] = box.right;
    m_list[at + 3] = box.bottom;
}

void PhraseListWriter::writeRecord(const PhraseBox& box, std::u16string_view text)
{
    if (remaining() < 8)
        return;
    putHeader(m_used, box);
    size_t at = m_used + 4;
    // Text that does not fit is left out whole, and the record keeps its box with an empty text.
    if (at + text.size() < m_list.size() - 3) {
        std::ranges::copy(text, m_list.begin() + static_cast<std::ptrdiff_t>(at));
        at += text.size();
    }
    m_list[at++] = 0;
    m_list[at++] = kPhraseRecordEnd;
    m_list[at] = kPhraseListEnd;
    m_used = at;
}

bool PhraseListWriter::openRecord()
{
    if (remaining() < 7)
        return false;
    m_recordStart = m_used;
    // The header is filled in by closeRecord; until then the old end mark still closes the list.
    m_used += 4;
    return true;
}

bool PhraseListWriter::addUnit(uint16_t unit)
{
    // Keeps three units free for the 0, the record end and the list end, which closeRecord writes
    // without a check.
    if (m_used >= m_list.size() - 3)
        return false;
    m_list[m_used++] = unit;
    return true;
}

void PhraseListWriter::closeRecord(const PhraseBox& box)
{
    putHeader(m_recordStart, box);
    m_list[m_used++] = 0;
    m_list[m_used++] = kPhraseRecordEnd;
    m_list[m_used] = kPhraseListEnd;
}
