/*
 * Carries a block from creation to a finished state that other threads can wait for. The mutex
 * covers the state, the enqueued mark and the attached values; the cancel mark is atomic and is
 * read without it. A queue claims the operation with markEnqueued before it calls run, which drops
 * the block and then wakes the waiters.
 */
#include "platform/core/Operation.h"

#include <utility>

std::shared_ptr<Operation> Operation::create(Block block)
{
    return std::make_shared<Operation>(std::move(block));
}

Operation::Operation(Block block)
    : m_block(std::move(block))
{
}

bool Operation::isExecuting() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Executing;
}

bool Operation::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Finished;
}

void Operation::waitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_state == State::Finished; });
}

void Operation::setAssociatedValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_associated.insert(key, value);
}

QVariant Operation::associatedValue(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_associated.value(key);
}

bool Operation::markEnqueued()
{
    std::lock_guard lock(m_mutex);
    if (m_enqueued)
        return false;
    m_enqueued = true;
    return true;
}

void Operation::run()
{
    if (!isCancelled() && m_block) {
        setState(State::Executing);
        m_block(*this);
    }
    // The block may hold on to what its caller captured; it is released as soon as its work is done.
    m_block = nullptr;
    setState(State::Finished);
}

void Operation::setState(State state)
{
    {
        // The state changes under the mutex that waitUntilFinished holds while testing it;
        // otherwise a waiter could miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    if (state == State::Finished)
        m_finished.notify_all();
}
