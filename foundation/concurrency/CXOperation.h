#pragma once

// A base for operations that finish on their own schedule: a subclass sets itself executing when
// its work starts and calls completion() when the work, which may end on another thread, is done.
// Each flag change is announced before and after under the operation's lock, with the key
// "isExecuting" or "isFinished", so that whoever runs the operation can observe it.
//
// The flags may be read and set from any thread; the announcements arrive on the setting thread.

#include <QObject>
#include <QRecursiveMutex>
#include <QString>

class CXOperation : public QObject {
    Q_OBJECT

public:
    static inline const QString kKeyIsExecuting = QStringLiteral("isExecuting");
    static inline const QString kKeyIsFinished = QStringLiteral("isFinished");

    explicit CXOperation(QObject* parent = nullptr);

    bool isConcurrent() const;
    bool isExecuting() const;
    bool isFinished() const;

    void setExecuting(bool executing);
    void setFinished(bool finished);
    // Not executing, then finished.
    void completion();

    // Waits that long: on the main thread the event loop keeps running, so the interface stays
    // live; on any other thread the thread sleeps.
    static void waitWithTimeInterval(double seconds);

signals:
    void willChangeValueForKey(const QString& key);
    void didChangeValueForKey(const QString& key);

protected:
    bool privateExecuting() const { return m_privateExecuting; }
    bool privateFinished() const { return m_privateFinished; }
    bool privateConcurrent() const { return m_privateConcurrent; }
    void setPrivateConcurrent(bool concurrent) { m_privateConcurrent = concurrent; }

private:
    void changeFlag(bool& flag, bool value, const QString& key);

    mutable QRecursiveMutex m_lock;
    bool m_privateExecuting = false;
    bool m_privateFinished = false;
    bool m_privateConcurrent = false;
};
