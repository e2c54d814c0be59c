#pragma once

// Sums over runs of grey bytes that the barcode reader makes for every picture and row, sixteen
// bytes an instruction where the processor has a sum-of-absolute-differences instruction (the
// compiler does not find it in a plain loop), a byte at a time elsewhere.

#include <cstdint>

// The sum of |a[k] - b[k]| over k below count.
uint64_t SumOfByteDifferences(const uint8_t* a, const uint8_t* b, int64_t count);

// The sum of |a[k] - level| over k below count.
uint64_t SumOfByteDistances(const uint8_t* a, uint8_t level, int64_t count);

// How many k below count have a[k] dark (0) and b[k] not, or the other way round.
uint64_t CountDarkDifferences(const uint8_t* a, const uint8_t* b, int64_t count);

// out[k] = in[k] > level ? 255 : below, over k below count; in and out may be the same bytes.
void TwoLevelBytes(const uint8_t* in, uint8_t* out, int64_t count, uint8_t level, uint8_t below);
