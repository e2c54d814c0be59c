#pragma once

// The word spaces the Vietnamese line's codes show where its gaps did not: a small letter followed
// by a capital, a run that is no word but two dictionary words, a one-letter word that starts a run
// ("ở", "ý") glued to a word, a run of several short words (the fewest that spell it), and a sign
// standing apart between two words.

#include <cstdint>

struct FirstFrameLinePass;

// The space stage on the classified cells (the frame's, W the character width): an italic line takes
// its letter gap by the italic rule whatever its count of cells, and the letter gap goes to the pass
// for the word stages. False when a space's cell cannot be had.
bool PlaceVietnameseSpaceCells(FirstFrameLinePass& pass, int32_t W);

// Space cells into the runs of the line's converted cells (runs of word codes, VietnameseLattice.h).
// A split point gets its space when the gap before it is wide enough against the line's letter gap:
// for a change of case (joinFlag 0), gap x 50 >= letterGap x 40 + 25; for a dictionary split (or
// with joinFlag), gap x 3 > letterGap x 2. A run that no split into two spells is split into the
// fewest dictionary words (or "ở", "ý") whose every split has such a gap. A sign between two dictionary words that
// stands apart from both becomes a space (an apostrophe or grave accent) or gets one after it (any other but
// "-").
void InsertVietnameseWordSpaces(FirstFrameLinePass& pass, int joinFlag, int32_t letterGap);

// The hook after the conversion to codes: the lattice correction, the word spaces with the letter
// gap of the line's space stage, then the case of the words' letters (VietnameseWordCase.h).
bool FinishVietnameseLine(FirstFrameLinePass& pass);
