#pragma once

// Debian's sdcv, the reference reader of StarDict dictionaries: one run over a file of queries.

#include <cstdio>
#include <filesystem>
#include <string>

// Runs sdcv on the dictionaries of the folder over the queries (one per line on its input) and
// answers its output; empty when it fails.
inline std::string runSdcv(const std::filesystem::path& dictionaryFolder, const std::filesystem::path& queries)
{
    const std::string command
        = "sdcv -e -x -j -0 -1 -2 '" + dictionaryFolder.string() + "' < '" + queries.string() + "' 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        if (::pclose(pipe) != 0)
            output.clear();
    }
    return output;
}
