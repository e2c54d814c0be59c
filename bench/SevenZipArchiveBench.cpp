// Packing and extracting 100 MB of mixed files into a password-protected 7z archive, with our
// archive controller and with 7-Zip's own program on the same files and the same settings (LZMA2,
// level 9, solid, data and header encrypted, no times), with one thread and with all of them.
// Throughput is the size of the files per second; "compression_ratio" is the archive's size over the
// files' size. Our packing runs after 7-Zip's with the same threads and reports its time and size over
// 7-Zip's (below 1 is faster or smaller); 7-Zip tests our archive.

#include "bench/SideBySide.h"
#include "foundation/archive/ArchiveItemSelection.h"
#include "foundation/archive/CXZipController.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kPassword = "Secret";

// Text of words, log lines, structured binary records and incompressible bytes (as photos are),
// in many small and some large files: 100 MB, the same on every run.
class MixedCorpus {
public:
    MixedCorpus()
        : m_root(fs::temp_directory_path() / ("lorimel-bench-7z-" + std::to_string(::getpid())))
    {
        std::mt19937 random(2024);
        const std::vector<std::string> words = {"pen", "voice", "scan", "translate", "the", "a", "of", "dictionary",
            "recognition", "window", "assistant", "relay", "bookmark", "language"};
        for (int i = 0; i < 400; ++i) { // 40 MB of prose
            std::string text;
            while (text.size() < 100 * 1024)
                text += words[random() % words.size()] + ((random() % 12 == 0) ? ".\n" : " ");
            write("text/chapter" + std::to_string(i) + ".txt", text);
        }
        for (int i = 0; i < 2560; ++i) { // 10 MB of small log files
            std::string log;
            for (int line = 0; log.size() < 4096; ++line)
                log += "[26/12/13 10:" + std::to_string(line % 60) + ":00:000] event " + std::to_string(random() % 1000)
                    + "\r\n";
            write("logs/day" + std::to_string(i / 100) + "/log" + std::to_string(i) + ".txt", log);
        }
        for (int i = 0; i < 20; ++i) { // 20 MB of records with small varying fields
            std::string records;
            for (uint32_t n = 0; records.size() < 1024 * 1024; ++n) {
                const uint32_t fields[4] = {n, static_cast<uint32_t>(random() % 256), 0x4C4F5249u, n * 3};
                records.append(reinterpret_cast<const char*>(fields), sizeof fields);
            }
            write("data/table" + std::to_string(i) + ".bin", records);
        }
        for (int i = 0; i < 3; ++i) { // 30 MB that does not compress
            std::string noise(10 * 1024 * 1024, '\0');
            for (auto& byte : noise)
                byte = static_cast<char>(random());
            write("photos/photo" + std::to_string(i) + ".jpg", noise);
        }
    }
    ~MixedCorpus() { fs::remove_all(m_root); }
    MixedCorpus(const MixedCorpus&) = delete;
    MixedCorpus& operator=(const MixedCorpus&) = delete;

    fs::path files() const { return m_root / "files"; }
    fs::path scratch() const { return m_root / "scratch"; }
    uint64_t size() const { return m_size; }

private:
    void write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = files() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_size += bytes.size();
    }

    fs::path m_root;
    uint64_t m_size = 0;
};

const MixedCorpus& corpus()
{
    static const MixedCorpus instance;
    return instance;
}

QString q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Runs a program with its output discarded; true when it exits with 0.
bool run(const std::vector<std::string>& arguments, const fs::path& workingFolder)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 7-Zip's switches for our settings; threads 0 lets it use as many as it likes.
std::vector<std::string> sevenZipPack(const fs::path& archive, int64_t threads)
{
    std::vector<std::string> arguments = {"7zz", "a", "-t7z", "-m0=lzma2", "-mx=9", "-ms=on", "-mhe=on", "-mtm=off",
        "-mtc=off", "-mta=off", "-bso0", "-bsp0", std::string("-p") + kPassword, archive.string(), "."};
    if (threads > 0)
        arguments.insert(arguments.begin() + 2, "-mmt=" + std::to_string(threads));
    return arguments;
}

void finish(benchmark::State& state, const fs::path& archive)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus().size()));
    state.counters["compression_ratio"]
        = static_cast<double>(fs::file_size(archive)) / static_cast<double>(corpus().size());
}

// What 7-Zip's packing took, by thread count (0: all), for our packing to compare with.
struct PackResult {
    double seconds = 0;
    uintmax_t size = 0;
};
std::map<int64_t, PackResult>& sevenZipPacks()
{
    static std::map<int64_t, PackResult> results;
    return results;
}

// An archive of the corpus written by us, extracted by both sides.
fs::path oursArchive()
{
    static const fs::path archive = [] {
        const fs::path path = corpus().scratch() / "extract-me.7z";
        fs::create_directories(path.parent_path());
        CXZipController::zip7WithSrcDir(q(corpus().files()), {}, q(path), QString::fromLatin1(kPassword), {});
        return path;
    }();
    return archive;
}

void BM_PackSevenZip(benchmark::State& state)
{
    const fs::path archive = corpus().scratch() / "theirs.7z";
    fs::create_directories(archive.parent_path());
    double seconds = 0;
    for (auto _ : state) {
        fs::remove(archive);
        const auto start = std::chrono::steady_clock::now();
        if (!run(sevenZipPack(archive, state.range(0)), corpus().files())) {
            state.SkipWithError("7zz failed (is the 7zip package installed?)");
            return;
        }
        seconds = secondsSince(start);
    }
    sevenZipPacks()[state.range(0)] = {seconds, fs::file_size(archive)};
    finish(state, archive);
}
BENCHMARK(BM_PackSevenZip)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The controller's packing (its selection of files and its settings) with the given threads; the
// controller itself uses all of them.
void BM_PackOurs(benchmark::State& state)
{
    const fs::path archive = corpus().scratch() / "ours.7z";
    fs::create_directories(archive.parent_path());
    double seconds = 0;
    for (auto _ : state) {
        fs::remove(archive);
        const auto start = std::chrono::steady_clock::now();
        SevenZipWriter writer;
        for (const ArchiveItem& item : selectArchiveItems(q(corpus().files()), {}))
            writer.addFile(item.relativePath.toStdU16String(), item.path.toStdString());
        const SevenZipWriteOptions options {
            QString::fromLatin1(kPassword).toStdU16String(), 9, true, static_cast<unsigned>(state.range(0))};
        if (!writer.write(archive, options, {}).ok()) {
            state.SkipWithError("packing failed");
            return;
        }
        seconds = secondsSince(start);
    }
    if (!run({"7zz", "t", "-bso0", "-bsp0", std::string("-p") + kPassword, archive.string()}, corpus().scratch())) {
        state.SkipWithError("7-Zip finds our archive damaged");
        return;
    }
    finish(state, archive);
    const auto theirs = sevenZipPacks().find(state.range(0));
    if (theirs != sevenZipPacks().end()) {
        state.counters["time_vs_7zz"] = seconds / theirs->second.seconds;
        state.counters["size_vs_7zz"]
            = static_cast<double>(fs::file_size(archive)) / static_cast<double>(theirs->second.size);
    }
}
BENCHMARK(BM_PackOurs)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ExtractOurs(benchmark::State& state)
{
    const fs::path archive = oursArchive();
    const fs::path folder = corpus().scratch() / "out-ours";
    for (auto _ : state) {
        fs::remove_all(folder);
        if (CXZipController::unzip7WithSrcFile(q(archive), q(folder), QString::fromLatin1(kPassword), {})) {
            state.SkipWithError("extraction failed");
            return;
        }
    }
    finish(state, archive);
}
BENCHMARK(BM_ExtractOurs)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ExtractSevenZip(benchmark::State& state)
{
    const fs::path archive = oursArchive();
    const fs::path folder = corpus().scratch() / "out-theirs";
    for (auto _ : state) {
        fs::remove_all(folder);
        if (!run({"7zz", "x", "-y", "-bso0", "-bsp0", std::string("-p") + kPassword, "-o" + folder.string(),
                     archive.string()},
                corpus().scratch())) {
            state.SkipWithError("7zz failed (is the 7zip package installed?)");
            return;
        }
    }
    finish(state, archive);
}
BENCHMARK(BM_ExtractSevenZip)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
