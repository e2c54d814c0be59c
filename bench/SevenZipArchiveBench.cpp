// Packing and extracting 100 MB of mixed files into a password-protected 7z archive, with our
// archive controller and with 7-Zip's own program on the same files and the same settings (LZMA2,
// level 9, solid, data and header encrypted, no times). Throughput is the size of the files per
// second; "compression_ratio" is the archive's size over the files' size. Packing runs both sides
// one after the other in each iteration and reports throughput, CPU time and size side by side,
// with their ratios ours over 7-Zip's (below 1 is faster, cheaper or smaller); 7-Zip extracts our
// archive, and every file must come out as it went in. Both extractions are checked the same way.
// Packing reads two folders (bench/ArchiveCorpora.h): the mixed files, and a folder of many small
// text files beside random, repeated and zero data.

#include "bench/ArchiveCorpora.h"
#include "bench/SideBySide.h"
#include "foundation/archive/ArchiveItemSelection.h"
#include "foundation/archive/CXZipController.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kPassword = "Secret";

// The folder a packing benchmark's second argument names: 0 the mixed corpus, 1 the small files'.
const GeneratedFolder& corpusOf(int64_t index)
{
    return index == 0 ? mixedCorpus() : smallFilesCorpus();
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

QString q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Runs a program with its output discarded; true when it exits with 0. cpuSeconds, when given,
// receives the CPU time the program took (user and system, every thread).
bool run(const std::vector<std::string>& arguments, const fs::path& workingFolder, double* cpuSeconds = nullptr)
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
    rusage usage {};
    const bool exited = spawned == 0 && ::wait4(child, &status, 0, &usage) == child;
    if (cpuSeconds)
        *cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The CPU time of this process so far, every thread.
double processCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

void finish(benchmark::State& state, const GeneratedFolder& corpus, const fs::path& archive)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
    state.counters["compression_ratio"]
        = static_cast<double>(fs::file_size(archive)) / static_cast<double>(corpus.size());
}

// The files of an archive as our reader lists them: name and size (7-Zip lists folders too).
std::map<std::u16string, uint64_t> listing(const fs::path& archive)
{
    SevenZipReader reader;
    std::map<std::u16string, uint64_t> entries;
    if (reader.open(archive, QString::fromLatin1(kPassword).toStdU16String()).ok()) {
        for (const SevenZipEntry& entry : reader.entries()) {
            if (!entry.isDirectory)
                entries[entry.name] = entry.size;
        }
    }
    return entries;
}

// Whether a folder holds exactly the corpus's files, byte for byte, each under the name that an
// archive gives it: prefix, then the relative path with its "/" written as separator.
bool holdsTheCorpus(
    const GeneratedFolder& corpus, const fs::path& folder, const std::string& prefix, const std::string& separator)
{
    auto contents = [](const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    size_t expected = 0;
    for (const auto& file : fs::recursive_directory_iterator(corpus.files())) {
        if (!file.is_regular_file())
            continue;
        ++expected;
        std::string name = prefix;
        for (const char c : fs::relative(file.path(), corpus.files()).generic_string())
            name += c == '/' ? separator : std::string(1, c);
        const fs::path extracted = folder / name;
        if (!fs::is_regular_file(extracted) || contents(extracted) != contents(file.path()))
            return false;
    }
    size_t found = 0;
    for (const auto& file : fs::recursive_directory_iterator(folder))
        found += file.is_regular_file() ? 1 : 0;
    return found == expected;
}

// An archive of the corpus written by us, extracted by both sides. The controller names each entry
// after the archive, with the folders of its path joined by "<++>".
const char* const kExtractedPrefix = "extract-me";
const char* const kExtractedSeparator = "<++>";

fs::path oursArchive()
{
    static const fs::path archive = [] {
        const fs::path path = mixedCorpus().scratch() / "extract-me.7z";
        fs::create_directories(path.parent_path());
        CXZipController::zip7WithSrcDir(q(mixedCorpus().files()), {}, q(path), QString::fromLatin1(kPassword), {});
        return path;
    }();
    return archive;
}

// Our writer, with the controller's selection and settings on the given threads (0: every core, as
// the controller packs), and 7-Zip's program with the same threads, one after the other on the same
// files so that both meet the same load. The benchmark's time is ours; the ratios are ours over
// 7-Zip's: wall time (below 1 is more throughput), CPU time of all threads, and archive size.
// 7-Zip must extract the files from our archive as they are, and both archives must list the same files.
void BM_PackBesideSevenZip(benchmark::State& state)
{
    const GeneratedFolder& corpus = corpusOf(state.range(1));
    const fs::path ours = corpus.scratch() / "ours.7z";
    const fs::path theirs = corpus.scratch() / "theirs.7z";
    fs::create_directories(corpus.scratch());
    double oursSeconds = 0;
    double oursCpu = 0;
    double theirsSeconds = 0;
    double theirsCpu = 0;
    for (auto _ : state) {
        fs::remove(ours);
        const double cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        SevenZipWriter writer;
        for (const ArchiveItem& item : selectArchiveItems(q(corpus.files()), {}))
            writer.addFile(item.relativePath.toStdU16String(), item.path.toStdString());
        const SevenZipWriteOptions options {
            QString::fromLatin1(kPassword).toStdU16String(), 9, true, static_cast<unsigned>(state.range(0))};
        if (!writer.write(ours, options, {}).ok()) {
            state.SkipWithError("packing failed");
            return;
        }
        oursSeconds += secondsSince(start);
        oursCpu += processCpuSeconds() - cpuBefore;

        state.PauseTiming();
        fs::remove(theirs);
        double cpu = 0;
        theirsSeconds += secondsOf([&] {
            if (!run(sevenZipPack(theirs, state.range(0)), corpus.files(), &cpu))
                state.SkipWithError("7zz failed (is the 7zip package installed?)");
        });
        theirsCpu += cpu;
        state.ResumeTiming();
        if (state.error_occurred())
            return;
    }
    const fs::path extracted = corpus.scratch() / "ours-by-7zz";
    fs::remove_all(extracted);
    if (!run({"7zz", "x", "-bso0", "-bsp0", std::string("-p") + kPassword, "-o" + extracted.string(), ours.string()},
            corpus.scratch())
        || !holdsTheCorpus(corpus, extracted, "", "/")) {
        state.SkipWithError("7-Zip does not extract the files from our archive");
        return;
    }
    fs::remove_all(extracted);
    const auto entries = listing(ours);
    if (entries.empty() || entries != listing(theirs)) {
        state.SkipWithError("the two archives do not hold the same files");
        return;
    }
    finish(state, corpus, ours);
    const double runs = static_cast<double>(state.iterations());
    const double megabytes = static_cast<double>(corpus.size()) / 1e6;
    state.counters["ours_MB_per_s"] = megabytes * runs / oursSeconds;
    state.counters["7zz_MB_per_s"] = megabytes * runs / theirsSeconds;
    state.counters["ours_cpu_s"] = oursCpu / runs;
    state.counters["7zz_cpu_s"] = theirsCpu / runs;
    state.counters["time_ratio"] = oursSeconds / theirsSeconds;
    state.counters["cpu_ratio"] = oursCpu / theirsCpu;
    state.counters["size_ratio"]
        = static_cast<double>(fs::file_size(ours)) / static_cast<double>(fs::file_size(theirs));
}
BENCHMARK(BM_PackBesideSevenZip)
    ->ArgNames({"threads", "corpus"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_ExtractOurs(benchmark::State& state)
{
    const fs::path archive = oursArchive();
    const fs::path folder = mixedCorpus().scratch() / "out-ours";
    for (auto _ : state) {
        fs::remove_all(folder);
        if (CXZipController::unzip7WithSrcFile(q(archive), q(folder), QString::fromLatin1(kPassword), {})) {
            state.SkipWithError("extraction failed");
            return;
        }
    }
    if (!holdsTheCorpus(mixedCorpus(), folder, kExtractedPrefix, kExtractedSeparator))
        state.SkipWithError("the extracted files are not the packed ones");
    finish(state, mixedCorpus(), archive);
}
BENCHMARK(BM_ExtractOurs)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ExtractSevenZip(benchmark::State& state)
{
    const fs::path archive = oursArchive();
    const fs::path folder = mixedCorpus().scratch() / "out-theirs";
    for (auto _ : state) {
        fs::remove_all(folder);
        if (!run({"7zz", "x", "-y", "-bso0", "-bsp0", std::string("-p") + kPassword, "-o" + folder.string(),
                     archive.string()},
                mixedCorpus().scratch())) {
            state.SkipWithError("7zz failed (is the 7zip package installed?)");
            return;
        }
    }
    if (!holdsTheCorpus(mixedCorpus(), folder, kExtractedPrefix, kExtractedSeparator))
        state.SkipWithError("7-Zip's extracted files are not the packed ones");
    finish(state, mixedCorpus(), archive);
}
BENCHMARK(BM_ExtractSevenZip)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
