// Feeds arbitrary bytes as the header lines of an HTTP reply, as libcurl hands them over, then asks
// for headers by name and the media type, and replaces one: a replaced header must read back as set,
// and only once.

#include "foundation/rest/HttpMessage.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HttpResponse response;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& line : lines)
        readHttpHeaderLine(response.headers, line + '\n');
    response.mimeType();
    httpHeaderValue(response.headers, "Content-Type");
    httpHeaderValue(response.headers, "content-encoding");

    const QByteArray name = lines.value(0).trimmed();
    if (name.isEmpty())
        return 0;
    setHttpHeaderValue(response.headers, name, "set");
    if (httpHeaderValue(response.headers, name) != "set")
        std::abort();
    const auto same = std::count_if(response.headers.cbegin(), response.headers.cend(),
        [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (same != 1)
        std::abort();
    return 0;
}
