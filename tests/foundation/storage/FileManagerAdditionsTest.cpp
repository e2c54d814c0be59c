/*
 * Runs the file helpers on real files in a temporary folder that each test gets for itself. A test
 * builds a small tree with write(), calls a helper and looks at the outcome through Qt's own file
 * classes or stat. Expected failures arrive in an error slot, which is checked for the POSIX
 * domain, the errno value and a message that names the path concerned. One slot often serves
 * several calls in a row, so the order of calls and checks within a test matters.
 */
#include "foundation/storage/FileManagerAdditions.h"

#include "foundation/errors/ErrorCustom.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <limits>

namespace {

using namespace FileManagerAdditions;

class FileManagerAdditionsTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Creates missing parent folders, so a test can name a deep path directly. It answers the full
    // path, which lets the call stand as an argument of the helper under test.
    QString write(const QString& relative, qsizetype size, char fill = 'x') const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, fill));
        return file;
    }

    static void expectError(const ErrorPtr& error, int number, const QString& mentioned)
    {
        // Leaves the function on a null error, before the lines below dereference it.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kPOSIXErrorDomain);
        EXPECT_EQ(error->code(), number);
        EXPECT_TRUE(ErrorCustom::alertMessage(error).contains(mentioned))
            << ErrorCustom::alertMessage(error).toStdString();
    }

    QTemporaryDir dir;
};

TEST_F(FileManagerAdditionsTest, CreatesDirectoriesWithTheirParents)
{
    ErrorPtr error;
    EXPECT_TRUE(createDirectoryAtPath(path("a/b/c"), &error));
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
    // Creating a folder that already exists counts as success and leaves the slot empty, whereas a
    // plain file at the same path is an error.
    EXPECT_TRUE(createDirectoryAtPath(path("a/b/c"), &error)); // already there
    EXPECT_FALSE(error);

    const QString file = write("file", 1);
    EXPECT_FALSE(createDirectoryAtPath(file, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kPOSIXErrorDomain);
    // The slot may be null: the failure is then told by the return value alone.
    EXPECT_FALSE(createDirectoryAtPath(file + "/below", nullptr));
    EXPECT_FALSE(createDirectoryAtPath(QString(), &error));
}

TEST_F(FileManagerAdditionsTest, RemoveContentsLeavesTheEmptyFolder)
{
    write("box/one", 10);
    write("box/.two", 20);
    write("box/inner/three", 30);
    ErrorPtr error;
    ASSERT_TRUE(removeContentsAtPath(path("box"), &error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(QFileInfo(path("box")).isDir());
    // Hidden has to be in the filter: by default QDir::isEmpty overlooks dot files, and a ".two"
    // left behind would go unnoticed.
    EXPECT_TRUE(QDir(path("box")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    EXPECT_FALSE(removeContentsAtPath(path("missing"), &error));
    expectError(error, ENOENT, path("missing"));
    // A plain file has no contents to remove and gives ENOTDIR. The error replaces the ENOENT
    // still in the slot from the call before.
    EXPECT_FALSE(removeContentsAtPath(write("plain", 1), &error));
    expectError(error, ENOTDIR, path("plain"));
}

TEST_F(FileManagerAdditionsTest, CopiesFilesAndWholeFolders)
{
    write("src/a", 5, 'a');
    write("src/sub/b", 7, 'b');
    ErrorPtr error;
    // The second path is the copy's own name, not a folder to put it in: src/a arrives as dst/a.
    // The files have 5 and 7 bytes, so their sizes tell them apart.
    ASSERT_TRUE(copyItemAtPath(path("src"), path("dst"), &error));
    ASSERT_TRUE(copyItemAtPath(path("src/a"), path("single"), &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(QFileInfo(path("dst/a")).size(), 5);
    EXPECT_EQ(QFileInfo(path("dst/sub/b")).size(), 7);
    EXPECT_EQ(QFileInfo(path("single")).size(), 5);
    EXPECT_TRUE(QFileInfo::exists(path("src/sub/b")));
}

TEST_F(FileManagerAdditionsTest, CopyAndMoveRefuseBadDestinations)
{
    const QString source = write("source", 5, 's');
    const QString target = write("target", 9, 't');
    ErrorPtr error;
    EXPECT_FALSE(copyItemAtPath(source, target, &error));
    expectError(error, EEXIST, target);
    EXPECT_FALSE(moveItemAtPath(source, target, &error));
    expectError(error, EEXIST, target);
    // The source has 5 bytes and the target 9, so a size of 9 shows that neither call overwrote
    // it.
    EXPECT_EQ(QFileInfo(target).size(), 9);
    EXPECT_TRUE(QFileInfo::exists(source));

    write("folder/leaf", 1);
    // A folder cannot go into itself: a copy that walked the tree would meet its own output. The
    // call has to refuse before it creates anything, as the check for folder/copy shows.
    EXPECT_FALSE(copyItemAtPath(path("folder"), path("folder/copy"), &error));
    expectError(error, EINVAL, path("folder/copy"));
    EXPECT_FALSE(QFileInfo::exists(path("folder/copy")));
    EXPECT_FALSE(moveItemAtPath(path("folder"), path("folder/moved"), &error));
    expectError(error, EINVAL, path("folder/moved"));

    EXPECT_FALSE(copyItemAtPath(path("missing"), path("new"), &error));
    // The error names the missing source, not the destination.
    expectError(error, ENOENT, path("missing"));
    EXPECT_FALSE(moveItemAtPath(path("missing"), path("new"), &error));
    expectError(error, ENOENT, path("missing"));
}

TEST_F(FileManagerAdditionsTest, MovesFilesAndFolders)
{
    write("from/a", 3);
    write("file", 4);
    ErrorPtr error;
    ASSERT_TRUE(moveItemAtPath(path("from"), path("to"), &error));
    // Depends on the move before it, which creates the folder "to". Moving a file into a folder
    // takes the full new name.
    ASSERT_TRUE(moveItemAtPath(path("file"), path("to/file"), &error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(QFileInfo::exists(path("from")));
    EXPECT_EQ(QFileInfo(path("to/a")).size(), 3);
    EXPECT_EQ(QFileInfo(path("to/file")).size(), 4);
}

// A rename cannot cross file systems, so the helper has to get the tree over in another way and
// still leave nothing at the source.
TEST_F(FileManagerAdditionsTest, MovesAcrossFileSystems)
{
    struct stat here {
    }, there {};
    // The device numbers are compared only after both stat calls have succeeded. The test is
    // skipped if the two folders are on one file system, where a plain rename would do.
    SKIP_UNLESS_AVAILABLE(::stat(dir.path().toUtf8().constData(), &here) == 0 && ::stat("/dev/shm", &there) == 0
            && here.st_dev != there.st_dev,
        "/dev/shm on a file system of its own");
    QTemporaryDir other(QStringLiteral("/dev/shm/move-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    write("tree/leaf", 11);
    ErrorPtr error;
    ASSERT_TRUE(moveItemAtPath(path("tree"), other.filePath("tree"), &error));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    EXPECT_EQ(QFileInfo(other.filePath("tree/leaf")).size(), 11);
}

TEST_F(FileManagerAdditionsTest, RemovesFilesAndFolders)
{
    const QString file = write("file", 1);
    write("folder/inner/deep", 1);
    ErrorPtr error;
    EXPECT_TRUE(removeItemAtPath(file, &error));
    EXPECT_TRUE(removeItemAtPath(path("folder"), &error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(path("folder")));
    // Removing what is already gone is an error, not a silent success.
    EXPECT_FALSE(removeItemAtPath(file, &error));
    expectError(error, ENOENT, file);
}

TEST_F(FileManagerAdditionsTest, FolderSizeCountsEveryItemBelow)
{
    write("tree/a", 100);
    write("tree/sub/b", 200);
    struct stat sub { };
    // A folder below counts with its own size, which depends on the file system, so it is asked
    // for here instead of written as a number. The top folder is left out: the sum is 100 + 200 +
    // the size of "sub", and an empty folder gives 0.
    ASSERT_EQ(::stat(path("tree/sub").toUtf8().constData(), &sub), 0);
    EXPECT_EQ(folderSize(path("tree")), 300u + static_cast<quint64>(sub.st_size));

    ASSERT_TRUE(QDir().mkpath(path("empty")));
    EXPECT_EQ(folderSize(path("empty")), 0u);
    EXPECT_EQ(folderSize(path("missing")), 0u);
}

TEST_F(FileManagerAdditionsTest, FreeSizeOfMissingPathsIsTheirNearestFolders)
{
    const quint64 here = diskFreeSizeWithPath(dir.path());
    ASSERT_GT(here, 0u);
    // Other programs write meanwhile: the answers agree to within what they could write.
    constexpr double kSlack = 256.0 * 1024 * 1024;
    // None of these folders exist, so the answer comes from the nearest one that does, the
    // temporary folder. A relative path with no existing folder in it gives 0 instead.
    EXPECT_NEAR(double(diskFreeSizeWithPath(path("no/such/file.txt"))), double(here), kSlack);
    EXPECT_NEAR(double(diskFreeSizeWithPath(write("file", 1))), double(here), kSlack);
    EXPECT_EQ(diskFreeSizeWithPath(QStringLiteral("no-such-folder-anywhere/x")), 0u);
    EXPECT_EQ(diskFreeSizeWithPath(QString()), 0u);

    EXPECT_TRUE(hasEnoughDiskSpaceWithSize(0));
    // No disk has this much room, so the answer is false wherever the test runs, just as a need of
    // 0 bytes is met even on a full disk.
    EXPECT_FALSE(hasEnoughDiskSpaceWithSize(std::numeric_limits<quint64>::max()));
}

TEST_F(FileManagerAdditionsTest, FileSizeReportsAndClearsTheSlot)
{
    // Starts with an old error in the slot, because a successful call has to clear it; otherwise
    // the caller would take the earlier failure for this one.
    ErrorPtr error = ErrorCustom::errorWithDomain(QStringLiteral("Earlier"), 1, __LINE__, QString());
    EXPECT_EQ(fileSizeWithPath(write("file", 1234), &error), 1234u);
    EXPECT_FALSE(error);
    // A folder gives 0 without an error, a missing path 0 with ENOENT, so only the slot tells the
    // two apart.
    EXPECT_EQ(fileSizeWithPath(dir.path(), &error), 0u);
    EXPECT_FALSE(error);
    EXPECT_EQ(fileSizeWithPath(path("missing"), &error), 0u);
    expectError(error, ENOENT, path("missing"));
    EXPECT_EQ(fileSizeWithPath(path("missing")), 0u);
}

} // namespace
