#pragma once

// One settings file (INI, through QSettings): its stored values in memory and the thread that
// writes them. Every store over one path shares the one object of that path, so that they see each
// other's values.
//
// A change updates memory and wakes the writer, so that the caller never waits for the disk. The
// writer starts at once (or after the write-back delay, which tests may set), takes every change
// that has arrived by then and writes them in one go: QSettings writes a temporary file beside the
// real one, flushes it to the disk (fdatasync) and renames it over the real one, so the file on disk
// is always a whole one, old or new. synchronize() waits for the writer; the last owner's release
// (at the latest the end of the process) writes what is pending and stops the thread.
//
// A write that fails (a full disk) loses nothing: its changes stay pending, merged under any that came
// meanwhile, and the next write (the next change, synchronize() or the release) tries them again. The
// file on disk stays the old whole one until then; synchronize() tells whether everything is on it.
//
// The writer merges its changes into the file as it finds it, so keys that another QSettings of the
// same file (in this process or another) wrote are kept; they are not seen in memory, which holds
// the file as it was first read plus the changes made through this object.
//
// All members may be called from any thread; one mutex guards the values and the pending changes and
// is never held while the file is written.

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class SettingsFile {
public:
    // The object of the file at the path, read from the disk when no store holds it yet.
    static std::shared_ptr<SettingsFile> open(const QString& path);
    // Writes what is pending and stops the writer.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // How long the writer waits after the first of a burst of changes before it writes, so that it
    // takes the rest of the burst with it; 0 (the default) writes at once. For every file of the
    // process, from the next write on.
    static void setWriteBackDelay(std::chrono::milliseconds delay);

    QString path() const { return m_path; }

    // An invalid QVariant when nothing is stored under the key.
    QVariant value(const QString& key) const;
    QVariantMap values() const;

    // Each wakes the writer.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Replaces every stored value; written with the next change, synchronize() or release.
    void replaceAll(const QVariantMap& values);

    // Returns once every change made before the call is on the disk, or a write of them failed:
    // true when nothing is left unwritten. Changes a failed write left are tried again here.
    bool synchronize();

private:
    explicit SettingsFile(const QString& path);
    void writeLoop();
    void requestWriteLocked();

    const QString m_path;

    mutable std::mutex m_mutex;
    std::condition_variable m_wakeWriter;
    std::condition_variable m_written;
    QVariantMap m_values;
    // What the next write applies: a clear of the whole file first, then each key's last change
    // (nothing for a removal).
    bool m_clearPending = false;
    QMap<QString, std::optional<QVariant>> m_changes;
    // Changes are numbered; the writer writes up to m_requested and reports m_writtenUpTo.
    uint64_t m_generation = 0;
    uint64_t m_requested = 0;
    uint64_t m_writtenUpTo = 0;
    bool m_urgent = false; // a caller waits: no write-back delay
    bool m_stopping = false;
    bool m_unsaved = false; // the last write failed; its changes wait in m_changes
    bool m_retry = false; // write the changes a failed write left, though nothing new came
    uint64_t m_attempts = 0; // writes done, whether they succeeded or not

    std::thread m_writer; // started once the file is read
};
