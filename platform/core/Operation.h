#pragma once

// One unit of work for an OperationQueue: a block that receives the operation itself, so it can read
// its own cancel marks between steps. Shared (std::shared_ptr) between the queue and whoever made it.
//
// An operation is waiting, then executing, then finished. cancel() is the platform's own
// cancellation: a waiting operation that is cancelled finishes without running its block, a running
// one only sees isCancelled(). Values attached with setAssociatedValue (the way additions hang their
// own flags on an operation) live as long as the operation. Every member may be called from any
// thread.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class Operation {
public:
    using Block = std::function<void(Operation& self)>;

    static std::shared_ptr<Operation> create(Block block);
    explicit Operation(Block block);
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const;
    bool isFinished() const;

    // Blocks the calling thread until the operation has finished.
    void waitUntilFinished();

    void setAssociatedValue(const QString& key, const QVariant& value);
    QVariant associatedValue(const QString& key) const;

private:
    friend class OperationQueue;
    enum class State { Waiting, Executing, Finished };

    // Claims the operation for one queue; false when a queue already holds it.
    bool markEnqueued();
    // Runs the block unless the operation was cancelled while it waited; called by the queue once.
    void run();
    void setState(State state);

    Block m_block;
    std::atomic<bool> m_cancelled {false};
    mutable std::mutex m_mutex; // guards m_state, m_enqueued and m_associated
    std::condition_variable m_finished;
    State m_state = State::Waiting;
    bool m_enqueued = false;
    QVariantMap m_associated;
};

using OperationPtr = std::shared_ptr<Operation>;
