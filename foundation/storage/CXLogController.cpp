/*
 * Filters messages by mask, forms each accepted one into a single byte line and sends it to
 * standard output and to a log file that is made when the first line needs it. Before a file
 * write, fstat checks the open file; afterwards its end is compared with the size limit, and that
 * is where a new file is started and old ones are pruned. The logger's lock is recursive because
 * these operations call one another while holding it. Cost-time marks sit in one process-wide
 * table with its own mutex, taken inside the logger's lock where both are held.
 */
#include "foundation/storage/CXLogController.h"

#include "foundation/text/DateFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names past the first file of one second: "yyMMdd_HHmmss_NNN-name.txt", which sorts after the
// first and before the next second's file.
constexpr int kMaximumFilesPerSecond = 1000;

const QString kLineTimePattern = QStringLiteral("yy/MM/dd HH:mm:ss:SSS");
// Fixed-width fields from year down to second make name order equal time order, which
// removeSurplusFiles relies on.
const QString kFileTimePattern = QStringLiteral("yyMMdd_HHmmss");
const QString kDumpTimePattern = QStringLiteral("HHmmss");

// The cost-time marks of every logger: key -> start in seconds.
struct CostMarks {
    QMutex mutex;
    QHash<QString, double> marks;
};

CostMarks& costMarks()
{
    static CostMarks marks;
    return marks;
}

double secondsNow()
{
    // The steady clock does not jump when the system time is set, so the difference of two
    // readings is a true duration; a single reading is no time of day.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

CXLogController& CXLogController::shareLogController()
{
    static CXLogController shared;
    return shared;
}

// logWithMaskArguments builds the same layout by hand from m_timestamp, so a change of layout has
// to be made in both places.
QString CXLogController::logLine(const QDateTime& time, const QString& message)
{
    return StringFormat::format(
        QStringLiteral("[%@] %@\r\n"), DateFormat::stringWithFormat(time, kLineTimePattern), message);
}

// The pattern in removeSurplusFiles must keep matching these names, or the files would no longer
// count towards the remain count.
QString CXLogController::logFileName(const QDateTime& time, const QString& fileName)
{
    return StringFormat::format(
        QStringLiteral("%@-%@.txt"), DateFormat::stringWithFormat(time, kFileTimePattern), fileName);
}

CXLogController::~CXLogController()
{
    closeFile();
    CostMarks& cost = costMarks();
    QMutexLocker lock(&cost.mutex);
    cost.marks.clear();
}

void CXLogController::setFileName(const QString& fileName, const QString& atPath)
{
    QMutexLocker lock(&m_lock);
    if (fileName.isEmpty() || atPath.isEmpty() || !m_fileName.isEmpty() || !m_atPath.isEmpty())
        return;
    m_fileName = fileName;
    m_atPath = atPath;
}

bool CXLogController::logWithMaskArguments(quint32 mask, const QString& format, const QVariantList& arguments)
{
    QMutexLocker lock(&m_lock);
    // With the default mask 1, a message mask of 3 passes (3 & 1 = 1) and 2 does not (2 & 1 = 0).
    // An empty format that is not null still gives a line.
    if (format.isNull() || (mask & m_mask) == 0)
        return false;
    const std::string_view stamp = m_timestamp.at(std::chrono::system_clock::now());
    const QByteArray message = StringFormat::formatWithArguments(format, arguments).toUtf8();
    QByteArray line;
    // The 5 is "[" plus "] " plus "\r\n": a 21-byte stamp and a 10-byte message need 36 bytes,
    // reserved at once.
    line.reserve(static_cast<qsizetype>(stamp.size()) + message.size() + 5);
    line.append('[').append(stamp.data(), static_cast<qsizetype>(stamp.size())).append("] ", 2);
    line.append(message).append("\r\n", 2);
    if (m_toConsole)
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    if (m_toFile) {
        // Also false before the first file exists. If createFile fails, the line skips the file
        // and the next accepted line tries again.
        if (!currentFileRemains()) {
            m_fileHandle.reset();
            createFile();
        }
        // A file of 2,097,100 bytes that takes a 100-byte line ends at 2,097,200, over the limit;
        // one ending at exactly 2,097,152 is kept.
        if (m_fileHandle && writeToFile(line))
            m_fileEnd += line.size();
        // The line that crossed the limit stays; the next one goes to a new file.
        if (m_fileHandle && m_fileEnd > kMaximumFileSize)
            createFile();
    }
    return true;
}

bool CXLogController::currentFileRemains()
{
    // One fstat per line: a deleted file has no links left, and its size tells where the line ends
    // even when someone else appended to it.
    struct stat status { };
    if (!m_fileHandle || ::fstat(m_fileHandle->handle(), &status) != 0 || status.st_nlink == 0)
        return false;
    m_fileEnd = status.st_size;
    return true;
}

bool CXLogController::writeToFile(const QByteArray& line)
{
    // The file is opened for appending, so one write puts the whole line at its end.
    const char* bytes = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fileHandle->handle(), bytes, static_cast<size_t>(left));
        // The signal came before any byte was written, so the same range is tried again. After a
        // short write the loop goes on with the rest.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= written;
    }
    return true;
}

bool CXLogController::logWithMaskDataName(quint32 mask, const QString& dataName, const QByteArray& data)
{
    QMutexLocker lock(&m_lock);
    if ((mask & m_mask) == 0 || dataName.isEmpty() || data.isNull() || m_atPath.isEmpty())
        return false;
    // Two dumps of one name within a second share a file name, and the later replaces the earlier.
    // The missing date part keeps dumps out of removeSurplusFiles.
    const QString name = StringFormat::format(QStringLiteral("%@-%@"),
        DateFormat::stringWithFormat(QDateTime::currentDateTime(), kDumpTimePattern), dataName);
    QSaveFile file(QDir(m_atPath).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CXLogController::createFile()
{
    QMutexLocker lock(&m_lock);
    if (m_atPath.isEmpty() || m_fileName.isEmpty())
        return false;
    const QDir folder(m_atPath);
    if (!folder.mkpath(QStringLiteral(".")))
        return false;

    // Read once, so that every name tried below carries the same second.
    const QDateTime now = QDateTime::currentDateTime();
    auto file = std::make_unique<QFile>();
    // A file of the same second is never reopened or emptied: the new one takes the next counter.
    for (int counter = 0; counter < kMaximumFilesPerSecond && !file->isOpen(); ++counter) {
        // Tries "240305_140709-app.txt", then "240305_140709_001-app.txt" and so on up to _999.
        const QString name = counter == 0 ? logFileName(now, m_fileName)
                                          : StringFormat::format(QStringLiteral("%@_%03d-%@.txt"),
                                              DateFormat::stringWithFormat(now, kFileTimePattern), counter, m_fileName);
        file->setFileName(folder.filePath(name));
        // NewOnly makes open fail on a taken name, which leads to the next counter. A failure with
        // no such file present has another cause, so further names are not tried.
        if (!file->open(QIODevice::Append | QIODevice::NewOnly | QIODevice::Unbuffered) && !file->exists())
            return false;
    }
    if (!file->isOpen())
        return false;

    // The old file is closed only now that the new one is open, so a failed change of files leaves
    // the logger writing to the old one.
    closeFile();
    m_filePath = file->fileName();
    m_fileHandle = std::move(file);
    m_fileEnd = 0;
    if (m_remainCount != 0)
        removeSurplusFiles();
    return true;
}

void CXLogController::removeSurplusFiles()
{
    // Only this logger's own files count; anything else in the folder is left alone.
    const QRegularExpression ownFile(
        QStringLiteral("^\\d{6}_\\d{6}(_\\d{3})?-%1\\.txt$").arg(QRegularExpression::escape(m_fileName)));
    const QDir folder(m_atPath);
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System).filter(ownFile);
    // Returning here also ensures that the count fits a qsizetype and that the subtraction below
    // is positive.
    if (static_cast<quint64>(names.size()) <= m_remainCount)
        return;
    std::sort(names.begin(), names.end());
    // The file just created is counted too: with 5 names and a remain count of 3, the 2 oldest go.
    const qsizetype surplus = names.size() - static_cast<qsizetype>(m_remainCount);
    for (qsizetype i = 0; i < surplus; ++i)
        QFile::remove(folder.filePath(names[i]));
}

// m_filePath is kept, so filePath and isFileExist still refer to the last file. The next line
// bound for a file opens a new one.
void CXLogController::closeFile()
{
    QMutexLocker lock(&m_lock);
    if (!m_fileHandle)
        return;
    m_fileHandle->flush();
    ::fsync(m_fileHandle->handle());
    m_fileHandle.reset();
}

void CXLogController::renewLogFile()
{
    QMutexLocker lock(&m_lock);
    closeFile();
    createFile();
}

bool CXLogController::isFileExist() const
{
    QMutexLocker lock(&m_lock);
    return !m_filePath.isEmpty() && QFileInfo::exists(m_filePath);
}

void CXLogController::startLogCostTime(const QString& key)
{
    QMutexLocker lock(&m_lock);
    if (key.isEmpty())
        return;
    CostMarks& cost = costMarks();
    QMutexLocker marksLock(&cost.mutex);
    cost.marks.insert(key, secondsNow());
}

bool CXLogController::logWithKeyArguments(
    const QString& key, quint32 mask, const QString& format, const QVariantList& arguments)
{
    QMutexLocker lock(&m_lock);
    if (key.isEmpty())
        return false;
    double elapsed = 0;
    {
        // The block releases the marks before the line is written, so other loggers do not wait
        // for this one's output.
        CostMarks& cost = costMarks();
        QMutexLocker marksLock(&cost.mutex);
        const auto mark = cost.marks.find(key);
        if (mark == cost.marks.end())
            return false;
        const double now = secondsNow();
        // With a mark at 10.0 s, a call at 12.5 reports 2.5 and one at 13.0 reports 0.5. The mark
        // moves even if the mask then rejects the line.
        elapsed = now - *mark;
        *mark = now;
    }
    // A null format stays null so that logWithMaskArguments refuses it; adding the suffix would
    // hide that.
    const QString timed
        = format.isNull() ? QString() : format + StringFormat::format(QStringLiteral(" - (cost: %f s)"), elapsed);
    return logWithMaskArguments(mask, timed, arguments);
}

void CXLogController::stopLogCostTime(const QString& key)
{
    QMutexLocker lock(&m_lock);
    CostMarks& cost = costMarks();
    QMutexLocker marksLock(&cost.mutex);
    cost.marks.remove(key);
}

QString CXLogController::fileName() const
{
    QMutexLocker lock(&m_lock);
    return m_fileName;
}

QString CXLogController::atPath() const
{
    QMutexLocker lock(&m_lock);
    return m_atPath;
}

QString CXLogController::filePath() const
{
    QMutexLocker lock(&m_lock);
    return m_filePath;
}

const QFile* CXLogController::fileHandle() const
{
    QMutexLocker lock(&m_lock);
    return m_fileHandle.get();
}

quint32 CXLogController::mask() const
{
    QMutexLocker lock(&m_lock);
    return m_mask;
}

// A mask of 0 shares a bit with nothing, so it silences both lines and data dumps.
void CXLogController::setMask(quint32 mask)
{
    QMutexLocker lock(&m_lock);
    m_mask = mask;
}

bool CXLogController::toConsole() const
{
    QMutexLocker lock(&m_lock);
    return m_toConsole;
}

void CXLogController::setToConsole(bool toConsole)
{
    QMutexLocker lock(&m_lock);
    m_toConsole = toConsole;
}

bool CXLogController::toFile() const
{
    QMutexLocker lock(&m_lock);
    return m_toFile;
}

void CXLogController::setToFile(bool toFile)
{
    QMutexLocker lock(&m_lock);
    m_toFile = toFile;
}

quint64 CXLogController::remainCount() const
{
    QMutexLocker lock(&m_lock);
    return m_remainCount;
}

// Deletes nothing by itself; the count is applied when the next file is created.
void CXLogController::setRemainCount(quint64 remainCount)
{
    QMutexLocker lock(&m_lock);
    m_remainCount = remainCount;
}
