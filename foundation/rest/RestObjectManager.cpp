/*
 * Turns records into requests and replies into records by means of descriptors. On the way out,
 * the first request descriptor that fits the object's type and the method writes the body; on the
 * way in, every response descriptor that fits the method, path and status can contribute records.
 * One mutex guards both descriptor lists, which are handed out as copies, so mapping runs without
 * the lock and a change made meanwhile affects later lookups only.
 */
#include "foundation/rest/RestObjectManager.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/RestRequestOperation.h"
#include "foundation/rest/UrlError.h"

#include <QJsonDocument>

#include <typeindex>

namespace {

constexpr int kStatusNoContent = 204;

// The value under a dotted key path; the whole document for a null path.
QJsonValue valueAtKeyPath(const QJsonValue& root, const QString& keyPath)
{
    if (keyPath.isNull())
        return root;
    // For "data.items" this steps into "data", then "items"; a missing key, or a step through
    // something other than an object, gives Undefined.
    QJsonValue value = root;
    for (const QString& key : keyPath.split(u'.')) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(key);
    }
    return value;
}

} // namespace

RestObjectManager::RestObjectManager(std::shared_ptr<RestHttpClient> httpClient, QString requestSerializationMIMEType)
    : m_httpClient(std::move(httpClient))
    , m_requestSerializationMIMEType(std::move(requestSerializationMIMEType))
{
}

QList<RestRequestDescriptor> RestObjectManager::requestDescriptors() const
{
    std::lock_guard lock(m_mutex);
    return m_requestDescriptors;
}

void RestObjectManager::addRequestDescriptor(const RestRequestDescriptor& descriptor)
{
    std::lock_guard lock(m_mutex);
    m_requestDescriptors.append(descriptor);
}

QList<RestResponseDescriptor> RestObjectManager::responseDescriptors() const
{
    std::lock_guard lock(m_mutex);
    return m_responseDescriptors;
}

void RestObjectManager::addResponseDescriptor(const RestResponseDescriptor& descriptor)
{
    std::lock_guard lock(m_mutex);
    // Duplicates are kept, and a descriptor added twice maps a matching reply twice; removal takes
    // out one of them per call.
    m_responseDescriptors.append(descriptor);
}

bool RestObjectManager::removeResponseDescriptor(const RestResponseDescriptor& descriptor)
{
    std::lock_guard lock(m_mutex);
    const qsizetype index = m_responseDescriptors.indexOf(descriptor);
    if (index < 0)
        return false;
    m_responseDescriptors.removeAt(index);
    return true;
}

std::optional<RestRequestDescriptor> RestObjectManager::requestDescriptorFor(
    const CXRestObject& object, RestMethodSet method) const
{
    std::lock_guard lock(m_mutex);
    for (const RestRequestDescriptor& descriptor : m_requestDescriptors) {
        // The types must be equal, so a descriptor for a base type does not serve a derived
        // object. Among several that fit, the first added wins.
        if (descriptor.mapping.objectType() == std::type_index(typeid(object)) && (descriptor.method & method))
            return descriptor;
    }
    return std::nullopt;
}

std::optional<HttpRequest> RestObjectManager::requestWithObject(const RestObjectPtr& object, RestMethodSet method,
    const QString& path, const std::optional<QJsonObject>& parameters) const
{
    const QByteArray methodName = restMethodName(method);
    if (methodName.isEmpty())
        return std::nullopt;
    if (method == RestMethodGET || method == RestMethodHEAD || method == RestMethodDELETE)
        return m_httpClient->requestWithMethod(methodName, path, parameters);

    // The client gets no parameters here, because it would write them in its own encoding, while
    // this body follows the manager's MIME type.
    const std::optional<QJsonObject> body = parametersWithObject(object, method, parameters);
    HttpRequest request = m_httpClient->requestWithMethod(methodName, path, std::nullopt);
    if (body) {
        RestHttpClient::setBody(request, *body,
            m_requestSerializationMIMEType == kMIMETypeFormURLEncoded ? RestParameterEncoding::FormURL
                                                                      : RestParameterEncoding::JSON);
    }
    return request;
}

std::optional<QJsonObject> RestObjectManager::parametersWithObject(
    const RestObjectPtr& object, RestMethodSet method, const std::optional<QJsonObject>& parameters) const
{
    const auto descriptor = object ? requestDescriptorFor(*object, method) : std::nullopt;
    if (!descriptor)
        return parameters;
    const QJsonObject written = descriptor->mapping.inverseMap(*object);
    // With the root "user" and an extra parameter "token", the body holds "user" and "token" side
    // by side. Extras go in last at the top level, so one that shares a name with an existing key
    // replaces it.
    QJsonObject merged = descriptor->rootKeyPath.isNull() ? written : QJsonObject {{descriptor->rootKeyPath, written}};
    const QJsonObject extra = parameters.value_or(QJsonObject());
    for (auto it = extra.begin(); it != extra.end(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

bool RestObjectManager::mapResponse(
    RestMethodSet method, const HttpResponse& response, RestMappingResult* result, ErrorPtr* error) const
{
    // A null path means the reply's URL lies outside the base URL; no descriptor is tried then,
    // whatever its pattern.
    const QString path = relativePath(response.url);
    QList<RestResponseDescriptor> matching;
    if (!path.isNull()) {
        for (const RestResponseDescriptor& descriptor : responseDescriptors()) {
            if (descriptor.matches(method, path, response.statusCode))
                matching.append(descriptor);
        }
    }
    if (response.body.trimmed().isEmpty()) {
        // A blank body succeeds without records if no descriptor matches or the status is 204;
        // otherwise it is an error.
        if (matching.isEmpty() || response.statusCode == kStatusNoContent)
            return true;
        *error = UrlError::error(UrlError::kZeroByteResource,
            QStringLiteral("The reply has no content where a record was due."), response.url.toString());
        return false;
    }
    // Parsing comes before the check for descriptors, so a malformed body is reported as a JSON
    // error even when no descriptor matches.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = jsonReadingError(parseError);
        return false;
    }
    if (matching.isEmpty()) {
        *error = ErrorCustom::errorWithDomain(RestError::kMappingErrorDomain, RestError::kMappingNotFound, __LINE__,
            QStringLiteral("No response descriptors match the response loaded."), response.url.toString());
        return false;
    }
    const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    for (const RestResponseDescriptor& descriptor : matching) {
        const QJsonValue value = valueAtKeyPath(root, descriptor.keyPath);
        // A single object is treated as a list of one. A value that is missing, null or scalar is
        // skipped below, so the call can succeed without records.
        const QJsonArray objects = value.isArray() ? value.toArray() : QJsonArray {value};
        for (const QJsonValue& element : objects) {
            if (!element.isObject())
                continue;
            RestObjectPtr record = descriptor.mapping.makeObject();
            descriptor.mapping.map(element.toObject(), *record);
            result->array.append(std::move(record));
        }
    }
    return true;
}

QString RestObjectManager::relativePath(const QUrl& url) const
{
    const QUrl& base = baseURL();
    if (url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port())
        return QString();
    // The base path "/api/v1/" becomes "/api/v1", and "/api/v1/users/42" then yields "users/42".
    // The slash added in the comparison keeps "/api/v10/users" out.
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    const QString path = url.path();
    if (!path.startsWith(basePath + u'/'))
        return QString();
    return path.mid(basePath.size() + 1);
}
