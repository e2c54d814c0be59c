#pragma once

// Where one character node of a Korean line may hold two or more characters: the cuts of its column
// profile, a mark standing in a corner of it, and the width of a double character.

#include "ocr/cjk/korean/KoreanLineContext.h"
#include "ocr/core/PageNode.h"

#include <cstdint>
#include <vector>

// A piece of a node for the line's path search: a box and a code (0 for one cut from the pixels).
struct KoreanPiece {
    PageBox box;
    uint16_t code;
};

// The node's pieces from the left (at most maxPieces; one when nothing splits it). byShape lets a
// mark in a corner and the width of two characters split a node that the profile alone leaves
// whole.
std::vector<KoreanPiece> SplitKoreanCharNode(
    const PageNode& node, const KoreanLineContext& context, size_t maxPieces, bool byShape);

// The node's pieces of a cut in its left quarter (at most 2 cuts), where a vowel stroke of the
// syllable before it runs in.
std::vector<KoreanPiece> SplitLeftQuarter(const PageNode& node, const KoreanLineContext& context, size_t maxPieces);
