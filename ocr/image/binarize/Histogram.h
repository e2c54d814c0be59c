#pragma once

// A histogram of 8-bit grey levels, the working record of every threshold choice of the binarisers.

#include <array>
#include <cstdint>

using Histogram256 = std::array<uint32_t, 256>;
