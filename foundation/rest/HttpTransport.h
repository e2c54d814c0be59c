#pragma once

// The one place that speaks HTTP: libcurl, one blocking transfer per call on the calling thread.
// Callers run it on worker threads (the REST client's operation queues), never on the main thread.
// Connections are kept alive after a reply and reused by the next request to the same host, from
// whichever thread it comes.

#include "foundation/rest/HttpMessage.h"
#include "platform/core/Error.h"

#include <functional>

namespace HttpTransport {

// Sends the request and blocks until the whole reply has arrived. Any HTTP status counts as a reply;
// judging it is the caller's task, but of a status outside 200-299 only the first
// HttpRequest::kErrorBodyHeadSize bytes of body are read. A transport failure answers false and stores
// a URL error (UrlError.h) in *error: no connection, idle longer than the request's time-out or busy
// longer than its deadline (kTimedOut), a body beyond the request's maximum (kDataLengthExceedsMaximum),
// a reply cut short, TLS failure. `cancelled` is polled about every 50 ms; when it answers true the
// transfer stops and fails with UrlError::kCancelled.
bool perform(
    const HttpRequest& request, HttpResponse* response, ErrorPtr* error, const std::function<bool()>& cancelled = {});

} // namespace HttpTransport
