#pragma once

// The second pass over an Arabic line. Pages mix Latin words, numbers and symbols into Arabic text,
// and the Arabic recogniser reads them poorly. With the line's characters in left-to-right order
// the pass cuts it into words at its spaces, weighs per word what the first reading and the word's
// image say (ArabicWordImage.h), and reads every word that looks Latin or numeric again with the
// English recogniser; Arabic characters the first reading got right are put back where their boxes
// match, and the new characters replace the old ones in the line. Only the page tree changes.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/dispatch/ArabicWordMeasures.h"

#include <cstdint>
#include <vector>

// The first candidate code of a character; 0 for none or a character without candidates.
inline uint16_t ArabicFirstCode(const PageNode* n)
{
    return n != nullptr && n->candCount > 0 ? n->candCodes[0] : 0;
}

// What the characters of one word say so far (ArabicWordEvidence.cpp).
struct ArabicWordEvidence {
    int32_t charCount = 0; // the word's characters before the one examined, adjusted by the rules
    int32_t latinLetters = 0; // confidently read ASCII letters and narrow pairs of equal letters
    int32_t latinDistSum = 0;
    int32_t overlapCount = 0; // letters overlapping a neighbour vertically
    int32_t arabicCount = 0; // trusted Arabic characters in ordinary position
    int32_t arabicDistSum = 0;
    int32_t digitLike = 0; // characters shaped like digits
    int32_t otherCount = 0; // characters not read as Arabic letters
    bool digitSeen = false;
    bool parenOpen = false;
    bool lamAlefPair = false;
    bool isolatedLetter = false;
    bool punctNeighbours = false;
    bool lamAlefSaved = false;
};

// Copies of first-reading characters that may be put back into a re-read word, in the order they
// were saved, each with the code of the character after it in the line. The list grows as needed:
// a pair adds two, and a closing word may add one more.
struct ArabicSavedChar {
    PageNode node;
    uint16_t nextCode;
};
struct ArabicSavedChars {
    std::vector<ArabicSavedChar> chars;
    bool any = false;
    void save(const PageNode* node);
};

// Applies the evidence rules of one character (a space too: it counts towards the word it closes).
void CollectArabicWordEvidence(
    const PageNode* line, const PageNode* character, ArabicWordEvidence& evidence, ArabicSavedChars& saved);

// Decides keep for a finished word: its image, then the evidence. closing is the space that ends it,
// or none at the line's end (its last character then stands for it).
void CloseArabicWord(ArabicWordRecord& word, const ArabicWordEvidence& evidence, const PageNode* closing,
    const PageNode* last, ArabicSavedChars& saved, const BitmapPTR& page);

// Puts the characters of each line of the new block into the old line in place of those from the
// one with the first new character's left edge to the one with the last's right edge. 0 when the
// block is empty, the old line has no character or a copy cannot be inserted (the old line then
// stays as it was), else 1.
int ReplaceLineRun(PageNodePool& pool, PageNode* oldLine, const PageNode* newBlock);

// Reads a word that was not kept again as English and puts the reading into the line when it
// serves.
void RereadArabicWord(PageNodePool& pool, PageNode* line, const ArabicWordRecord& word, const ArabicSavedChars& saved,
    const OcrRecogParams& params, const BitmapPTR& page);

// The pass over a line of language 28 in left-to-right order: 1 when it ran, 0 when its work memory
// cannot be had (the line is then unchanged).
int RefineArabicLine(PageNode* line, const BitmapPTR& page, PageNodePool& pool, const OcrRecogParams& params);
