#pragma once

// Where a builder's output goes: the bytes it made, written whole, and a line saying so.

#include <cstdint>
#include <span>
#include <string>

// Writes the file and prints its size; false, with the path on stderr, when it cannot be written.
bool WriteBuiltFile(const std::string& path, std::span<const uint8_t> bytes);
