#pragma once

// The masked logger. Each accepted message becomes one line "[yy/MM/dd HH:mm:ss:SSS] message\r\n"
// on standard output and, once the logger has a folder and a file name, in the file
// "yyMMdd_HHmmss-<fileName>.txt" of that folder. A file that grows past 2,097,152 bytes keeps the
// line that crossed the limit and the next line starts a new file; with a remain count, only that
// many of the logger's own newest files stay in the folder.
//
// Threads: every operation may be called from any thread; each logger serialises its work under
// its own recursive lock, so lines are written whole and in the order the lock was taken. The
// cost-time marks are shared by every logger of the process.

#include "foundation/storage/LogTimestamp.h"
#include "platform/core/StringFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRecursiveMutex>
#include <QString>
#include <QVariantList>

#include <memory>

class CXLogController {
public:
    // A file is replaced by a new one once it is larger than this.
    static constexpr qint64 kMaximumFileSize = 0x200000;

    // The shared logger: mask 1, console only; lives until the process ends.
    static CXLogController& shareLogController();

    // The line written for a message at a time, and the name of a log file made at a time.
    static QString logLine(const QDateTime& time, const QString& message);
    static QString logFileName(const QDateTime& time, const QString& fileName);

    CXLogController() = default;
    ~CXLogController();
    CXLogController(const CXLogController&) = delete;
    CXLogController& operator=(const CXLogController&) = delete;

    // Takes the name and folder once; ignored when either is empty or the logger has either.
    void setFileName(const QString& fileName, const QString& atPath);

    // True when a line was formed and handed to the outputs; false when the mask shares no bit
    // with the logger's mask or the format is null.
    template <typename... Args> bool logWithMask(quint32 mask, const QString& format, const Args&... args)
    {
        return logWithMaskArguments(mask, format, QVariantList {StringFormat::toArgument(args)...});
    }
    bool logWithMaskArguments(quint32 mask, const QString& format, const QVariantList& arguments);

    // Writes the data atomically to "HHmmss-<dataName>" in the folder. False when the mask shares no
    // bit, the name is empty, the data is null, there is no folder or the write fails.
    bool logWithMaskDataName(quint32 mask, const QString& dataName, const QByteArray& data);

    bool createFile();
    void closeFile();
    void renewLogFile();
    bool isFileExist() const;

    // Cost time: logWithKey appends " - (cost: %f s)" with the seconds since the key's mark (or its
    // last logWithKey) and moves the mark to now. False for an empty key or one without a mark.
    void startLogCostTime(const QString& key);
    template <typename... Args>
    bool logWithKey(const QString& key, quint32 mask, const QString& format, const Args&... args)
    {
        return logWithKeyArguments(key, mask, format, QVariantList {StringFormat::toArgument(args)...});
    }
    bool logWithKeyArguments(const QString& key, quint32 mask, const QString& format, const QVariantList& arguments);
    void stopLogCostTime(const QString& key);

    QString fileName() const;
    QString atPath() const;
    QString filePath() const;
    // The current log file; null while there is none. Valid until the logger changes files.
    const QFile* fileHandle() const;
    quint32 mask() const;
    void setMask(quint32 mask);
    bool toConsole() const;
    void setToConsole(bool toConsole);
    bool toFile() const;
    void setToFile(bool toFile);
    // How many of the logger's own files stay in its folder; 0 keeps all.
    quint64 remainCount() const;
    void setRemainCount(quint64 remainCount);

private:
    void removeSurplusFiles();
    bool currentFileRemains();
    bool writeToFile(const QByteArray& line);

    mutable QRecursiveMutex m_lock;
    QString m_fileName;
    QString m_atPath;
    QString m_filePath;
    std::unique_ptr<QFile> m_fileHandle;
    qint64 m_fileEnd = 0; // where the last line written to the current file ended
    LogTimestamp m_timestamp;
    quint32 m_mask = 1;
    bool m_toConsole = true;
    bool m_toFile = true;
    quint64 m_remainCount = 0;
};
