/*
 * Turns a symbol's pixel widths into module counts, in place. The units come first: sums over all
 * runs and over the reference runs become a bar unit, a space unit and a module width. Each run is
 * then divided among the multiples of its own unit. Because both steps use the same array, the
 * units must be settled before the first run is overwritten, and no run may be rewritten twice.
 */
#include "ocr/image/barcode/ModuleNormalizer.h"

#include "ocr/image/barcode/PatternSearch.h"

#include <cmath>

namespace {

// Bar and space units differing by more than this many pixels are taken as a sign that one
// estimate is off; the one farther from the symbol's module width is replaced by their mean.
constexpr double kUnitSpreadPixels = 2;
constexpr int32_t kMaxModules = 4;

// Widths are whole pixels, so their sums are exact in integers and in a double alike.
int64_t sumOf(const int32_t* runs, std::span<const int32_t> indices)
{
    int64_t sum = 0;
    for (const int32_t index : indices)
        sum += runs[index];
    return sum;
}

} // namespace

bool findModuleUnits(const int32_t* runs, int32_t length, const ModuleReference& reference, ModuleUnits& units)
{
    // The sum without a test at every run: the skipped run is taken off after.
    int64_t sum = 0;
    for (int32_t k = 0; k < length; ++k)
        sum += runs[k];
    // The default of -1 fails this test and leaves the sum whole. The reference indices get no
    // such test, so they must lie within the copy.
    if (reference.skippedRun >= 0 && reference.skippedRun < length)
        sum -= runs[reference.skippedRun];
    return moduleUnitsOfSums(sum, sumOf(runs, reference.bars), sumOf(runs, reference.spaces), reference, units);
}

bool moduleUnitsOfSums(
    int64_t sum, int64_t barSum, int64_t spaceSum, const ModuleReference& reference, ModuleUnits& units)
{
    if (reference.totalModules <= 0 || reference.barModules <= 0 || reference.spaceModules <= 0)
        return false;
    const double module = static_cast<double>(sum) / reference.totalModules;
    const double barEstimate = static_cast<double>(barSum) / reference.barModules;
    const double spaceEstimate = static_cast<double>(spaceSum) / reference.spaceModules;
    const double barDeviation = std::fabs(barEstimate - module);
    const double spaceDeviation = std::fabs(spaceEstimate - module);
    // Past this test each estimate is 0.5 to 1.5 modules, so the units below are positive and lie
    // between 0.75 and 1.25 modules.
    if (module <= 0 || barDeviation > 0.5 * module || spaceDeviation > 0.5 * module)
        return false;

    double barUnit = (barEstimate + module) / 2;
    double spaceUnit = (spaceEstimate + module) / 2;
    if (std::fabs(barUnit - spaceUnit) > kUnitSpreadPixels) {
        const double mean = (barUnit + spaceUnit) / 2;
        // With module 10, bar estimate 14 and space estimate 9, the units are 12 and 9.5; they
        // differ by 2.5, and the bar unit becomes 10.75. Equal deviations leave both units alone.
        if (barDeviation > spaceDeviation)
            barUnit = mean;
        else if (spaceDeviation > barDeviation)
            spaceUnit = mean;
    }
    units = {.bar = barUnit, .space = spaceUnit, .module = module};
    return true;
}

bool rewriteAsModules(int32_t* runs, int32_t first, int32_t end, const ModuleUnits& units, int32_t skippedRun)
{
    for (int32_t k = first; k < end; ++k) {
        if (k == skippedRun)
            continue;
        // Parity counts from the symbol's start, so a piece is named by first and end, not by a
        // moved pointer.
        const double unit = k % 2 == 0 ? units.bar : units.space;
        int32_t nearest = 1;
        double nearestDistance = std::fabs(runs[k] - unit);
        for (int32_t modules = 2; modules <= kMaxModules; ++modules) {
            const double distance = std::fabs(runs[k] - modules * unit);
            // A tie keeps the smaller count: 15 pixels at unit 10 give 1.
            if (distance < nearestDistance) {
                nearest = modules;
                nearestDistance = distance;
            }
        }
        if (nearestDistance > units.module)
            return false;
        runs[k] = nearest;
    }
    return true;
}

bool normalizeModules(int32_t* runs, int32_t length, const ModuleReference& reference)
{
    ModuleUnits units {};
    return findModuleUnits(runs, length, reference, units)
        && rewriteAsModules(runs, 0, length, units, reference.skippedRun);
}

bool normalizeCharacterModules(
    int32_t* runs, int32_t length, const ModuleReference& reference, CharacterRuns characters)
{
    ModuleUnits units {};
    if (!findModuleUnits(runs, length, reference, units))
        return false;
    // Everything before this index is already in modules. The first round also takes the runs
    // ahead of the first character: with first 6 and six runs a character, it rewrites 0 to 11,
    // the next 12 to 17.
    int32_t rewritten = 0;
    for (int32_t c = 0; c < characters.count; ++c) {
        const int32_t first = characters.first + c * characters.characterRuns;
        const int32_t end = first + characters.characterRuns;
        if (end > length)
            break;
        if (!rewriteAsModules(runs, rewritten, end, units, reference.skippedRun))
            return false;
        rewritten = end;
        if (findPattern(patternNumber(runs + first, characters.characterRuns), characters.table) < 0)
            return false;
    }
    // What follows the last character, such as the stop, is still in pixels and can still refuse
    // the symbol.
    return rewriteAsModules(runs, rewritten, length, units, reference.skippedRun);
}
