#pragma once

// Turning the pen-camera process's flat result into what the entry points answer: the COCRChar
// list of the list forms and the character records of the single-phrase forms, with the boxes
// turned into the upright picture's coordinates.

#include "ocr/core/ModeOptions.h"
#include "ocr/entry/glimmet/GlimmetRecords.h"
#include "ocr/entry/glimmet/OcrCharList.h"

#include <cstdint>
#include <span>

// Rebuilds the list (DeleteAll first) from the flat result, reading no further than its span: one
// COCRChar per character whose right edge is not its left edge minus 1 (candidates beyond the
// object's 30 slots are dropped). Without the convert flag the first candidate and the first ten
// candidates are turned full-width by the page of the record's primary id.
void BuildCharList(std::span<const uint16_t> flat, OcrCharList& list, bool convertFlag, const PenOptionRecord& options);

// Writes one record per character of the flat result, its code the first candidate and its box
// turned for the type into the turned picture of width x height (type 1 keeps it), then an end
// record; at most capacity records including the end record.
void CharRecordsFromFlatResult(
    std::span<const uint16_t> flat, std::span<CharRecord> records, int32_t width, int32_t height, int32_t turnType);

// Frees the turned picture, every COCRChar, the list and the records, and clears the record; 0,
// or -1 for none.
int ReleaseGlimmetResult(GlimmetResultRecord* record);
