#pragma once

// The HTTP client under an object manager: a base URL, default headers, how parameters are encoded and
// an operation queue of its own. It turns a method, a path and parameters into a request. Configure it
// before it is shared; building requests may then happen on any thread.

#include "foundation/rest/HttpMessage.h"
#include "foundation/rest/RestOperationQueue.h"

#include <QJsonObject>
#include <QString>

#include <optional>

enum class RestParameterEncoding { FormURL, JSON };

// One file of a multipart form upload.
struct RestFilePart {
    QByteArray data;
    QString name;
    QString fileName;
    QString mimeType;
};

class RestHttpClient {
public:
    explicit RestHttpClient(QUrl baseURL);
    RestHttpClient(const RestHttpClient&) = delete;
    RestHttpClient& operator=(const RestHttpClient&) = delete;

    const QUrl& baseURL() const { return m_baseURL; }
    const HttpHeaderList& defaultHeaders() const { return m_defaultHeaders; }
    void setDefaultHeader(const QByteArray& name, const QByteArray& value);
    RestParameterEncoding parameterEncoding() const { return m_parameterEncoding; }
    void setParameterEncoding(RestParameterEncoding encoding) { m_parameterEncoding = encoding; }
    RestOperationQueue& operationQueue() { return m_operationQueue; }

    // The path resolved against the base URL (a path that begins "/" replaces the base URL's path);
    // parameters go into the query for GET, HEAD and DELETE, else into the body in the client's
    // parameter encoding. The default headers come first.
    HttpRequest requestWithMethod(
        const QByteArray& method, const QString& path, const std::optional<QJsonObject>& parameters) const;
    // A multipart form: one part per parameter, then the file.
    HttpRequest multipartFormRequestWithMethod(const QByteArray& method, const QString& path,
        const std::optional<QJsonObject>& parameters, const RestFilePart& file) const;

    // Writes the parameters as the request's body in that encoding, with its "Content-Type".
    static void setBody(HttpRequest& request, const QJsonObject& parameters, RestParameterEncoding encoding);

    // Parameters as "key=value" pairs joined by "&", percent-encoded; lists as "key[]=value", objects
    // as "key[inner]=value".
    static QByteArray queryString(const QJsonObject& parameters);

private:
    QUrl m_baseURL;
    HttpHeaderList m_defaultHeaders;
    RestParameterEncoding m_parameterEncoding = RestParameterEncoding::FormURL;
    RestOperationQueue m_operationQueue;
};
