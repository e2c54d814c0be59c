#pragma once

// BMP files beginning "BM" (uncompressed, 40-byte or later info header), read into and written
// from the engine's bitmaps. Numbers in the file are little-endian.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>

// Reads the file into a new block: header, palette (2^depth entries up to 8 bits; entries past
// the file's colours used are black) and rows bottom-up (a top-down file, negative height, is
// turned over). The block belongs to the caller (ReleaseBitmapPtrBlock). In memory the header's
// size is 40, its height positive, its image size |height| x stride and its colours used 2^depth
// (up to 8 bits; 0 above), as in every engine bitmap.
// 0 on success; -1 the file cannot be opened; -2 not "BM" or a header the engine cannot read
// (header size, planes, depth, compression, dimensions, colours used or pixel offset out of
// range); -3 no memory; -4 the palette cannot be read; -6 the rows do not fit the file or cannot
// be read. On -1 and -2 the record is untouched, on -3 its header is none, on -4 and -6 all three
// pointers are none.
int ReadBmpFile(const char* path, BitmapPTR& bitmap);

// Writes "BM", the file header, the 40 header bytes, the palette (2^depth entries up to 8 bits)
// and stride x |height| bytes of rows. 0 on success; -1 without rows or with a depth the engine
// does not keep; -2 the file cannot be created; -3 the file could not be written whole.
int WriteBmpFile(const char* path, BitmapPTR bitmap);

// The writer both above and CHDBitmap::WriteBmp use: the palette's fourth bytes are written as 0
// when asked. Results as WriteBmpFile.
int writeBmpParts(const char* path, const BitmapInfoHeader& header, const uint8_t* palette, const uint8_t* rows,
    bool clearReservedPaletteBytes);
