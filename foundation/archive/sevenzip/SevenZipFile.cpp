/*
 * Wraps a POSIX file descriptor that a single object owns and turns failed system calls into
 * SevenZipFailure. The two factory functions obtain the descriptor through openDescriptor, a move
 * hands it on and leaves -1 behind, and close or the destructor gives it back. readAt and writeAt
 * work at explicit offsets and leave the file position alone, while readSome advances it. The
 * destructor ignores a failed close, so code that must know its output was stored calls close
 * itself.
 */
#include "foundation/archive/sevenzip/SevenZipFile.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace {

std::string displayNameOf(const std::filesystem::path& path, std::string displayName)
{
    return displayName.empty() ? path.string() : std::move(displayName);
}

// O_CLOEXEC keeps the descriptor out of programs the process starts. The mode 0644 matters only
// with O_CREAT, and the umask still narrows it.
int openDescriptor(const std::filesystem::path& path, const std::string& displayName, int flags)
{
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        throw SevenZipFailure(
            SevenZipErrorKind::cannotOpen, "Cannot open " + displayName + ": " + std::strerror(errno));
    return descriptor;
}

} // namespace

SevenZipFile SevenZipFile::openForReading(const std::filesystem::path& path, std::string displayName)
{
    // Resolved before opening, so that a failure to open already carries the right name.
    displayName = displayNameOf(path, std::move(displayName));
    const int descriptor = openDescriptor(path, displayName, O_RDONLY);
    return SevenZipFile(descriptor, std::move(displayName));
}

SevenZipFile SevenZipFile::createNew(const std::filesystem::path& path, std::string displayName)
{
    displayName = displayNameOf(path, std::move(displayName));
    // O_EXCL makes the check for an existing name and the creation one atomic step; a symbolic
    // link of that name counts as taken too.
    const int descriptor = openDescriptor(path, displayName, O_RDWR | O_CREAT | O_EXCL);
    return SevenZipFile(descriptor, std::move(displayName));
}

SevenZipFile::SevenZipFile(SevenZipFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_displayName(std::move(other.m_displayName))
{
}

SevenZipFile& SevenZipFile::operator=(SevenZipFile&& other) noexcept
{
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_displayName = std::move(other.m_displayName);
    }
    return *this;
}

SevenZipFile::~SevenZipFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Reads errno, so it has to be called before anything else can change it.
void SevenZipFile::fail(const char* action) const
{
    throw SevenZipFailure(
        SevenZipErrorKind::io, std::string("Cannot ") + action + " " + m_displayName + ": " + std::strerror(errno));
}

uint64_t SevenZipFile::size() const
{
    struct stat status { };
    if (::fstat(m_descriptor, &status) != 0)
        fail("inspect");
    return static_cast<uint64_t>(status.st_size);
}

void SevenZipFile::readAt(uint64_t offset, std::span<uint8_t> buffer) const
{
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got
            = ::pread(m_descriptor, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("read");
        // Zero bytes from pread mean the end of the file, which is reported as a damaged archive
        // and not as an I/O error.
        if (got == 0)
            throw SevenZipFailure(SevenZipErrorKind::damaged, "The archive ends too early: " + m_displayName);
        done += static_cast<size_t>(got);
    }
}

size_t SevenZipFile::readSome(std::span<uint8_t> buffer)
{
    for (;;) {
        const ssize_t got = ::read(m_descriptor, buffer.data(), buffer.size());
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            fail("read");
    }
}

void SevenZipFile::writeAt(uint64_t offset, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put
            = ::pwrite(m_descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fail("write");
        done += static_cast<size_t>(put);
    }
}

void SevenZipFile::sync()
{
    if (::fsync(m_descriptor) != 0)
        fail("save");
}

void SevenZipFile::close()
{
    // The descriptor is given up first, so neither a second call nor the destructor closes it
    // again, even when the failure throws.
    const int descriptor = std::exchange(m_descriptor, -1);
    if (descriptor >= 0 && ::close(descriptor) != 0)
        fail("save");
}

// For target "a/b.7z" and suffix ".tmp" the result is "a/.b.7z.<number>.tmp". The same folder
// normally means the same file system, which a rename needs. Whether the name is free is not
// checked here.
std::filesystem::path sevenZipSiblingPath(const std::filesystem::path& target, const char* suffix)
{
    static thread_local std::mt19937_64 random {std::random_device {}()};
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(random());
    name += suffix;
    return target.parent_path() / name;
}
