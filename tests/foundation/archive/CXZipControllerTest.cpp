/*
 * Packs small folder trees with CXZipController, unpacks archives again, and checks entry names,
 * sizes, file modes, progress reports and errors. A fixture builds the same source tree in a new
 * temporary folder for each test. Results are cross-checked through SevenZipReader, archives made
 * directly with SevenZipWriter, and the 7-Zip program, so a mistake shared by packing and
 * unpacking still shows. The controller is called through static functions, and cancelling goes
 * through one flag that the next operation clears, so tests cancel from inside the progress
 * handler, while the operation runs.
 */
#include "foundation/archive/CXZipController.h"

#include "foundation/archive/sevenzip/SevenZipReader.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"
#include "foundation/errors/ErrorCustom.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ArchiveFixtures;

QString q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A fresh tree for each test: the members are built anew, SetUp fills the source folder, and
// Folder's destructor removes everything, archives and output included.
class CXZipControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sizes are chosen so that a sum tells which files were counted: 1030 can only be 1000
        // + 20 + 10, which leaves out the 100 of skipped.dat, the 5 of .hidden and the 7 of
        // .DS_Store.
        writeFile(source / "top.txt", std::string(10, 't'));
        writeFile(source / "Cache" / "skipped.dat", std::string(100, 's'));
        writeFile(source / "Cache" / "sub" / "kept.dat", std::string(1000, 'k'));
        writeFile(source / ".hidden", std::string(5, 'h'));
        writeFile(source / "logs" / ".DS_Store", std::string(7, 'd'));
        writeFile(source / ".git" / "config", std::string(20, 'g'));
        fs::create_directories(source / "empty");
    }

    // The entry names of an archive, read with the password.
    std::set<std::string> entryNames(const fs::path& archive, const std::u16string& password)
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
        // void functions. If opening fails, the test is marked as failed and goes on with whatever
        // entries the reader holds.
        SevenZipReader reader;
        EXPECT_TRUE(reader.open(archive, password).ok());
        std::set<std::string> names;
        for (const auto& entry : reader.entries())
            names.insert(QString::fromStdU16String(entry.name).toStdString());
        return names;
    }

    // An archive of the given entries (name -> contents), written by the container.
    fs::path archiveOf(const std::map<std::string, std::string>& entries, const std::u16string& password)
    {
        SevenZipWriter writer;
        int index = 0;
        for (const auto& [name, bytes] : entries) {
            // The contents lie under plain numbers (entries/0, entries/1), so the entry name is
            // free to be one that must not be used as a path here, such as "../evil.txt".
            const fs::path file = folder / "entries" / std::to_string(index++);
            writeFile(file, bytes);
            writer.addFile(QString::fromStdString(name).toStdU16String(), file);
        }
        // A second call within one test writes to the same given.7z, so finish with the first
        // archive before making another.
        const fs::path archive = folder / "given.7z";
        EXPECT_TRUE(writer.write(archive, {password, 1, true}, {}).ok());
        return archive;
    }

    static QString detail(const ErrorPtr& error)
    {
        // A null error gives an empty string, so a failure message can ask for the detail without
        // checking first.
        return error ? error->userInfo().value(ErrorCustom::kKeyObject).toString() : QString();
    }

    // The order matters: source is initialised from folder, and members are initialised in the
    // order they are declared.
    Folder folder;
    fs::path source = folder / "source";
};

// The zip functions, unlike the 7z ones, are expected to do no work: packing answers false,
// unpacking gives no value, and neither creates its output.
TEST_F(CXZipControllerTest, ZipEntryPointsOnlyReportCompletion)
{
    std::vector<double> calls;
    const auto handler = [&calls](double progress) { calls.push_back(progress); };
    const fs::path archive = folder / "Report.zip";
    EXPECT_FALSE(CXZipController::zipWithSrcDir(q(source), {}, q(archive), QStringLiteral("pw"), handler));
    EXPECT_FALSE(CXZipController::zipWithSrcDir(q(source), {}, q(archive), QStringLiteral("pw")));
    EXPECT_FALSE(fs::exists(archive));

    writeFile(archive, "not really a zip");
    EXPECT_FALSE(CXZipController::unzipWithSrcFile(q(archive), q(folder / "out"), QString(), handler).has_value());
    EXPECT_FALSE(fs::exists(folder / "out"));
    // One 1.0 comes from the first packing call and one from unpacking; the packing call without a
    // handler adds none.
    EXPECT_EQ(calls, (std::vector<double> {1.0, 1.0}));
}

TEST_F(CXZipControllerTest, ContentSizeCountsTheSelectedFiles)
{
    // With "cache" left out the sum is 10 + 1000 + 20 = 1030. The name drops the files directly
    // inside Cache but not those of its subfolder, and .hidden and .DS_Store count in neither
    // case, though a file inside the hidden folder .git does.
    const QString path = q(source);
    // Cache/skipped.dat is out with "cache"; Cache/sub/kept.dat, top.txt and .git/config are in.
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(path, {QStringLiteral("cache")}), 1030.0);
    // Neither a trailing slash on the source nor the case of the excluded name may change the
    // result.
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(path + u'/', {QStringLiteral("CACHE")}), 1030.0);
    // Nothing is excluded here, so skipped.dat comes back in: 1030 + 100 = 1130.
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(path, {}), 1130.0);
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(path, {QString()}), 1130.0);
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(q(source / "empty"), {}), 0.0);
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(q(folder / "missing"), {}), 0.0);
}

TEST_F(CXZipControllerTest, PacksTheSelectionUnderTheArchivesBaseName)
{
    ::mkfifo((source / "logs" / "pipe").c_str(), 0600); // never read: it would block
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(CXZipController::zip7WithSrcDir(
        q(source), {QStringLiteral("cache")}, q(archive), QStringLiteral("Secret"), {}));
    // An entry name is the archive's base name, then the path below the source with each slash
    // written as <++>: Cache/sub/kept.dat becomes ReportCache<++>sub<++>kept.dat. The set is
    // compared whole, so it also proves that the pipe, the hidden files and the empty folder leave
    // no entry.
    EXPECT_EQ(entryNames(archive, u"Secret"),
        (std::set<std::string> {"Reporttop.txt", "ReportCache<++>sub<++>kept.dat", "Report.git<++>config"}));
}

// Files go in in the order of their paths, whatever order the file system lists them in: a folder
// packs the same way every time, and the files of one folder sit together in the solid stream.
TEST_F(CXZipControllerTest, PacksFilesInTheOrderOfTheirPaths)
{
    const fs::path shuffled = folder / "shuffled";
    for (int i = 0; i < 40; ++i) {
        // 17 and 40 share no factor, so n takes each value from 0 to 39 once, in a mixed order: 0,
        // 17, 34, 11 and so on. Files are thus created out of order and alternate irregularly
        // between the two folders.
        const int n = i * 17 % 40;
        // Adding 100 keeps the numbers at three digits, so that sorting them as text equals
        // sorting them as numbers.
        writeFile(shuffled / (n % 2 != 0 ? "b" : "a") / ("file" + std::to_string(100 + n) + ".txt"), "x");
    }
    const fs::path archive = folder / "Ordered.7z";
    ASSERT_TRUE(CXZipController::zip7WithSrcDir(q(shuffled), {}, q(archive), QStringLiteral("Secret"), {}));
    SevenZipReader reader;
    ASSERT_TRUE(reader.open(archive, u"Secret").ok());
    std::vector<std::u16string> names;
    for (const auto& entry : reader.entries())
        names.push_back(entry.name);
    // The count guards the next check, since an empty or short list could be sorted too.
    EXPECT_EQ(names.size(), 40U);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(CXZipControllerTest, RefusesMissingArguments)
{
    const fs::path destination = folder / "Report.7z";
    // The first three cases are wrong before any work starts and give the parameter code; in the
    // last one the arguments are well formed but the destination's folder does not exist, which
    // counts as a failed operation.
    const struct {
        QString source;
        QString destination;
        qint64 code;
    } cases[] = {
        {QString(), q(destination), ErrorCustom::kCodeParameterInvalidity},
        {q(source), QString(), ErrorCustom::kCodeParameterInvalidity},
        {q(folder / "missing"), q(destination), ErrorCustom::kCodeParameterInvalidity},
        {q(source), q(folder / "no" / "such" / "Report.7z"), ErrorCustom::kCodeOperationFailed},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so an error left by one case cannot satisfy the next.
        ErrorPtr error;
        EXPECT_FALSE(CXZipController::zip7WithSrcDir(c.source, {}, c.destination, QString(), {}, &error));
        ASSERT_TRUE(error) << c.source.toStdString() << " -> " << c.destination.toStdString();
        EXPECT_EQ(error->domain(), QStringLiteral("CXZipController"));
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(detail(error).isEmpty());
    }
    EXPECT_FALSE(fs::exists(destination));

    // Unpacking returns its error directly, where packing answers with a bool and fills an
    // optional pointer. An archive that does not exist is a failed operation here, while a missing
    // source folder for packing is an invalid parameter.
    const ErrorPtr noSource = CXZipController::unzip7WithSrcFile(QString(), q(folder / "out"), QString(), {});
    ASSERT_TRUE(noSource);
    EXPECT_EQ(noSource->domain(), QStringLiteral("CXZipController"));
    EXPECT_EQ(noSource->code(), ErrorCustom::kCodeParameterInvalidity);
    const ErrorPtr missing
        = CXZipController::unzip7WithSrcFile(q(folder / "missing.7z"), q(folder / "out"), QString(), {});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code(), ErrorCustom::kCodeOperationFailed);
    EXPECT_FALSE(detail(missing).isEmpty());
}

TEST_F(CXZipControllerTest, ResolvesARelativeSourceFolder)
{
    const fs::path archive = folder / "Report.7z";
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // because a failing ASSERT leaves the function at once and later tests would run in a folder
    // that is then deleted.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    const bool packed = CXZipController::zip7WithSrcDir(
        QStringLiteral("source/"), {QStringLiteral("cache")}, q(archive), QStringLiteral("Secret"), {});
    EXPECT_EQ(CXZipController::contentSizeWithSrcDir(QStringLiteral("./source"), {QStringLiteral("cache")}), 1030.0);
    fs::current_path(previous);
    ASSERT_TRUE(packed);
    EXPECT_EQ(entryNames(archive, u"Secret"),
        (std::set<std::string> {"Reporttop.txt", "ReportCache<++>sub<++>kept.dat", "Report.git<++>config"}));
}

TEST_F(CXZipControllerTest, RefusesANameThatNoFileSystemTakesBeforeWritingAnything)
{
    // Report + 125 + <++> + 125 + <++> + file.txt: 272 bytes, though every folder name is short enough.
    const fs::path deep = source / std::string(125, 'a') / std::string(125, 'b') / "file.txt";
    writeFile(deep, "deep");
    const fs::path archive = folder / "out" / "Report.7z";
    fs::create_directories(archive.parent_path());
    ErrorPtr error;
    std::vector<double> calls;
    EXPECT_FALSE(CXZipController::zip7WithSrcDir(
        q(source), {}, q(archive), QStringLiteral("Secret"), [&calls](double progress) { calls.push_back(progress); },
        &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ErrorCustom::kCodeOperationFailed);
    // The message has to name the offending file and the length of its entry name, so that a user
    // can find what to rename.
    EXPECT_TRUE(detail(error).contains(q(deep))) << detail(error).toStdString();
    EXPECT_TRUE(detail(error).contains(QStringLiteral("272 bytes"))) << detail(error).toStdString();
    // The folder is checked for being empty, not just for lacking Report.7z, so a temporary file
    // left beside the archive would fail the test as well.
    EXPECT_TRUE(fs::is_empty(archive.parent_path()));
    // Only the opening report arrives: the refusal comes before any progress and must not be
    // followed by a 1.0.
    EXPECT_EQ(calls, std::vector<double> {0.0});
}

TEST_F(CXZipControllerTest, StoredModesWinOverTheExtensionRule)
{
    writeFile(folder / "tree" / "notes", "private notes");
    // The modes contradict what the names alone would give: "notes" has no extension and would
    // become 0755, while "run.sh" has one and would not become executable.
    fs::permissions(folder / "tree" / "notes", fs::perms(0600));
    writeFile(folder / "tree" / "run.sh", "#!/bin/sh\n");
    fs::permissions(folder / "tree" / "run.sh", fs::perms(0755));
    const fs::path archive = folder / "Theirs.7z";
    // Packed by 7-Zip, so that the modes in the archive are those of the files on disk. The -bso0
    // and -bsp0 switches silence its normal output and progress.
    const SevenZipRun packing = runSevenZip({"a", "-bso0", "-bsp0", archive.string(), "."}, folder / "tree");
    ASSERT_EQ(packing.exitCode, 0) << packing.output;

    const ErrorPtr error = CXZipController::unzip7WithSrcFile(q(archive), q(folder / "out"), QString(), {});
    ASSERT_FALSE(error) << detail(error).toStdString();
    EXPECT_EQ(fs::status(folder / "out" / "notes").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(folder / "out" / "run.sh").permissions(), fs::perms(0755));
}

TEST_F(CXZipControllerTest, SevenZipCannotListAPasswordArchiveWithoutThePassword)
{
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(CXZipController::zip7WithSrcDir(q(source), {}, q(archive), QStringLiteral("Secret"), {}));
    // A failing exit code is not enough: the output must not show a name either, which holds only
    // if the archive's header is encrypted along with the contents.
    const SevenZipRun listing = runSevenZip({"l", "-pWrong", archive.string()});
    EXPECT_NE(listing.exitCode, 0);
    EXPECT_EQ(listing.output.find("Reporttop.txt"), std::string::npos) << listing.output;
}

TEST_F(CXZipControllerTest, RoundTripsThroughSevenZipBothWays)
{
    writeFile(source / "logs" / "big.log", noise(1 << 20, 5));
    const fs::path ours = folder / "Report.7z";
    ASSERT_TRUE(CXZipController::zip7WithSrcDir(q(source), {}, q(ours), QStringLiteral("Secret"), {}));
    const SevenZipRun extraction = runSevenZip({"x", "-pSecret", "-o" + (folder / "theirs").string(), ours.string()});
    ASSERT_EQ(extraction.exitCode, 0) << extraction.output;
    // To 7-Zip <++> is ordinary text, so the entry comes out as one flat file in the output
    // folder, not as a file in a logs folder.
    EXPECT_EQ(readFile(folder / "theirs" / "Reportlogs<++>big.log"), readFile(source / "logs" / "big.log"));

    const fs::path theirs = folder / "Theirs.7z";
    // Here 7-Zip packs the source itself, so the names are normal paths and the hidden files are
    // included. The -mhe=on switch encrypts the names too, which the reader must be able to undo.
    const SevenZipRun packing = runSevenZip(
        {"a", "-t7z", "-m0=lzma2", "-mx=9", "-mhe=on", "-pSecret", "-bso0", "-bsp0", theirs.string(), "."}, source);
    ASSERT_EQ(packing.exitCode, 0) << packing.output;
    const ErrorPtr error
        = CXZipController::unzip7WithSrcFile(q(theirs), q(folder / "ours"), QStringLiteral("Secret"), {});
    ASSERT_FALSE(error) << detail(error).toStdString();
    // The comparison covers paths and contents of regular files; empty folders play no part in it.
    EXPECT_EQ(filesBelow(folder / "ours"), filesBelow(source));
}

TEST_F(CXZipControllerTest, CancelDuringPackingAnswersNoAndLeavesNoFile)
{
    writeFile(source / "logs" / "big.log", std::string(3 << 20, 'x'));
    const fs::path archive = folder / "out" / "Report.7z";
    fs::create_directories(archive.parent_path());
    std::vector<double> calls;
    const bool packed = CXZipController::zip7WithSrcDir(
        q(source), {}, q(archive), QStringLiteral("Secret"), [&calls](double progress) {
            calls.push_back(progress);
            // The report of 0.0 is let through, so the cancel falls in the middle of packing and
            // not at its start.
            if (progress > 0.0)
                CXZipController::cancelZip7();
        });
    EXPECT_FALSE(packed);
    EXPECT_TRUE(fs::is_empty(archive.parent_path()));
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), 0.0);
    // A cancelled run must not finish by reporting completion.
    EXPECT_LT(calls.back(), 1.0);

    // The next operation clears the flag again.
    EXPECT_TRUE(CXZipController::zip7WithSrcDir(q(source), {}, q(archive), QStringLiteral("Secret"), {}));
}

TEST_F(CXZipControllerTest, ExtractionMakesExtensionLessItemsExecutable)
{
    const fs::path archive = archiveOf({{"tool", "#!/bin/sh\necho hi\n"}, {"readme.txt", "read me"}}, u"Secret");
    std::vector<double> calls;
    const fs::path destination = folder / "out";
    const ErrorPtr error = CXZipController::unzip7WithSrcFile(
        q(archive), q(destination), QStringLiteral("Secret"), [&calls](double progress) { calls.push_back(progress); });
    ASSERT_FALSE(error) << detail(error).toStdString();
    EXPECT_EQ(fs::status(destination / "tool").permissions(), fs::perms(0755));
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(destination / "readme.txt").permissions(), fs::perms(0666 & ~mask));
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), 0.0);
    EXPECT_EQ(calls.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
}

TEST_F(CXZipControllerTest, FailedExtractionReportsAnErrorAndKeepsTheDestination)
{
    // A file that was there before must survive each failure below unchanged, with nothing added
    // beside it.
    const fs::path destination = folder / "out";
    writeFile(destination / "mine.txt", "mine");
    const std::map<std::string, std::string> kept = {{"mine.txt", "mine"}};

    const fs::path archive = archiveOf({{"a.txt", noise(1 << 20, 1)}, {"b.txt", "b"}}, u"Secret");
    const ErrorPtr wrong = CXZipController::unzip7WithSrcFile(q(archive), q(destination), QStringLiteral("Wrong"), {});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->code(), ErrorCustom::kCodeOperationFailed);
    EXPECT_EQ(filesBelow(destination), kept);

    // Builds a handler that cancels from the given progress on. The final 1.0 is left out, since
    // by then there is nothing left to cancel.
    const auto cancelAt = [](double when) {
        return [when](double progress) {
            if (progress >= when && progress < 1.0)
                CXZipController::cancelZip7();
        };
    };
    // 0.0 cancels at the very first report, 0.01 only once some data has been handled.
    for (const double when : {0.0, 0.01}) {
        const ErrorPtr cancelled
            = CXZipController::unzip7WithSrcFile(q(archive), q(destination), QStringLiteral("Secret"), cancelAt(when));
        EXPECT_TRUE(cancelled) << "cancelled at " << when;
        EXPECT_EQ(filesBelow(destination), kept);
    }

    // Joined to the destination, this name would land one level up, at evil.txt in the temporary
    // folder, which is why that place is checked too.
    const fs::path evil = archiveOf({{"../evil.txt", "evil"}}, u"");
    EXPECT_TRUE(CXZipController::unzip7WithSrcFile(q(evil), q(destination), QString(), {}));
    EXPECT_FALSE(fs::exists(folder / "evil.txt"));
    EXPECT_EQ(filesBelow(destination), kept);
}

} // namespace
