#pragma once

// The walk of the second frame's merging passes over a text line: each pair of neighbouring cells
// outside a word the module knows is handed to the pass; a space starts the next word.

#include "ocr/alpha/common/LineWorkArea.h"

// What a pass decides about a pair: look at the cell again (with its new next cell), go on with
// the next cell, or end the pass (a joined cell could not be classified).
enum class Step { SameCell, NextCell, Failed };

// walk holds wordAt (the node where the next word is read) and known (the word the walk is in is
// one the module knows); reach(a) reads the word that starts at a when a is walk.wordAt. 1 when
// the walk reached the line's end, 0 when tryPair(a, b) answered Failed.
template <typename Walk, typename Reach, typename TryPair>
int WalkLinePairs(LineNode* first, Walk& walk, Reach reach, TryPair tryPair)
{
    walk.wordAt = first;
    for (LineNode* a = first; a != nullptr;) {
        LineNode* b = a->next;
        if (b == nullptr)
            return 1;
        if (a->spaceFlag != 0 || b->spaceFlag != 0) {
            a = a->spaceFlag != 0 ? b : b->next;
            walk.wordAt = a;
            continue;
        }
        reach(a);
        if (walk.known) {
            a = b;
            continue;
        }
        switch (tryPair(a, b)) {
        case Step::Failed:
            return 0;
        case Step::SameCell:
            break;
        case Step::NextCell:
            a = a->next;
            break;
        }
    }
    return 1;
}
