#pragma once

// A data folder of the process's own for fuzz targets whose readers map files by name: each input
// is written to files there before they are mapped, and the folder is removed again after the input
// (libFuzzer ends the process without running exit handlers).

#include "ocr/core/OcrEngineState.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::filesystem::path& fuzzDataFolder()
{
    static const std::filesystem::path folder = [] {
        // Shared memory where the machine has it: rewriting a mapped file on a disk costs far more.
        const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
        return base / ("lorimel-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

// Points the engine's data folder at the fuzz folder again (after a reset of the engine state).
inline void useFuzzDataFolder()
{
    if (OcrSetDataFolder(fuzzDataFolder().c_str()) != 1)
        std::abort();
}

inline void writeFuzzFile(const char* name, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(fuzzDataFolder());
    std::ofstream out(fuzzDataFolder() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}

inline void removeFuzzFiles()
{
    std::error_code ignored;
    std::filesystem::remove_all(fuzzDataFolder(), ignored);
}
