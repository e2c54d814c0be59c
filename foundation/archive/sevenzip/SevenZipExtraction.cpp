#include "foundation/archive/sevenzip/SevenZipExtraction.h"

#include "foundation/archive/sevenzip/SevenZipEntryPath.h"
#include "foundation/archive/sevenzip/SevenZipFile.h"
#include "foundation/archive/sevenzip/SevenZipMerge.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A link target is a path; anything longer is not one.
constexpr size_t kMaxLinkTargetSize = 4096;
// A stored mode gives the permission bits and the sticky bit; the set-id bits are never extracted.
constexpr uint32_t kExtractedModeBits = 07777 & ~uint32_t {S_ISUID | S_ISGID};

std::string quoted(const SevenZipEntry& entry)
{
    return "\"" + sevenZipUtf8(entry.name) + "\"";
}

[[noreturn]] void refuse(const SevenZipEntry& entry, const std::string& why)
{
    throw SevenZipFailure(SevenZipErrorKind::unsafeEntry, "The archive entry " + quoted(entry) + " " + why);
}

// Runs a step of writing an entry; a failure of the file system names the entry and the reason, not
// the hidden folder the entry is written to first.
template <typename Step> void writingEntry(const SevenZipEntry& entry, Step&& step)
{
    try {
        step();
    } catch (const fs::filesystem_error& error) {
        throw SevenZipFailure(SevenZipErrorKind::io, "Cannot write " + quoted(entry) + ": " + error.code().message());
    }
}

// A size as a file manager shows it: "512 bytes", "157.3 kB", "1.1 GB".
std::string describeSize(uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + " bytes";
    const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000.0;
    size_t unit = 0;
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

// The declared sizes of the entries, each rounded up to the file system's blocks, against its free
// space; the folder nearest to the destination that exists says which file system that is. A header
// may declare far more than its data gives, so this stops a small archive from filling the disk.
void checkFreeSpace(const SevenZipReader& reader, const fs::path& destination)
{
    fs::path existing = destination;
    while (!fs::exists(existing) && existing.has_relative_path())
        existing = existing.parent_path();
    struct statvfs facts { };
    if (::statvfs(existing.c_str(), &facts) != 0)
        return; // a file system that tells nothing is tried as it is
    const uint64_t block = facts.f_frsize != 0 ? facts.f_frsize : 1;
    uint64_t needed = 0;
    for (const SevenZipEntry& entry : reader.entries()) {
        const uint64_t blocks = entry.size / block + (entry.size % block != 0 ? 1 : 0);
        needed = blocks > (UINT64_MAX - needed) / block ? UINT64_MAX : needed + blocks * block;
    }
    const uint64_t available = static_cast<uint64_t>(facts.f_bavail) * block;
    if (needed > available)
        throw SevenZipFailure(SevenZipErrorKind::noSpace,
            "There is not enough free space in " + existing.string() + ": the archive's files need "
                + describeSize(needed) + ", and " + describeSize(available) + " are free");
}

// A new hidden folder beside the destination, removed with whatever is left in it.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& destination)
    {
        const fs::path parent = destination.parent_path();
        std::error_code error;
        fs::create_directories(parent, error);
        for (int attempt = 0; !error; ++attempt) {
            m_path = sevenZipSiblingPath(destination, ".extract");
            if (fs::create_directory(m_path, error) || attempt == 16)
                break;
        }
        if (error || m_path.empty())
            throw SevenZipFailure(SevenZipErrorKind::cannotOpen,
                "Cannot create the destination folder in " + parent.string()
                    + (error ? ": " + error.message() : std::string()));
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Writes the entries below a root folder. Links are made last, so that no entry is ever written
// through one.
class FolderReceiver : public SevenZipEntryReceiver {
public:
    FolderReceiver(fs::path root, const SevenZipExtractOptions& options)
        : m_root(std::move(root))
        , m_options(options)
    {
    }

    void beginEntry(const SevenZipEntry& entry) override
    {
        const std::optional<fs::path> relative = sevenZipSafeRelativePath(entry.name);
        if (!relative)
            refuse(entry, "would be written outside the destination folder");
        m_entry = &entry;
        m_relative = *relative;
        const fs::path path = m_root / m_relative;
        if (entry.isSymbolicLink()) {
            m_linkTarget.clear();
            return;
        }
        writingEntry(entry, [&] {
            if (entry.isDirectory) {
                fs::create_directories(path);
                m_folders.emplace_back(&entry, m_relative);
                return;
            }
            fs::create_directories(path.parent_path());
            if (fs::is_directory(fs::symlink_status(path)))
                refuse(entry, "is a file with the name of a folder");
            fs::remove(path); // a later entry of the same name replaces an earlier one
            m_file = SevenZipFile::createNew(path, quoted(entry));
            m_offset = 0;
        });
    }

    void writeData(std::span<const uint8_t> bytes) override
    {
        if (m_entry->isSymbolicLink()) {
            if (m_linkTarget.size() + bytes.size() > kMaxLinkTargetSize)
                refuse(*m_entry, "is a link with a target that is too long");
            m_linkTarget.append(bytes.begin(), bytes.end());
        } else if (m_file) {
            m_file->writeAt(m_offset, bytes);
            m_offset += bytes.size();
        }
    }

    void endEntry() override
    {
        if (m_entry->isSymbolicLink()) {
            m_links.push_back({m_entry, m_relative, std::move(m_linkTarget)});
        } else if (m_file) {
            m_file->close();
            m_file.reset();
            writingEntry(*m_entry, [&] { applyPermissions(*m_entry, m_root / m_relative); });
        }
    }

    // Makes the links. Each must point to a relative place that stays inside on its own, and none
    // may lie inside another: the folders that hold a link are real folders.
    void makeLinks()
    {
        for (const auto& link : m_links) {
            const fs::path target(link.target);
            if (target.empty() || target.is_absolute())
                refuse(*link.entry, "is a link that points outside the destination folder");
            const fs::path resolved = (link.relative.parent_path() / target).lexically_normal();
            if (!resolved.empty() && *resolved.begin() == "..")
                refuse(*link.entry, "is a link that points outside the destination folder");
            fs::path folder = m_root;
            for (const fs::path& part : link.relative.parent_path()) {
                folder /= part;
                if (fs::is_symlink(fs::symlink_status(folder)))
                    refuse(*link.entry, "lies inside a link");
            }
            const fs::path path = m_root / link.relative;
            writingEntry(*link.entry, [&] {
                fs::create_directories(path.parent_path());
                if (fs::is_directory(fs::symlink_status(path)))
                    refuse(*link.entry, "is a link with the name of a folder");
                fs::remove(path);
                fs::create_symlink(target, path);
            });
        }
    }

    // Where every link leads once the entries join the destination: links of the archive and links
    // already there may climb out together ("a" -> "." now, "b" -> "a/.." later).
    void checkLinks(const fs::path& destination) const
    {
        for (const auto& link : m_links) {
            if (!sevenZipLinkStaysInside(m_root, destination, link.relative))
                refuse(*link.entry, "is a link that points outside the destination folder");
        }
    }

    // Folders get their permissions once they are in place: one that may not be written would keep
    // its entries from moving.
    void applyFolderPermissions(const fs::path& destination) const
    {
        auto folders = m_folders;
        std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& folder : folders)
            writingEntry(*folder.first, [&] { applyPermissions(*folder.first, destination / folder.second); });
    }

private:
    struct PendingLink {
        const SevenZipEntry* entry;
        fs::path relative;
        std::string target;
    };

    // The stored mode without the set-id bits, else what the caller chooses.
    void applyPermissions(const SevenZipEntry& entry, const fs::path& path) const
    {
        std::optional<fs::perms> permissions;
        if (const std::optional<uint32_t> mode = entry.unixMode())
            permissions = fs::perms(*mode & kExtractedModeBits);
        else if (m_options.permissions)
            permissions = m_options.permissions(entry);
        if (permissions)
            fs::permissions(path, *permissions, fs::perm_options::replace | fs::perm_options::nofollow);
    }

    fs::path m_root;
    const SevenZipExtractOptions& m_options;
    const SevenZipEntry* m_entry = nullptr;
    fs::path m_relative;
    std::optional<SevenZipFile> m_file;
    uint64_t m_offset = 0;
    std::string m_linkTarget;
    std::vector<PendingLink> m_links;
    std::vector<std::pair<const SevenZipEntry*, fs::path>> m_folders;
};

} // namespace

SevenZipStatus extractSevenZipArchive(SevenZipReader& reader, const fs::path& destination,
    const SevenZipExtractOptions& options, const SevenZipProgress& progress)
{
    return sevenZipGuarded([&] {
        if (destination.empty())
            throw SevenZipFailure(SevenZipErrorKind::cannotOpen, "No destination folder");
        fs::path target = fs::weakly_canonical(destination);
        if (target.filename().empty())
            target = target.parent_path(); // a trailing "/"
        const bool exists = fs::exists(target);
        if (exists && !fs::is_directory(target))
            throw SevenZipFailure(SevenZipErrorKind::cannotOpen, target.string() + " is not a folder");

        checkFreeSpace(reader, target);
        StagingFolder staging(target);
        FolderReceiver receiver(staging.path(), options);
        const SevenZipStatus status = reader.extract(receiver, progress);
        if (!status.ok())
            throw SevenZipFailure(status.kind, status.message);
        receiver.makeLinks();
        if (exists)
            checkSevenZipMerge(staging.path(), target);
        receiver.checkLinks(target);
        try {
            if (exists)
                mergeSevenZipFolder(staging.path(), target);
            else
                fs::rename(staging.path(), target);
        } catch (const fs::filesystem_error& error) {
            throw SevenZipFailure(SevenZipErrorKind::io,
                "Cannot move the entries into " + target.string() + ": " + error.code().message());
        }
        receiver.applyFolderPermissions(target);
    });
}
