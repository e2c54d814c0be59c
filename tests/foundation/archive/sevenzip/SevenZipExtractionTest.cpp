/*
 * Extracts real archives into a folder on disk and checks both what arrives and what is left
 * behind when extraction is refused. Archives with chosen names come from the project's writer,
 * while those with links or file modes come from the 7-Zip program run on a prepared tree. The
 * tests then pass the archive to a helper that opens and extracts it and returns one status.
 * Destinations mostly lie at "place/out", so that listing "place" shows leftovers beside the
 * destination. A second fixture, derived from the first, covers merging links into a destination
 * that already has content.
 */
#include "foundation/archive/sevenzip/SevenZipExtraction.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ArchiveFixtures;

class SevenZipExtractionTest : public ::testing::Test {
protected:
    // An archive of the given entry names (UTF-8) and contents, written by our writer.
    fs::path archiveOf(const std::map<std::string, std::string>& entries, const std::u16string& password = u"")
    {
        SevenZipWriter writer;
        int index = 0;
        for (const auto& [name, bytes] : entries) {
            // Sources get numbers for names, so an entry name such as "../evil" goes into the
            // archive without ever being used as a path on disk.
            const fs::path source = folder / "sources" / std::to_string(index++);
            writeFile(source, bytes);
            writer.addFile(utf16(name), source);
        }
        const fs::path archive = folder / "archive.7z";
        // EXPECT rather than ASSERT, because ASSERT macros only work in functions that return
        // void. The same holds for archiveOfLinks.
        EXPECT_TRUE(writer.write(archive, {password, 1, true}, {}).ok());
        return archive;
    }

    // An archive of symbolic links made on disk, written by 7-Zip, which stores links as links.
    fs::path archiveOfLinks(const std::vector<std::pair<std::string, std::string>>& links)
    {
        const fs::path tree = folder / "links";
        // Every archive of links also holds this file. It gives the links something to point at
        // and creates "sub", which a link named "sub/up" needs as its parent.
        writeFile(tree / "sub" / "f.txt", "data");
        for (const auto& [name, target] : links)
            fs::create_symlink(target, tree / name);
        const fs::path archive = folder / "links.7z";
        fs::remove(archive); // 7-Zip would add to it
        // Packing "." from inside the tree keeps the entry names relative to it.
        const SevenZipRun run = runSevenZip({"a", "-snl", "-bso0", "-bsp0", archive.string(), "."}, tree);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return archive;
    }

    SevenZipStatus extract(const fs::path& archive, const fs::path& destination, const std::u16string& password = u"",
        const SevenZipExtractOptions& options = {})
    {
        // A failure to open comes back as the result, so a test can expect wrongPassword or
        // unsafeEntry without caring which of the two steps noticed it.
        SevenZipReader reader;
        const SevenZipStatus opened = reader.open(archive, password);
        if (!opened.ok())
            return opened;
        return extractSevenZipArchive(reader, destination, options, {});
    }

    // Names in the folder that holds the destination: nothing of a refused extraction stays there.
    std::vector<std::string> besideDestination() const
    {
        // The folder "place" must exist, as directory_iterator throws otherwise. Its order is
        // unspecified, so tests compare the result only with an empty list or a single name.
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder / "place"))
            names.push_back(item.path().filename().string());
        return names;
    }

    Folder folder;
};

TEST_F(SevenZipExtractionTest, WritesEntriesWithTheirFullPaths)
{
    const fs::path archive = archiveOf({{"top.txt", "top"}, {"a/b/deep.txt", "deep"}, {"a/empty", ""}});
    const fs::path destination = folder / "place" / "out";
    const SevenZipStatus status = extract(archive, destination);
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(filesBelow(destination),
        (std::map<std::string, std::string> {{"top.txt", "top"}, {"a/b/deep.txt", "deep"}, {"a/empty", ""}}));
    // Anything extraction may have put beside the destination while working must be gone after
    // success too.
    EXPECT_EQ(besideDestination(), std::vector<std::string> {"out"});
}

// The base fixture is also used by plain TEST_F tests, so the parameter interface is added here
// instead of there.
class SevenZipTraversalTest : public SevenZipExtractionTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(SevenZipTraversalTest, RefusesNamesThatLeaveTheDestination)
{
    // Created up front, so that besideDestination can list it even if extraction stops before
    // making any folder.
    fs::create_directories(folder / "place");
    // One bad name must condemn the whole archive. The map sorts by name, so the bad entry is
    // added before "fine.txt" in three cases and after it for "sub/../../evil", where a good entry
    // comes first.
    const fs::path archive = archiveOf({{"fine.txt", "fine"}, {GetParam(), "evil"}});
    const SevenZipStatus status = extract(archive, folder / "place" / "out");
    EXPECT_EQ(status.kind, SevenZipErrorKind::unsafeEntry);
    EXPECT_TRUE(besideDestination().empty());
    // From "place/out", "../../evil" would land here, while "../evil" and "sub/../../evil" would
    // land in "place", which the next line checks.
    EXPECT_FALSE(fs::exists(folder / "evil"));
    EXPECT_FALSE(fs::exists(folder / "place" / "evil"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SevenZipTraversalTest, ::testing::Values("../evil", "../../evil", "sub/../../evil", "/tmp/lorimel-evil"));

TEST_F(SevenZipExtractionTest, RefusesLinksThatLeadOutside)
{
    // In the last case "self" is the destination itself. By text alone "self/.." reduces to the
    // same folder, but following "self" on disk and then going up ends in "place". A check that
    // only tidies the path text would miss it.
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{"up", "../outside"}}, {{"abs", "/etc/passwd"}}, {{"sub/up", "../../outside"}},
        {{"self", "."}, {"chain", "self/.."}}, // each stays inside on its own, together they climb out
    };
    for (const auto& links : cases) {
        // Links left from the case before would be packed again and blur which one caused the
        // refusal, so both the tree and the destination's parent start anew.
        fs::remove_all(folder / "links");
        fs::remove_all(folder / "place");
        fs::create_directories(folder / "place");
        const fs::path archive = archiveOfLinks(links);
        const SevenZipStatus status = extract(archive, folder / "place" / "out");
        EXPECT_EQ(status.kind, SevenZipErrorKind::unsafeEntry) << links.back().first << ": " << status.message;
        EXPECT_TRUE(besideDestination().empty()) << links.back().first;
    }
}

TEST_F(SevenZipExtractionTest, KeepsLinksThatStayInside)
{
    // A link's target counts from the folder that holds the link, so "sub/sibling" with the target
    // "f.txt" means "sub/f.txt".
    const fs::path archive = archiveOfLinks({{"inside", "sub/f.txt"}, {"sub/sibling", "f.txt"}});
    const fs::path destination = folder / "place" / "out";
    const SevenZipStatus status = extract(archive, destination);
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_TRUE(fs::is_symlink(destination / "inside"));
    // The stored target must come out unchanged, not rewritten to an absolute path. The next check
    // reads through the other link.
    EXPECT_EQ(fs::read_symlink(destination / "inside"), "sub/f.txt");
    EXPECT_EQ(readFile(destination / "sub" / "sibling"), "data");
}

TEST_F(SevenZipExtractionTest, FailureLeavesTheUsersFolderAsItWas)
{
    const fs::path destination = folder / "place" / "out";
    writeFile(destination / "mine.txt", "my own file");
    // Shares its name with an entry, so a failed extraction that had already replaced it would
    // show.
    writeFile(destination / "a.txt", "my a");
    const fs::path archive = archiveOf({{"a.txt", "archive a"}, {"b.txt", "archive b"}}, u"Secret");

    EXPECT_EQ(extract(archive, destination, u"Wrong").kind, SevenZipErrorKind::wrongPassword);
    EXPECT_EQ(
        filesBelow(destination), (std::map<std::string, std::string> {{"mine.txt", "my own file"}, {"a.txt", "my a"}}));
    EXPECT_EQ(besideDestination(), std::vector<std::string> {"out"});

    // On success the archive's files join the folder and replace those of the same name.
    ASSERT_TRUE(extract(archive, destination, u"Secret").ok());
    EXPECT_EQ(filesBelow(destination),
        (std::map<std::string, std::string> {
            {"mine.txt", "my own file"}, {"a.txt", "archive a"}, {"b.txt", "archive b"}}));
}

// Zeros pack into a few kilobytes, so only the sizes that the header declares can tell that the
// entries will not fit on a tmpfs of 8 MB: 16 MB are refused before anything is written, 4 MB fit.
TEST_F(SevenZipExtractionTest, RefusesEntriesLargerThanTheFreeSpaceBeforeWritingAnything)
{
    // archiveOf writes to the same "archive.7z" each time, so the first archive is moved away
    // before the second call overwrites it.
    const fs::path tooLarge = folder / "large.7z";
    fs::rename(archiveOf({{"zeros", std::string(size_t {16} << 20, '\0')}}), tooLarge);
    const fs::path fitting = archiveOf({{"zeros", std::string(size_t {4} << 20, '\0')}});
    const fs::path small = folder / "small";
    fs::create_directories(small);

    // The mount is made in a child process to keep it away from the test's own. Failed
    // expectations there would not reach this process, so the child returns its findings as text:
    // empty for success, "no tmpfs" when the mount is not possible here.
    const std::string answer = runInChildProcess([&]() -> std::string {
        if (!mountPrivateTmpfs(small, uint64_t {8} << 20))
            return "no tmpfs";
        std::string failures;
        const SevenZipStatus refused = extract(tooLarge, small / "out");
        if (refused.kind != SevenZipErrorKind::noSpace
            || refused.message.find("not enough free space in " + small.string()) == std::string::npos)
            failures += "not refused for its size: " + refused.message + "\n";
        // An iterator over an empty folder equals the end iterator, so any entry at all counts as
        // something written.
        if (fs::directory_iterator(small) != fs::directory_iterator())
            failures += "something was written\n";
        // The same tmpfs is used again, so this also needs the refusal to have left its space
        // free.
        const SevenZipStatus extracted = extract(fitting, small / "out");
        if (!extracted.ok() || fs::file_size(small / "out" / "zeros") != size_t {4} << 20)
            failures += "what fits is not extracted: " + extracted.message + "\n";
        return failures;
    });
    SKIP_UNLESS_INSTALLED(answer != "no tmpfs", "A private tmpfs (mount namespaces)");
    EXPECT_EQ(answer, "");
}

TEST_F(SevenZipExtractionTest, NeverReplacesAFolderWithAFile)
{
    const fs::path destination = folder / "place" / "out";
    writeFile(destination / "keep" / "inner.txt", "inner");
    // "keep" clashes with a folder while "new.txt" clashes with nothing. The check below expects
    // neither, so one clash must keep the whole archive out of the destination.
    const fs::path archive = archiveOf({{"keep", "a file named like the folder"}, {"new.txt", "new"}});
    EXPECT_FALSE(extract(archive, destination).ok());
    EXPECT_EQ(filesBelow(destination), (std::map<std::string, std::string> {{"keep/inner.txt", "inner"}}));
}

TEST_F(SevenZipExtractionTest, GivesFilesThePermissionsTheCallerChooses)
{
    const fs::path archive = archiveOf({{"tool", "#!/bin/sh\n"}, {"readme.txt", "text"}});
    SevenZipExtractOptions options;
    // The callback is asked per entry. An empty optional leaves the choice to the extraction's
    // default, as for "readme.txt".
    options.permissions = [](const SevenZipEntry& entry) -> std::optional<fs::perms> {
        if (entry.name == u"tool")
            return fs::perms(0755);
        return std::nullopt;
    };
    const fs::path destination = folder / "place" / "out";
    ASSERT_TRUE(extract(archive, destination, u"", options).ok());
    EXPECT_EQ(fs::status(destination / "tool").permissions(), fs::perms(0755));
    // The default mode is not pinned down here, only that the owner cannot execute the file.
    EXPECT_EQ(fs::status(destination / "readme.txt").permissions() & fs::perms::owner_exec, fs::perms::none);
}

} // namespace

namespace {

using namespace ArchiveFixtures;

// Unlike the base fixture, this one starts with an existing destination, so a test can extract
// several archives into it or place its own links there first.
class SevenZipLinkMergeTest : public SevenZipExtractionTest {
protected:
    void SetUp() override { fs::create_directories(destination); }

    // Extracts an archive of the links, made by 7-Zip from links on disk.
    SevenZipStatus extractLinks(const std::vector<std::pair<std::string, std::string>>& links)
    {
        // Without this, links from an earlier call would still be in the tree and be packed into
        // the next archive as well.
        fs::remove_all(folder / "links");
        return extract(archiveOfLinks(links), destination);
    }

    // Built from the base class's folder, which is constructed before the members of this class.
    fs::path destination = folder / "place" / "out";
};

TEST_F(SevenZipLinkMergeTest, RefusesALinkThatClimbsOutThroughAnEarlierOne)
{
    // Leaves "a" in the destination, pointing to the destination itself. The second archive does
    // not contain "a", so its link "a/.." looks harmless until it is resolved against what is
    // already on disk, where it leads to "place".
    ASSERT_TRUE(extractLinks({{"a", "."}}).ok());
    const SevenZipStatus status = extractLinks({{"b", "a/.."}});
    EXPECT_EQ(status.kind, SevenZipErrorKind::unsafeEntry) << status.message;
    EXPECT_FALSE(fs::exists(fs::symlink_status(destination / "b")));
}

TEST_F(SevenZipLinkMergeTest, RefusesALinkThatLeavesThroughTheUsersOwnLink)
{
    fs::create_directories(folder / "elsewhere");
    fs::create_symlink(folder / "elsewhere", destination / "mine");
    // The target has no ".." and is not absolute. It leaves only because "mine" in the destination
    // points elsewhere.
    const SevenZipStatus status = extractLinks({{"through", "mine/secret"}});
    EXPECT_EQ(status.kind, SevenZipErrorKind::unsafeEntry) << status.message;
    // symlink_status looks at the link itself. A plain exists() follows it, and since "secret"
    // does not exist, a link wrongly created here would be reported as missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(destination / "through")));

    // A link that only passes through folders of the archive and the destination stays.
    fs::create_directories(destination / "sub" / "deeper");
    // "deeper" exists only in the destination and "f.txt" comes with the archive, so the path
    // resolves only once both are taken together. It ends at "sub/f.txt", which is why ".." as
    // such must not be refused.
    EXPECT_TRUE(extractLinks({{"fine", "sub/deeper/../f.txt"}}).ok());
    EXPECT_EQ(readFile(destination / "fine"), "data");
}

TEST_F(SevenZipLinkMergeTest, ReplacesTheUsersLinkInsteadOfWritingThroughIt)
{
    fs::create_directories(folder / "elsewhere");
    fs::create_symlink(folder / "elsewhere", destination / "sub");
    // With no links the archive holds just "sub/f.txt", whose parent folder has the same name as
    // the user's link.
    const SevenZipStatus status = extractLinks({});
    ASSERT_TRUE(status.ok()) << status.message;
    // Writing through the link would have put "f.txt" here, outside the destination.
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    EXPECT_FALSE(fs::is_symlink(destination / "sub"));
    EXPECT_EQ(readFile(destination / "sub" / "f.txt"), "data");
}

TEST_F(SevenZipExtractionTest, GivesEntriesTheirStoredModesWithoutSetIdBits)
{
    const fs::path tree = folder / "modes";
    // "helper" carries the set-user-ID bit and "shared" the set-group-ID bit. The others are
    // ordinary modes, one of them inside a folder.
    const std::vector<std::pair<std::string, fs::perms>> modes = {
        {"private", fs::perms(0600)},
        {"run.sh", fs::perms(0755)},
        {"helper", fs::perms(04755)},
        {"shared", fs::perms(02775)},
        {"bin/tool", fs::perms(0700)},
    };
    for (const auto& [name, mode] : modes) {
        writeFile(tree / name, name);
        // Set explicitly after writing, because the mode a new file gets depends on the umask.
        fs::permissions(tree / name, mode);
    }
    // Folders carry a mode of their own. It is set last, once the file inside has been written.
    fs::permissions(tree / "bin", fs::perms(0750));
    const fs::path archive = folder / "modes.7z";
    const SevenZipRun run = runSevenZip({"a", "-bso0", "-bsp0", archive.string(), "."}, tree);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The caller's choice only counts for entries without a mode; these all have one.
    SevenZipExtractOptions options;
    // 0777 matches none of the stored modes, so it would show at once if the callback were used
    // here.
    options.permissions = [](const SevenZipEntry&) { return std::optional(fs::perms(0777)); };
    const fs::path destination = folder / "place" / "out";
    ASSERT_TRUE(extract(archive, destination, u"", options).ok());
    for (const auto& [name, mode] : modes) {
        // Only the two set-ID bits are dropped: 04755 becomes 0755 and 02775 becomes 0775, while
        // 0600 stays as it is.
        EXPECT_EQ(fs::status(destination / name).permissions(), mode & ~(fs::perms::set_uid | fs::perms::set_gid))
            << name;
    }
    EXPECT_EQ(fs::status(destination / "bin").permissions(), fs::perms(0750));
}

TEST_F(SevenZipExtractionTest, NamesTheEntryAndTheReasonOfAFailure)
{
    // "a" is a file, so "a/b" cannot be written below it.
    const fs::path archive = archiveOf({{"a", "file"}, {"a/b", "below a file"}});
    // "a" sorts before "a/b", so the file is added to the archive first and stands in the way of
    // the second entry.
    const SevenZipStatus status = extract(archive, folder / "place" / "out");
    EXPECT_EQ(status.kind, SevenZipErrorKind::io);
    EXPECT_NE(status.message.find("\"a/b\""), std::string::npos) << status.message;
    // The user should see the entry's name, not a path with ".extract" in it, nor the "filesystem
    // error" text that the standard library puts into its exceptions.
    EXPECT_EQ(status.message.find(".extract"), std::string::npos) << status.message;
    EXPECT_EQ(status.message.find("filesystem error"), std::string::npos) << status.message;
    EXPECT_TRUE(besideDestination().empty());
}

} // namespace
