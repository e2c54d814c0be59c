#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <utility>

namespace {

// The shared background pool. Not Qt's global pool: that one has as many threads as cores, and
// blocks that wait on semaphores or replies would starve it on a small machine, where the platform
// adds threads. Deliberately never destroyed, so that leaving the program does not wait for
// background work that is still blocked.
constexpr int kGlobalQueueThreadCount = 64;

QThreadPool& globalPool()
{
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(kGlobalQueueThreadCount);
        return created;
    }();
    return *pool;
}

QCoreApplication* applicationOrWarn()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        qWarning("MainQueue: no application object; the block is dropped");
    return application;
}

} // namespace

namespace MainQueue {

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void async(std::function<void()> block)
{
    if (QCoreApplication* application = applicationOrWarn())
        QMetaObject::invokeMethod(application, std::move(block), Qt::QueuedConnection);
}

void sync(const std::function<void()>& block)
{
    if (isMainThread()) {
        block();
        return;
    }
    if (QCoreApplication* application = applicationOrWarn())
        QMetaObject::invokeMethod(application, block, Qt::BlockingQueuedConnection);
}

} // namespace MainQueue

namespace GlobalQueue {

void async(std::function<void()> block)
{
    globalPool().start(std::move(block));
}

} // namespace GlobalQueue
