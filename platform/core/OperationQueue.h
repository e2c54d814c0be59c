#pragma once

// A queue that runs operations on worker threads of its own: serial (at most one at a time, in the
// order they were added) when the maximum concurrent count is 1, concurrent otherwise.
//
// Operations run off the calling thread, never inline. Each queue has its own threads, so work that
// blocks on one queue (waiting for a reply or a semaphore) never starves another queue or the global
// queue. Every member may be called from any thread, also from inside a running operation, except
// waitUntilAllOperationsAreFinished, which would wait for itself there. Destroying the queue waits
// until every operation on it has finished.

#include "platform/core/Guarded.h"
#include "platform/core/Operation.h"

#include <QList>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class OperationQueue {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1; // as many as the queue's threads allow

    explicit OperationQueue(int maxConcurrentOperationCount = kDefaultMaxConcurrentOperationCount);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    QString name() const;
    void setName(const QString& name);

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // Adds an operation; nothing for nullptr or for an operation already added to a queue.
    void addOperation(const OperationPtr& operation);
    void addOperationWithBlock(std::function<void()> block);

    // The operations not yet finished, running ones first, then the waiting ones in queue order.
    QList<OperationPtr> operations() const;
    qsizetype operationCount() const;

    // Cancels every operation on the queue (Operation::cancel): waiting ones will not run.
    void cancelAllOperations();
    // Blocks the calling thread until the queue holds no operation.
    void waitUntilAllOperationsAreFinished();

private:
    void startWaitingOperationsLocked();
    void operationFinished(const OperationPtr& operation);
    int runLimitLocked() const;

    Guarded<QString> m_name;
    mutable std::mutex m_mutex; // guards everything below but m_threads
    std::condition_variable m_idle;
    int m_maxConcurrentOperationCount;
    std::deque<OperationPtr> m_waiting;
    std::vector<OperationPtr> m_running;
    // Last, so that it is destroyed first: its destructor waits until no worker touches the queue.
    QThreadPool m_threads;
};
