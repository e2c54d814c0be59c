/*
 * Builds requests from a base URL, default headers and JSON parameters; nothing is sent here.
 * Parameters are flattened into a list of key and value pairs, which the form encoding and the
 * multipart form share, so nested values get the same key names in both. JSON bodies skip that
 * step and keep their nesting. The multipart method starts from a request without parameters and
 * then writes the body itself.
 */
#include "foundation/rest/RestHttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>

namespace {

QByteArray valueText(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? "1" : "0";
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers are printed as integers while a double still holds them exactly (9.0e15
        // lies just below 2^53). Others get 17 digits, enough to read the same double back, so 0.1
        // becomes 0.10000000000000001.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return QByteArray::number(static_cast<qint64>(number));
        return QByteArray::number(number, 'g', 17);
    }
    return value.toString().toUtf8();
}

void appendPairs(QList<QPair<QByteArray, QByteArray>>& pairs, const QByteArray& key, const QJsonValue& value)
{
    // Recursion extends the key: {"a": {"b": [1, 2]}} gives "a[b][]" twice, with 1 and 2. An empty
    // list or object adds no pair, while null adds its key with an empty value.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            appendPairs(pairs, key + '[' + it.key().toUtf8() + ']', it.value());
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            appendPairs(pairs, key + "[]", element);
    } else {
        pairs.append({key, value.isNull() || value.isUndefined() ? QByteArray() : valueText(value)});
    }
}

// Caller texts go into part headers; a line break would end the header early.
QByteArray withoutLineBreaks(QByteArray text)
{
    return text.replace('\r', ' ').replace('\n', ' ');
}

// A name inside a quoted form-data header value, where a quote would end the value early.
QByteArray quotedName(const QByteArray& name)
{
    return '"' + withoutLineBreaks(name).replace('"', "%22") + '"';
}

bool parametersGoInQuery(const QByteArray& method)
{
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

} // namespace

RestHttpClient::RestHttpClient(QUrl baseURL)
    : m_baseURL(std::move(baseURL))
{
}

void RestHttpClient::setDefaultHeader(const QByteArray& name, const QByteArray& value)
{
    setHttpHeaderValue(m_defaultHeaders, name, value);
}

QByteArray RestHttpClient::queryString(const QJsonObject& parameters)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        appendPairs(pairs, it.key().toUtf8(), it.value());
    QByteArrayList encoded;
    // Brackets stay as they are in keys but are encoded in values; "&" and "=" are encoded in
    // both, so they cannot split a pair.
    for (const auto& [key, value] : pairs)
        encoded << QUrl::toPercentEncoding(QString::fromUtf8(key), "[]") + '='
                + QUrl::toPercentEncoding(QString::fromUtf8(value));
    return encoded.join('&');
}

HttpRequest RestHttpClient::requestWithMethod(
    const QByteArray& method, const QString& path, const std::optional<QJsonObject>& parameters) const
{
    HttpRequest request;
    request.method = method;
    request.url = m_baseURL.resolved(QUrl(path));
    request.headers = m_defaultHeaders;
    // Absent and empty parameters differ for a body: in JSON encoding an empty object is sent as
    // "{}" with its "Content-Type", while absent parameters add neither.
    if (!parameters)
        return request;
    if (parametersGoInQuery(method)) {
        // Going on would append a bare "&" to a query the path already has.
        if (parameters->isEmpty())
            return request;
        const QByteArray query = queryString(*parameters);
        const QByteArray existing = request.url.query(QUrl::FullyEncoded).toUtf8();
        request.url.setQuery(QString::fromUtf8(existing.isEmpty() ? query : existing + '&' + query), QUrl::StrictMode);
    } else {
        setBody(request, *parameters, m_parameterEncoding);
    }
    return request;
}

void RestHttpClient::setBody(HttpRequest& request, const QJsonObject& parameters, RestParameterEncoding encoding)
{
    if (encoding == RestParameterEncoding::JSON) {
        setHttpHeaderValue(request.headers, "Content-Type", "application/json; charset=utf-8");
        request.body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
    } else {
        setHttpHeaderValue(request.headers, "Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        request.body = queryString(parameters);
    }
}

HttpRequest RestHttpClient::multipartFormRequestWithMethod(const QByteArray& method, const QString& path,
    const std::optional<QJsonObject>& parameters, const RestFilePart& file) const
{
    HttpRequest request = requestWithMethod(method, path, std::nullopt);
    // With 64 random bits the boundary is unlikely to turn up inside a part's content, where it
    // would end that part early.
    const QByteArray boundary = "Boundary+" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QByteArray body;
    // Stops after one header line, without the blank line that ends the headers, so that the file
    // part can add its "Content-Type"; the code after each call must write that blank line.
    const auto startPart = [&](const QByteArray& disposition) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
    };
    if (parameters) {
        QList<QPair<QByteArray, QByteArray>> pairs;
        for (auto it = parameters->begin(); it != parameters->end(); ++it)
            appendPairs(pairs, it.key().toUtf8(), it.value());
        for (const auto& [key, value] : pairs) {
            startPart("name=" + quotedName(key));
            body += "\r\n" + value + "\r\n";
        }
    }
    startPart("name=" + quotedName(file.name.toUtf8()) + "; filename=" + quotedName(file.fileName.toUtf8()));
    body += "Content-Type: " + withoutLineBreaks(file.mimeType.toUtf8()) + "\r\n\r\n" + file.data + "\r\n";
    body += "--" + boundary + "--\r\n";
    setHttpHeaderValue(request.headers, "Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = body;
    return request;
}
