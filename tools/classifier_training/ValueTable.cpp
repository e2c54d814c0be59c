/*
 * Builds a strictly ascending table from sorted values and finds its closest entry by binary
 * search, which needs that order.
 */
#include "tools/classifier_training/ValueTable.h"

#include <algorithm>
#include <cmath>

ValueTable QuantileValueTable(std::vector<double> values)
{
    if (values.empty())
        values.push_back(0.0);
    std::sort(values.begin(), values.end());
    ValueTable table {};
    for (size_t i = 0; i < table.size(); ++i) {
        // Adding 127 rounds to the nearest index: with three values, entries 0 to 63 take the
        // first, 64 to 191 the second and the rest the third.
        const size_t at = std::min(values.size() - 1, (i * (values.size() - 1) + 127) / 255);
        table[i] = static_cast<int16_t>(std::clamp(std::lround(values[at]), -32767L, 32767L));
        if (i > 0 && table[i] <= table[i - 1])
            table[i] = static_cast<int16_t>(std::min(32767, table[i - 1] + 1));
    }
    // Values piled up at the top bound leave a flat end: step it down from the top instead.
    for (size_t i = table.size() - 1; i > 0; --i) {
        // Three final entries of 32,767 become 32,765, 32,766 and 32,767.
        if (table[i - 1] >= table[i])
            table[i - 1] = static_cast<int16_t>(table[i] - 1);
    }
    return table;
}

uint8_t NearestTableEntry(const ValueTable& table, double value)
{
    const auto it = std::lower_bound(table.begin(), table.end(), value);
    if (it == table.begin())
        return 0;
    if (it == table.end())
        return 255;
    const auto hi = static_cast<size_t>(it - table.begin());
    // Between entries 10 and 20, the value 15 is 5 from both and takes the lower.
    return value - table[hi - 1] <= table[hi] - value ? static_cast<uint8_t>(hi - 1) : static_cast<uint8_t>(hi);
}
