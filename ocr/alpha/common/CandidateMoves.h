#pragma once

// The moves of a cell's candidate list that the context passes of every frame make: finding a
// class among the later candidates, promoting it when present or close, forcing a class into the
// last slot; and the lean of a cell's strokes.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The candidate's position among candidates 1 .. count - 1, or -1.
int CandidatePosition(const CellCandidateBlock& block, uint16_t cls);
// Promotes the class when it is among candidates 1 .. count - 1 and its distance is within ratio
// tenths of the first (one tenth more when the first is below 1400); 1 when it did.
int PromoteIfClose(CellCandidateBlock& block, uint16_t cls, int ratio);
// The same without the extra tenth: within tenths tenths of the first.
int PromoteIfWithin(CellCandidateBlock& block, uint16_t cls, int tenths);
int PromoteIfPresent(CellCandidateBlock& block, uint16_t cls);
// The last candidate becomes the class with distance 1 and is moved to the front.
void ReplaceLastCandidate(CellCandidateBlock& block, uint16_t cls);
// Makes the class the first candidate: a later candidate moves to the front; else every candidate
// moves one place down (the last of a full record of the module's capacity drops out) and the class
// comes first at the former first distance. Always 1.
int PromoteOrInsertCandidate(CellCandidateBlock& block, uint16_t cls, int32_t capacity);

// How far the strokes rise to the right: (rising - falling diagonal neighbours) x 1000 / black
// pixels over the bitmap's interior. slant and rising are left as the caller set them for a bitmap
// of fewer than 3 rows, and slant also for one without interior ink.
void MeasureSlant(const uint8_t* bitmap, int32_t w, int32_t h, int32_t& slant, int32_t& rising);
// The lean of a cell's own bitmap as above; 0 without a bitmap, interior ink or 3 rows.
int32_t MeasureCellSlant(const LineNode* cell);
