#pragma once

// One look-up at a time that a blocking caller waits for while its answer is made elsewhere (on the
// main thread, by a page driver or the web translator's page access). The wait is bounded: a look-up
// whose answer does not come in time ends with -1001 "wait result time out". Each look-up has a number
// of its own, which its answer carries: an answer for another number (one that outlived its wait and
// comes while a later look-up runs) is dropped.
//
// Every member may be called from any thread.

#include "platform/core/Error.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

class LookUpWait {
public:
    struct Answer {
        QString resultHTML;
        ErrorPtr error;
    };

    // Marks a look-up under way and answers its number; nothing when one already is.
    std::optional<uint64_t> begin();
    // Stores the answer of look-up `number` and ends its wait; nothing when that look-up is not the one
    // under way.
    void finish(uint64_t number, const QString& resultHTML, const ErrorPtr& error);
    // Waits for the answer of the look-up begun, at most the limit (seconds), and ends the look-up.
    // The time-out error carries the domain given.
    Answer wait(double seconds, const QString& domain);
    // Ends a waiting look-up at once without an answer; used when its engine goes away.
    void cancel();

private:
    std::mutex m_mutex; // guards the members below
    std::condition_variable m_answered;
    uint64_t m_number = 0; // of the latest look-up begun
    bool m_busy = false;
    bool m_done = false;
    Answer m_answer;
};
