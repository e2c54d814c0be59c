/*
 * Builds the stamp in a fixed character buffer: everything up to the last colon is rewritten only
 * when the second differs from the previous call's, while the three millisecond digits are
 * overwritten at every call.
 */
#include "foundation/storage/LogTimestamp.h"

namespace {

void putTwoDigits(char* out, int value)
{
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

} // namespace

std::string_view LogTimestamp::at(Clock::time_point moment)
{
    const auto sinceEpoch = moment.time_since_epoch();
    // Rounds toward the past, so the remainder stays within 0 to 999 even before 1970: -1500 ms
    // gives second -2 and 500 ms.
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const std::time_t second = static_cast<std::time_t>(seconds.count());
    if (second != m_second) {
        std::tm local {};
        localtime_r(&second, &local);
        char* out = m_text.data();
        // tm_year counts from 1900: for 2025 it is 125, and 2025 % 100 writes "25".
        putTwoDigits(out, (local.tm_year + 1900) % 100);
        out[2] = '/';
        putTwoDigits(out + 3, local.tm_mon + 1);
        out[5] = '/';
        putTwoDigits(out + 6, local.tm_mday);
        out[8] = ' ';
        putTwoDigits(out + 9, local.tm_hour);
        out[11] = ':';
        putTwoDigits(out + 12, local.tm_min);
        out[14] = ':';
        putTwoDigits(out + 15, local.tm_sec);
        out[17] = ':';
        m_second = second;
    }
    const int millis = static_cast<int>(milliseconds);
    m_text[18] = static_cast<char>('0' + millis / 100);
    m_text[19] = static_cast<char>('0' + millis / 10 % 10);
    m_text[20] = static_cast<char>('0' + millis % 10);
    return {m_text.data(), kLength};
}
