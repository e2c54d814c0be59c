#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include "foundation/archive/sevenzip/SevenZipEntryPath.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <fstream>
#include <iterator>
#include <random>

namespace ArchiveFixtures {

Folder::Folder() : m_path(fs::path(m_dir.path().toStdString()))
{
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

std::string noise(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file() && !item.is_symlink())
            files[fs::relative(item.path(), folder).generic_string()] = readFile(item.path());
    }
    return files;
}

namespace {

class MemoryReceiver : public SevenZipEntryReceiver {
public:
    explicit MemoryReceiver(std::map<std::string, std::string>& entries) : m_entries(entries) {}
    void beginEntry(const SevenZipEntry& entry) override { m_current = &m_entries[sevenZipUtf8(entry.name)]; }
    void writeData(std::span<const uint8_t> bytes) override { m_current->append(bytes.begin(), bytes.end()); }
    void endEntry() override {}

private:
    std::map<std::string, std::string>& m_entries;
    std::string* m_current = nullptr;
};

}  // namespace

SevenZipStatus readEntries(SevenZipReader& reader, std::map<std::string, std::string>& entries)
{
    MemoryReceiver receiver(entries);
    return reader.extract(receiver, {});
}

SevenZipRun runSevenZip(const std::vector<std::string>& arguments, const fs::path& workingFolder)
{
    SevenZipRun run;
    QString program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("7z"));
    if (program.isEmpty()) {
        run.output = "7-Zip (7zz) is not installed; tools/deps.sh installs it";
        return run;
    }
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.empty())
        process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    process.start(program, list);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        run.output = "7-Zip did not finish";
        return run;
    }
    run.output = process.readAll().toStdString();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace ArchiveFixtures
