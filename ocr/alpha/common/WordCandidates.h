#pragma once

// The ranked list of spellings a word repair finds for one recognised word: at most 20 candidates,
// cheapest first, each with the edits that make it from the word as read (a letter position of the
// read word and the kind of the edit, which the calling module defines). A candidate keeps its
// whole word, however long; the list keeps up to five edits a candidate.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct WordEditOperation {
    int16_t position = 0; // the first letter of the read word the edit reads
    int16_t kind = 0;
};

struct WordCandidate {
    std::u16string word;
    int32_t cost = 0;
    std::array<WordEditOperation, 5> edits {};
    int16_t editCount = 0;
};

inline constexpr int32_t kWordCandidateCapacity = 20;

struct WordCandidateList {
    std::array<WordCandidate, kWordCandidateCapacity> records {};
    int32_t count = 0;

    std::span<const WordCandidate> candidates() const { return {records.data(), static_cast<size_t>(count)}; }
};

// Files the candidate behind every candidate of equal or lower cost, pushing the costlier ones one
// place on (the twentieth drops out); nothing is stored when it would land behind the twentieth.
// Its edits are stored by ascending position (an edit before stored ones of the same position), at
// most five of them.
void InsertWordCandidate(
    WordCandidateList& list, std::u16string_view word, int32_t cost, std::span<const WordEditOperation> edits);
