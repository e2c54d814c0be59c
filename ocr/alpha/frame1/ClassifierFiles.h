#pragma once

// The modules' trained classifier files, embedded at build time from ocr/alpha/frame1/data:
// tools/frame1_classifier writes one file per module of the table, under the name its record
// gives, and the build embeds every file it finds there.

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the file of that name; none when the build found no such file.
std::span<const uint8_t> EmbeddedClassifierFile(std::string_view name);
