#include "foundation/storage/CXLogController.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int64_t kCheckedLines = 1000;

// The reference: a plain C logger that stamps the line with localtime_r and strftime, formats it
// with snprintf and writes it with one write call to a file opened for appending.
class CLogger {
public:
    explicit CLogger(const char* path)
        : m_fd(::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
    {
    }
    ~CLogger() { ::close(m_fd); }

    bool log(int64_t number, const char* payload)
    {
        timeval now {};
        ::gettimeofday(&now, nullptr);
        std::tm local {};
        localtime_r(&now.tv_sec, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%y/%m/%d %H:%M:%S", &local);
        char line[256];
        const int length = std::snprintf(line, sizeof line, "[%s:%03d] line %ld of the benchmark: %s\r\n", stamp,
            static_cast<int>(now.tv_usec / 1000), static_cast<long>(number), payload);
        return length > 0 && ::write(m_fd, line, static_cast<size_t>(length)) == length;
    }

private:
    int m_fd;
};

bool logWithLogger(CXLogController& logger, int64_t number)
{
    return logger.logWithMask(1, QStringLiteral("line %ld of the benchmark: %@"), number, QStringLiteral("payload"));
}

// The lines of a log without their time stamps, to compare what the two loggers wrote.
QByteArrayList messagesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList messages;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            messages.append(line.mid(line.indexOf("] ")));
    return messages;
}

// Both loggers write the same lines before either is timed.
bool sameOutput(const QTemporaryDir& folder)
{
    const QString cPath = folder.filePath(QStringLiteral("check-c.txt"));
    {
        CLogger reference(cPath.toLocal8Bit().constData());
        for (int64_t i = 0; i < kCheckedLines; ++i)
            reference.log(i, "payload");
    }
    CXLogController logger;
    logger.setToConsole(false);
    logger.setFileName(QStringLiteral("check"), folder.filePath(QStringLiteral("check")));
    for (int64_t i = 0; i < kCheckedLines; ++i)
        logWithLogger(logger, i);
    const QByteArrayList ours = messagesOf(logger.filePath());
    return ours.size() == kCheckedLines && ours == messagesOf(cPath);
}

// Lines written to a log file (console off); items per second is lines per second.
void BM_LogLinesToFile(benchmark::State& state)
{
    QTemporaryDir folder;
    if (!sameOutput(folder)) {
        state.SkipWithError("the logger's lines differ from the reference's");
        return;
    }
    CXLogController logger;
    logger.setToConsole(false);
    logger.setFileName(QStringLiteral("bench"), folder.path());
    int64_t lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(logWithLogger(logger, lines++));
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_LogLinesToFile);

void BM_LogLinesToFileReference(benchmark::State& state)
{
    QTemporaryDir folder;
    CLogger logger(folder.filePath(QStringLiteral("reference.txt")).toLocal8Bit().constData());
    int64_t lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(logger.log(lines++, "payload"));
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_LogLinesToFileReference);

} // namespace
