#pragma once

// A request as the REST client base sends it and the reply as it came back: plain data that crosses
// threads by value.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QUrl>

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// The value of a header, found without regard to letter case; a null array when absent.
QByteArray httpHeaderValue(const HttpHeaderList& headers, const QByteArray& name);
// Replaces every header of that name (any letter case) by one with the value, appended last.
void setHttpHeaderValue(HttpHeaderList& headers, const QByteArray& name, const QByteArray& value);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaderList headers;
    QByteArray body; // sent when not empty
    // Seconds the request may stay idle (no bytes moving) before it fails with a time-out.
    double timeoutInterval = 60.0;
};

struct HttpResponse {
    int statusCode = 0;
    QUrl url;
    HttpHeaderList headers;
    QByteArray body;

    // The media type of "Content-Type" in lower case, without its parameters.
    QByteArray mimeType() const;
};

Q_DECLARE_METATYPE(HttpResponse)
