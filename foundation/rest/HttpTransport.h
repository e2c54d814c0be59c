#pragma once

// The one place that speaks HTTP: libcurl, one blocking transfer per call on the calling thread.
// Callers run it on worker threads (the REST client's operation queues), never on the main thread.

#include "foundation/rest/HttpMessage.h"
#include "platform/core/Error.h"

#include <functional>

namespace HttpTransport {

// Sends the request and blocks until the whole reply has arrived. Any HTTP status counts as a reply;
// judging it is the caller's task. A transport failure (no connection, idle longer than the request's
// time-out, a reply cut short, TLS failure) answers false and stores a URL error (UrlError.h) in
// *error. `cancelled` is polled about every 50 ms; when it answers true the transfer stops and fails
// with UrlError::kCancelled.
bool perform(
    const HttpRequest& request, HttpResponse* response, ErrorPtr* error, const std::function<bool()>& cancelled = {});

} // namespace HttpTransport
