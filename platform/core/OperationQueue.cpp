/*
 * Holds added operations in a waiting list and moves them to a running list as the limit allows,
 * each on a thread of the queue's own pool. Adding an operation, changing the limit and finishing
 * an operation all lead to startWaitingOperationsLocked, so no separate scheduler thread is
 * needed. Both lists and the limit share one mutex, and the methods ending in Locked expect the
 * caller to hold it.
 */
#include "platform/core/OperationQueue.h"

#include <algorithm>
#include <utility>

namespace {

// Upper bound of threads for a queue without a concurrency limit; generous because its operations
// may block, as the platform's queues allow.
constexpr int kUnlimitedThreadCount = 64;

} // namespace

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : m_maxConcurrentOperationCount(maxConcurrentOperationCount)
{
    m_threads.setMaxThreadCount(kUnlimitedThreadCount);
}

OperationQueue::~OperationQueue()
{
    waitUntilAllOperationsAreFinished();
}

QString OperationQueue::name() const
{
    return m_name.get();
}

void OperationQueue::setName(const QString& name)
{
    m_name.set(name);
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_maxConcurrentOperationCount;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    std::lock_guard lock(m_mutex);
    m_maxConcurrentOperationCount = count;
    // A raised limit starts waiting operations at once. A lowered one stops nothing: with three
    // running and a new limit of 1, the next operation starts only when all three are done.
    startWaitingOperationsLocked();
}

void OperationQueue::addOperation(const OperationPtr& operation)
{
    // The claim comes before the queue's lock and is what keeps an operation from being listed
    // twice, here or in another queue.
    if (!operation || !operation->markEnqueued())
        return;
    std::lock_guard lock(m_mutex);
    m_waiting.push_back(operation);
    startWaitingOperationsLocked();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block)
{
    addOperation(Operation::create([block = std::move(block)](Operation&) {
        if (block)
            block();
    }));
}

QList<OperationPtr> OperationQueue::operations() const
{
    std::lock_guard lock(m_mutex);
    QList<OperationPtr> all(m_running.begin(), m_running.end());
    all.append(QList<OperationPtr>(m_waiting.begin(), m_waiting.end()));
    return all;
}

qsizetype OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_running.size() + m_waiting.size());
}

void OperationQueue::cancelAllOperations()
{
    std::lock_guard lock(m_mutex);
    for (const auto& operation : m_running)
        operation->cancel();
    for (const auto& operation : m_waiting)
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_running.empty() && m_waiting.empty(); });
}

int OperationQueue::runLimitLocked() const
{
    // Zero counts as no limit, like a negative value. A limit above 64 still gets only 64 threads;
    // the surplus waits inside the pool but is already listed as running.
    return m_maxConcurrentOperationCount > 0 ? m_maxConcurrentOperationCount : kUnlimitedThreadCount;
}

void OperationQueue::startWaitingOperationsLocked()
{
    while (!m_waiting.empty() && static_cast<int>(m_running.size()) < runLimitLocked()) {
        OperationPtr operation = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running.push_back(operation);
        m_threads.start([this, operation] {
            // The operation leaves m_running only after run() has returned, so an idle queue has
            // no block still executing.
            operation->run();
            operationFinished(operation);
        });
    }
}

void OperationQueue::operationFinished(const OperationPtr& operation)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_running, operation);
    startWaitingOperationsLocked();
    // Notified under the lock: a waiting destructor cannot run before this thread lets go of it.
    if (m_running.empty() && m_waiting.empty())
        m_idle.notify_all();
}
