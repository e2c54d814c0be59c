#pragma once

// The operation queue of an object manager or HTTP client of the REST client base. Cancelling marks
// each request cancelled rather than dropping it, so that every request still ends in its failure
// handler (with the URL error kCancelled), as callers waiting for a handler rely on.

#include "platform/core/OperationQueue.h"

#include <memory>
#include <mutex>
#include <vector>

class RestRequestOperation;

class RestOperationQueue {
public:
    RestOperationQueue() = default;
    RestOperationQueue(const RestOperationQueue&) = delete;
    RestOperationQueue& operator=(const RestOperationQueue&) = delete;

    // Queues the request; it runs on one of the queue's threads.
    void addOperation(const std::shared_ptr<RestRequestOperation>& operation);
    // Marks every request on the queue, waiting or running, cancelled.
    void cancelAllOperations();
    // Blocks until every request on the queue has finished (its handler may still be on its way).
    void waitUntilAllOperationsAreFinished();

private:
    std::mutex m_mutex; // guards m_operations
    std::vector<std::weak_ptr<RestRequestOperation>> m_operations;
    OperationQueue m_queue; // last: destroyed first, waiting for its requests
};
