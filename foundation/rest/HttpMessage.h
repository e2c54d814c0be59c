#pragma once

// A request as the REST client base sends it and the reply as it came back: plain data that crosses
// threads by value.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <optional>

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// The value of a header, found without regard to letter case; a null array when absent.
QByteArray httpHeaderValue(const HttpHeaderList& headers, const QByteArray& name);
// Replaces every header of that name (any letter case) by one with the value, appended last.
void setHttpHeaderValue(HttpHeaderList& headers, const QByteArray& name, const QByteArray& value);
// Takes one header line of a reply as the peer sent it (line break included or not): a status line
// starts the headers of a new reply (after a redirect or an interim 100 Continue) and clears the list;
// "name: value" is appended with both trimmed; anything else (a line without a name) is ignored.
void readHttpHeaderLine(HttpHeaderList& headers, QByteArrayView line);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaderList headers;
    QByteArray body; // sent when not empty
    // Seconds the request may stay idle (no bytes moving) before it fails with a time-out.
    double timeoutInterval = 60.0;
    // Seconds the whole request may take, from connecting to the last byte, however steadily bytes
    // arrive; a peer that drips its reply cannot hold the caller longer.
    double deadlineInterval = 300.0;
    // Bytes of reply body accepted, counted after any content encoding is undone, so that a small
    // compressed body cannot grow without bound. A larger reply fails (UrlError::kDataLengthExceedsMaximum)
    // and what was read of it is freed.
    qint64 maximumBodySize = kDefaultMaximumBodySize;
    // A body of a status in 200-299 is decoded as UTF-8 while it arrives, into HttpResponse::text, and
    // its bytes are not kept: a long text is never held twice, as bytes and as text.
    bool bodyAsText = false;
    // With bodyAsText, a reader of the text as it comes: each decoded piece goes to it, on the
    // transfer's thread, instead of into HttpResponse::text, which then stays empty. The body is
    // never held whole, neither as bytes nor as text.
    std::function<void(QStringView text)> textSink;

    static constexpr qint64 kDefaultMaximumBodySize = 64LL * 1024 * 1024;
    // Of a reply whose status is outside 200-299, only this much body is kept and read: it serves
    // to explain the failure, and a peer may send megabytes of an error page.
    static constexpr qint64 kErrorBodyHeadSize = 16 * 1024;
};

struct HttpResponse {
    int statusCode = 0;
    QUrl url;
    HttpHeaderList headers;
    QByteArray body;
    // With HttpRequest::bodyAsText, the body of a status in 200-299 as text (empty for no body);
    // nullopt when its bytes are not UTF-8.
    std::optional<QString> text;

    // The media type of "Content-Type" in lower case, without its parameters.
    QByteArray mimeType() const;
};

Q_DECLARE_METATYPE(HttpResponse)
