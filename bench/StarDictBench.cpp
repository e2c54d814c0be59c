// The StarDict engine against references on the same dictionary in the same program. The dictionary
// (300,000 entries of the lengths of bilingual dictionaries, phrases longer than forty characters
// among them) is written at the start by tools/dictionary_fixtures.
// - Importing its bzip2'd tar archive through the importer, against `tar xjf` of the same archive:
//   both must give the dictionary's files (ours inflated and sorted); the counters give both rates,
//   the ratio and the import's peak memory above what the process held before it.
// - Look-ups through the engine, in one process reading all the words, against Debian's sdcv
//   reading the same words from the same dictionary in one run (its start included, as ours
//   includes the first mapping). Every answer is checked on both sides first.
// Ratios are ours over the reference's: below 1 is faster.

#include "bench/Sdcv.h"
#include "bench/SideBySide.h"
#include "dictionary/stardict/StarDictDataParsingController.h"
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"
#include "dictionary/stardict/StarDictEntryFormat.h"
#include "foundation/storage/CXSettingsController.h"
#include "ocr/interface/CXOCRController.h"
#include "tools/dictionary_fixtures/DictionaryWorkFolder.h"
#include "tools/dictionary_fixtures/StarDictWriter.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <random>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kEntries = 300'000;
constexpr size_t kQueries = 10'000;
constexpr unsigned kSeed = 34;

// Keeps the importer's temporary folders inside the benchmark's own folder rather than the user's
// Documents: the settings folder is a private one (BenchMain.cpp), so its user-dirs file is ours.
void useDocumentsFolder(const WorkFolder& work)
{
    QDir().mkpath(work.path(QStringLiteral("Documents")));
    std::ofstream(fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << work.path(QStringLiteral("Documents")).toStdString() << "\"\n";
}

const std::vector<stardictwriter::Entry>& benchEntries()
{
    static const std::vector<stardictwriter::Entry> entries = stardictwriter::dictionaryLikeEntries(kEntries, kSeed);
    return entries;
}

std::string fileContent(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The one dictionary a benchmark imported, or an empty identifier.
QString importOnce(const QString& archive, const QString& destination)
{
    QString dictionaryID;
    StarDictDataParsingController().phraseModelImportFromTarballBZ2File(
        archive, destination, {}, [&](unsigned, const std::optional<QVariantMap>& result, const ErrorPtr&) {
            const auto models = result ? result->value(StarDictDataParsingController::kKeyDictionary)
                                             .value<StarDictDataParsingController::ModelList>()
                                       : StarDictDataParsingController::ModelList();
            if (models.size() == 1)
                dictionaryID = models.front()->dictionaryID();
        });
    return dictionaryID;
}

// --- import

// The peak of the process's resident memory since the last reset, in bytes (Linux's VmHWM).
int64_t peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs a program to its end; whether it succeeded.
bool runProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StarDictImport(benchmark::State& state)
{
    WorkFolder work;
    useDocumentsFolder(work);
    const fs::path root = work.fsPath();
    stardictwriter::writeDictionary(root / "src", "bench", "Bench", benchEntries());
    stardictwriter::writeDictionary(root / "plain", "bench", "Bench", benchEntries(), {.dictZip = false});
    std::vector<stardictwriter::ArchiveEntry> files {{"bench", "", stardictwriter::ArchiveEntry::Folder}};
    stardictwriter::addDictionaryFiles(files, root / "src", "bench", "bench/");
    stardictwriter::writeArchive(root / "bench.tar.bz2", files, stardictwriter::Compression::Bzip2);
    const QString archive = QString::fromStdString((root / "bench.tar.bz2").string());

    OcrWordServices::install(&CXOCRController::sharedInstance());
    const auto tarOnce = [&] {
        fs::remove_all(root / "tar");
        fs::create_directories(root / "tar");
        return runProgram({"tar", "xjf", (root / "bench.tar.bz2").string(), "-C", (root / "tar").string()});
    };
    const QString first = importOnce(archive, work.path(QStringLiteral("ours")));
    const fs::path ours = root / "ours" / first.toStdString();
    const bool same = !first.isEmpty() && tarOnce()
        && fileContent(ours / "dict.dict") == fileContent(root / "plain/bench.dict")
        && fileContent(ours / "dict.ifo") == fileContent(root / "src/bench.ifo")
        && fileContent(root / "tar/bench/bench.dict.dz") == fileContent(root / "src/bench.dict.dz")
        && fileContent(root / "tar/bench/bench.idx") == fileContent(root / "src/bench.idx");
    if (!same) {
        state.SkipWithError("tar is missing, or the import or tar gave other files than the dictionary's");
        OcrWordServices::install(nullptr);
        return;
    }
    double oursSeconds = 0;
    double tarSeconds = 0;
    int64_t oursPeak = 0;
    for (auto _ : state) {
        fs::remove_all(root / "ours");
        const int64_t before = [] {
            resetPeakResident();
            return peakResidentBytes();
        }();
        oursSeconds
            += secondsOf([&] { benchmark::DoNotOptimize(importOnce(archive, work.path(QStringLiteral("ours")))); });
        oursPeak = std::max(oursPeak, peakResidentBytes() - before);
        tarSeconds += secondsOf([&] { benchmark::DoNotOptimize(tarOnce()); });
    }
    reportRates(state, static_cast<double>(state.iterations()) * kEntries, oursSeconds, tarSeconds);
    state.counters["import_peak_MB"] = static_cast<double>(oursPeak) / 1e6;
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(root / "bench.tar.bz2")) / 1e6;
    OcrWordServices::install(nullptr);
}
BENCHMARK(BM_StarDictImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// --- look-ups

// sdcv's JSON text of a definition.
std::string jsonEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void BM_StarDictLookUps(benchmark::State& state)
{
    WorkFolder work;
    useDocumentsFolder(work);
    const fs::path root = work.fsPath();
    const std::vector<stardictwriter::Entry>& entries = benchEntries();
    stardictwriter::writeDictionary(root / "sdcv", "bench", "Bench", entries, {.dictZip = false});
    stardictwriter::writeDictionary(root / "src", "bench", "Bench", entries);
    std::mt19937 random(5);
    std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
    std::vector<size_t> picked;
    std::string queryText;
    size_t longWords = 0;
    for (size_t i = 0; i < kQueries; ++i) {
        picked.push_back(pick(random));
        queryText += entries[picked.back()].word + '\n';
        longWords += QString::fromStdString(entries[picked.back()].word).size() > 40 ? 1 : 0;
    }
    std::ofstream(root / "queries.txt") << queryText;

    OcrWordServices::install(&CXOCRController::sharedInstance());
    FolderRepository repository(work.path());
    CXSettingsController settings(QStringLiteral("StarDictBench"));
    CXDictionaryTranslationController controller(settings);
    controller.setClassOfDataSourceRepository(&repository);
    StarDictDictionaryTranslationEngine engine(controller);
    const QString dictionaryID = importOnce(work.path(QStringLiteral("src")), work.path(QStringLiteral("StarDict")));
    std::vector<QString> queries;
    for (const size_t index : picked)
        queries.push_back(QString::fromStdString(entries[index].word));

    const std::string sdcvOutput = runSdcv(root / "sdcv", root / "queries.txt"); // also writes sdcv's cache
    size_t wrong = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
        ErrorPtr error;
        const std::string& definition = entries[picked[i]].definition;
        const QString expected = StarDictEntryFormat::htmlOfEntries({QString::fromStdString(definition)});
        const bool sdcvAgrees
            = sdcvOutput.find("\"definition\":\"\\n" + jsonEscaped(definition) + "\"") != std::string::npos;
        wrong += engine.dictionaryWithString(queries[i], dictionaryID, &error) == expected && sdcvAgrees ? 0 : 1;
    }
    if (dictionaryID.isEmpty() || wrong > 0) {
        state.SkipWithError("sdcv (Debian package sdcv) is missing, or the two sides answered differently");
        OcrWordServices::install(nullptr);
        return;
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        // A fresh engine maps the dictionary on its first look-up, as sdcv reads it on its start.
        StarDictDictionaryTranslationEngine fresh(controller);
        qsizetype characters = 0;
        oursSeconds += secondsOf([&] {
            for (const QString& query : queries) {
                ErrorPtr error;
                characters += fresh.dictionaryWithString(query, dictionaryID, &error).size();
            }
        });
        referenceSeconds += secondsOf([&] { benchmark::DoNotOptimize(runSdcv(root / "sdcv", root / "queries.txt")); });
        benchmark::DoNotOptimize(characters);
    }
    const double items = static_cast<double>(state.iterations()) * static_cast<double>(queries.size());
    state.SetItemsProcessed(static_cast<int64_t>(items));
    reportRates(state, items, oursSeconds, referenceSeconds);
    state.counters["long_queries"] = static_cast<double>(longWords);
    OcrWordServices::install(nullptr);
}
BENCHMARK(BM_StarDictLookUps)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
