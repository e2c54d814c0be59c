#pragma once

// Read-only, shared mappings of whole data files (the OCR engine's dictionaries and tables, the
// kana-kanji file, converted dictionaries). Qt-free: the engine links this without Qt.
//
// Every failure yields no region (nullptr) and leaves *size untouched; callers treat that as a
// data file that is not available. The size is a signed 32-bit count, so files of 2 GiB or more
// are refused rather than mapped with a wrong size. The mapping name and the handle exist for
// platforms whose mappings are named objects; here they are neither read nor written.
// Both functions are reentrant and keep no state.

#include <cstdint>

void* mapDataFileReadOnly(const char* path, const char* mappingName, void** handle, int32_t* size);

// Unmaps a region of the size the mapper reported; answers 0 and does nothing for nullptr.
int unmapDataFile(void* region, void* handle, int32_t size);
