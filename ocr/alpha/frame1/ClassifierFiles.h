#pragma once

// The modules' trained classifier files, embedded at build time: tools/frame1_classifier writes one
// file per module of the table into the module's folder, under the path below ocr/alpha its record
// gives, and the build embeds the file each module's folder names.

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the file of that name; none when the build found no such file.
std::span<const uint8_t> EmbeddedClassifierFile(std::string_view name);
