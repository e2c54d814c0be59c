#pragma once

// Extracts every entry of an open archive into a folder with the entries' full paths.
//
// Entries are written into a new folder beside the destination and moved into it only when the
// whole archive was read without error, so a damaged archive, a wrong password or a cancel leaves
// the destination as it was. Entries whose sizes, as the header declares them, need more room than
// the destination's file system has free are refused before anything is written. Existing files of the same names are
// replaced; existing folders are merged, a folder is never replaced by a file, and a link of the destination is
// replaced, never followed. An entry that would land outside the destination (an absolute name, "..", a link inside a
// link, or a symbolic link that points out once the entries are in the destination, alone or together with other links
// there) fails the extraction.
//
// Entries that carry a Unix mode get it, without the set-id bits; the others get what the caller
// chooses, or the default. Failures name the entry and the reason.

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"

#include <filesystem>
#include <functional>
#include <optional>

struct SevenZipExtractOptions {
    // The permissions an extracted file or folder without a stored mode gets, or none for the
    // default; links keep theirs.
    std::function<std::optional<std::filesystem::perms>(const SevenZipEntry& entry)> permissions;
};

SevenZipStatus extractSevenZipArchive(SevenZipReader& reader, const std::filesystem::path& destination,
    const SevenZipExtractOptions& options, const SevenZipProgress& progress);
