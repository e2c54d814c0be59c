#include "foundation/archive/sevenzip/SevenZipExtraction.h"

#include "foundation/archive/sevenzip/SevenZipEntryPath.h"
#include "foundation/archive/sevenzip/SevenZipFile.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A link target is a path; anything longer is not one.
constexpr size_t kMaxLinkTargetSize = 4096;

[[noreturn]] void refuse(const SevenZipEntry& entry, const std::string& why)
{
    throw SevenZipFailure(
        SevenZipErrorKind::unsafeEntry, "The archive entry \"" + sevenZipUtf8(entry.name) + "\" " + why);
}

bool isInside(const fs::path& root, const fs::path& path)
{
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// A new hidden folder beside the destination, removed with whatever is left in it.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& destination)
    {
        fs::create_directories(destination.parent_path());
        for (int attempt = 0;; ++attempt) {
            m_path = sevenZipSiblingPath(destination, ".extract");
            if (fs::create_directory(m_path))
                return;
            if (attempt == 16)
                throw SevenZipFailure(
                    SevenZipErrorKind::cannotOpen, "Cannot create a folder beside " + destination.string());
        }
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
        } else if (entry.isDirectory) {
            fs::create_directories(path);
            m_folders.emplace_back(&entry, path);
        } else {
            fs::create_directories(path.parent_path());
            if (fs::is_directory(fs::symlink_status(path)))
                refuse(entry, "is a file with the name of a folder");
            fs::remove(path); // a later entry of the same name replaces an earlier one
            m_file = SevenZipFile::createNew(path);
            m_offset = 0;
        }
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
            applyPermissions(*m_entry, m_root / m_relative);
        }
    }

    // Makes the links, checks where every one of them leads, and sets the folders' permissions.
    void finish()
    {
        for (const auto& link : m_links) {
            const fs::path target(link.target);
            if (target.empty() || target.is_absolute())
                refuse(*link.entry, "is a link that points outside the destination folder");
            const fs::path resolved = (link.relative.parent_path() / target).lexically_normal();
            if (!resolved.empty() && *resolved.begin() == "..")
                refuse(*link.entry, "is a link that points outside the destination folder");
            const fs::path path = m_root / link.relative;
            fs::create_directories(path.parent_path());
            if (fs::is_directory(fs::symlink_status(path)))
                refuse(*link.entry, "is a link with the name of a folder");
            fs::remove(path);
            fs::create_symlink(target, path);
        }
        // Each link stays inside on its own; a chain of them ("a" -> ".", "b" -> "a/..") may not.
        const fs::path root = fs::canonical(m_root);
        for (const auto& link : m_links) {
            std::error_code error;
            const fs::path real = fs::weakly_canonical(m_root / link.relative, error);
            if (error && error.value() == ELOOP)
                continue; // a loop leads nowhere
            if (error)
                throw fs::filesystem_error("Cannot resolve a link", m_root / link.relative, error);
            if (!isInside(root, real))
                refuse(*link.entry, "is a link that points outside the destination folder");
        }
        for (const auto& [entry, path] : m_folders)
            applyPermissions(*entry, path);
    }

private:
    struct PendingLink {
        const SevenZipEntry* entry;
        fs::path relative;
        std::string target;
    };

    void applyPermissions(const SevenZipEntry& entry, const fs::path& path) const
    {
        if (!m_options.permissions)
            return;
        if (const auto permissions = m_options.permissions(entry))
            fs::permissions(path, *permissions, fs::perm_options::replace);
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

bool isRealDirectory(const fs::path& path)
{
    return fs::symlink_status(path).type() == fs::file_type::directory;
}

// Refuses before anything moves when a file of the archive would replace an existing folder.
void checkMerge(const fs::path& from, const fs::path& to)
{
    for (const auto& item : fs::directory_iterator(from)) {
        const fs::path target = to / item.path().filename();
        if (!isRealDirectory(target))
            continue;
        if (!isRealDirectory(item.path()))
            throw SevenZipFailure(
                SevenZipErrorKind::io, "Cannot replace the folder " + target.string() + " with a file");
        checkMerge(item.path(), target);
    }
}

void merge(const fs::path& from, const fs::path& to)
{
    std::vector<fs::path> items;
    for (const auto& item : fs::directory_iterator(from))
        items.push_back(item.path());
    for (const auto& item : items) {
        const fs::path target = to / item.filename();
        if (isRealDirectory(target)) {
            merge(item, target);
            continue;
        }
        if (isRealDirectory(item) && fs::exists(fs::symlink_status(target)))
            fs::remove(target);
        fs::rename(item, target);
    }
}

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

        StagingFolder staging(target);
        FolderReceiver receiver(staging.path(), options);
        const SevenZipStatus status = reader.extract(receiver, progress);
        if (!status.ok())
            throw SevenZipFailure(status.kind, status.message);
        receiver.finish();
        if (exists) {
            checkMerge(staging.path(), target);
            merge(staging.path(), target);
        } else {
            fs::rename(staging.path(), target);
        }
    });
}
