/*
 * Keeps HTTP headers as an ordered list of pairs, filled line by line from a reply and searched by
 * name, with the first match winning.
 */
#include "foundation/rest/HttpMessage.h"

QByteArray httpHeaderValue(const HttpHeaderList& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

void setHttpHeaderValue(HttpHeaderList& headers, const QByteArray& name, const QByteArray& value)
{
    // Removing before appending leaves one entry even when the name was there several times.
    headers.removeIf([&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

void readHttpHeaderLine(HttpHeaderList& headers, QByteArrayView line)
{
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {
        headers.clear();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        headers.append({line.first(colon).trimmed().toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
}

QByteArray HttpResponse::mimeType() const
{
    const QByteArray contentType = httpHeaderValue(headers, "Content-Type");
    const qsizetype end = contentType.indexOf(';');
    // "Text/HTML; charset=utf-8" becomes "text/html".
    return (end < 0 ? contentType : contentType.left(end)).trimmed().toLower();
}
