/*
 * Walks a phrase list record by record and notes positions in it, not copies. The box mover uses
 * the same walk and changes only box units, so the positions hold while it writes. The walk stops
 * at the list's end mark or at the first record that does not close properly; the records before
 * it are still returned.
 */
#include "ocr/entry/picture/PhraseRecords.h"

#include "ocr/entry/PhraseList.h"

std::vector<PhraseRecordView> ListPhraseRecords(std::span<const uint16_t> list, bool characterBoxes)
{
    std::vector<PhraseRecordView> records;
    size_t at = 0;
    while (at < list.size() && list[at] != kPhraseListEnd) {
        PhraseRecordView record;
        record.start = at;
        size_t text = at + 4;
        size_t zero = text;
        if (characterBoxes) {
            while (zero < list.size() && list[zero] != 0)
                ++zero;
        } else {
            // Looks for 0 and the record end together, so a lone 0 does not end the text.
            while (zero + 1 < list.size() && !(list[zero] == 0 && list[zero + 1] == kPhraseRecordEnd))
                ++zero;
        }
        if (zero >= list.size())
            break;
        record.textLength = zero - text;
        record.boxes = zero + 1;
        // Two characters in a record at 0: text from 4, zero at 6, boxes from 7, end at 15.
        record.end = characterBoxes ? record.boxes + 4 * record.textLength : zero + 1;
        if (record.end >= list.size() || list[record.end] != kPhraseRecordEnd)
            break;
        records.push_back(record);
        at = record.end + 1;
    }
    return records;
}

void MovePhraseBoxes(std::span<uint16_t> list, bool characterBoxes, int32_t dx, int32_t dy)
{
    auto move = [&](size_t box) {
        list[box] = static_cast<uint16_t>(list[box] + dx);
        list[box + 1] = static_cast<uint16_t>(list[box + 1] + dy);
        list[box + 2] = static_cast<uint16_t>(list[box + 2] + dx);
        list[box + 3] = static_cast<uint16_t>(list[box + 3] + dy);
    };
    for (const PhraseRecordView& record : ListPhraseRecords(list, characterBoxes)) {
        move(record.start);
        if (characterBoxes)
            for (size_t k = 0; k < record.textLength; ++k)
                move(record.boxes + 4 * k);
    }
}
