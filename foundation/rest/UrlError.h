#pragma once

// Transport failures of libcurl as the platform's URL errors, so that findNetworkError and the alerts
// treat them as on the platform.

#include "platform/core/Error.h"

#include <QString>

namespace UrlError {

inline constexpr qint64 kCancelled = -999;
inline constexpr qint64 kBadURL = -1000;
inline constexpr qint64 kTimedOut = -1001;
inline constexpr qint64 kCannotConnectToHost = -1004;
inline constexpr qint64 kNetworkConnectionLost = -1005;
inline constexpr qint64 kNotConnectedToInternet = -1009;
inline constexpr qint64 kZeroByteResource = -1014;
inline constexpr qint64 kDataLengthExceedsMaximum = -1103;
inline constexpr qint64 kSecureConnectionFailed = -1200;
inline constexpr qint64 kUnknown = -1;

inline const QString kFailingURLStringKey = QStringLiteral("NSErrorFailingURLStringKey");

// The URL error code for a libcurl result code (CURLcode).
qint64 codeFromCurlCode(int curlCode);

// An NSURLErrorDomain error with the code above, libcurl's text as its description and the failing URL.
ErrorPtr errorFromCurlCode(int curlCode, const QString& url);

// An NSURLErrorDomain error of our own making: that code, description and failing URL.
ErrorPtr error(qint64 code, const QString& description, const QString& url);

// A reply body beyond the bytes allowed.
ErrorPtr replyTooLargeError(qint64 maximumBodySize, const QString& url);

} // namespace UrlError
