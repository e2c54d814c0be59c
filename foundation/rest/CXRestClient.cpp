/*
 * Builds HTTP requests through one of three object managers, applies the client's limits and the
 * caller's headers, and queues the resulting operations. Most calls end in objectRequest or
 * pathRequest, which have the manager build the request, pass it through prepare and hand it to
 * enqueue. Image and data downloads go to the queue of the manager's HTTP client instead, so
 * cancelling and waiting visit both kinds of queue. Managers, limits and callback queues are read
 * as snapshots, so a change affects later requests only. A request method that returns nullptr has
 * queued nothing and calls neither handler.
 */
#include "foundation/rest/CXRestClient.h"

#include <QBuffer>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Sent by pathRequest with each of its requests, whichever manager is used.
constexpr auto kJSONContentType = "application/json; charset=utf-8";

RestObjectManagerPtr makeManager(const QUrl& baseURL, const QString& serialization, bool acceptsJSON)
{
    // Each manager gets an HTTP client of its own, so default headers and the download queue are
    // not shared between the three.
    auto client = std::make_shared<RestHttpClient>(baseURL);
    if (acceptsJSON)
        client->setDefaultHeader("Accept", "application/json");
    return std::make_shared<RestObjectManager>(std::move(client), serialization);
}

// Adding and removing both build their descriptor here, so equal arguments give equal descriptors.
RestResponseDescriptor responseDescriptor(const RestObjectMapping& objectClass, RestMethodSet method,
    const QString& pathPattern, const QString& keyPath, const QSet<int>& statusCodes)
{
    return RestResponseDescriptor {objectClass, method, pathPattern, keyPath, statusCodes};
}

// The cleaned form of a list, or nullopt when nothing of it remains.
std::optional<QJsonArray> arrayRemovingNulls(const QJsonArray& array)
{
    // [null, {"a": null}, 1, [null]] becomes [1, [null]].
    QJsonArray cleaned;
    for (const QJsonValue& element : array) {
        if (element.isNull())
            continue;
        if (element.isObject()) {
            const auto object = CXRestClient::dictionaryRemovingNullsWithStringsFromDictionary(element.toObject());
            // An object inside an array is dropped when nothing is left of it, and also when it
            // came empty; as a member of a dictionary an empty one stays.
            if (object && !object->isEmpty())
                cleaned.append(*object);
            continue;
        }
        // Nested arrays are taken over as they are, nulls included.
        cleaned.append(element);
    }
    // The caller removes the whole key on nullopt, so a list of nulls does not turn into an empty
    // list.
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

} // namespace

// The position in the list is the index under which a manager is looked up, so the order must
// follow ObjectManagerType: JSON, URL-encoded, image. The image manager gets no JSON Accept
// header, as its replies are not JSON documents.
CXRestClient::CXRestClient(const QUrl& baseURL)
    : m_managers(Managers {makeManager(baseURL, RestObjectManager::kMIMETypeJSON, true),
        makeManager(baseURL, RestObjectManager::kMIMETypeFormURLEncoded, true),
        makeManager(baseURL, RestObjectManager::kMIMETypeJSON, false)})
{
}

CXRestClient::~CXRestClient() = default;

// A null manager is accepted. Request methods given that null return nullptr, and cancelling and
// waiting skip the slot.
void CXRestClient::setObjectManager(ObjectManagerType type, RestObjectManagerPtr manager)
{
    // The one replaced goes when this returns, outside the lock.
    m_managers.update([&](Managers& managers) { managers[type].swap(manager); });
}

// The shared pointer keeps the manager alive for the caller even if another thread replaces it
// meanwhile.
RestObjectManagerPtr CXRestClient::jsonObjectManager() const
{
    return objectManagerForType(kObjectManagerJSON);
}

void CXRestClient::setJsonObjectManager(RestObjectManagerPtr manager)
{
    setObjectManager(kObjectManagerJSON, std::move(manager));
}

RestObjectManagerPtr CXRestClient::urlEncodedObjectManager() const
{
    return objectManagerForType(kObjectManagerURLEncoded);
}

void CXRestClient::setUrlEncodedObjectManager(RestObjectManagerPtr manager)
{
    setObjectManager(kObjectManagerURLEncoded, std::move(manager));
}

RestObjectManagerPtr CXRestClient::imageObjectManager() const
{
    return objectManagerForType(kObjectManagerImage);
}

void CXRestClient::setImageObjectManager(RestObjectManagerPtr manager)
{
    setObjectManager(kObjectManagerImage, std::move(manager));
}

RestObjectManagerPtr CXRestClient::objectManagerForType(quint64 type) const
{
    // Numbers beyond the URL-encoded type all select the image manager, so an unknown type cannot
    // index outside the array.
    return m_managers.get()[type <= kObjectManagerURLEncoded ? type : kObjectManagerImage];
}

double CXRestClient::timeOutInterval() const
{
    return m_requestLimits.get().timeOutInterval;
}

void CXRestClient::setTimeOutInterval(double seconds)
{
    // Changes one field under the lock and leaves the other limits alone. Requests that went
    // through prepare keep the value they were given.
    m_requestLimits.update([seconds](RequestLimits& limits) { limits.timeOutInterval = seconds; });
}

double CXRestClient::deadlineInterval() const
{
    return m_requestLimits.get().deadlineInterval;
}

void CXRestClient::setDeadlineInterval(double seconds)
{
    // Kept apart from the timeout; prepare copies both into the request.
    m_requestLimits.update([seconds](RequestLimits& limits) { limits.deadlineInterval = seconds; });
}

qint64 CXRestClient::maximumReplySize() const
{
    return m_requestLimits.get().maximumReplySize;
}

void CXRestClient::setMaximumReplySize(qint64 bytes)
{
    // Becomes the maximumBodySize of each later request.
    m_requestLimits.update([bytes](RequestLimits& limits) { limits.maximumReplySize = bytes; });
}

OperationQueue* CXRestClient::successCallbackQueue() const
{
    return m_callbackQueues.get().success;
}

void CXRestClient::setSuccessCallbackQueue(OperationQueue* queue)
{
    // Only the pointer is stored and ownership stays with the caller, so the queue has to outlive
    // its use by the client and by operations already given it.
    m_callbackQueues.update([queue](CallbackQueues& queues) { queues.success = queue; });
}

OperationQueue* CXRestClient::failureCallbackQueue() const
{
    return m_callbackQueues.get().failure;
}

void CXRestClient::setFailureCallbackQueue(OperationQueue* queue)
{
    // Lies in the same record as the success queue, so setCallbackQueues reads both as one
    // consistent pair.
    m_callbackQueues.update([queue](CallbackQueues& queues) { queues.failure = queue; });
}

QDateTime CXRestClient::lastOperationDate() const
{
    return m_lastOperationDate.get();
}

void CXRestClient::setLastOperationDate(const QDateTime& date)
{
    // The request methods here do not update the date; it holds what was last set through this
    // call.
    m_lastOperationDate.set(date);
}

bool CXRestClient::addRequestDescriptorForObjectClass(const RestObjectMapping& objectClass,
    const RestObjectManagerPtr& manager, const QString& rootKeyPath, RestMethodSet method)
{
    // The lock spans the lookup and the insertion. Without it two threads could both miss the
    // descriptor and both add it.
    std::lock_guard lock(m_descriptorLock);
    if (!objectClass.isValid() || !manager)
        return false;
    const RestRequestDescriptor descriptor {objectClass, rootKeyPath, method};
    // A descriptor that is already there is not added twice, yet the result is true: it means
    // registered, not newly added.
    if (!manager->requestDescriptors().contains(descriptor))
        manager->addRequestDescriptor(descriptor);
    return true;
}

bool CXRestClient::addResponseDescriptorForObjectClass(const RestObjectMapping& objectClass,
    const RestObjectManagerPtr& manager, RestMethodSet method, const QString& pathPattern, const QString& keyPath,
    const QSet<int>& statusCodes)
{
    std::lock_guard lock(m_descriptorLock);
    // A response descriptor also needs a path pattern; an empty one is refused before the manager
    // is touched.
    if (!objectClass.isValid() || !manager || pathPattern.isEmpty())
        return false;
    const RestResponseDescriptor descriptor
        = responseDescriptor(objectClass, method, pathPattern, keyPath, statusCodes);
    // The same check for duplicates as for request descriptors, under the same lock, so repeated
    // registration is harmless.
    if (!manager->responseDescriptors().contains(descriptor))
        manager->addResponseDescriptor(descriptor);
    return true;
}

bool CXRestClient::addResponseDescriptorForObjectClass(
    const RestObjectMapping& objectClass, const RestObjectManagerPtr& manager, const QString& pathPattern)
{
    // The short form matches any method, maps from the root of the reply, as the key path is
    // empty, and takes the successful status codes only.
    return addResponseDescriptorForObjectClass(
        objectClass, manager, RestMethodAny, pathPattern, QString(), restSuccessfulStatusCodes());
}

bool CXRestClient::removeResponseDescriptorForObjectClass(const RestObjectMapping& objectClass,
    const RestObjectManagerPtr& manager, RestMethodSet method, const QString& pathPattern, const QString& keyPath,
    const QSet<int>& statusCodes)
{
    std::lock_guard lock(m_descriptorLock);
    if (!objectClass.isValid() || !manager)
        return false;
    // Pass the same method, pattern, key path and status codes as at registration, since all of
    // them are part of the descriptor. The result is the manager's answer.
    return manager->removeResponseDescriptor(
        responseDescriptor(objectClass, method, pathPattern, keyPath, statusCodes));
}

void CXRestClient::prepare(HttpRequest& request, const HttpHeaderList& httpHeaderParameters) const
{
    // One snapshot for the three limits, so a setter running in parallel cannot mix old and new
    // values within a request.
    const RequestLimits limits = m_requestLimits.get();
    request.timeoutInterval = limits.timeOutInterval;
    request.deadlineInterval = limits.deadlineInterval;
    request.maximumBodySize = limits.maximumReplySize;
    // Applied after the manager has built the request, in the order of the list.
    for (const auto& [name, value] : httpHeaderParameters)
        setHttpHeaderValue(request.headers, name, value);
}

// A template because object and data operations are separate types with the same two setters. It
// must run before the operation is queued.
template <class RequestOperation> void CXRestClient::setCallbackQueues(RequestOperation& operation) const
{
    const CallbackQueues queues = m_callbackQueues.get();
    operation.setSuccessCallbackQueue(queues.success);
    operation.setFailureCallbackQueue(queues.failure);
}

RestObjectRequestOperationPtr CXRestClient::enqueue(HttpRequest request, const RestObjectManagerPtr& manager,
    const QJsonObject& mappingMetadata, ObjectSuccess success, ObjectFailure failure)
{
    auto operation = std::make_shared<RestObjectRequestOperation>(std::move(request), manager);
    // Metadata, callback queues and handlers are all set before addOperation, because the
    // operation may start on another thread as soon as it is in the queue.
    operation->setMappingMetadata(mappingMetadata);
    setCallbackQueues(*operation);
    operation->setCompletionHandlers(std::move(success), std::move(failure));
    // Object operations run in the manager's own queue, not in that of its HTTP client.
    manager->operationQueue().addOperation(operation);
    return operation;
}

RestObjectRequestOperationPtr CXRestClient::objectRequest(const RestObjectPtr& object,
    const RestObjectManagerPtr& manager, RestMethodSet method, const QString& path,
    const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters, bool removeNullsInBody,
    ObjectSuccess success, ObjectFailure failure)
{
    // A missing manager or path is reported by the null result alone; the failure handler is not
    // called.
    if (!manager || path.isEmpty())
        return nullptr;
    std::optional<HttpRequest> request = manager->requestWithObject(object, method, path, parameters);
    if (!request)
        return nullptr;
    prepare(*request, httpHeaderParameters);
    // Only a body that parses as a JSON object is cleaned; a form-encoded body or a JSON array is
    // sent as built.
    if (removeNullsInBody && !request->body.isEmpty()) {
        const QJsonDocument body = QJsonDocument::fromJson(request->body);
        if (body.isObject()) {
            // {"a": 1, "b": null} is sent as {"a":1}, and {"a": null} as {}. An object that was
            // empty from the start yields nullopt and keeps its body.
            if (const auto cleaned = dictionaryRemovingNullsWithStringsFromDictionary(body.object()))
                request->body = QJsonDocument(*cleaned).toJson(QJsonDocument::Compact);
        }
    }
    QJsonObject metadata;
    // The parameters are passed to the mapping as {"query": {"parameters": {...}}}. An empty
    // object is still recorded; only absent parameters leave the metadata empty.
    if (parameters)
        metadata.insert(QStringLiteral("query"), QJsonObject {{QStringLiteral("parameters"), *parameters}});
    return enqueue(std::move(*request), manager, metadata, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::getObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
    const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
    ObjectSuccess success, ObjectFailure failure)
{
    // The false leaves a body as the manager built it; POST, PUT and DELETE have nulls removed.
    return objectRequest(object, manager, RestMethodGET, path, parameters, httpHeaderParameters, false,
        std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::postObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
    const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
    ObjectSuccess success, ObjectFailure failure)
{
    return objectRequest(object, manager, RestMethodPOST, path, parameters, httpHeaderParameters, true,
        std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::putObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
    const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
    ObjectSuccess success, ObjectFailure failure)
{
    return objectRequest(object, manager, RestMethodPUT, path, parameters, httpHeaderParameters, true,
        std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::deleteObject(const RestObjectPtr& object,
    const RestObjectManagerPtr& manager, const QString& path, const std::optional<QJsonObject>& parameters,
    const HttpHeaderList& httpHeaderParameters, ObjectSuccess success, ObjectFailure failure)
{
    return objectRequest(object, manager, RestMethodDELETE, path, parameters, httpHeaderParameters, true,
        std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::patchObject(const RestObjectPtr& object,
    const RestObjectManagerPtr& manager, const QString& path, const std::optional<QJsonObject>& parameters,
    const HttpHeaderList& httpHeaderParameters, bool removeNullsInBody, ObjectSuccess success, ObjectFailure failure)
{
    // The caller decides about nulls: with false an explicit null reaches the server, with true
    // the field is missing from the body.
    return objectRequest(object, manager, RestMethodPATCH, path, parameters, httpHeaderParameters, removeNullsInBody,
        std::move(success), std::move(failure));
}

// The common end of the path-based calls. The body comes either from the object, through the
// manager, or from httpBody, which replaces it. Unlike objectRequest it takes no parameters,
// passes no metadata and does not remove nulls.
RestObjectRequestOperationPtr CXRestClient::pathRequest(RestMethodSet method, const QString& path,
    const RestObjectManagerPtr& manager, const RestObjectPtr& object, const std::optional<QByteArray>& httpBody,
    const HttpHeaderList& httpHeaderParameters, ObjectSuccess success, ObjectFailure failure)
{
    if (!manager || path.isEmpty())
        return nullptr;
    std::optional<HttpRequest> request = manager->requestWithObject(object, method, path, std::nullopt);
    if (!request)
        return nullptr;
    prepare(*request, httpHeaderParameters);
    // Set after the caller's headers, so this is the last Content-Type written, even with the
    // URL-encoded manager.
    setHttpHeaderValue(request->headers, "Content-Type", kJSONContentType);
    // Null and empty differ: a null array leaves the body the manager built, while an empty but
    // non-null one replaces it with nothing.
    if (httpBody && !httpBody->isNull())
        request->body = *httpBody;
    return enqueue(std::move(*request), manager, QJsonObject(), std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::requestMethod(RestMethodSet method, const QString& path,
    const RestObjectManagerPtr& manager, const QByteArray& httpBody, const HttpHeaderList& httpHeaderParameters,
    ObjectSuccess success, ObjectFailure failure)
{
    // There is no object here, so the given bytes are the body.
    return pathRequest(
        method, path, manager, nullptr, httpBody, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::requestMethod(RestMethodSet method, const QString& path,
    const RestObjectManagerPtr& manager, const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters,
    ObjectSuccess success, ObjectFailure failure)
{
    // With nullopt for the bytes, the body is what the manager makes of the object.
    return pathRequest(
        method, path, manager, object, std::nullopt, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::postWithPath(const QString& path, const RestObjectManagerPtr& manager,
    const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
    ObjectFailure failure)
{
    return requestMethod(
        RestMethodPOST, path, manager, object, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::putWithPath(const QString& path, const RestObjectManagerPtr& manager,
    const QByteArray& httpBody, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
    ObjectFailure failure)
{
    // The type of the third argument picks the overload: bytes are sent as they are, an object is
    // serialized by the manager.
    return requestMethod(
        RestMethodPUT, path, manager, httpBody, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::putWithPath(const QString& path, const RestObjectManagerPtr& manager,
    const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
    ObjectFailure failure)
{
    return requestMethod(
        RestMethodPUT, path, manager, object, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::patchWithPath(const QString& path, const RestObjectManagerPtr& manager,
    const QByteArray& httpBody, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
    ObjectFailure failure)
{
    return requestMethod(
        RestMethodPATCH, path, manager, httpBody, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::patchWithPath(const QString& path, const RestObjectManagerPtr& manager,
    const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
    ObjectFailure failure)
{
    return requestMethod(
        RestMethodPATCH, path, manager, object, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::postWithPath(const QString& path, const RestObjectManagerPtr& manager,
    const QJsonArray& parameterArray, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
    ObjectFailure failure)
{
    // An empty list becomes a null array, not "[]", so pathRequest leaves the manager's body in
    // place.
    const QByteArray body = parameterArray.isEmpty() ? QByteArray() : QJsonDocument(parameterArray).toJson();
    return requestMethod(
        RestMethodPOST, path, manager, body, httpHeaderParameters, std::move(success), std::move(failure));
}

RestObjectRequestOperationPtr CXRestClient::multipartFormRequestWithObject(const RestObjectPtr& object,
    const RestObjectManagerPtr& manager, RestMethodSet method, const QString& path, const QByteArray& data,
    const QString& name, const QString& fileName, const QString& mimeType, const std::optional<QJsonObject>& parameters,
    const HttpHeaderList& httpHeaderParameters, ObjectSuccess success, ObjectFailure failure)
{
    // A method set without a name gives an empty string, which the check below refuses.
    const QByteArray methodName = restMethodName(method);
    // Null data is refused, but data that is empty without being null passes. Each name of the
    // file part must be given.
    if (path.isEmpty() || data.isNull() || name.isEmpty() || fileName.isEmpty() || mimeType.isEmpty() || !manager
        || methodName.isEmpty())
        return nullptr;
    // The request comes straight from the HTTP client, with the manager supplying the parameters,
    // so there is no optional result to check as in the other calls.
    HttpRequest request = manager->httpClient().multipartFormRequestWithMethod(methodName, path,
        manager->parametersWithObject(object, method, parameters), RestFilePart {data, name, fileName, mimeType});
    prepare(request, httpHeaderParameters);
    // Although built by the HTTP client, the upload runs as an object operation in the manager's
    // queue, and its reply is handled like that of a POST.
    return enqueue(std::move(request), manager, QJsonObject(), std::move(success), std::move(failure));
}

RestImageRequestOperationPtr CXRestClient::getImageWithObject(const RestObjectPtr& object,
    const RestObjectManagerPtr& manager, const QString& path, const std::optional<QJsonObject>& parameters,
    const HttpHeaderList& httpHeaderParameters, RestImageRequestOperation::Success success,
    RestImageRequestOperation::Failure failure)
{
    // At least one header is required here, unlike in the object calls; an empty list returns
    // nullptr.
    if (path.isEmpty() || httpHeaderParameters.isEmpty() || !manager)
        return nullptr;
    std::optional<HttpRequest> request = manager->requestWithObject(object, RestMethodGET, path, parameters);
    if (!request)
        return nullptr;
    prepare(*request, httpHeaderParameters);
    // The handlers go in at construction, so they are in place before the operation is queued.
    auto operation
        = std::make_shared<RestImageRequestOperation>(std::move(*request), std::move(success), std::move(failure));
    // Downloads use the HTTP client's queue and therefore do not take places in the object queue.
    manager->httpClient().operationQueue().addOperation(operation);
    return operation;
}

RestHttpRequestOperationPtr CXRestClient::getDataWithObject(const RestObjectPtr& object,
    const RestObjectManagerPtr& manager, const QString& path, const std::optional<QJsonObject>& parameters,
    const HttpHeaderList& httpHeaderParameters, DataSuccess success, DataFailure failure)
{
    // The same preconditions as for images, including at least one header.
    if (path.isEmpty() || httpHeaderParameters.isEmpty() || !manager)
        return nullptr;
    std::optional<HttpRequest> request = manager->requestWithObject(object, RestMethodGET, path, parameters);
    if (!request)
        return nullptr;
    prepare(*request, httpHeaderParameters);
    auto operation = std::make_shared<RestHttpRequestOperation>(std::move(*request));
    // As in enqueue, queues and handlers are set before the operation can start.
    setCallbackQueues(*operation);
    operation->setCompletionHandlers(std::move(success), std::move(failure));
    manager->httpClient().operationQueue().addOperation(operation);
    return operation;
}

QByteArray CXRestClient::dataForImage(const QImage& image, const QString& mimeType)
{
    // The match is exact and case-sensitive; a type that is not listed gives a null array.
    const char* format = mimeType == QStringLiteral("image/jpg") ? "JPEG"
        : mimeType == QStringLiteral("image/png")                ? "PNG"
                                                                 : nullptr;
    if (!format || image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is written with quality 90, while -1 leaves the choice to Qt for PNG. On failure the
    // null array is returned, not a partly written one, and multipartFormRequestWithObject refuses
    // null data.
    if (!image.save(&buffer, format, format[0] == 'J' ? 90 : -1))
        return QByteArray();
    return bytes;
}

void CXRestClient::cancellAllRestOperation()
{
    // Works on a snapshot of the current managers. Operations of a manager that was replaced
    // earlier are not reached.
    const Managers all = m_managers.get();
    for (const RestObjectManagerPtr& manager : all) {
        if (manager)
            manager->operationQueue().cancelAllOperations();
    }
    // The second pass reaches the image and data downloads, which are not in the managers' own
    // queues.
    for (const RestObjectManagerPtr& manager : all) {
        if (manager)
            manager->httpClient().operationQueue().cancelAllOperations();
    }
}

void CXRestClient::waitAllRestOperaitonAreFinished()
{
    // Without the lock: handlers that run meanwhile may use the client.
    const Managers all = m_managers.get();
    // Blocks the calling thread, one manager after another. The null check is needed because the
    // setters accept null.
    for (const RestObjectManagerPtr& manager : all) {
        if (manager)
            manager->operationQueue().waitUntilAllOperationsAreFinished();
    }
    // The downloads are waited for after the object operations. An operation added to an object
    // queue once its wait has returned is not covered.
    for (const RestObjectManagerPtr& manager : all) {
        if (manager)
            manager->httpClient().operationQueue().waitUntilAllOperationsAreFinished();
    }
}

std::optional<QJsonObject> CXRestClient::dictionaryRemovingNullsWithStringsFromDictionary(const QJsonObject& dictionary)
{
    // Only an input that is empty from the start gives nullopt. One that loses all its keys gives
    // an empty object, so callers that want to drop it test isEmpty as well.
    if (dictionary.isEmpty())
        return std::nullopt;
    // The loop walks the original and changes the copy, so removing a key does not disturb the
    // iteration.
    QJsonObject cleaned = dictionary;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        const QJsonValue& value = it.value();
        if (value.isNull()) {
            cleaned.remove(it.key());
        } else if (value.isObject() && !value.toObject().isEmpty()) {
            // A nested object that held only nulls goes with them; one that came empty stays.
            if (const auto inner = dictionaryRemovingNullsWithStringsFromDictionary(value.toObject());
                inner && !inner->isEmpty())
                cleaned.insert(it.key(), *inner);
            else
                cleaned.remove(it.key());
        } else if (value.isArray() && !value.toArray().isEmpty()) {
            // {"a": null, "b": {"c": null}, "d": [null, 1], "e": []} becomes {"d": [1], "e": []}:
            // a list of nothing but nulls goes with its key, while one that came empty stays.
            if (const auto inner = arrayRemovingNulls(value.toArray()))
                cleaned.insert(it.key(), *inner);
            else
                cleaned.remove(it.key());
        }
    }
    return cleaned;
}
