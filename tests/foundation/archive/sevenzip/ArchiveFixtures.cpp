/*
 * Supplies the archive tests with temporary folders, sample contents, and ways to run code or
 * 7-Zip outside the test process. The content makers give the same bytes on each run, so a failure
 * can be repeated. Some helpers change the calling process itself, by limiting its address space
 * or moving it into another mount namespace, and nothing here undoes that; run inside
 * runInChildProcess, such changes end with the child, and only a string comes back.
 */
#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include "foundation/archive/sevenzip/SevenZipEntryPath.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

// POSIX leaves this declaration to the program. It is passed on so that 7-Zip runs with the tests'
// own environment.
extern char** environ;

namespace ArchiveFixtures {

Folder::Folder()
{
    // mkdtemp replaces the six X's in place and creates the folder, so the string has to be
    // writable and is the real path only after the call.
    std::string pattern = (fs::temp_directory_path() / "lorimel-archive-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary folder: " + pattern);
    m_path = pattern;
}

Folder::~Folder()
{
    // With an error code the removal does not throw, which a destructor must not do; what cannot
    // be deleted stays behind.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight away.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

std::string noise(size_t size, uint32_t seed)
{
    // The C++ standard fixes this generator's sequence, so a size and seed name the same bytes
    // everywhere. Bytes like these hardly compress, which keeps an archive about as large as its
    // input.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Builds a 16-bit stereo PCM file: a header of 44 bytes, then 4 bytes for each frame. 1000 frames
// give 4000 bytes of samples and a file of 4044.
std::string waveFile(size_t frames)
{
    constexpr uint32_t kRate = 44100;
    constexpr uint16_t kChannels = 2;
    constexpr uint16_t kBits = 16;
    std::string bytes;
    // Writes the low byte first, as the format demands: 0x1234 in two bytes becomes 34 12.
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    const auto dataSize = static_cast<uint32_t>(frames * kChannels * kBits / 8);
    bytes += "RIFF";
    // This size leaves out the first 8 bytes of the file, hence 36 and not 44.
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(kChannels, 2);
    put(kRate, 4);
    put(kRate * kChannels * kBits / 8, 4);
    put(kChannels * kBits / 8, 2);
    put(kBits, 2);
    bytes += "data";
    put(dataSize, 4);
    for (size_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame);
        // The detour through int16_t keeps negative samples: converting a negative double straight
        // to an unsigned type is undefined.
        put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(t / 20))), 2);
        put(static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(t / 33))), 2);
    }
    return bytes;
}

// Expects valid UTF-8; malformed input is not reported.
std::u16string utf16(const std::string& text)
{
    std::u16string converted;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte tells the length, and the mask keeps its payload bits. For C3 A9 the
        // length is 2, C3 gives 3, and (3 << 6) | 29 hex makes E9, the letter é.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3Fu);
        i += static_cast<size_t>(length);
        if (code >= 0x10000) {
            // Code points beyond 16 bits need a surrogate pair: 1F600 less 10000 is F600, whose
            // upper ten bits give D83D and lower ten DE00 (all hex).
            code -= 0x10000;
            converted.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            converted.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            converted.push_back(static_cast<char16_t>(code));
        }
    }
    return converted;
}

std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        // is_regular_file follows links, so links are ruled out separately. Folders are not
        // recorded, so an empty one leaves no trace in the result.
        if (item.is_regular_file() && !item.is_symlink())
            files[fs::relative(item.path(), folder).generic_string()] = readFile(item.path());
    }
    return files;
}

namespace {

// How long 7-Zip may take before it is stopped.
constexpr auto kSevenZipTimeLimit = std::chrono::minutes(2);

// Gathers entries straight into the caller's map. beginEntry has to come before writeData, as it
// sets the string that the data is appended to. An entry without data still appears, as an empty
// string, and two entries of one name run together.
class MemoryReceiver : public SevenZipEntryReceiver {
public:
    explicit MemoryReceiver(std::map<std::string, std::string>& entries)
        : m_entries(entries)
    {
    }
    void beginEntry(const SevenZipEntry& entry) override { m_current = &m_entries[sevenZipUtf8(entry.name)]; }
    void writeData(std::span<const uint8_t> bytes) override { m_current->append(bytes.begin(), bytes.end()); }
    void endEntry() override { }

private:
    std::map<std::string, std::string>& m_entries;
    std::string* m_current = nullptr;
};

} // namespace

SevenZipStatus readEntries(SevenZipReader& reader, std::map<std::string, std::string>& entries)
{
    // What arrived before a failure stays in the map, so check the status before relying on the
    // contents.
    MemoryReceiver receiver(entries);
    return reader.extract(receiver, {});
}

SevenZipRun runSevenZip(const std::vector<std::string>& arguments, const fs::path& workingFolder)
{
    SevenZipRun run;
    std::vector<char*> argv = {nullptr}; // the program's name, set below
    // These pointers lead into the caller's strings, which therefore have to stay unchanged until
    // the program has been started.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2];
    // Both ends close themselves when 7-Zip starts; only the copies made by dup2 below stay open
    // in it, as its output and error streams.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        run.output = "no pipe for 7-Zip's output";
        return run;
    }
    // Input closed; standard output and error together into the pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t child = 0;
    int spawned = ENOENT;
    // Only a program that was not found leads on to the next name; another failure is kept and
    // reported. posix_spawnp returns the error number instead of setting errno.
    for (const char* program : {"7zz", "7z"}) {
        argv[0] = const_cast<char*>(program);
        spawned = ::posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ);
        if (spawned != ENOENT)
            break;
    }
    // The parent's own writing end has to go as well, or the reading loop below would not see the
    // end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        run.output = spawned == ENOENT ? "7-Zip (7zz) is not installed; tools/deps.sh installs it"
                                       : "7-Zip did not start: " + std::string(std::strerror(spawned));
        return run;
    }

    // One deadline for the whole run, so a program that keeps printing cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + kSevenZipTimeLimit;
    bool finished = false;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready {output[0], POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break; // out of time
        char buffer[4096];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            finished = true; // every writer closed the pipe
            break;
        }
        run.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(output[0]);
    // After a timeout the child is killed first, because waitpid would otherwise wait for as long
    // as it runs. It is waited for in both cases, so that no zombie is left.
    if (!finished)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!finished) {
        run.output = "7-Zip did not finish";
        return run;
    }
    // A program ended by a signal has no exit code and is given as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string runInChildProcess(const std::function<std::string()>& body)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string answer;
        try {
            answer = body();
        } catch (const std::exception& error) {
            answer = std::string("exception: ") + error.what();
        }
        // A pipe may take only part of a long answer at a time, so writing goes on from where it
        // stopped.
        for (size_t written = 0; written < answer.size();) {
            const ssize_t count = ::write(pipe[1], answer.data() + written, answer.size() - written);
            if (count <= 0)
                break;
            written += static_cast<size_t>(count);
        }
        ::_exit(0); // no exit handlers: they belong to the parent
    }
    ::close(pipe[1]);
    // Read before waiting: a child whose answer overfills the pipe blocks until someone reads, and
    // waiting first would hang both. If fork failed, no writer is left and the loop ends at once.
    std::string answer;
    char buffer[4096];
    for (ssize_t count; (count = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(count));
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "no child process";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process ended abnormally (status " + std::to_string(status) + "): " + answer;
    return answer;
}

namespace {

// A "Vm..." line of /proc/self/status, in bytes.
uint64_t statusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The key must start the line and be followed by a colon. From "VmHWM:   5120 kB" stoull
        // skips the blanks, stops after the digits, and 5120 * 1024 gives 5242880.
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    throw std::runtime_error("no " + key + " in /proc/self/status");
}

} // namespace

uint64_t residentPeakBytes()
{
    return statusBytes("VmHWM");
}

void resetResidentPeak()
{
    // On Linux, writing 5 here sets the peak back to the present resident size, so a later reading
    // covers only what happened since.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void limitAddressSpaceGrowth(uint64_t bytes)
{
    // The limit counts what is already mapped: with 100 MiB in use and 50 MiB allowed, it stands
    // at 150 MiB, and allocations that need more fail.
    const rlimit limit {statusBytes("VmSize") + bytes, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        throw std::runtime_error("cannot limit the address space");
}

bool mountPrivateTmpfs(const fs::path& folder, uint64_t bytes)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount, a user namespace of our own grants it.
        const uid_t user = ::getuid();
        // Both ids are read before the switch, because inside a new user namespace they appear as
        // the overflow id until the maps are written.
        const gid_t group = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // Without privileges, the kernel accepts gid_map only after setgroups has been denied. "0
        // 1000 1" then makes user 1000 outside appear as root inside, for that single id.
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << group << " 1";
    }
    const std::string options = "size=" + std::to_string(bytes);
    // The mounts are made private first, or the tmpfs could spread back to the namespace the
    // process came from. Writing more than the given size then fails as on a full disk.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

} // namespace ArchiveFixtures
