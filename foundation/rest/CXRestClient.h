#pragma once

// The base of the program's REST clients: three object managers on one base URL (JSON requests,
// form-encoded requests with JSON replies, image downloads), the descriptors that map records, and the
// requests themselves, each queued with the client's time-out, the caller's extra headers and the
// client's callback queues. It also cleans null values out of JSON bodies, cancels or waits for all
// requests, lists the machine's addresses and reads the HTTP status back out of a failure.
//
// Threads: every member may be called from any thread. Requests run on the managers' queues and their
// handlers on the success and failure callback queues (the main queue when none is set). The managers,
// the request limits, the callback queues and the last operation date each have a lock of their own
// (Guarded.h), held only to read or change them; a request reads its limits, and its callback queues,
// in one step each. Descriptor changes hold the descriptor lock from look-up to change.
// waitAllRestOperaitonAreFinished must not be called where a pending handler needs to run.

#include "foundation/rest/CXRestObject.h"
#include "foundation/rest/RestDescriptor.h"
#include "foundation/rest/RestObjectManager.h"
#include "foundation/rest/RestRequestOperation.h"
#include "platform/core/Guarded.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

class OperationQueue;

using RestObjectManagerPtr = std::shared_ptr<RestObjectManager>;
using RestObjectRequestOperationPtr = std::shared_ptr<RestObjectRequestOperation>;
using RestHttpRequestOperationPtr = std::shared_ptr<RestHttpRequestOperation>;
using RestImageRequestOperationPtr = std::shared_ptr<RestImageRequestOperation>;

class CXRestClient {
public:
    static constexpr double kDefaultTimeOutInterval = 60.0;
    // The whole request, however steadily a peer drips its bytes: room for a long streamed answer.
    static constexpr double kDefaultDeadlineInterval = 300.0;
    // Far above any real reply of the services; a peer cannot make the program hold more.
    static constexpr qint64 kDefaultMaximumReplySize = HttpRequest::kDefaultMaximumBodySize;
    // What the error decoding answers when no HTTP status is found.
    static constexpr qint64 kStatusCodeNotFound = std::numeric_limits<qint64>::max();

    // objectManagerForType: 0 the JSON manager, 1 the form manager, any other number the image manager.
    enum ObjectManagerType : quint64 { kObjectManagerJSON = 0, kObjectManagerURLEncoded = 1, kObjectManagerImage = 2 };

    using ObjectSuccess = RestObjectRequestOperation::Success;
    using ObjectFailure = RestObjectRequestOperation::Failure;
    using DataSuccess = RestHttpRequestOperation::Success;
    using DataFailure = RestHttpRequestOperation::Failure;

    // The client of a base URL (the empty URL when none is given).
    explicit CXRestClient(const QUrl& baseURL = QUrl());
    virtual ~CXRestClient();
    CXRestClient(const CXRestClient&) = delete;
    CXRestClient& operator=(const CXRestClient&) = delete;

    RestObjectManagerPtr jsonObjectManager() const;
    void setJsonObjectManager(RestObjectManagerPtr manager);
    RestObjectManagerPtr urlEncodedObjectManager() const;
    void setUrlEncodedObjectManager(RestObjectManagerPtr manager);
    RestObjectManagerPtr imageObjectManager() const;
    void setImageObjectManager(RestObjectManagerPtr manager);
    RestObjectManagerPtr objectManagerForType(quint64 type) const;

    // Every request this client builds gets these: the idle time-out (seconds without a byte moving),
    // the deadline (seconds for the whole request) and the most reply body it accepts (bytes, counted
    // after any content encoding is undone).
    double timeOutInterval() const;
    void setTimeOutInterval(double seconds);
    double deadlineInterval() const;
    void setDeadlineInterval(double seconds);
    qint64 maximumReplySize() const;
    void setMaximumReplySize(qint64 bytes);
    // Not owned: whoever sets a queue keeps it alive for the client's life. nullptr is the main queue.
    OperationQueue* successCallbackQueue() const;
    void setSuccessCallbackQueue(OperationQueue* queue);
    OperationQueue* failureCallbackQueue() const;
    void setFailureCallbackQueue(OperationQueue* queue);
    // Handlers set it on callback queues while others read it.
    QDateTime lastOperationDate() const;
    void setLastOperationDate(const QDateTime& date);

    // Descriptors. The record class is given by its mapping (R::responseMapping()); a mapping without a
    // class is refused, as is an empty path pattern. An equal descriptor already registered counts as
    // added.
    bool addRequestDescriptorForObjectClass(const RestObjectMapping& objectClass, const RestObjectManagerPtr& manager,
        const QString& rootKeyPath = QString(), RestMethodSet method = RestMethodAny);
    bool addResponseDescriptorForObjectClass(const RestObjectMapping& objectClass, const RestObjectManagerPtr& manager,
        RestMethodSet method, const QString& pathPattern, const QString& keyPath, const QSet<int>& statusCodes);
    // Any method, no key path, the statuses 200 to 299.
    bool addResponseDescriptorForObjectClass(
        const RestObjectMapping& objectClass, const RestObjectManagerPtr& manager, const QString& pathPattern);
    bool removeResponseDescriptorForObjectClass(const RestObjectMapping& objectClass,
        const RestObjectManagerPtr& manager, RestMethodSet method, const QString& pathPattern, const QString& keyPath,
        const QSet<int>& statusCodes);

    // Object requests: nullptr, with no handler called, when the manager or the path is missing or no
    // request can be built. POST, PUT and DELETE (and PATCH when asked) drop null values from a JSON
    // object body.
    RestObjectRequestOperationPtr getObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        ObjectSuccess success, ObjectFailure failure);
    RestObjectRequestOperationPtr postObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        ObjectSuccess success, ObjectFailure failure);
    RestObjectRequestOperationPtr putObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        ObjectSuccess success, ObjectFailure failure);
    RestObjectRequestOperationPtr deleteObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        ObjectSuccess success, ObjectFailure failure);
    RestObjectRequestOperationPtr patchObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        bool removeNullsInBody, ObjectSuccess success, ObjectFailure failure);

    // Path requests with the content type "application/json; charset=utf-8" (set after the extra
    // headers, so it wins over one given there). A body is sent as it is; a null body sends none.
    RestObjectRequestOperationPtr requestMethod(RestMethodSet method, const QString& path,
        const RestObjectManagerPtr& manager, const QByteArray& httpBody, const HttpHeaderList& httpHeaderParameters,
        ObjectSuccess success, ObjectFailure failure);
    RestObjectRequestOperationPtr requestMethod(RestMethodSet method, const QString& path,
        const RestObjectManagerPtr& manager, const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters,
        ObjectSuccess success, ObjectFailure failure);
    RestObjectRequestOperationPtr postWithPath(const QString& path, const RestObjectManagerPtr& manager,
        const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);
    RestObjectRequestOperationPtr putWithPath(const QString& path, const RestObjectManagerPtr& manager,
        const QByteArray& httpBody, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);
    RestObjectRequestOperationPtr putWithPath(const QString& path, const RestObjectManagerPtr& manager,
        const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);
    RestObjectRequestOperationPtr patchWithPath(const QString& path, const RestObjectManagerPtr& manager,
        const QByteArray& httpBody, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);
    RestObjectRequestOperationPtr patchWithPath(const QString& path, const RestObjectManagerPtr& manager,
        const RestObjectPtr& object, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);
    // POST of a JSON list, pretty-printed; an empty list sends no body.
    RestObjectRequestOperationPtr postWithPath(const QString& path, const RestObjectManagerPtr& manager,
        const QJsonArray& parameterArray, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);

    // A multipart form upload with one file part; nullptr when the path, data or manager is missing or
    // the part name, file name or MIME type is empty.
    RestObjectRequestOperationPtr multipartFormRequestWithObject(const RestObjectPtr& object,
        const RestObjectManagerPtr& manager, RestMethodSet method, const QString& path, const QByteArray& data,
        const QString& name, const QString& fileName, const QString& mimeType,
        const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters, ObjectSuccess success,
        ObjectFailure failure);

    // Downloads; both need at least one extra header. The image's handlers always run on the main queue.
    RestImageRequestOperationPtr getImageWithObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        RestImageRequestOperation::Success success, RestImageRequestOperation::Failure failure);
    RestHttpRequestOperationPtr getDataWithObject(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        const QString& path, const std::optional<QJsonObject>& parameters, const HttpHeaderList& httpHeaderParameters,
        DataSuccess success, DataFailure failure);

    // "image/jpg": JPEG at quality 0.9; "image/png": PNG; a null array for any other type.
    static QByteArray dataForImage(const QImage& image, const QString& mimeType);

    // Cancels every queued and running request of the three managers and their HTTP clients.
    void cancellAllRestOperation();
    // Blocks until every request of the client has finished.
    void waitAllRestOperaitonAreFinished();

    // Every IPv4 and IPv6 address of the machine's interfaces, in interface order.
    static QStringList ipAddresses();
    // The IPv4 addresses for display: sorted, without 127.0.0.1, joined by four spaces; "?.?.?.?" when
    // none remains.
    static QString ipAddress();
    static QString ipAddressForDisplay(const QStringList& addresses);

    // The object without null values at any depth; nested objects and lists that held only nulls go
    // too, while ones that came empty stay. nullopt for an empty object.
    static std::optional<QJsonObject> dictionaryRemovingNullsWithStringsFromDictionary(const QJsonObject& dictionary);

    // The HTTP status behind a failure (searched through nested errors first); kStatusCodeNotFound when
    // there is none, the error's own code when it has no user info.
    static qint64 statusCodeFromNetworkingError(const ErrorPtr& error);
    static std::optional<HttpResponse> responseFromNetworkingError(const ErrorPtr& error);
    // The domain of the innermost error; null for no error.
    static QString domainFromNetworkingError(const ErrorPtr& error);

protected:
    // Sets the time-out, the deadline, the reply cap and the extra headers on a request.
    void prepare(HttpRequest& request, const HttpHeaderList& httpHeaderParameters) const;

private:
    RestObjectRequestOperationPtr objectRequest(const RestObjectPtr& object, const RestObjectManagerPtr& manager,
        RestMethodSet method, const QString& path, const std::optional<QJsonObject>& parameters,
        const HttpHeaderList& httpHeaderParameters, bool removeNullsInBody, ObjectSuccess success,
        ObjectFailure failure);
    RestObjectRequestOperationPtr pathRequest(RestMethodSet method, const QString& path,
        const RestObjectManagerPtr& manager, const RestObjectPtr& object, const std::optional<QByteArray>& httpBody,
        const HttpHeaderList& httpHeaderParameters, ObjectSuccess success, ObjectFailure failure);
    // Sets the callback queues on a request.
    template <class RequestOperation> void setCallbackQueues(RequestOperation& operation) const;
    RestObjectRequestOperationPtr enqueue(HttpRequest request, const RestObjectManagerPtr& manager,
        const QJsonObject& mappingMetadata, ObjectSuccess success, ObjectFailure failure);
    // What every request takes from the client, read as one.
    struct RequestLimits {
        double timeOutInterval = kDefaultTimeOutInterval;
        double deadlineInterval = kDefaultDeadlineInterval;
        qint64 maximumReplySize = kDefaultMaximumReplySize;
    };
    struct CallbackQueues {
        OperationQueue* success = nullptr;
        OperationQueue* failure = nullptr;
    };
    // Indexed by ObjectManagerType.
    using Managers = std::array<RestObjectManagerPtr, 3>;

    void setObjectManager(ObjectManagerType type, RestObjectManagerPtr manager);

    Guarded<Managers> m_managers;
    Guarded<RequestLimits> m_requestLimits;
    Guarded<CallbackQueues> m_callbackQueues;
    Guarded<QDateTime> m_lastOperationDate;
    // One descriptor change at a time through this client, so an equal descriptor is never added twice.
    std::mutex m_descriptorLock;
};
