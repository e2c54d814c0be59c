#include "ocr/image/barcode/ModuleNormalizer.h"

#include <cmath>

namespace {

// Bar and space units differing by more than this many pixels are taken as a sign that one
// estimate is off; the one farther from the symbol's module width is replaced by their mean.
constexpr double kUnitSpreadPixels = 2;
constexpr int32_t kMaxModules = 4;

double meanOf(const int32_t* runs, std::span<const int32_t> indices, int32_t modules)
{
    double sum = 0;
    for (const int32_t index : indices)
        sum += runs[index];
    return sum / modules;
}

} // namespace

bool normalizeModules(int32_t* runs, int32_t length, const ModuleReference& reference)
{
    if (reference.totalModules <= 0 || reference.barModules <= 0 || reference.spaceModules <= 0)
        return false;
    double sum = 0;
    for (int32_t k = 0; k < length; ++k) {
        if (k != reference.skippedRun)
            sum += runs[k];
    }
    const double module = sum / reference.totalModules;
    const double barEstimate = meanOf(runs, reference.bars, reference.barModules);
    const double spaceEstimate = meanOf(runs, reference.spaces, reference.spaceModules);
    const double barDeviation = std::fabs(barEstimate - module);
    const double spaceDeviation = std::fabs(spaceEstimate - module);
    if (module <= 0 || barDeviation > 0.5 * module || spaceDeviation > 0.5 * module)
        return false;

    double barUnit = (barEstimate + module) / 2;
    double spaceUnit = (spaceEstimate + module) / 2;
    if (std::fabs(barUnit - spaceUnit) > kUnitSpreadPixels) {
        const double mean = (barUnit + spaceUnit) / 2;
        if (barDeviation > spaceDeviation)
            barUnit = mean;
        else if (spaceDeviation > barDeviation)
            spaceUnit = mean;
    }

    for (int32_t k = 0; k < length; ++k) {
        if (k == reference.skippedRun)
            continue;
        const double unit = k % 2 == 0 ? barUnit : spaceUnit;
        int32_t nearest = 1;
        double nearestDistance = std::fabs(runs[k] - unit);
        for (int32_t modules = 2; modules <= kMaxModules; ++modules) {
            const double distance = std::fabs(runs[k] - modules * unit);
            if (distance < nearestDistance) {
                nearest = modules;
                nearestDistance = distance;
            }
        }
        if (nearestDistance > module)
            return false;
        runs[k] = nearest;
    }
    return true;
}
