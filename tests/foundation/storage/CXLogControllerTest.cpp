/*
 * Tests a logger that filters lines by mask, stamps them with the time and writes them to the
 * console or to a file. StdoutCapture checks the console side by pointing the process's standard
 * output at a temporary file. The FileLogger fixture checks the file side in a fresh temporary
 * folder with console output off. The log file appears only with the first line, so tests log
 * something before they use its path. They then follow it through deletion, the size limit and the
 * removal of old files; data dumps and cost timing are covered too.
 */
#include "foundation/storage/CXLogController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Catches what the logger prints to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture()
    {
        // Text already buffered goes to the real output first; otherwise it would land in the
        // capture.
        std::fflush(stdout);
        // The duplicate keeps the real standard output open, so that restore() can put it back.
        m_saved = ::dup(STDOUT_FILENO);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~StdoutCapture()
    {
        // Does nothing if text() has already restored the output, but a test that leaves early
        // still gets its standard output back.
        restore();
        std::fclose(m_file);
    }
    // Ends the capture before reading, so output printed after this call is not caught. A second
    // call gives the same bytes.
    QByteArray text()
    {
        restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(read));
        return bytes;
    }

private:
    void restore()
    {
        // A negative m_saved means the output is already restored, which lets text() and the
        // destructor both come here.
        if (m_saved < 0)
            return;
        // Must come before the descriptor is switched back, or text still held by stdio would go
        // to the real output.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

// A file that cannot be opened reads as empty, so the caller's check of the content fails.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Append mode creates a missing file, so this serves both to pad a log and to make old ones. A
// failed ASSERT ends only this function, not the calling test.
void appendBytes(const QString& path, qint64 count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(QByteArray(count, 'x')), count);
}

// Group 1 is the message. The dot does not match a newline, so text of two lines does not match.
const QRegularExpression kLinePattern(
    QStringLiteral("^\\[\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] (.*)\r\n$"));

class FileLogger : public ::testing::Test {
protected:
    // Gives the logger its name and folder but leaves the logs folder unmade, since making it is
    // the logger's task.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        logger.setToConsole(false);
        logger.setFileName(QStringLiteral("app"), logFolder());
    }
    QString logFolder() const { return folder.filePath(QStringLiteral("logs")); }
    // Sorting by name puts the logger's own files in order of time, because their names begin with
    // date and time.
    QStringList entries() const { return QDir(logFolder()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
    CXLogController logger;
};

TEST(CXLogController, FormsLinesAndFileNamesFromTheTime)
{
    const QDateTime time(QDate(2024, 5, 1), QTime(9, 30, 5, 123));
    EXPECT_EQ(
        CXLogController::logLine(time, QStringLiteral("hello")), QStringLiteral("[24/05/01 09:30:05:123] hello\r\n"));
    EXPECT_EQ(CXLogController::logFileName(time, QStringLiteral("app")), QStringLiteral("240501_093005-app.txt"));
}

TEST(CXLogController, MaskDecidesWhatIsWritten)
{
    CXLogController& shared = CXLogController::shareLogController();
    EXPECT_EQ(&shared, &CXLogController::shareLogController());
    // The shared logger outlives the test, so this holds only while no earlier test in the process
    // has changed its mask.
    EXPECT_EQ(shared.mask(), 1u);
    StdoutCapture capture;
    // 16 has no bit in common with mask 1, so the line is dropped, while 3 below shares the lowest
    // bit and passes.
    EXPECT_FALSE(shared.logWithMask(16, QStringLiteral("hidden %d"), 1));
    EXPECT_FALSE(shared.logWithMask(1, QString()));
    EXPECT_TRUE(shared.logWithMask(3, QStringLiteral("shown %@ %d"), QStringLiteral("value"), 7));
    // The pattern takes a single line, so a match also shows that the two refused calls printed
    // nothing.
    const QRegularExpressionMatch line = kLinePattern.match(QString::fromUtf8(capture.text()));
    ASSERT_TRUE(line.hasMatch());
    EXPECT_EQ(line.captured(1), QStringLiteral("shown value 7"));
}

TEST(CXLogController, WithoutNameOrFolderWritesToTheConsoleOnly)
{
    QTemporaryDir folder;
    CXLogController logger;
    StdoutCapture capture;
    // The console alone is enough for success; only createFile(), called directly, fails for want
    // of a name and folder.
    EXPECT_TRUE(logger.logWithMask(1, QStringLiteral("console only")));
    EXPECT_TRUE(logger.filePath().isEmpty());
    EXPECT_EQ(logger.fileHandle(), nullptr);
    EXPECT_TRUE(capture.text().endsWith("] console only\r\n"));
    EXPECT_FALSE(logger.createFile());
}

TEST_F(FileLogger, NameAndFolderAreTakenOnce)
{
    // The fixture has set both parts, so this call changes nothing. On a fresh logger, a call that
    // lacks one part must not keep the other: two half-filled calls would otherwise add up to a
    // full setting.
    logger.setFileName(QStringLiteral("other"), folder.path());
    CXLogController fresh;
    fresh.setFileName(QString(), folder.path());
    fresh.setFileName(QStringLiteral("x"), QString());
    EXPECT_EQ(logger.fileName(), QStringLiteral("app"));
    EXPECT_EQ(logger.atPath(), logFolder());
    EXPECT_TRUE(fresh.fileName().isEmpty());
    EXPECT_TRUE(fresh.atPath().isEmpty());
}

TEST_F(FileLogger, FirstLineMakesTheFolderAndFileAsUtf8)
{
    EXPECT_FALSE(QDir(logFolder()).exists());
    EXPECT_TRUE(logger.logWithMask(1, QStringLiteral("第一 %@"), QStringLiteral("line")));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}_\\d{6}-app\\.txt$")).match(entries()[0]).hasMatch());
    EXPECT_EQ(QFileInfo(logger.filePath()).fileName(), entries()[0]);
    const QByteArray text = readAll(logger.filePath());
    EXPECT_TRUE(kLinePattern.match(QString::fromUtf8(text)).hasMatch());
    EXPECT_TRUE(text.endsWith(QStringLiteral("第一 line\r\n").toUtf8()));
}

TEST_F(FileLogger, DeletedFileIsMadeAgain)
{
    ASSERT_TRUE(logger.logWithMask(1, QStringLiteral("one")));
    ASSERT_TRUE(QFile::remove(logger.filePath()));
    EXPECT_FALSE(logger.isFileExist());
    // The logger must notice that the file is gone. On Unix, writing to a deleted file that is
    // still open succeeds, and the line would be lost.
    ASSERT_TRUE(logger.logWithMask(1, QStringLiteral("two")));
    EXPECT_TRUE(logger.isFileExist());
    EXPECT_TRUE(readAll(logger.filePath()).endsWith("] two\r\n"));
}

// The size of the file once the crossing line is in, and whether the line after it goes to a new
// file.
struct SizeCase {
    qint64 sizeAfterLine;
    bool startsNewFile;
};

class FileSizeLimit : public FileLogger, public ::testing::WithParamInterface<SizeCase> { };

TEST_P(FileSizeLimit, LineCrossingTheLimitStaysAndTheNextStartsANewFile)
{
    ASSERT_TRUE(logger.logWithMask(1, QStringLiteral("start")));
    const QString first = logger.filePath();
    // Stamps have a fixed width, so this line is as long as the one logged below: 24 bytes of
    // stamp, 150 letters and the line break make 176.
    const QByteArray crossing = CXLogController::logLine(QDateTime::currentDateTime(), QString(150, u'c')).toUtf8();
    // Pads the file so that the next line brings it to exactly sizeAfterLine. The start line takes
    // 31 bytes, so a target of 2097152 needs 2097152 - 176 - 31 = 2096945. The bytes come from a
    // second handle, which makes any size or position remembered by the logger out of date.
    appendBytes(first, GetParam().sizeAfterLine - crossing.size() - QFileInfo(first).size());

    ASSERT_TRUE(logger.logWithMask(1, QString(150, u'c')));
    EXPECT_EQ(QFileInfo(first).size(), GetParam().sizeAfterLine);
    EXPECT_TRUE(readAll(first).endsWith(QByteArray(150, 'c') + "\r\n"));

    ASSERT_TRUE(logger.logWithMask(1, QStringLiteral("next")));
    EXPECT_EQ(readAll(first).endsWith("] next\r\n"), !GetParam().startsNewFile);
    if (GetParam().startsNewFile) {
        ASSERT_EQ(entries().size(), 2);
        // Files made within one second keep their order by name.
        EXPECT_EQ(QDir(logFolder()).filePath(entries()[1]), logger.filePath());
        EXPECT_TRUE(kLinePattern.match(QString::fromUtf8(readAll(logger.filePath()))).captured(1) == u"next");
    }
}

// A file of exactly 2 MiB, 2097152 bytes, still takes another line; one byte more sends the next
// line to a new file.
INSTANTIATE_TEST_SUITE_P(Limit, FileSizeLimit,
    ::testing::Values(SizeCase {2'097'152, false}, SizeCase {2'097'153, true}, SizeCase {2'097'200, true}));

TEST_F(FileLogger, RemainCountKeepsOnlyTheNewestOwnFiles)
{
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    const QStringList old {QStringLiteral("230101_000000-app.txt"), QStringLiteral("230102_000000-app.txt"),
        QStringLiteral("230103_000000-app.txt"), QStringLiteral("230104_000000-app.txt")};
    // Another logger's name, a longer name that also ends in -app.txt, and one without a stamp.
    // The zero stamps sort before the old files, so a clean-up going by order alone would take
    // these first.
    const QStringList foreign {QStringLiteral("000000_000000-other.txt"), QStringLiteral("000000_000000-x-app.txt"),
        QStringLiteral("notes.txt")};
    for (const QString& name : old + foreign)
        appendBytes(QDir(logFolder()).filePath(name), 1);

    // The new file counts towards the three, so only the last two of the four old ones stay.
    logger.setRemainCount(3);
    ASSERT_TRUE(logger.logWithMask(1, QStringLiteral("line")));

    QStringList expected = foreign + QStringList {old[2], old[3], QFileInfo(logger.filePath()).fileName()};
    expected.sort();
    EXPECT_EQ(entries(), expected);
}

TEST_F(FileLogger, DataDumpIsWrittenWhole)
{
    // Refused for the mask, the missing name and the empty data in turn.
    EXPECT_FALSE(logger.logWithMaskDataName(2, QStringLiteral("blob"), QByteArray("data")));
    EXPECT_FALSE(logger.logWithMaskDataName(1, QString(), QByteArray("data")));
    EXPECT_FALSE(logger.logWithMaskDataName(1, QStringLiteral("blob"), QByteArray()));
    // No line has been logged yet, so the folder is not there and the test makes it.
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    ASSERT_TRUE(logger.logWithMaskDataName(1, QStringLiteral("blob"), QByteArray("\x01\x02payload", 9)));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}-blob$")).match(entries()[0]).hasMatch());
    EXPECT_EQ(readAll(QDir(logFolder()).filePath(entries()[0])), QByteArray("\x01\x02payload", 9));

    CXLogController withoutFolder;
    EXPECT_FALSE(withoutFolder.logWithMaskDataName(1, QStringLiteral("blob"), QByteArray("data")));
}

// Each step's cost runs from the mark the step before it left. The bounds come from our own clock around
// the calls, so they hold however slowly the machine runs; the pause before the first step is time that
// a second cost counted from the start would include.
TEST_F(FileLogger, CostTimeMeasuresFromTheLastMark)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration span) { return std::chrono::duration<double>(span).count(); };
    constexpr double kPrintedPrecision = 1e-6; // "%f" rounds to the microsecond

    EXPECT_FALSE(logger.logWithKey(QStringLiteral("never"), 1, QStringLiteral("x")));
    EXPECT_FALSE(logger.logWithKey(QString(), 1, QStringLiteral("x")));
    const Clock::time_point beforeStart = Clock::now();
    logger.startLogCostTime(QStringLiteral("work"));
    const Clock::time_point afterStart = Clock::now();
    // The first step must cost a span the printed precision can show: run until our clock has seen it.
    constexpr auto kFirstStepSpan = std::chrono::milliseconds(30);
    while (Clock::now() - afterStart < kFirstStepSpan)
        std::this_thread::yield();
    const Clock::time_point beforeFirst = Clock::now();
    ASSERT_TRUE(logger.logWithKey(QStringLiteral("work"), 1, QStringLiteral("step %d"), 1));
    const Clock::time_point afterFirst = Clock::now();
    ASSERT_TRUE(logger.logWithKey(QStringLiteral("work"), 1, QStringLiteral("step %d"), 2));
    const Clock::time_point afterSecond = Clock::now();
    logger.stopLogCostTime(QStringLiteral("work"));
    // Stopping forgets the key, which is then refused like one that was never started.
    EXPECT_FALSE(logger.logWithKey(QStringLiteral("work"), 1, QStringLiteral("step %d"), 3));

    const QStringList lines
        = QString::fromUtf8(readAll(logger.filePath())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression cost(QStringLiteral("\\] step (\\d) - \\(cost: (\\d+\\.\\d{6}) s\\)$"));
    const QRegularExpressionMatch first = cost.match(lines[0]);
    const QRegularExpressionMatch second = cost.match(lines[1]);
    ASSERT_TRUE(first.hasMatch());
    ASSERT_TRUE(second.hasMatch());
    const double firstCost = first.captured(2).toDouble();
    const double secondCost = second.captured(2).toDouble();
    // The mark was set between beforeStart and afterStart, and the cost taken between beforeFirst
    // and afterFirst. The shortest possible span is therefore beforeFirst - afterStart and the
    // longest afterFirst - beforeStart.
    EXPECT_GE(firstCost, seconds(beforeFirst - afterStart) - kPrintedPrecision);
    EXPECT_LE(firstCost, seconds(afterFirst - beforeStart) + kPrintedPrecision);
    // No lower bound here: the two calls follow each other directly, and the printed cost may
    // round to zero.
    EXPECT_LE(secondCost, seconds(afterSecond - beforeFirst) + kPrintedPrecision);
}

} // namespace
