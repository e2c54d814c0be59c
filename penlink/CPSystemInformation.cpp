/*
 * Answers questions about the machine by reading small kernel and os-release text files anew on
 * each call and picking values out of them; nothing is cached. File reads go through one helper
 * that puts a configurable root before the path. That root is the only shared state, and a mutex
 * guards it. Memory size is the exception: it comes from sysconf and ignores the root.
 */
#include "penlink/CPSystemInformation.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <unistd.h>

namespace {

// A function-local static is built on first use, under the language's thread-safe initialization,
// so callers need no set-up order.
QMutex& rootMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& root()
{
    static QString path;
    return path;
}

QByteArray readSystemFile(const QString& path)
{
    QString full;
    {
        // The lock covers only the reading of the root; the file itself is read after it is
        // released, so slow reads do not block other threads.
        QMutexLocker lock(&rootMutex());
        full = root() + path;
    }
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc and /sys files report no size; they are small.
    return file.read(1 << 20);
}

// The value of the first "name : value" line of /proc/cpuinfo with that name.
QString cpuInfoValue(const QString& name)
{
    const QList<QByteArray> lines = readSystemFile(QStringLiteral("/proc/cpuinfo")).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Names are padded with tabs before the colon, hence the trim. A line that starts with a
        // colon has no name and is skipped.
        if (colon > 0 && QString::fromUtf8(line.left(colon)).trimmed() == name)
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return QString();
}

// A shell-style os-release value: quotes removed and backslash escapes resolved.
QString unquoted(const QString& value)
{
    // The length test keeps a lone quote character from counting as both its opening and closing
    // quote.
    if (value.size() < 2 || (value.front() != u'"' && value.front() != u'\'') || value.back() != value.front())
        return value;
    const QString inner = value.mid(1, value.size() - 2);
    // Single quotes keep backslashes literally; only double-quoted text goes through the escape
    // loop.
    if (value.front() == u'\'')
        return inner;
    QString text;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // Skips the backslash and keeps the character after it, so \" becomes a plain quote. A
        // backslash at the very end has nothing to escape and stays.
        if (inner.at(i) == u'\\' && i + 1 < inner.size())
            ++i;
        text.append(inner.at(i));
    }
    return text;
}

} // namespace

QString CPSystemInformation::brandString()
{
    QString brand = cpuInfoValue(QStringLiteral("model name"));
    const qsizetype cpu = brand.indexOf(QLatin1String("CPU "));
    // The replaced four characters include the blank, so "X CPU 3000" becomes "X ", a line break
    // and "CPU =3000".
    if (cpu >= 0)
        brand.replace(cpu, 4, QStringLiteral("\nCPU ="));
    return brand;
}

QString CPSystemInformation::machineType()
{
    QString model = QString::fromUtf8(readSystemFile(QStringLiteral("/sys/class/dmi/id/product_name"))).trimmed();
    if (model.isEmpty()) {
        // The device tree ends its text with a NUL.
        model = QString::fromUtf8(readSystemFile(QStringLiteral("/proc/device-tree/model"))).remove(QChar(0)).trimmed();
    }
    return model;
}

quint64 CPSystemInformation::busfrenquency()
{
    bool ok = false;
    const quint64 kiloHertz = readSystemFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
                                  .trimmed()
                                  .toULongLong(&ok);
    if (ok && kiloHertz > 0)
        return kiloHertz * 1000;
    // Reached when cpufreq offers no usable value. The bounds reject NaN and infinity and keep the
    // product within quint64: 2400.0 MHz becomes 2,400,000,000 Hz.
    const double megaHertz = cpuInfoValue(QStringLiteral("cpu MHz")).toDouble(&ok);
    return ok && megaHertz > 0 && megaHertz < 1.0e9 ? static_cast<quint64>(megaHertz * 1.0e6) : 0;
}

qint64 CPSystemInformation::processorClockSpeed()
{
    return static_cast<qint64>(busfrenquency());
}

qint64 CPSystemInformation::processorClockSpeedInMHz()
{
    // Integer division drops the fraction: 2,893,202,000 Hz gives 2893.
    return processorClockSpeed() / 1000000;
}

QString CPSystemInformation::operatingSystemString()
{
    for (const auto& [key, value] : operatingSystemRelease()) {
        if (key == QLatin1String("PRETTY_NAME"))
            return value;
    }
    return QString();
}

QString CPSystemInformation::systemVersionString()
{
    return operatingSystemString();
}

QString CPSystemInformation::processNameString()
{
    return QString::fromUtf8(readSystemFile(QStringLiteral("/proc/self/comm"))).trimmed();
}

quint64 CPSystemInformation::physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which gives 0 here. Both factors are widened first so the
    // product does not overflow where long has 32 bits.
    return pages > 0 && pageSize > 0 ? static_cast<quint64>(pages) * static_cast<quint64>(pageSize) : 0;
}

QList<QPair<QString, QString>> CPSystemInformation::operatingSystemRelease()
{
    QByteArray contents = readSystemFile(QStringLiteral("/etc/os-release"));
    if (contents.isEmpty())
        contents = readSystemFile(QStringLiteral("/usr/lib/os-release"));
    QList<QPair<QString, QString>> entries;
    for (const QString& line : QString::fromUtf8(contents).split(u'\n')) {
        const QString trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf(u'=');
        // Skips comments, blank lines and lines without a key. Repeated keys are all kept, so a
        // lookup that stops at the first match takes the earliest.
        if (trimmed.startsWith(u'#') || equals <= 0)
            continue;
        entries.append({trimmed.left(equals), unquoted(trimmed.mid(equals + 1))});
    }
    return entries;
}

void CPSystemInformation::setSystemRoot(const QString& path)
{
    // The root is put before paths that already begin with a slash, so it should be given without
    // a trailing one.
    QMutexLocker lock(&rootMutex());
    root() = path;
}
