/*
 * Joins an extracted folder tree to a destination by renaming, and predicts from both trees where
 * a link will lead afterwards. The check and the merge walk the trees alike, going down only where
 * both sides hold a real folder. The merge does not repeat the check's refusal, so the check has
 * to run first. The link question reads the extracted items in their own folder, so it has to be
 * asked before they move.
 */
#include "foundation/archive/sevenzip/SevenZipMerge.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The system follows at most this many links while it resolves one path (Linux: 40).
constexpr int kMaxLinksFollowed = 40;

bool isRealDirectory(const fs::path& path)
{
    return fs::symlink_status(path).type() == fs::file_type::directory;
}

// The item at a path without following a link there; an item that is not there (or below a file)
// is not_found.
fs::file_status itemStatus(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A missing item, or one whose parent is a file, is an ordinary answer here; other errors,
    // such as denied access, must not pass for "no link there".
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw fs::filesystem_error("Cannot inspect an item", path, error);
    return status;
}

// The target of the link that the merged tree holds at relative, or none when the item there is
// not a link.
std::optional<fs::path> mergedLinkTarget(
    const fs::path& extracted, const fs::path& destination, const fs::path& relative)
{
    // Each flag says whether that tree can still supply the item at the prefix. If "a" is a folder
    // in the extracted tree but a link in the destination, the merged "a" is the extracted folder,
    // so the destination's "a/b" no longer counts.
    bool inExtracted = true;
    bool inDestination = true;
    fs::file_status fromExtracted;
    fs::file_status fromDestination;
    fs::path prefix;
    for (const fs::path& part : relative) {
        prefix /= part;
        fromExtracted = inExtracted ? itemStatus(extracted / prefix) : fs::file_status(fs::file_type::not_found);
        fromDestination = inDestination ? itemStatus(destination / prefix) : fs::file_status(fs::file_type::not_found);
        if (!fs::exists(fromExtracted))
            inExtracted = false;
        else if (fromExtracted.type() != fs::file_type::directory || fromDestination.type() != fs::file_type::directory)
            inDestination = false; // replaced by the extracted item
    }
    if (inExtracted && fs::exists(fromExtracted))
        return fromExtracted.type() == fs::file_type::symlink ? std::optional(fs::read_symlink(extracted / prefix))
                                                              : std::nullopt;
    if (inDestination && fromDestination.type() == fs::file_type::symlink)
        return fs::read_symlink(destination / prefix);
    return std::nullopt;
}

} // namespace

void checkSevenZipMerge(const fs::path& extracted, const fs::path& destination)
{
    for (const auto& item : fs::directory_iterator(extracted)) {
        const fs::path target = destination / item.path().filename();
        if (!isRealDirectory(target))
            continue;
        // A link counts as a file here, even one that points to a folder.
        if (!isRealDirectory(item.path()))
            throw SevenZipFailure(
                SevenZipErrorKind::io, "Cannot replace the folder " + target.string() + " with a file");
        checkSevenZipMerge(item.path(), target);
    }
}

void mergeSevenZipFolder(const fs::path& extracted, const fs::path& destination)
{
    // Collected first, because renaming items away changes the folder that the iterator is
    // reading.
    std::vector<fs::path> items;
    for (const auto& item : fs::directory_iterator(extracted))
        items.push_back(item.path());
    for (const auto& item : items) {
        const fs::path target = destination / item.filename();
        if (isRealDirectory(target)) {
            mergeSevenZipFolder(item, target);
            continue;
        }
        // A rename cannot put a folder over a file or a link, so the old item goes first. remove
        // deletes a link itself, not its target.
        if (isRealDirectory(item) && fs::exists(fs::symlink_status(target)))
            fs::remove(target);
        fs::rename(item, target);
    }
}

bool sevenZipLinkStaysInside(const fs::path& extracted, const fs::path& destination, const fs::path& relative)
{
    // The parts still to walk, the next one at the back, and the real folders walked so far.
    std::vector<fs::path> pending;
    auto walkLater = [&pending](const fs::path& path) {
        const std::vector<fs::path> parts(path.begin(), path.end());
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    };
    fs::path current = relative.parent_path();
    walkLater(relative.filename());
    int followed = 0;
    while (!pending.empty()) {
        const fs::path part = pending.back();
        pending.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Stepping above the root ends the walk even if later parts would come back. For a
            // link "a/l" to "../../x", the first ".." empties current and the second one fails
            // here.
            if (current.empty())
                return false;
            // Links were replaced by their targets on the way, so dropping the last part gives the
            // true parent.
            current = current.parent_path();
            continue;
        }
        const std::optional<fs::path> target = mergedLinkTarget(extracted, destination, current / part);
        if (!target) {
            current /= part;
            continue;
        }
        if (++followed > kMaxLinksFollowed)
            return true;
        if (target->is_absolute())
            return false;
        walkLater(*target);
    }
    return true;
}
