#include "ocr/image/barcode/ModuleNormalizer.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// Nine runs at 10 pixels a module, a two-module space and bar among them (indices 5 and 6), and
// the reference elements (bars 0 and 2, spaces 1 and 3) of one kind printed 5 pixels too wide:
// the bar and space units then differ by more than 2 pixels, and only the unit of the kind farther
// from the symbol's module width is pulled to the mean of the two.
TEST(ModuleNormalizer, OnlyTheUnitFartherFromTheModuleWidthIsReplaced)
{
    const std::array<int32_t, 2> bars = {0, 2};
    const std::array<int32_t, 2> spaces = {1, 3};
    const ModuleReference reference {bars, 2, spaces, 2, 11};

    // Wide reference bars: the bar unit drops from 12.7 to 11.4 pixels, so the 18-pixel bar is two
    // modules; the space unit stays 10.2, so the 16-pixel space is two modules as well.
    std::array<int32_t, 9> wideBars = {15, 10, 15, 10, 10, 16, 18, 10, 10};
    ASSERT_TRUE(normalizeModules(wideBars.data(), 9, reference));
    EXPECT_EQ(wideBars, (std::array<int32_t, 9> {1, 1, 1, 1, 1, 2, 2, 1, 1}));

    std::array<int32_t, 9> wideSpaces = {10, 15, 10, 15, 10, 18, 16, 10, 10};
    ASSERT_TRUE(normalizeModules(wideSpaces.data(), 9, reference));
    EXPECT_EQ(wideSpaces, (std::array<int32_t, 9> {1, 1, 1, 1, 1, 2, 2, 1, 1}));
}

TEST(ModuleNormalizer, EstimateFarFromTheModuleWidthFails)
{
    const std::array<int32_t, 2> bars = {0, 2};
    const std::array<int32_t, 2> spaces = {1, 3};
    std::array<int32_t, 5> runs = {30, 10, 30, 10, 10}; // bars 30 pixels against a module of 18
    EXPECT_FALSE(normalizeModules(runs.data(), 5, {bars, 2, spaces, 2, 5}));
}

} // namespace
