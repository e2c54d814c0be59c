#pragma once

// Reading a phrase list back (ocr/entry/PhraseList.h): where each record's box, text and, when the
// list carries them, character boxes lie. A reader never steps past the list: a record without its
// ends is not listed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct PhraseRecordView {
    size_t start = 0; // the box: left, top, right, bottom
    size_t textLength = 0; // units from start + 4
    size_t boxes = 0; // the first character box when the list carries them
    size_t end = 0; // the record's 0xFFFF unit
};

// The records before the list's 0xFFFE. With characterBoxes each text's 0 unit is followed by one
// box of four units per text unit.
std::vector<PhraseRecordView> ListPhraseRecords(std::span<const uint16_t> list, bool characterBoxes);

// Moves every record box (and character box) by dx, dy.
void MovePhraseBoxes(std::span<uint16_t> list, bool characterBoxes, int32_t dx, int32_t dy);
