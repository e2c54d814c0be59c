#pragma once

// Thai prints the words of a phrase without spaces between them, so a cut or a join is confirmed by
// the dictionary through clusters: the phrase around a cell is split into clusters (a consonant with
// its leading vowel, following vowels, marks and tone marks, which no word boundary divides), and a
// change is a word when a run of clusters over the changed codes, or the words on either side of
// them, stand in "dict_th.dat".

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/ByteReader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The codes of a class with ASCII capitals lowered, as the dictionary holds them; their number.
int LowerThaiClassCodes(uint16_t cls, std::array<char16_t, 4>& codes);

// The codes of the nodes around a node up to the nearest space or sign on each side (ASCII capitals
// lowered), with where the node's own codes stand in them; empty when the node is a space or a sign.
struct ThaiWordAround {
    std::u16string text;
    int32_t pos = 0;
    int32_t ncodes = 0;
    int32_t nodes = 0; // the number of nodes whose codes were taken
};
inline constexpr size_t kThaiWordCapacity = 256;
// The text stays below capacity units: the walk stops before a node whose codes would reach it.
ThaiWordAround GatherThaiWordAroundNode(const LineNode* node, size_t capacity);

// Where each cluster of the word starts, and last the word's length (K + 1 entries for K clusters;
// an empty word is one empty cluster).
std::vector<int32_t> SegmentThaiClusters(std::u16string_view word);

// 1 when a run of at most 20 clusters over the codes first..first + count - 1 is a dictionary word,
// or (the codes spanning two clusters or more) the clusters ending at the first code's and those
// starting at the last code's each begin and end a dictionary word; else 0.
int FindClusterWordsAroundCodes(
    std::u16string_view word, int32_t first, int32_t count, const std::vector<int32_t>& starts, ByteReader dictionary);

// The word with its codes pos..pos + ncodes - 1 replaced by the codes of the n classes: when that
// makes dictionary words around them, each of the n distances is lowered by a sixth and the answer
// is 1; a digit or sign among the classes answers 0.
int ScoreSplitByDictionary(
    uint16_t* distances, const uint16_t* classes, int n, const ThaiWordAround& word, ByteReader dictionary);
