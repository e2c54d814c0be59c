/*
 * Runs requests on worker threads and keeps weak references to them, so that cancelling reaches
 * those waiting or running.
 */
#include "foundation/rest/RestOperationQueue.h"

#include "foundation/rest/RestRequestOperation.h"

void RestOperationQueue::addOperation(const std::shared_ptr<RestRequestOperation>& operation)
{
    if (!operation)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Dropping finished requests here keeps the list from growing with every request ever
        // queued.
        std::erase_if(m_operations, [](const auto& held) {
            const auto alive = held.lock();
            return !alive || alive->isFinished();
        });
        m_operations.push_back(operation);
    }
    m_queue.addOperationWithBlock([operation] { operation->run(); });
}

void RestOperationQueue::cancelAllOperations()
{
    std::lock_guard lock(m_mutex);
    for (const auto& held : m_operations) {
        if (const auto operation = held.lock())
            operation->cancel();
    }
}

// Waits without taking m_mutex, so another thread can still cancel meanwhile.
void RestOperationQueue::waitUntilAllOperationsAreFinished()
{
    m_queue.waitUntilAllOperationsAreFinished();
}
