#pragma once

// The 7z header as plain data, with its parser and its writer. A folder is a graph of coders whose
// input streams are fed by pack streams or by other coders' outputs (bind pairs); its output is the
// one coder output that no bind pair consumes, split into the substreams that are the files' data.
//
// The parser checks the graph it read before anything follows it: every index in range, every coder
// input fed once, one output leaving each folder, one unpack size per output, substreams that add up
// to their folder's output, pack streams for every folder, coders that form a tree towards the
// output (each with one output), and the known methods' number of inputs (BCJ2 has four); a header
// that fails is damaged. Code that walks a parsed header may index it without further checks.
//
// A file costs a record only once its name is in the header (every 7z program writes names), so a
// header's records take a small multiple of its own bytes, whatever count it claims.

#include "foundation/archive/sevenzip/SevenZipBytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SevenZipCoder {
    uint64_t methodId = 0;
    std::vector<uint8_t> properties;
    uint64_t inStreams = 1;
    uint64_t outStreams = 1;
};

struct SevenZipBindPair {
    uint64_t inIndex = 0; // the coder input (counted over the folder) that is fed
    uint64_t outIndex = 0; // by this coder output
};

struct SevenZipFolder {
    std::vector<SevenZipCoder> coders;
    std::vector<SevenZipBindPair> bindPairs;
    std::vector<uint64_t> packedStreams; // coder inputs fed by pack streams, in pack-stream order
    std::vector<uint64_t> unpackSizes; // one per coder output
    std::optional<uint32_t> crc; // of the folder's output

    std::vector<uint64_t> substreamSizes;
    std::vector<std::optional<uint32_t>> substreamCrcs;

    uint64_t totalOutStreams() const;
    uint64_t totalInStreams() const;
    // The index, counted over the folder, of the coder's first input.
    uint64_t firstInStream(size_t coder) const;
    // The coder output that leaves the folder.
    uint64_t mainOutStream() const;
    uint64_t unpackSize() const { return unpackSizes[mainOutStream()]; }
};

struct SevenZipStreamsInfo {
    uint64_t packPosition = 0; // of the first pack stream, after the signature header
    std::vector<uint64_t> packSizes;
    std::vector<SevenZipFolder> folders;
};

struct SevenZipFileItem {
    std::u16string name;
    bool hasStream = true;
    bool isDirectory = false;
    std::optional<uint32_t> attributes;
};

struct SevenZipArchiveHeader {
    SevenZipStreamsInfo streams;
    std::vector<SevenZipFileItem> files;
};

// Parse the structure that follows its introducing property byte (kHeader, kEncodedHeader).
SevenZipStreamsInfo parseSevenZipStreamsInfo(SevenZipByteReader& reader);
SevenZipArchiveHeader parseSevenZipHeader(SevenZipByteReader& reader);

void writeSevenZipStreamsInfo(SevenZipByteWriter& writer, const SevenZipStreamsInfo& streams);
// The whole plain header, starting with kHeader.
std::vector<uint8_t> writeSevenZipHeader(const SevenZipArchiveHeader& header);
