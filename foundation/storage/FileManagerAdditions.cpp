/*
 * Creates, copies, moves, removes and measures files and folders through std::filesystem and POSIX
 * stat calls. Paths arrive as QString and are turned into native bytes by nativePath(). Operations
 * with an error slot report failures through fail(), which builds a POSIX-domain error from the
 * error code and a sentence naming the path. Copying and moving share copyItem() and refuse a
 * destination that already exists. The folder and free-space measurements have no slot and answer
 * what they could find out, down to 0.
 */
#include "foundation/storage/FileManagerAdditions.h"

#include "foundation/errors/ErrorCustom.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace FileManagerAdditions {

namespace fs = std::filesystem;

namespace {

// Goes through Qt's file name encoding so that the bytes match those QFile would use; toText() is
// the way back, used for messages.
fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString toText(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Fills the slot and answers false, so that failure sites read "return fail(...)".
bool fail(ErrorPtr* error, quint64 line, const std::error_code& code, const QString& what)
{
    ErrorCustom::makeError(error, kPOSIXErrorDomain, code.value(), line, QVariant(), false, false,
        QStringLiteral("%@: %s"), what, code.message());
    return false;
}

// The generic category holds errno values, so the numbers chosen here fit the POSIX error domain
// that fail() reports under.
std::error_code errorNumber(int number)
{
    return std::error_code(number, std::generic_category());
}

// symlink_status() looks at a link itself, so a link whose target is gone still counts as
// something in the way.
bool somethingAt(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// True when the path lies inside the folder (or is the folder), after resolving links and "..".
bool isWithin(const fs::path& path, const fs::path& folder)
{
    std::error_code ignored;
    // The weak form accepts a path whose last parts do not exist yet, as a copy's destination
    // usually does not.
    const fs::path inner = fs::weakly_canonical(path, ignored);
    const fs::path outer = fs::weakly_canonical(folder, ignored);
    // Compares whole components, not characters: "/a/bc" is not inside "/a/b", while "/a/b/c" is,
    // because every component of the folder was matched.
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// A folder copied into itself would grow until the path is too long; refused as rename refuses it.
bool copyItem(const fs::path& from, const fs::path& to, std::error_code& code)
{
    if (isWithin(to, from)) {
        code = errorNumber(EINVAL);
        return false;
    }
    // Links are copied as links, so the copy does not pull in what they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    return !code;
}

// The path without its last component: "/a/b" gives "/a", "/a" gives "/", "a" gives "".
QString deletingLastPathComponent(QString path)
{
    // Trailing slashes go first, so "/a/b/" gives "/a" and not "/a/b"; the size test keeps "/"
    // whole.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

bool createDirectoryAtPath(const QString& path, ErrorPtr* error)
{
    const QString what = StringFormat::format(QStringLiteral("Could not create the folder \"%@\""), path);
    if (path.isEmpty())
        return fail(error, __LINE__, errorNumber(ENOENT), what);
    std::error_code code;
    fs::create_directories(nativePath(path), code);
    if (code)
        return fail(error, __LINE__, code, what);
    // Confirms that the path now names a folder. An existing folder passes, so creating it twice
    // succeeds; anything else without an error of its own is reported as EEXIST.
    if (!fs::is_directory(nativePath(path), code))
        return fail(error, __LINE__, code ? code : errorNumber(EEXIST), what);
    return true;
}

bool removeContentsAtPath(const QString& path, ErrorPtr* error)
{
    std::error_code code;
    // The entries are listed completely before the first is removed, so the iterator never walks a
    // folder that is changing under it. Removal stops at the first failure, with the earlier
    // entries already gone; the folder itself stays.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(nativePath(path), code), end; !code && it != end; it.increment(code))
        entries.push_back(it->path());
    if (code)
        return fail(error, __LINE__, code, StringFormat::format(QStringLiteral("Could not list \"%@\""), path));
    for (const fs::path& entry : entries) {
        fs::remove_all(entry, code);
        if (code)
            return fail(
                error, __LINE__, code, StringFormat::format(QStringLiteral("Could not remove \"%@\""), toText(entry)));
    }
    return true;
}

bool copyItemAtPath(const QString& path, const QString& toPath, ErrorPtr* error)
{
    const QString what = StringFormat::format(QStringLiteral("Could not copy \"%@\" to \"%@\""), path, toPath);
    const fs::path from = nativePath(path);
    const fs::path to = nativePath(toPath);
    if (somethingAt(to))
        return fail(error, __LINE__, errorNumber(EEXIST), what);
    std::error_code code;
    if (!copyItem(from, to, code))
        return fail(error, __LINE__, code, what);
    return true;
}

bool moveItemAtPath(const QString& path, const QString& toPath, ErrorPtr* error)
{
    const QString what = StringFormat::format(QStringLiteral("Could not move \"%@\" to \"%@\""), path, toPath);
    const fs::path from = nativePath(path);
    const fs::path to = nativePath(toPath);
    // Needed because rename() would silently replace an existing file.
    if (somethingAt(to))
        return fail(error, __LINE__, errorNumber(EEXIST), what);
    std::error_code code;
    fs::rename(from, to, code);
    // A cleared code also differs from cross_device_link, so success and ordinary failures both
    // leave here; only a move between file systems goes on.
    if (code != std::errc::cross_device_link)
        return code ? fail(error, __LINE__, code, what) : true;

    // Another file system: copy, and remove the source only once the copy is whole.
    code.clear();
    if (!copyItem(from, to, code)) {
        std::error_code ignored;
        // Nothing was at the destination before, so whatever is there now is the unfinished copy.
        fs::remove_all(to, ignored);
        return fail(error, __LINE__, code, what);
    }
    fs::remove_all(from, code);
    // At this point the copy is complete and stays, even though the move is reported as failed.
    if (code)
        return fail(error, __LINE__, code, what);
    return true;
}

bool removeItemAtPath(const QString& path, ErrorPtr* error)
{
    const QString what = StringFormat::format(QStringLiteral("Could not remove \"%@\""), path);
    const fs::path target = nativePath(path);
    // remove_all() treats a missing path as success, so absence is checked first to report ENOENT.
    if (path.isEmpty() || !somethingAt(target))
        return fail(error, __LINE__, errorNumber(ENOENT), what);
    std::error_code code;
    fs::remove_all(target, code);
    if (code)
        return fail(error, __LINE__, code, what);
    return true;
}

// Adds up the entries' own sizes, subfolders included but not the top folder. lstat() counts a
// link by its own size instead of its target's. An iteration error ends the walk with the total so
// far, and a missing folder gives 0.
quint64 folderSize(const QString& path)
{
    quint64 total = 0;
    std::error_code code;
    const auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(nativePath(path), options, code), end; !code && it != end;
         it.increment(code)) {
        struct stat status { };
        if (::lstat(it->path().c_str(), &status) == 0)
            total += static_cast<quint64>(status.st_size);
    }
    return total;
}

quint64 diskFreeSizeWithPath(const QString& path)
{
    QString folder = path;
    std::error_code code;
    // Climbs to the nearest existing folder, so a path still to be created can be measured: with
    // only "/data" present, "/data/new/x" is tried, then "/data/new", then "/data". A relative
    // path with no existing folder ends empty and gives 0.
    while (!folder.isEmpty() && !fs::is_directory(nativePath(folder), code)) {
        const QString parent = deletingLastPathComponent(folder);
        // The root is its own parent; without this test the loop would not end there.
        if (parent == folder)
            return 0;
        folder = parent;
    }
    if (folder.isEmpty())
        return 0;
    const fs::space_info space = fs::space(nativePath(folder), code);
    return code ? 0 : static_cast<quint64>(space.available);
}

// Free space that cannot be determined counts as 0, so the answer is then false for every size but
// 0.
bool hasEnoughDiskSpaceWithSize(quint64 size)
{
    return diskFreeSizeWithPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) >= size;
}

quint64 fileSizeWithPath(const QString& path, ErrorPtr* error)
{
    struct stat status { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // errno is saved before the message is built, since later calls may change it. An empty
        // path never reaches stat(), so it gets its own number.
        const int number = path.isEmpty() ? ENOENT : errno;
        fail(error, __LINE__, errorNumber(number),
            StringFormat::format(QStringLiteral("Could not read the size of \"%@\""), path));
        return 0;
    }
    // Clears the slot on success, which the functions above do not do. The caller needs it to tell
    // a real size of 0 from a failure.
    if (error != nullptr)
        *error = nullptr;
    // stat() follows links, so a link to a file gives the file's size; a folder gives 0 without an
    // error.
    return S_ISREG(status.st_mode) ? static_cast<quint64>(status.st_size) : 0;
}

} // namespace FileManagerAdditions
