#include "foundation/storage/SettingsFile.h"

#include <QHash>
#include <QSettings>
#include <QVariantList>

#include <atomic>
#include <utility>

namespace {

std::atomic<int64_t> writeBackDelayMs {0};

// The objects of the files that stores hold, by path.
struct OpenFiles {
    std::mutex mutex;
    QHash<QString, std::weak_ptr<SettingsFile>> byPath;
};

OpenFiles& openFiles()
{
    static OpenFiles files;
    return files;
}

// INI keeps only text for numbers, flags and lists, and drops empty lists. Such values are stored
// boxed in a one-element list, which QSettings writes in its typed form; texts, bytes, dates and maps
// keep their own form (maps are typed already), so the file stays readable where it can.
bool needsBox(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
    case QMetaType::QVariantMap:
        return false;
    default:
        return true;
    }
}

QVariant boxed(const QVariant& value)
{
    return needsBox(value) ? QVariant(QVariantList {value}) : value;
}

QVariant unboxed(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QVariantList) {
        const QVariantList list = stored.toList();
        if (list.size() == 1)
            return list.first();
    }
    return stored;
}

// False when the file could not be written; it then stays as it was.
bool writeChanges(const QString& path, bool clear, const QMap<QString, std::optional<QVariant>>& changes)
{
    // A QSettings of its own for each write: QSettings posts itself an update event at every change,
    // and the writer thread has no event loop to take them; its end drops them.
    QSettings file(path, QSettings::IniFormat);
    if (clear)
        file.clear();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (it.value())
            file.setValue(it.key(), boxed(*it.value()));
        else
            file.remove(it.key());
    }
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    qWarning("Settings: could not write %s; the changes are kept and tried again", qPrintable(path));
    return false;
}

} // namespace

std::shared_ptr<SettingsFile> SettingsFile::open(const QString& path)
{
    OpenFiles& files = openFiles();
    std::lock_guard lock(files.mutex);
    if (std::shared_ptr<SettingsFile> open = files.byPath.value(path).lock())
        return open;
    std::shared_ptr<SettingsFile> file(new SettingsFile(path));
    files.byPath.insert(path, file);
    return file;
}

SettingsFile::SettingsFile(const QString& path)
    : m_path(path)
{
    const QSettings file(path, QSettings::IniFormat);
    for (const QString& key : file.allKeys())
        m_values.insert(key, unboxed(file.value(key)));
    m_writer = std::thread([this] { writeLoop(); });
}

SettingsFile::~SettingsFile()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_requested = m_generation;
        m_retry = m_unsaved;
    }
    m_wakeWriter.notify_one();
    m_writer.join();
}

void SettingsFile::setWriteBackDelay(std::chrono::milliseconds delay)
{
    writeBackDelayMs = delay.count();
}

QVariant SettingsFile::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

QVariantMap SettingsFile::values() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

void SettingsFile::set(const QString& key, const QVariant& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_values.insert(key, value);
        m_changes.insert(key, value);
        requestWriteLocked();
    }
    m_wakeWriter.notify_one();
}

void SettingsFile::remove(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        m_values.remove(key);
        m_changes.insert(key, std::nullopt);
        requestWriteLocked();
    }
    m_wakeWriter.notify_one();
}

void SettingsFile::replaceAll(const QVariantMap& values)
{
    std::lock_guard lock(m_mutex);
    m_values = values;
    m_clearPending = true;
    m_changes.clear();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_changes.insert(it.key(), it.value());
    ++m_generation;
}

void SettingsFile::requestWriteLocked()
{
    m_requested = ++m_generation;
}

bool SettingsFile::synchronize()
{
    std::unique_lock lock(m_mutex);
    const uint64_t target = m_generation;
    if (m_writtenUpTo >= target && !m_unsaved)
        return true;
    const uint64_t attempts = m_attempts;
    m_requested = target;
    m_retry = m_unsaved;
    m_urgent = true;
    m_wakeWriter.notify_one();
    m_written.wait(lock, [&] { return m_attempts > attempts && m_writtenUpTo >= target; });
    return !m_unsaved;
}

void SettingsFile::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wakeWriter.wait(lock, [this] { return m_stopping || m_requested > m_writtenUpTo || m_retry; });
        if (m_requested <= m_writtenUpTo && !m_retry)
            return; // stopping, and everything is written or tried
        const std::chrono::milliseconds delay(writeBackDelayMs.load());
        if (delay.count() > 0 && !m_stopping && !m_urgent)
            m_wakeWriter.wait_for(lock, delay, [this] { return m_stopping || m_urgent; });
        m_urgent = false;
        m_retry = false;
        const bool clear = std::exchange(m_clearPending, false);
        const QMap<QString, std::optional<QVariant>> changes = std::exchange(m_changes, {});
        const uint64_t upTo = m_generation;
        lock.unlock();
        const bool written = writeChanges(m_path, clear, changes);
        lock.lock();
        // A later replacement of everything supersedes what failed; otherwise what failed waits under
        // the changes that came meanwhile.
        if (!written && !m_clearPending) {
            m_clearPending = clear;
            for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
                if (!m_changes.contains(it.key()))
                    m_changes.insert(it.key(), it.value());
            }
        }
        m_unsaved = !written;
        m_writtenUpTo = upTo;
        ++m_attempts;
        m_written.notify_all();
    }
}
