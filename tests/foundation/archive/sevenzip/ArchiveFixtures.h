#pragma once

// Helpers of the archive tests: a private folder, files with given bytes, reading an archive back
// into memory, and running the 7-Zip program that the tests use as the reference implementation.
// Qt-free, as the container they test.

#include "foundation/archive/sevenzip/SevenZipReader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ArchiveFixtures {

namespace fs = std::filesystem;

// A new folder in the temporary folder, removed with everything in it when the object goes.
class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const fs::path& relative) const { return m_path / relative; }

private:
    fs::path m_path;
};

void writeFile(const fs::path& path, const std::string& bytes);
std::string readFile(const fs::path& path);
// Bytes that compress badly, from a fixed seed.
std::string noise(size_t size, uint32_t seed);
// A WAV file of two 16-bit channels at 44.1 kHz, two tones, for which 7-Zip chooses its Delta filter.
std::string waveFile(size_t frames);
// UTF-16 of a valid UTF-8 text, as entry names are stored.
std::u16string utf16(const std::string& text);
// Every regular file below a folder, by its "/"-separated relative path.
std::map<std::string, std::string> filesBelow(const fs::path& folder);

// Entries of an opened reader, decoded into memory, by UTF-8 name.
SevenZipStatus readEntries(SevenZipReader& reader, std::map<std::string, std::string>& entries);

struct SevenZipRun {
    int exitCode = -1;
    std::string output; // standard output and error together
};
// Runs 7-Zip's command-line program with the arguments, input closed; exit code -1 if it did not run.
SevenZipRun runSevenZip(const std::vector<std::string>& arguments, const fs::path& workingFolder = {});

// Runs body in a child process, so that it may change what the whole process is allowed (its memory,
// its mounts) and measure what the process takes; answers what body answered, or why the child did
// not finish.
std::string runInChildProcess(const std::function<std::string()>& body);

// Memory of the calling process, from /proc/self/status: the peak of resident memory since the last
// reset, and a limit on how much its address space may still grow (beyond it allocations fail).
uint64_t residentPeakBytes();
void resetResidentPeak();
void limitAddressSpaceGrowth(uint64_t bytes);

// Mounts an empty tmpfs of the given size over the folder for the calling process, in a mount
// namespace of its own (for a child process); false where the system does not allow it.
bool mountPrivateTmpfs(const fs::path& folder, uint64_t bytes);

} // namespace ArchiveFixtures
