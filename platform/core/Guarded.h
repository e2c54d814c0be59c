#pragma once

// A value with a lock of its own, for a property that any thread may read and set while no other
// state has to change with it. get() answers a copy; set() replaces the value; update() runs a change
// on the value under the lock, for a read-modify-write that must not interleave with another, and
// answers what the change answers. Values that belong together (the time-outs a request takes at
// once) go into one record behind one Guarded, so a reader sees them as one set wrote them.
//
// The value a set() replaces is destroyed after the lock is released: its destructor may wait for
// work that reads the same value (a client whose requests' handlers ask for the current client).
// A change passed to update() must not call back into the same Guarded.

#include <mutex>
#include <utility>

template <class T> class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value)
        : m_value(std::move(value))
    {
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        // The replaced value leaves in `value`, which outlives the lock.
        std::lock_guard lock(m_mutex);
        std::swap(m_value, value);
    }

    // Answers a copy of what the change answers, so no reference into the value escapes the lock.
    template <class Change> auto update(Change&& change)
    {
        std::lock_guard lock(m_mutex);
        return change(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value {};
};
