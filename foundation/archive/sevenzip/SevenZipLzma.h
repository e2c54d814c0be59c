#pragma once

// liblzma for the container: the LZMA2 options of a compression level with their coder property,
// the error of a failed call, and the decoders of LZMA, LZMA2 (7z writes its compressed headers
// with LZMA) and of liblzma's branch-call (BCJ) and delta filters.

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <lzma.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Options of a compression level (0-9), with the dictionary no larger than the data needs.
lzma_options_lzma sevenZipLzma2Options(uint32_t level, uint64_t expectedSize);
// The one-byte coder property of LZMA2: the dictionary size.
std::vector<uint8_t> sevenZipLzma2Properties(const lzma_options_lzma& options);
// Throws the SevenZipFailure of a liblzma result other than LZMA_OK and LZMA_STREAM_END.
[[noreturn]] void sevenZipLzmaFailure(lzma_ret result);

// The most output one byte of LZMA or LZMA2 data can give: a longest match repeated at the highest
// probabilities costs a bit for every thousand bytes or so, about 7,600 bytes a byte; twice as much
// to spare.
inline constexpr uint64_t kSevenZipLzmaMaxExpansion = uint64_t {1} << 14;

// methodId is LZMA, LZMA2, Delta or one of the branch-call filters (SevenZipMethodKind lzma or
// filter); outputSize is the coder's output size. The dictionary is no larger than dictionaryLimit,
// the most history the data can refer to, nor than the output, whatever the properties claim.
std::unique_ptr<SevenZipSource> makeSevenZipLzmaDecoder(SevenZipSource& previous, uint64_t methodId,
    std::span<const uint8_t> properties, uint64_t outputSize, uint64_t dictionaryLimit);
