#pragma once

// Moving an extracted folder into the destination, and where links lead once it is there.
//
// The merge: an item of the extracted folder replaces the destination's item of the same path,
// unless both are real folders, whose contents merge; a link of the destination is replaced, never
// followed; a file never replaces a folder. The model of that result answers, before anything
// moves, where a link will lead: its target is followed through the merged items, link after link,
// as the system will follow it, so that links of the archive and links already in the destination
// cannot lead out together.

#include <filesystem>

// Throws SevenZipFailure (io) when a file of the extracted folder would replace a folder of the
// destination.
void checkSevenZipMerge(const std::filesystem::path& extracted, const std::filesystem::path& destination);
void mergeSevenZipFolder(const std::filesystem::path& extracted, const std::filesystem::path& destination);

// Whether the link at relative (below both roots; its folders are real folders) leads to a place
// inside the destination once extracted is merged into it. A chain of links the system would give
// up on (a loop) leads nowhere and counts as inside.
bool sevenZipLinkStaysInside(const std::filesystem::path& extracted, const std::filesystem::path& destination,
    const std::filesystem::path& relative);
