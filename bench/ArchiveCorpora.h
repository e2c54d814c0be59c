#pragma once

// The folders the archive benchmark packs: files generated under the temporary folder, the same bytes
// on every run, removed when the program ends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class GeneratedFolder {
public:
    // fill writes the files.
    GeneratedFolder(const std::string& name, const std::function<void(GeneratedFolder&)>& fill);
    ~GeneratedFolder();
    GeneratedFolder(const GeneratedFolder&) = delete;
    GeneratedFolder& operator=(const GeneratedFolder&) = delete;

    // Writes a file under files(), its folders made as needed.
    void write(const std::string& name, const std::string& bytes);

    std::filesystem::path files() const { return m_root / "files"; }
    std::filesystem::path scratch() const { return m_root / "scratch"; }
    uint64_t size() const { return m_size; }

private:
    std::filesystem::path m_root;
    uint64_t m_size = 0;
};

// 100 MB of prose, small log files, structured binary records and incompressible bytes (as photos
// are), in many small and some large files.
const GeneratedFolder& mixedCorpus();

// 100 MB as a user's folder of many small files holds it: prose with a wider vocabulary, small CSV,
// JSON and text files, logs, random files, blocks repeated with small changes, and zeros.
const GeneratedFolder& smallFilesCorpus();
