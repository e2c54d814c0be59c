#pragma once

// The strict measure of a reading: the edits (a character changed, left out or added) that turn the
// expected text into the read one. A look-alike read is an edit like any other.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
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

// The edits of one least alignment, last first, as (expected, read) pairs: 0 on the read side for a
// character left out, 0 on the expected side for one added; as many as editDistance counts. The
// accuracy tests list the commonest of them as their confusions.
template <class Expected, class Read>
std::vector<std::pair<char32_t, char32_t>> alignedEdits(const Expected& expected, const Read& read)
{
    const auto n = static_cast<size_t>(expected.size());
    const auto m = static_cast<size_t>(read.size());
    const auto at = [](const auto& text, size_t i) { return static_cast<char32_t>(text[i]); };
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j)
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (at(expected, i - 1) == at(read, j - 1) ? 0 : 1)});
    }
    std::vector<std::pair<char32_t, char32_t>> edits;
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (at(expected, i - 1) == at(read, j - 1) ? 0 : 1)) {
            if (at(expected, i - 1) != at(read, j - 1))
                edits.emplace_back(at(expected, i - 1), at(read, j - 1));
            --i;
            --j;
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            edits.emplace_back(at(expected, i - 1), 0);
            --i;
        } else {
            edits.emplace_back(0, at(read, j - 1));
            --j;
        }
    }
    return edits;
}
