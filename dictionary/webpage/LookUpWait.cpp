/*
 * Passes one answer at a time from the thread that makes it to the thread that waits for it. A
 * busy flag, a done flag and a running number share one mutex: begin opens a look-up, finish or
 * cancel wakes the waiter, and wait closes it.
 */
#include "dictionary/webpage/LookUpWait.h"

#include "foundation/errors/ErrorCustom.h"

#include <chrono>

namespace {

constexpr qint64 kCodeWaitTimeOut = -1001;
const QString kReasonWaitTimeOut = QStringLiteral("wait result time out");

} // namespace

std::optional<uint64_t> LookUpWait::begin()
{
    std::lock_guard lock(m_mutex);
    if (m_busy)
        return std::nullopt;
    m_busy = true;
    m_done = false;
    m_answer = {};
    return ++m_number;
}

void LookUpWait::finish(uint64_t number, const QString& resultHTML, const ErrorPtr& error)
{
    {
        std::lock_guard lock(m_mutex);
        // The first answer wins; a second one for the same number is dropped.
        if (!m_busy || m_done || number != m_number)
            return;
        m_answer = {resultHTML, error};
        m_done = true;
    }
    m_answered.notify_all();
}

LookUpWait::Answer LookUpWait::wait(double seconds, const QString& domain)
{
    std::unique_lock lock(m_mutex);
    // A cancel clears the busy flag, which also ends the wait, without a time-out error.
    const bool answered
        = m_answered.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_done || !m_busy; });
    Answer answer = std::exchange(m_answer, {});
    if (!answered)
        answer.error = ErrorCustom::errorWithDomain(domain, kCodeWaitTimeOut, __LINE__, kReasonWaitTimeOut);
    m_busy = false;
    m_done = false;
    return answer;
}

void LookUpWait::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }
    m_answered.notify_all();
}
