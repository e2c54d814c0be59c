#pragma once

// The reading of drawn characters that every CJK accuracy test shares: the strict count of correct
// first candidates, the first distances of those read right, the first distances of cells cut across
// two characters, and the figures printed from those distances.

#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace drawncells {

// What a face's drawn characters read, counted per size.
struct ReadingsBySize {
    std::map<int, std::pair<size_t, size_t>> readBySize; // size: correct, drawn
    std::vector<uint16_t> correctDistances; // at the floor size
    std::vector<uint16_t> straddlingDistances; // first distances, 65,535 for no candidate
};

// Whether the font files of the faces are installed.
inline bool installed(std::span<const HeldOutFace> faces)
{
    return std::all_of(
        faces.begin(), faces.end(), [](const HeldOutFace& held) { return std::filesystem::exists(held.path); });
}

// The figures of each face, read with the recognition data of the resources folder: read(face,
// table, held, figures) fills them from the face's drawn characters, the code table of
// tableType(held) at hand; a face or table missing leaves them empty. release frees the engine's
// data afterwards.
template <typename Figures, typename TableType, typename Read>
std::vector<Figures> readEachFace(
    std::span<const HeldOutFace> faces, const char* resources, TableType&& tableType, Read&& read, void (*release)())
{
    std::vector<Figures> out;
    ocrEngineState().reset();
    OcrSetDataFolder(resources);
    for (const HeldOutFace& held : faces) {
        Figures f;
        std::unique_ptr<FontFace> face = openFamily(held);
        CjkCodeTable table;
        if (face && table.load(tableType(held)))
            read(*face, table, held, f);
        out.push_back(f);
    }
    release();
    ocrEngineState().reset();
    return out;
}

// Draws each character at size and classifies its cell (classify(cell, size, list) gives 0 when it
// ran); tally(character) is the (correct, drawn) pair the character counts in. A first candidate
// other than the character's own code is an error. distances, when given, takes the first distance
// of each correct reading.
template <typename Character, typename Classify, typename Tally>
void readDrawnCharacters(FontFace& face, const std::vector<Character>& characters, int size, Classify&& classify,
    Tally&& tally, std::vector<uint16_t>* distances)
{
    for (const Character& c : characters) {
        Cell cell;
        if (!drawCell(face, c.character, size, cell))
            continue;
        std::pair<size_t, size_t>& counts = tally(c);
        ++counts.second;
        CandidateList list {};
        if (classify(cell, size, list) != 0 || list.count == 0 || list.codes[0] != c.code)
            continue;
        ++counts.first;
        if (distances)
            distances->push_back(list.dist[0]);
    }
}

// First distances of cells cut across characters 0 and 1, 2 and 3, ... of the first pairsFrom, at
// most count of them; 65,535 for a cell that got no candidate.
template <typename Character, typename Classify>
std::vector<uint16_t> straddlingDistances(FontFace& face, const std::vector<Character>& characters, size_t pairsFrom,
    size_t count, int size, Classify&& classify)
{
    std::vector<uint16_t> out;
    for (size_t i = 0; i + 1 < pairsFrom && out.size() < count; i += 2) {
        Cell cell;
        CandidateList list {};
        if (drawStraddlingCell(face, characters[i].character, characters[i + 1].character, size, cell)
            && classify(cell, size, list) == 0)
            out.push_back(list.count > 0 ? list.dist[0] : uint16_t {0xFFFF});
    }
    return out;
}

// Prints the spread of a face's first distances of correct readings (d), and expects the scale the
// thresholds are set for: the median between 300 and 900, the 95th percentile at most highest.
inline void expectDistanceScale(std::vector<uint16_t> d, const char* family, int size, uint16_t highest)
{
    ASSERT_FALSE(d.empty()) << family;
    std::sort(d.begin(), d.end());
    const uint16_t median = d[d.size() / 2];
    const uint16_t high = d[d.size() * 95 / 100];
    std::printf("%s %d px: median first distance %u, 95th percentile %u\n", family, size, median, high);
    EXPECT_GE(median, 300) << family;
    EXPECT_LE(median, 900) << family;
    EXPECT_LE(high, highest) << family;
}

// Prints how many of a face's straddling cells (their first distances, d) lie beyond limit, and
// expects more than minCells of them with at least the share least beyond.
inline void expectStraddlingBeyond(
    std::vector<uint16_t> d, uint16_t limit, const char* family, int size, size_t minCells, double least)
{
    ASSERT_GT(d.size(), minCells) << family;
    std::sort(d.begin(), d.end());
    const auto far = static_cast<size_t>(d.end() - std::upper_bound(d.begin(), d.end(), limit));
    std::printf("%s %d px: %zu of %zu straddling cells beyond %u (fifth %u, median %u)\n", family, size, far, d.size(),
        limit, d[d.size() / 5], d[d.size() / 2]);
    EXPECT_GE(static_cast<double>(far) / static_cast<double>(d.size()), least) << family;
}

// Prints each size's strict share of a face; at floorSize at least minDrawn cells must have been
// drawn and the share must reach floor.
inline void expectShareAtTheFloor(const std::map<int, std::pair<size_t, size_t>>& readBySize, const char* family,
    int floorSize, size_t minDrawn, double floor)
{
    for (const auto& [size, counts] : readBySize) {
        const double share = counts.second > 0 ? static_cast<double>(counts.first) / counts.second : 0.0;
        std::printf("%s %d px: %zu of %zu (%.1f %%)\n", family, size, counts.first, counts.second, 100.0 * share);
        if (size == floorSize) {
            EXPECT_GE(counts.second, minDrawn) << family;
            EXPECT_GE(share, floor) << family;
        }
    }
}

// Each character read at each of sizes; then the cells cut across pairs of the first pairsFrom
// characters at floorSize, at most straddlingCount of them.
template <typename Character, typename Classify>
void readAtEachSize(ReadingsBySize& readings, FontFace& face, const std::vector<Character>& characters,
    std::span<const int> sizes, int floorSize, size_t pairsFrom, size_t straddlingCount, Classify&& classify)
{
    for (int size : sizes) {
        std::pair<size_t, size_t>& counts = readings.readBySize[size];
        readDrawnCharacters(
            face, characters, size, classify, [&counts](const Character&) -> auto& { return counts; },
            size == floorSize ? &readings.correctDistances : nullptr);
    }
    readings.straddlingDistances
        = straddlingDistances(face, characters, pairsFrom, straddlingCount, floorSize, classify);
}

} // namespace drawncells
