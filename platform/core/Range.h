#pragma once

// A span of positions in a text or list (location and length), as the platform's range record.
// kNotFound marks a location or index that does not exist.

#include <QtGlobal>

inline constexpr qsizetype kNotFound = -1;

struct Range {
    qsizetype location = kNotFound;
    qsizetype length = 0;

    constexpr qsizetype end() const { return location + length; }
    friend constexpr bool operator==(const Range&, const Range&) = default;
};
