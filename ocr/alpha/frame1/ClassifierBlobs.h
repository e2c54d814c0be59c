#pragma once

// The modules' trained classifier files, embedded at build time from ocr/alpha/frame1/data (the
// build turns each into a byte array; tools/frame1_classifier regenerates them).

#include <cstdint>
#include <span>

std::span<const uint8_t> turkishClassifierBlob();
std::span<const uint8_t> centralEuropeanClassifierBlob();
