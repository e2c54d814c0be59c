#pragma once

// The search for the spelling a misread word was meant to have, shared by every module: the
// module gives its rows of typical misreadings (one letter for another, two or three cells for one
// letter, one cell for two letters, two or three cells for two letters) and its word test, and the
// search tries them in a fixed order within a budget of look-ups. First one multi-letter edit
// alone; then one substitution, then two, up to the module's most, each set of positions in the
// order of a counter over the positions' bits, each substituted spelling also with one
// multi-letter edit elsewhere when short enough against the word.

#include "ocr/alpha/common/WordCandidates.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// Edit kinds: the tens are the letters written, the units the letters read.
enum WordEditKind : int16_t {
    kEditOneForOne = 11,
    kEditTwoForOne = 12,
    kEditThreeForOne = 13,
    kEditOneForTwo = 21,
    kEditOneForThree = 31,
    kEditTwoForTwo = 22,
    kEditThreeForTwo = 23,
};
inline constexpr int EditReadLength(int16_t kind)
{
    return kind % 10;
}
inline constexpr int EditWrittenLength(int16_t kind)
{
    return kind / 10;
}

// Letters as read, then the letters meant (one to three of each).
struct Misreading {
    std::u16string_view read;
    std::u16string_view meant;
};

// A module's misreadings by kind, each searched in its order.
struct MisreadingRows {
    std::span<const Misreading> oneForOne;
    std::span<const Misreading> oneForTwo;
    std::span<const Misreading> twoForOne;
    std::span<const Misreading> threeForOne;
    std::span<const Misreading> twoForTwo;
    std::span<const Misreading> threeForTwo;
    std::span<const Misreading> oneForThree = {};
};

// What a repair search asks: the language's word test; whether a one-for-one repair may put a
// letter at a position of the word; and whether the ink of the letters a multi-letter edit reads at
// a position agrees with the letters it writes there (asked once its spelling is a word). Empty
// checks allow everything. Each word test spends one of the look-ups; the search stops when none
// is left or the list is full. A module allows up to mostSubstitutions substitutions (fewer in a
// short word: one a four letters) and tests no spelling longer than longestSpelling.
struct WordRepairSearch {
    std::function<bool(std::u16string_view)> isWord;
    std::function<bool(size_t position, char16_t letter)> mayRead;
    std::function<bool(size_t position, int16_t kind, std::u16string_view letters)> inkAgrees;
    int lookups = 4000;
    int mostSubstitutions = 2;
    size_t longestSpelling = SIZE_MAX;
};

// 1 when one multi-letter edit alone makes the word a word (that candidate, cost 0, stored); else
// 0, with the substitutions (cost 3 each) that make it a word, alone or with one multi-letter edit,
// in the list: those of the fewest substitutions that make any.
int SearchWordRepairs(
    const MisreadingRows& rows, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list);
