#include "ocr/image/barcode/ModuleNormalizer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A lead pair and two characters of two runs each at 10 pixels a module; the lead bar and space
// are the reference. The characters read 21 and 13, and only those within the count are looked up.
TEST(CharacterModules, EachCharacterWithinTheCountIsLookedUpAndTheWholeSymbolRewritten)
{
    const std::array<int32_t, 1> bars = {0};
    const std::array<int32_t, 1> spaces = {1};
    const ModuleReference reference {bars, 1, spaces, 1, 9};
    struct Case {
        std::vector<int32_t> table;
        int32_t count;
        bool read;
    };
    const Case cases[] = {
        {{21, 13}, 2, true},
        {{13, 21}, 2, true}, // the table's order does not matter
        {{21}, 2, false}, // the second character is no value of the table
        {{13}, 2, false}, // nor the first
        {{21}, 1, true}, // the second is not among the characters looked up
        {{}, 0, true},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 6> runs = {10, 10, 20, 10, 10, 30};
        const bool read = normalizeCharacterModules(runs.data(), 6, reference, {2, 2, c.count, c.table});
        EXPECT_EQ(read, c.read) << "count " << c.count << ", table of " << c.table.size();
        if (c.read) {
            EXPECT_EQ(runs, (std::array<int32_t, 6> {1, 1, 2, 1, 1, 3}));
        }
    }
    // A run far from every multiple of its unit fails as in normalizeModules.
    std::array<int32_t, 6> off = {10, 10, 20, 10, 10, 70};
    const std::array<int32_t, 2> both = {21, 13};
    EXPECT_FALSE(normalizeCharacterModules(off.data(), 6, reference, {2, 2, 1, both}));
}

} // namespace
