#pragma once

// The second frame's trained classifier files, embedded at build time: tools/frame1_classifier
// writes both data sets of each module of the table into the module's folder, under the paths below
// ocr/alpha its record gives, and the build embeds the files each module's folder names.

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the file of that name; none when the build found no such file.
std::span<const uint8_t> EmbeddedSecondFrameClassifierFile(std::string_view name);
