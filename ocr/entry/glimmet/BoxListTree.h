#pragma once

// The outside box list of the line-rectangle forms read into a grouping tree, and the clean-up
// that makes it fit for regrouping: lines split where the reading steps backwards, duplicated
// lines, runs of spaces and border rubbish removed. The tree's boxes count rows from the bottom of
// a picture `height` rows high; the list's from the top.

#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <span>

// Unlinks the node from its siblings (fixing its neighbours or its parent's first child) and links
// it under the new parent between the two siblings, first child when there is no previous one.
void RelinkTreeNode(PageNode* node, PageNode* newParent, PageNode* previous, PageNode* next);

// One line node per line of the list under the group, one character node per character (code 9
// read as 32). A list that ends without its end mark ends where its span ends; a line cut off
// inside its box is not read. 1; 57605 for a list without a line; 60417 when the pool runs out.
int32_t ReadBoxListIntoTree(PageNodePool& pool, PageNode* group, std::span<const uint16_t> list, int32_t height);

// The clean-up, in order: lines without characters freed, lines split at backward steps, contained
// duplicates removed, space runs merged, border rubbish removed, every line box recomputed.
void CleanBoxListTree(PageNodePool& pool, PageNode* group, int32_t height);

// A space that follows a space widens the first one's box and is removed.
void MergeAdjacentSpaces(PageNodePool& pool, PageNode* group);
