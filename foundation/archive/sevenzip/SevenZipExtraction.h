#pragma once

// Extracts every entry of an open archive into a folder with the entries' full paths.
//
// Entries are written into a new folder beside the destination and moved into it only when the
// whole archive was read without error, so a damaged archive, a wrong password or a cancel leaves
// the destination as it was. Existing files of the same names are replaced; existing folders are
// merged, and a folder is never replaced by a file. An entry that would land outside the
// destination (an absolute name, "..", or a symbolic link pointing out) fails the extraction.

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"

#include <filesystem>
#include <functional>
#include <optional>

struct SevenZipExtractOptions {
    // The permissions an extracted file or folder gets, or none for the default; links keep theirs.
    std::function<std::optional<std::filesystem::perms>(const SevenZipEntry& entry)> permissions;
};

SevenZipStatus extractSevenZipArchive(SevenZipReader& reader, const std::filesystem::path& destination,
    const SevenZipExtractOptions& options, const SevenZipProgress& progress);
