/*
 * Builds an LD2 dictionary file in memory from entries and writes it out. ld2Bytes fills the
 * index, words and definitions side by side, joins them, cuts the result into separately
 * compressed blocks, and puts a header and a list of block ends in front. Offsets in the index
 * count inflated bytes, so they do not depend on the block size.
 */
#include "tools/dictionary_fixtures/Ld2Writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace ld2writer {
namespace {

void putI32(std::string& out, int64_t value)
{
    // The cast keeps the low 32 bits, so -1 is written as four ff bytes; the lowest byte goes
    // first.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xff));
}

void setI32(std::string& out, size_t offset, int64_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[offset + static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

// UTF-8 to UTF-16 little-endian, for the fixtures' own well-formed texts.
std::string utf16(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = lead;
        size_t length = 1;
        if (lead >= 0xf0) {
            code = lead & 0x07;
            length = 4;
        } else if (lead >= 0xe0) {
            code = lead & 0x0f;
            length = 3;
        } else if (lead >= 0xc0) {
            code = lead & 0x1f;
            length = 2;
        }
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        i += length;
        const auto put = [&](uint32_t unit) {
            out.push_back(static_cast<char>(unit & 0xff));
            out.push_back(static_cast<char>(unit >> 8));
        };
        // A character above U+FFFF takes two units: U+1F600 less 10000 hex is f600, which gives
        // d83d and de00.
        if (code >= 0x10000) {
            put(0xd800 + ((code - 0x10000) >> 10));
            put(0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            put(code);
        }
    }
    return out;
}

std::string compressed(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    // size goes in as the capacity and comes back as the compressed length, to which out is then
    // cut.
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
        static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

} // namespace

std::string ld2Bytes(const std::vector<Entry>& entries, const Options& options)
{
    std::string index;
    std::string words;
    std::string definitions;
    for (const Entry& entry : entries) {
        // Taken before the references are appended, so the word offset points at the entry's
        // references, with the word right after them.
        putI32(index, static_cast<int64_t>(words.size()));
        putI32(index, static_cast<int64_t>(definitions.size()));
        index.push_back(0);
        // The count has one byte, so it can express no more than 255 references.
        index.push_back(static_cast<char>(entry.references.size()));
        for (const int32_t reference : entry.references)
            putI32(words, reference);
        words += options.utf16Words ? utf16(entry.word) : entry.word;
        definitions += options.utf16Definitions ? utf16(entry.definition) : entry.definition;
    }
    // The last record only marks where the last entry ends.
    putI32(index, static_cast<int64_t>(words.size()));
    putI32(index, static_cast<int64_t>(definitions.size()));
    index.push_back(0);
    index.push_back(0);
    const std::string inflated = index + words + definitions;

    std::vector<std::string> blocks;
    // blockSize must be above 0, as the loop advances by it. Cuts may fall inside an entry or
    // section, and the last block may be shorter.
    for (size_t at = 0; at < inflated.size(); at += options.blockSize)
        blocks.push_back(compressed(inflated.substr(at, options.blockSize)));

    // Header: D = 100 (v = 4); the dictionary section S starts at D for kind 3, else at I = D + 12.
    constexpr int64_t kData = 100;
    const int64_t section = options.kind == 3 ? kData : kData + 12;
    std::string file(static_cast<size_t>(section + 28), '\0');
    file.replace(0, 4, "?LD2");
    setI32(file, 24, 2);
    setI32(file, 92, kData - 96);
    setI32(file, kData, options.kind);
    // For kind 3 the section starts at kData too, so the length set below replaces this zero; the
    // order of the two matters.
    setI32(file, kData + 4, 0);
    // Block list at B = S + 28: 8 bytes, e0 = 0, then the cumulative block ends; then the blocks.
    std::string list(12, '\0');
    int64_t end = 0;
    // Compressed sizes of 50 and 30 give the ends 50 and 80.
    for (const std::string& block : blocks) {
        end += static_cast<int64_t>(block.size());
        putI32(list, end);
    }
    // The total file size, so the list must be finished first: kind 3 with those two blocks gives
    // 100 + 28 + 20 + 80 = 228, and the field below holds 120, the bytes that follow it.
    const int64_t limit = section + 28 + static_cast<int64_t>(list.size()) + end;
    setI32(file, static_cast<size_t>(section + 4), limit - section - 8);
    setI32(file, static_cast<size_t>(section + 8), 0);
    // The index size counts the closing record too: two entries take 30 bytes.
    setI32(file, static_cast<size_t>(section + 12), static_cast<int64_t>(index.size()));
    setI32(file, static_cast<size_t>(section + 16), static_cast<int64_t>(words.size()));
    setI32(file, static_cast<size_t>(section + 20), static_cast<int64_t>(definitions.size()));
    file += list;
    for (const std::string& block : blocks)
        file += block;
    return file;
}

void writeLd2(const std::filesystem::path& path, const std::vector<Entry>& entries, const Options& options)
{
    const std::string bytes = ld2Bytes(entries, options);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here, since the stream stays in its failed state through the write.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace ld2writer
