/*
 * Keeps an operation's state flags under one lock and announces changes to two of them. The
 * setters go through changeFlag, which emits a signal on either side of the assignment while it
 * holds the lock. A directly connected slot therefore runs inside the lock; the mutex is
 * recursive, so that slot can still query the flags.
 */
#include "foundation/concurrency/CXOperation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <chrono>

CXOperation::CXOperation(QObject* parent)
    : QObject(parent)
{
}

bool CXOperation::isConcurrent() const
{
    QMutexLocker lock(&m_lock);
    return m_privateConcurrent;
}

bool CXOperation::isExecuting() const
{
    QMutexLocker lock(&m_lock);
    return m_privateExecuting;
}

bool CXOperation::isFinished() const
{
    QMutexLocker lock(&m_lock);
    return m_privateFinished;
}

void CXOperation::setExecuting(bool executing)
{
    changeFlag(m_privateExecuting, executing, kKeyIsExecuting);
}

void CXOperation::setFinished(bool finished)
{
    changeFlag(m_privateFinished, finished, kKeyIsFinished);
}

void CXOperation::completion()
{
    setExecuting(false);
    setFinished(true);
}

void CXOperation::changeFlag(bool& flag, bool value, const QString& key)
{
    QMutexLocker lock(&m_lock);
    emit willChangeValueForKey(key);
    flag = value;
    emit didChangeValueForKey(key);
}

void CXOperation::waitWithTimeInterval(double seconds)
{
    // Negative and NaN intervals become 0, and fractions of a millisecond are cut off: 0.0015 s
    // waits 1 ms.
    const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        QThread::msleep(static_cast<unsigned long>(duration.count()));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
