#pragma once

// The engines store a prototype as one byte a coordinate, each byte standing for the value at its
// place in a table of 256 ascending 16-bit values.

#include <array>
#include <cstdint>
#include <vector>

using ValueTable = std::array<int16_t, 256>;

// 256 values at the quantiles of the given ones, rounded and held to -32,767..32,767, made strictly
// ascending where quantiles coincide (a value one above its predecessor; at the top bound, one
// below its successor). No values give the table 0, 1, ..., 255.
ValueTable QuantileValueTable(std::vector<double> values);

// The byte whose table value lies nearest the value (the lower of two equally near); 0 below the
// table, 255 above it.
uint8_t NearestTableEntry(const ValueTable& table, double value);
