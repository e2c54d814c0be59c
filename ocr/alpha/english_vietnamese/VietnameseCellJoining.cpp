/*
 * Ties the frame's word and merge routines to this module's names, adding only the lower-casing of
 * a gathered word and a second run of the shape pass.
 */
#include "ocr/alpha/english_vietnamese/VietnameseCellJoining.h"

#include "ocr/alpha/frame1/BrokenCharacterMerge.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/words/VietnameseWords.h"

#include <algorithm>

std::u16string GatherWordForMerge(const FirstFrameLinePass& pass, const LineNode* cell, int& position)
{
    std::u16string word = pass.reader.wordWithout(cell, false, position);
    // Each unit is replaced in place, so position still marks the same gap.
    std::transform(word.begin(), word.end(), word.begin(), VietnameseToLower);
    return word;
}

WordText NextWordWithGap(const FirstFrameLinePass& pass, LineNode* start)
{
    return pass.reader.mergeWordFrom(start);
}

bool TryMergedLetterInWord(const FirstFrameLinePass& pass, const LineNode* first, const LineNode* second,
    int32_t sameRowGap, uint16_t maxDistance, const CellReading& piece)
{
    return MergedLetterMakesWord(pass, first, second, sameRowGap, maxDistance, piece);
}

bool JoinCellPairsIntoLetters(FirstFrameLinePass& pass, int32_t W, int32_t H)
{
    return MergeBrokenCharactersByDictionary(pass, W, H);
}

bool JoinVietnameseBrokenLetters(FirstFrameLinePass& pass, int32_t W, int32_t H)
{
    // The second run works on the cells the first one left; a false from the first skips it and is
    // the answer.
    return MergeBrokenCharacters(pass, W, H) && MergeBrokenCharacters(pass, W, H);
}
