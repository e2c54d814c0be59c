#pragma once

// Two repairs of the Vietnamese vowels once the broken letters are joined, on classes: a hook or
// tone mark the grouping left beside a circumflex vowel (read as an apostrophe or a comma) is joined
// to it and the pair read again; and an o-family letter whose a-family twin the classifier offered
// is read as the twin when its lower half is lopsided as an "a" is.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

struct FirstFrameLinePass;

// True when the lower half of the cell is not its own mirror image: the mean difference of each
// pixel and its mirror across the middle column reaches 31 (of 255). False for a cell of fewer than
// two rows or columns.
bool TestMirrorSymmetry(const LineNode* cell);
// True when the bottom quarter of the letter's body (above a dot below, if any) is lopsided at its
// outer columns (mean difference of at least 76 against their mirror columns) and symmetric further
// in (at most 119), in a cell less than 2.5 times as tall as wide; false where either band has no
// pixel pairs.
bool TestUpperBowlSymmetry(const LineNode* cell);

// In an upright line, o ò ó ô ỏ ộ ọ whose second or third candidate is a à á â ả ậ ạ take it when
// their test says so (the bowl test for o ộ ọ, the mirror test for the others); the distances stay
// where they were.
void ResolveSmallOVersusA(const ClassTables& tables, LineNode* textLine, bool italic);

// An apostrophe or comma cell between two cells, after â ê ô (or else before one), is joined to that
// vowel and the joined cell read again; the joined cell is not looked at again. False when a joined
// image cannot be read (the joins made stay).
bool MergeSideToneMarks(FirstFrameLinePass& pass);

// A mark left beside a vowel (read as ' ` ~ ^ or "), no lower than the vowel's middle row and at most
// a quarter of the character width right of it, is joined to it when the joined cell reads as the
// same vowel with other marks. False when a joined image cannot be read (the joins made stay).
bool JoinLooseMarksToVowels(FirstFrameLinePass& pass);

// The hook after the frame's joining passes: the repairs above.
bool FinishVietnameseJoining(FirstFrameLinePass& pass);
