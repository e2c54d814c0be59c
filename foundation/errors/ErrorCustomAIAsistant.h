#pragma once

// What the AI assistant reads out of the errors of the AI service client: the transport error that a
// re-formed service failure carries, and whether the service's gateway failed (HTTP 502).

#include "platform/core/Error.h"

#include <limits>

namespace ErrorCustom {

inline constexpr qint64 kStatusCodeNotFound = std::numeric_limits<qint64>::max();

// The error attached under kKeyObject, or nullptr when the attached object is not an error.
ErrorPtr nestedErrorForAIAsistant(const ErrorPtr& error);

// 502 when the nested error's localised description contains "got 502", else kStatusCodeNotFound
// (also without a nested error).
qint64 statusCodeForAIAsistant(const ErrorPtr& error);

} // namespace ErrorCustom
