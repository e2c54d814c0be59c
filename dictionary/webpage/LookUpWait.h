#pragma once

// One look-up at a time that a blocking caller waits for while its answer is made elsewhere (on the
// main thread, by a page driver or the web translator's page access). The wait is bounded: a look-up
// whose answer does not come in time ends with -1001 "wait result time out", and an answer that comes
// after that is dropped.
//
// Every member may be called from any thread.

#include "platform/core/Error.h"

#include <QString>

#include <condition_variable>
#include <mutex>

class LookUpWait {
public:
    struct Answer {
        QString resultHTML;
        ErrorPtr error;
    };

    // Marks a look-up under way; false when one already is.
    bool begin();
    // Stores the answer of the look-up under way and ends its wait; nothing when none is under way.
    void finish(const QString& resultHTML, const ErrorPtr& error);
    // Waits for the answer of the look-up begun, at most the limit (seconds), and ends the look-up.
    // The time-out error carries the domain given.
    Answer wait(double seconds, const QString& domain);
    // Ends a waiting look-up at once without an answer; used when its engine goes away.
    void cancel();

private:
    std::mutex m_mutex; // guards the members below
    std::condition_variable m_answered;
    bool m_busy = false;
    bool m_done = false;
    Answer m_answer;
};
