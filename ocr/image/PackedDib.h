#pragma once

// Packed bitmaps: the block alone, addressed by its header, with the palette right behind the
// header and the rows right behind the palette; and the small helpers of that form. A packed
// bitmap from these makers is zero-filled memory freed with std::free.

#include "ocr/core/BitmapPTR.h"

#include <cstddef>
#include <cstdint>

// A new packed bitmap at resolution 300 holding a copy of height x stride bytes of the buffer,
// in the slot (none on failure). 1; 0 when the buffer is none, the flag is not 0 or the size is out
// of range or memory runs out.
int CreatePackedDib(
    int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapInfoHeader** result, int32_t mustBeZero);
// Sets the error slot to 0 and answers CreatePackedDib's bitmap, or none.
BitmapInfoHeader* CreateDibFromBuffer(
    int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, int32_t ignored, int32_t* errorSlot);
// A copy of header, palette (2^depth entries up to 8 bits) and stride x |height| bytes of rows in
// the slot. 1; 0 (slot none) when the source is none, the flag is not 0 or memory runs out.
int CopyPackedDib(BitmapInfoHeader** result, const BitmapInfoHeader* source, int32_t mustBeZero);
// Sets the error slot to 0, writes stride x |height| into the source's image size and answers
// CopyPackedDib's copy, or none.
BitmapInfoHeader* ClonePackedDib(BitmapInfoHeader* source, int32_t ignored, int32_t* errorSlot);

// The record's three pointers over a packed bitmap; all none for none.
BitmapPTR bitmapOfPackedDib(BitmapInfoHeader* block);

// Helpers of the packed form. Where a header is taken by value it describes the block.
uint8_t* PackedDibBits(uint8_t* block, BitmapInfoHeader header);
// Sets the stride, the row index to 0, the last index to height - 1 and the row pointer to the
// last stored row (the top row of the picture); answers that pointer.
uint8_t* PackedDibLastRow(
    uint8_t* block, int32_t* stride, int32_t* rowIndex, int32_t* lastIndex, uint8_t** row, BitmapInfoHeader header);
// Walks from the top row down: while the counter (read before it is decremented) is above 0, moves
// the row pointer back one stride and answers 1; else 0. The counter is decremented either way.
int PackedDibPrevRow(const int32_t* stride, uint8_t** row, int32_t* counter);
uint8_t* PackedDibPalette(uint8_t* block, BitmapInfoHeader header);
uint32_t PackedDibPaletteSize(BitmapInfoHeader header);
uint32_t PackedDibSize(BitmapInfoHeader header);
// Entry i of the colours-used entries gets blue = green = red = (255 / (n - 1)) x i.
void SetGreyRampPalette(uint8_t* palette, BitmapInfoHeader header);
// Sets red, green and blue of the first min(count, colours used) entries; missing green values
// repeat red, missing blue values repeat green (or red).
void SetPaletteFromChannels(uint8_t* palette, int32_t count, const uint8_t* red, const uint8_t* green,
    const uint8_t* blue, BitmapInfoHeader header);
// 1 when colours used is not 0 and every entry i is (i, i, i); 0 otherwise and for no block.
int IsGreyRampPalette(const uint8_t* block, BitmapInfoHeader header);

// The info header followed by a byte limit, as the row swapper takes it.
struct BitmapHeaderWithLimit {
    BitmapInfoHeader header;
    uint32_t byteLimit;
};

// Without a palette, swaps the first and third byte of every 3-byte pixel within the first
// min(length, limit) bytes of the row.
void SwapRedBlueInRow(uint8_t* row, int32_t length, const BitmapHeaderWithLimit& header);

// Copies min(length, limit) bytes (limit bytes for a negative length) when the destination is given.
void CopyBoundedBytes(const int32_t* limit, const uint8_t* source, int32_t length, uint8_t* destination);
// Copies when the destination is given and the length is positive.
void CopyBytesIfAny(uint8_t* destination, int32_t length, const uint8_t* source);
void* IdentityPointer(void* pointer);
void FreeIfAny(void* pointer);

// Checks a result list for text of a readable height. Type 1: OcrCharResult records (the count
// field is the marker); type 2: 16-bit records of left, top, right, bottom, codes up to a 0 and one
// further value (the left edge is the marker). A marker of -2 ends the list; type-1 records with
// another negative marker are skipped. capacity is the room of the list in records (type 1) or
// 16-bit values (type 2). -3 for another type, -2 when the first marker is negative, -1 when no
// record is taller than 10 pixels or fewer than half are, else 1.
int CheckResultHeights(const void* list, size_t capacity, int type);

// A chain of chunks: AllocChunk allocates count x size x 4 + 32 bytes, stores the former head in
// the chunk's first word and makes the chunk the head; FreeChunkChain frees every chunk.
void* AllocChunk(void** head, int32_t count, int32_t sizeInWords);
void FreeChunkChain(void* head);
