#pragma once

// The Thai line's word services: cutting the next word out of the line's cells, and the pass that
// ends the line's reading: the letter case inside dictionary words, and a lakkhangyao that sits on
// the line of its neighbours' feet read as the sara aa it looks like.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/ByteReader.h"

#include <array>
#include <cstdint>

// Room for a word of 20 units and its terminator.
using ThaiWordBuffer = std::array<char16_t, 21>;

// Cuts the word that begins at or after start (spaces and signs passed over; on a slanted line a
// "/" between letters may be a slanted letter and stays in the word): its units, ASCII capitals
// folded, zero-ended in the buffer; first its first node, resume the node after it (none at the end
// of the line). A node whose codes would take the word past 20 units is skipped. The number of nodes
// taken, 0 when no word is left.
int NextThaiWord(LineNode* start, LineNode*& first, LineNode*& resume, ThaiWordBuffer& buffer, bool slanted);

// The word state of a walk over a line's nodes, for passes that weigh each node by its word: when
// the walk reaches the resume node, the next word is cut from it and looked up, and its node count
// and look-up answer (LookupThaiWord's 0, -1 or -2; -1 when no word is left) hold until then.
struct ThaiWordWalk {
    LineNode* resume = nullptr;
    int nodes = 0;
    int status = -1;

    explicit ThaiWordWalk(LineNode* first)
        : resume(first)
    {
    }
    void reach(LineNode* node, ByteReader dictionary, bool slanted);
    bool found() const { return status == 0; }
};

// The number of ASCII digits of a zero-ended word.
int CountDigits(const char16_t* word);

// The pass over the line: H its typical glyph height, slanted its cell slant flag, dictionary the
// mapped "dict_th.dat" (an empty reader: no word is found and the case is left alone).
void RunThaiDictionaryPass(LineNode* textLine, ByteReader dictionary, int32_t H, bool slanted);
