#pragma once

// The strict measure of a reading: the edits (a character changed, left out or added) that turn the
// expected text into the read one. A look-alike read is an edit like any other.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

// Text is any sequence with size() and operator[]: std::u32string, QString.
template <class Text> size_t editDistance(const Text& expected, const Text& read)
{
    const auto count = [](const Text& text) { return static_cast<size_t>(text.size()); };
    std::vector<size_t> row(count(read) + 1);
    std::iota(row.begin(), row.end(), size_t {0});
    for (size_t i = 1; i <= count(expected); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= count(read); ++j) {
            const size_t above = row[j];
            const bool same = expected[static_cast<decltype(expected.size())>(i - 1)]
                == read[static_cast<decltype(read.size())>(j - 1)];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}
