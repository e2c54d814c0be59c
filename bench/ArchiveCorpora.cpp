/*
 * Generates two folders of files, roughly 100 MB each, that range from pure repetition to random
 * bytes. The first call of a corpus function constructs its static folder, whose fill callback
 * makes the contents in memory and passes them to write() file by file. Later calls return the
 * same folder, which stays on disk until the static is destroyed at normal process exit. Each
 * corpus draws from one generator with a fixed seed, so adding, removing or reordering draws
 * changes the random content that follows.
 */
#include "bench/ArchiveCorpora.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

GeneratedFolder::GeneratedFolder(const std::string& name, const std::function<void(GeneratedFolder&)>& fill)
    : m_root(fs::temp_directory_path() / ("lorimel-bench-" + name + "-" + std::to_string(::getpid())))
{
    // Runs once m_root is set, because the callback calls write() on this half-built object. The
    // process ID in the root's name keeps benchmarks running at the same time out of each other's
    // folders.
    fill(*this);
}

GeneratedFolder::~GeneratedFolder()
{
    fs::remove_all(m_root);
}

void GeneratedFolder::write(const std::string& name, const std::string& bytes)
{
    const fs::path path = files() / name;
    // Names may hold subfolders, such as "logs/day3/log312.txt", and an ofstream does not create
    // missing folders.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Adds up the bytes handed in, so a name written twice would count twice.
    m_size += bytes.size();
}

namespace {

std::string randomBytes(std::mt19937& random, size_t size)
{
    std::string bytes(size, '\0');
    // Keeps the low 8 bits of each draw, one draw per byte.
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::string prose(std::mt19937& random, const std::vector<std::string>& words, size_t size)
{
    std::string text;
    // Stops at the first word that reaches the size, so the text can run over by part of a word
    // and its separator. About one word in twelve ends a sentence and a line. The word list must
    // not be empty, since its size is the divisor.
    while (text.size() < size)
        text += words[random() % words.size()] + ((random() % 12 == 0) ? ".\n" : " ");
    return text;
}

// A vocabulary of made-up words, a few hundred of them common and the rest rare, as prose has.
std::vector<std::string> vocabulary(std::mt19937& random, size_t count)
{
    static const char* const kSyllables[] = {"an", "ber", "co", "de", "el", "fra", "gen", "hu", "is", "jo", "ka", "lor",
        "mi", "nes", "o", "pra", "qu", "ri", "sta", "te", "u", "ver", "wa", "xy", "ze"};
    std::vector<std::string> words;
    for (size_t i = 0; i < count; ++i) {
        std::string word;
        // The initialiser draws the length once, 1 to 4 syllables. The same word can come up
        // twice, so count is the number of entries, not of distinct words.
        for (size_t syllables = 1 + random() % 4; syllables > 0; --syllables)
            word += kSyllables[random() % std::size(kSyllables)];
        words.push_back(word);
    }
    // Common words come up far more often than rare ones.
    for (size_t i = 0; i < 200; ++i)
        for (int copy = 0; copy < 20; ++copy)
            words.push_back(words[i]);
    // For a count of 5000 the list holds 9000 entries: the first 200 have 21 each, 4200 in all,
    // and so take about 47 percent of uniform draws. The originals stay at indexes 0 to 199, where
    // smallFilesCorpus picks common words directly.
    return words;
}

} // namespace

const GeneratedFolder& mixedCorpus()
{
    static const GeneratedFolder folder("7z", [](GeneratedFolder& made) {
        std::mt19937 random(2024);
        const std::vector<std::string> words = {"pen", "voice", "scan", "translate", "the", "a", "of", "dictionary",
            "recognition", "window", "assistant", "relay", "bookmark", "language"};
        for (int i = 0; i < 400; ++i) // 40 MB of prose
            made.write("text/chapter" + std::to_string(i) + ".txt", prose(random, words, 100 * 1024));
        for (int i = 0; i < 2560; ++i) { // 10 MB of small log files
            std::string log;
            // A line takes 32 to 35 bytes, so a file holds about 120 of them and the minute wraps
            // from 59 to 0.
            for (int line = 0; log.size() < 4096; ++line)
                log += "[26/12/13 10:" + std::to_string(line % 60) + ":00:000] event " + std::to_string(random() % 1000)
                    + "\r\n";
            made.write("logs/day" + std::to_string(i / 100) + "/log" + std::to_string(i) + ".txt", log);
        }
        for (int i = 0; i < 20; ++i) { // 20 MB of records with small varying fields
            std::string records;
            for (uint32_t n = 0; records.size() < 1024 * 1024; ++n) {
                // Each record is 16 bytes in host byte order, so 65536 of them fill exactly 1 MiB.
                // Only the second field is random; the others are a counter, a constant and three
                // times the counter.
                const uint32_t fields[4] = {n, static_cast<uint32_t>(random() % 256), 0x4C4F5249u, n * 3};
                records.append(reinterpret_cast<const char*>(fields), sizeof fields);
            }
            made.write("data/table" + std::to_string(i) + ".bin", records);
        }
        for (int i = 0; i < 3; ++i) // 30 MB that does not compress
            made.write("photos/photo" + std::to_string(i) + ".jpg", randomBytes(random, 10 * 1024 * 1024));
    });
    return folder;
}

const GeneratedFolder& smallFilesCorpus()
{
    static const GeneratedFolder folder("7z-small", [](GeneratedFolder& made) {
        std::mt19937 random(88);
        const std::vector<std::string> words = vocabulary(random, 5000);
        for (int i = 0; i < 1800; ++i) // 30 MB of notes and chapters, 2 to 32 KB each
            made.write("notes/" + std::to_string(i / 100) + "/note" + std::to_string(i) + ".txt",
                prose(random, words, 2048 + random() % (30 * 1024)));
        for (int i = 0; i < 4000; ++i) { // 10 MB of small tables
            // The size limit steps with i from 1024 to 4095 bytes and starts over: 4095 for i =
            // 3071, 1024 again for i = 3072. The row that crosses the limit is kept whole.
            std::string table = "id,name,city,amount,date\n";
            for (int row = 0; table.size() < static_cast<size_t>(1024 + i % 3072); ++row)
                table += std::to_string(i * 1000 + row) + "," + words[random() % words.size()] + ","
                    + words[random() % 200] + "," + std::to_string(random() % 100000) + "."
                    + std::to_string(random() % 100) + ",2026-" + std::to_string(1 + random() % 12) + "-"
                    + std::to_string(1 + random() % 28) + "\n";
            made.write("tables/" + std::to_string(i / 500) + "/table" + std::to_string(i) + ".csv", table);
        }
        for (int i = 0; i < 4000; ++i) { // 10 MB of small records
            std::string json = "{\"records\": [\n";
            for (int item = 0; json.size() < static_cast<size_t>(1024 + i % 3072); ++item)
                json += "  {\"id\": " + std::to_string(random() % 1000000) + ", \"title\": \""
                    + words[random() % words.size()] + " " + words[random() % words.size()] + "\", \"done\": "
                    + (random() % 2 ? "true" : "false") + ", \"score\": " + std::to_string(random() % 1000) + "},\n";
            made.write("records/" + std::to_string(i / 500) + "/record" + std::to_string(i) + ".json", json + "]}\n");
        }
        for (int i = 0; i < 1000; ++i) { // 10 MB of logs
            std::string log;
            for (int line = 0; log.size() < 10 * 1024; ++line)
                log += "2026-12-16T" + std::to_string(10 + line / 3600 % 10) + ":" + std::to_string(line / 60 % 60)
                    + ":" + std::to_string(line % 60) + (random() % 20 == 0 ? " WARN " : " INFO ")
                    + words[random() % 200] + " took " + std::to_string(random() % 5000) + " ms\n";
            made.write("logs/service" + std::to_string(i) + ".log", log);
        }
        for (int i = 0; i < 100; ++i) // 10 MB of random files, 100 KB each
            made.write("random/large" + std::to_string(i) + ".bin", randomBytes(random, 100 * 1024));
        for (int i = 0; i < 1000; ++i) // 10 MB of small random files
            made.write("random/small" + std::to_string(i) + ".dat", randomBytes(random, 1024 + random() % (19 * 1024)));
        // Made once, outside the loop, so the ten files repeat each other as well as themselves.
        // Sixteen 64 KB copies fill 1 MiB.
        const std::string block = randomBytes(random, 64 * 1024);
        for (int i = 0; i < 10; ++i) { // 10 MB of one block repeated with small changes
            std::string repeated;
            while (repeated.size() < 1024 * 1024) {
                // Changes start from the untouched block each time, so they do not pile up: a copy
                // differs from it in at most 8 bytes.
                std::string copy = block;
                for (int change = 0; change < 8; ++change)
                    copy[random() % copy.size()] = static_cast<char>(random());
                repeated += copy;
            }
            made.write("repeated/image" + std::to_string(i) + ".raw", repeated);
        }
        for (int i = 0; i < 5; ++i) // 10 MB of zeros
            made.write("zeros/disk" + std::to_string(i) + ".img", std::string(2 * 1024 * 1024, '\0'));
    });
    return folder;
}
