#pragma once

// A file of the container, opened through POSIX: reading at offsets for the reader, and the
// writer's output with a sink that appends to it. Failures throw SevenZipFailure (cannotOpen or io).

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class SevenZipFile {
public:
    // Failures name the file by its display name: the path when none is given.
    static SevenZipFile openForReading(const std::filesystem::path& path, std::string displayName = {});
    // Creates a new file, failing when the name is taken.
    static SevenZipFile createNew(const std::filesystem::path& path, std::string displayName = {});

    SevenZipFile(SevenZipFile&& other) noexcept;
    SevenZipFile& operator=(SevenZipFile&& other) noexcept;
    SevenZipFile(const SevenZipFile&) = delete;
    SevenZipFile& operator=(const SevenZipFile&) = delete;
    ~SevenZipFile();

    uint64_t size() const;
    // Reads exactly buffer.size() bytes at offset; a short file throws (damaged).
    void readAt(uint64_t offset, std::span<uint8_t> buffer) const;
    // Reads up to buffer.size() bytes from the current position; 0 at the end.
    size_t readSome(std::span<uint8_t> buffer);
    void writeAt(uint64_t offset, std::span<const uint8_t> bytes);
    // Waits until the data is on the disk.
    void sync();
    // Closes the file; a failure here means written data may be incomplete.
    void close();

private:
    SevenZipFile(int descriptor, std::string displayName)
        : m_descriptor(descriptor)
        , m_displayName(std::move(displayName))
    {
    }
    [[noreturn]] void fail(const char* action) const;

    int m_descriptor = -1;
    std::string m_displayName;
};

// A hidden, randomly named path in the folder of target, for work that is moved onto target once
// it is complete: ".<name>.<random><suffix>".
std::filesystem::path sevenZipSiblingPath(const std::filesystem::path& target, const char* suffix);

// Appends everything written to a file from a starting offset on and counts it.
class SevenZipFileSink : public SevenZipSink {
public:
    SevenZipFileSink(SevenZipFile& file, uint64_t offset)
        : m_file(file)
        , m_offset(offset)
    {
    }

    void write(std::span<const uint8_t> bytes) override
    {
        m_file.writeAt(m_offset, bytes);
        m_offset += bytes.size();
    }
    void finish() override { }
    uint64_t offset() const { return m_offset; }

private:
    SevenZipFile& m_file;
    uint64_t m_offset;
};
