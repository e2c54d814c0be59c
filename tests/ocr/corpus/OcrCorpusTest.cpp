// The stored corpus, read black-box as ocr_read reads it: every folder of tests/ocr/corpus holds the
// pictures of one language (line-*.bmp one line each, page-*.bmp a page of paragraphs, skewed-*.png
// and noisy-*.png the pages as a scanner turns them or strews them with specks), each beside the
// exact text it shows. Lines go through ocr_read's line mode, the others through its page mode, with
// ocr_read's own command-line parser choosing the language from the folder's name. A folder's kind
// reads at least at its floor in floors.txt, counted strictly: the edits between the text and the
// reading, white space runs taken as one space, over the text's characters (a look-alike is an
// error). The floor holds for the kind as a whole and for each of its fonts, angles and bit depths
// on its own (a picture's name says them: "skewed-5-dejavu-1bit" is in the groups "dejavu",
// "5-degrees" and "1bit"), so that a good font cannot hide a weak one; floors.txt may give a group a
// floor of its own. Each folder's figures, per group and per picture, are printed for the ctest log.
// One suite per folder, so that ctest reads the languages side by side.

#include "ocr/interface/OcrEngineSetup.h"
#include "tests/support/EditDistance.h"
#include "tools/ocr_read/OcrRead.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = LORIMEL_OCR_CORPUS;
const char* const kKinds[] = {"line", "page", "skewed", "noisy"};
const char* const kPictureExtensions[] = {".bmp", ".png"};

// A kind of picture in a language's folder: "turkish", "line".
using FolderKind = std::pair<std::string, std::string>;

// A group of a folder's pictures ("dejavu", "5-degrees", "1bit"); empty for the whole kind.
using FloorKey = std::pair<FolderKind, std::string>;

struct Floors {
    std::map<FloorKey, double> floors;
    std::vector<std::string> errors; // lines of floors.txt that say nothing a test can check

    // The floor of a group: its own, else its kind's; none when the kind has none.
    std::optional<double> of(const FolderKind& folder, const std::string& group) const
    {
        for (const std::string& key : {group, std::string()}) {
            const auto found = floors.find({folder, key});
            if (found != floors.end())
                return found->second;
        }
        return std::nullopt;
    }
};

// floors.txt: "language kind [group] floor" a line, '#' starting a comment.
Floors readFloors(const fs::path& corpus)
{
    Floors out;
    QFile file(QString::fromStdString((corpus / "floors.txt").string()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        out.errors.push_back("floors.txt cannot be read");
        return out;
    }
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u' ');
        bool isNumber = false;
        const bool sized = fields.size() == 3 || fields.size() == 4;
        const double floor = sized ? fields.back().toDouble(&isNumber) : 0.0;
        const std::string where = "floors.txt line " + std::to_string(number) + ": ";
        if (!sized || !isNumber || floor < 0.0 || floor > 1.0
            || std::find(std::begin(kKinds), std::end(kKinds), fields[1].toStdString()) == std::end(kKinds)) {
            out.errors.push_back(
                where + "not \"language line|page|skewed|noisy [group] fraction\": " + line.toStdString());
            continue;
        }
        const std::string group = fields.size() == 4 ? fields[2].toStdString() : std::string();
        if (!out.floors.emplace(FloorKey {{fields[0].toStdString(), fields[1].toStdString()}, group}, floor).second)
            out.errors.push_back(where + "a second floor for " + line.toStdString());
    }
    return out;
}

struct Sample {
    fs::path picture;
    fs::path text;
};

// The groups a picture counts in besides its whole kind, from the parts of its name after the kind:
// its font, its angle (skewed pictures) and its bit depth; a line's number ("line-2-sans") names no
// group.
std::vector<std::string> groupsOf(const fs::path& picture)
{
    const QStringList parts = QString::fromStdString(picture.stem().string()).split(u'-');
    std::vector<std::string> groups;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool isNumber = false;
        parts[i].toInt(&isNumber);
        if (parts[i].endsWith(QLatin1String("bit")))
            groups.push_back(parts[i].toStdString());
        else if (isNumber && parts[0] == QLatin1String("skewed"))
            groups.push_back(parts[i].toStdString() + "-degrees");
        else if (!isNumber)
            groups.push_back(parts[i].toStdString());
    }
    return groups;
}

struct Tally {
    size_t characters = 0;
    size_t errors = 0;

    Tally& operator+=(const Tally& other)
    {
        characters += other.characters;
        errors += other.errors;
        return *this;
    }

    double accuracy() const
    {
        return characters > 0 ? std::max(0.0, 1.0 - static_cast<double>(errors) / static_cast<double>(characters))
                              : 0.0;
    }
};

struct Corpus {
    std::map<FolderKind, std::vector<Sample>> samples;
    std::vector<std::string> errors; // files that are no sample of a known kind
};

bool isPicture(const fs::path& file)
{
    return std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), file.extension().string())
        != std::end(kPictureExtensions);
}

// The picture beside a text: the first of the picture extensions that exists; none when none does.
std::optional<fs::path> pictureOf(const fs::path& text)
{
    for (const char* extension : kPictureExtensions) {
        fs::path picture = text;
        if (fs::exists(picture.replace_extension(extension)))
            return picture;
    }
    return std::nullopt;
}

// Every folder of the corpus, its pictures sorted by name; a picture's kind is its name up to the
// first '-'.
Corpus listCorpus(const fs::path& corpus)
{
    Corpus out;
    // The entries of a folder sorted by name, or none with the reason in the errors.
    const auto entries = [&out](const fs::path& folder) {
        std::vector<fs::directory_entry> found;
        std::error_code failed;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed))
            found.push_back(entry);
        if (failed)
            out.errors.push_back(folder.string() + " cannot be listed: " + failed.message());
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const fs::directory_entry& folder : entries(corpus)) {
        if (!folder.is_directory())
            continue;
        const std::string language = folder.path().filename().string();
        const std::vector<fs::directory_entry> files = entries(folder.path());
        if (files.empty())
            out.errors.push_back(language + " is an empty folder");
        for (const fs::directory_entry& entry : files) {
            const fs::path& file = entry.path();
            const std::string name = language + "/" + file.filename().string();
            const std::string stem = file.stem().string();
            const std::string kind = stem.substr(0, stem.find('-'));
            const bool knownKind = std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
            fs::path partner = file;
            if (isPicture(file) && knownKind) {
                if (fs::exists(partner.replace_extension(".txt")))
                    out.samples[{language, kind}].push_back({file, partner});
                else
                    out.errors.push_back(name + " has no text beside it");
            } else if (file.extension() == ".txt" && knownKind) {
                if (!pictureOf(file))
                    out.errors.push_back(name + " has no picture beside it");
            } else {
                out.errors.push_back(name + " is no line, page, skewed or noisy picture (.bmp, .png) nor its .txt");
            }
        }
    }
    return out;
}

QString readText(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What keeps the corpus and its floors from being read as they stand: unreadable floors, stray files,
// and a kind of picture without its floor or a floor without its pictures.
std::vector<std::string> corpusProblems(const fs::path& corpus)
{
    const Floors floors = readFloors(corpus);
    const Corpus listed = listCorpus(corpus);
    std::vector<std::string> problems = floors.errors;
    problems.insert(problems.end(), listed.errors.begin(), listed.errors.end());
    std::set<FloorKey> drawn;
    for (const auto& [folder, samples] : listed.samples) {
        drawn.insert({folder, std::string()});
        for (const Sample& sample : samples)
            for (const std::string& group : groupsOf(sample.picture))
                drawn.insert({folder, group});
        if (!floors.floors.contains({folder, std::string()}))
            problems.push_back(folder.first + " has " + folder.second + " pictures but no floor in floors.txt");
    }
    for (const auto& [key, floor] : floors.floors)
        if (!drawn.contains(key))
            problems.push_back("floors.txt sets a floor for " + key.first.first + " " + key.first.second
                + (key.second.empty() ? "" : " " + key.second) + " but there are no such pictures");
    return problems;
}

TEST(OcrCorpusFolders, EveryFolderHasItsFloorsAndEveryFloorItsFolder)
{
    for (const std::string& problem : corpusProblems(kCorpus))
        ADD_FAILURE() << problem;
    EXPECT_FALSE(listCorpus(kCorpus).samples.empty()) << "no pictures under " << kCorpus;
}

TEST(OcrCorpusFolders, NamesEveryFolderAndFloorThatCannotBeReadAsTheyStand)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const fs::path corpus = temporary.path().toStdString();
    const auto write = [&corpus](const fs::path& name, const char* text) {
        fs::create_directories((corpus / name).parent_path());
        QFile file(QString::fromStdString((corpus / name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("turkish/line-1-sans.bmp", "BM");
    write("turkish/line-1-sans.txt", "Işık\n");
    write("turkish/page-sans.bmp", "BM");
    write("turkish/notes.md", "");
    write("turkish/noisy-sans-8bit.png", "PNG");
    write("turkish/noisy-sans-8bit.txt", "Işık\n");
    write("turkish/skewed-2-sans-1bit.txt", "Işık\n");
    write("turkish/skewed-5-sans-8bit.png", "PNG");
    write("turkish/skewed-5-sans-8bit.txt", "Işık\n");
    write("polish/line-1-sans.txt", "Łódź\n");
    write("floors.txt",
        "# language kind floor\n"
        "turkish lines 0.9\n"
        "turkish page 1.5\n"
        "polish line 0.9 # none drawn\n"
        "polish line 0.8\n"
        "turkish skewed 0.9\n"
        "turkish skewed 5-degrees 0.8\n"
        "turkish skewed serif 0.8\n"
        "turkish skewed 5-degrees 0.7 1\n");
    using testing::HasSubstr;
    EXPECT_THAT(corpusProblems(corpus),
        testing::UnorderedElementsAre(
            HasSubstr("line 2: not \"language line|page|skewed|noisy [group] fraction\": turkish lines 0.9"),
            HasSubstr("line 3: not \"language line|page|skewed|noisy [group] fraction\": turkish page 1.5"),
            HasSubstr("line 9: not \"language line|page|skewed|noisy [group] fraction\": turkish skewed 5-degrees"),
            "floors.txt sets a floor for turkish skewed serif but there are no such pictures",
            HasSubstr("line 5: a second floor for polish line 0.8"), "polish/line-1-sans.txt has no picture beside it",
            "turkish/page-sans.bmp has no text beside it", HasSubstr("turkish/notes.md is no line, page"),
            "turkish has line pictures but no floor in floors.txt",
            "turkish has noisy pictures but no floor in floors.txt",
            "turkish/skewed-2-sans-1bit.txt has no picture beside it",
            "floors.txt sets a floor for polish line but there are no such pictures"));
}

// One kind of picture of one folder, read whole and by font, angle and bit depth against its floor.
class OcrCorpusFolder : public testing::Test {
public:
    OcrCorpusFolder(FolderKind folder, std::vector<Sample> samples)
        : m_folder(std::move(folder))
        , m_samples(std::move(samples))
    {
    }

    void TestBody() override
    {
        const Floors floors = readFloors(kCorpus);
        const std::optional<double> floor = floors.of(m_folder, std::string());
        ASSERT_TRUE(floor) << "no floor in floors.txt";
        installOcrEngine();
        // Skewed and noisy pictures are pages.
        const QString mode = m_folder.second == "line" ? QStringLiteral("line") : QStringLiteral("page");
        const QString language = QString::fromStdString(m_folder.first);
        Tally whole;
        std::map<std::string, Tally> groups;
        std::string misread;
        for (const Sample& sample : m_samples) {
            QString error;
            const QString picture = QString::fromStdString(sample.picture.string());
            const auto request = parseOcrReadArguments({"--mode", mode, "--language", language, picture}, &error);
            ASSERT_TRUE(request) << error.toStdString();
            const OcrReadOutcome outcome = readWithFacade(*request);
            EXPECT_NE(outcome.status, OcrReadOutcome::Failed) << sample.picture << ": " << outcome.text.toStdString();
            const QString expected = readText(sample.text).simplified();
            const QString read = outcome.status == OcrReadOutcome::Read ? outcome.text.simplified() : QString();
            ASSERT_FALSE(expected.isEmpty()) << sample.text << " is empty or cannot be read";
            const Tally picked {static_cast<size_t>(expected.size()), editDistance(expected, read)};
            whole += picked;
            for (const std::string& group : groupsOf(sample.picture))
                groups[group] += picked;
            std::printf("corpus %-11s %-6s %-28s %5zu characters %4zu errors accuracy %.4f\n", m_folder.first.c_str(),
                m_folder.second.c_str(), sample.picture.filename().string().c_str(), picked.characters, picked.errors,
                picked.accuracy());
            if (picked.errors > 0)
                misread += "\n  " + sample.picture.filename().string() + " (" + std::to_string(picked.errors)
                    + " edits): " + read.toStdString();
        }
        for (const auto& [group, tally] : groups) {
            const double groupFloor = *floors.of(m_folder, group);
            std::printf("corpus %-11s %-6s %-28s %5zu characters %4zu errors accuracy %.4f floor %.4f\n",
                m_folder.first.c_str(), m_folder.second.c_str(), group.c_str(), tally.characters, tally.errors,
                tally.accuracy(), groupFloor);
            EXPECT_GE(tally.accuracy(), groupFloor) << group << " read" << misread;
        }
        std::printf("corpus %-11s %-6s %3zu pictures %5zu characters %4zu errors accuracy %.4f floor %.4f\n",
            m_folder.first.c_str(), m_folder.second.c_str(), m_samples.size(), whole.characters, whole.errors,
            whole.accuracy(), *floor);
        RecordProperty("characters", std::to_string(whole.characters));
        RecordProperty("errors", std::to_string(whole.errors));
        RecordProperty("accuracy", std::to_string(whole.accuracy()));
        EXPECT_GE(whole.accuracy(), *floor) << "read" << misread;
    }

private:
    FolderKind m_folder;
    std::vector<Sample> m_samples;
};

// "turkish" reads as the suite OcrCorpusTurkish, its line pictures as the case Lines.
std::string titled(std::string word)
{
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

const bool kFoldersRegistered = [] {
    for (const auto& entry : listCorpus(kCorpus).samples) {
        const auto& folder = entry.first;
        testing::RegisterTest(("OcrCorpus" + titled(folder.first)).c_str(), (titled(folder.second) + "s").c_str(),
            nullptr, nullptr, __FILE__, __LINE__,
            [entry]() -> testing::Test* { return new OcrCorpusFolder(entry.first, entry.second); });
    }
    return true;
}();

} // namespace
