#pragma once

// The time stamp of a log line, "yy/MM/dd HH:mm:ss:SSS" in local time, made without a date
// formatter: the part down to the second is computed once per second and the milliseconds are
// appended to it. The text is the same as the date formatting of "yy/MM/dd HH:mm:ss:SSS" in the
// "en-US" locale gives. Not thread-safe: each logger keeps its own, under its lock.

#include <array>
#include <chrono>
#include <ctime>
#include <string_view>

class LogTimestamp {
public:
    using Clock = std::chrono::system_clock;

    // The stamp of the moment; valid until the next call.
    std::string_view at(Clock::time_point moment);

private:
    static constexpr size_t kLength = 21; // "yy/MM/dd HH:mm:ss:SSS"

    std::array<char, kLength> m_text {};
    std::time_t m_second = -1;
};
