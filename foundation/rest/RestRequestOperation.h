#pragma once

// One request of the REST client base, run on a worker thread of a RestOperationQueue. It sends its
// request, accepts the statuses 200 to 299, lets its kind prepare the reply (map it into records, decode
// an image, or keep the bytes) and then calls exactly one handler: success or failure, on the callback
// queue set for it (the main queue when none is set).
//
// A reply with another status fails with an NSURLErrorDomain error of code kBadServerResponse whose
// user info carries the reply (kFailingURLResponseErrorKey), its status (ErrorCustom::kKeyHTTPStatus),
// its body as text (the recovery suggestion) and the description "Expected status code in (200-299), got <status>". An
// error keeps only the head of a body (HttpRequest::kErrorBodyHeadSize), and the transport reads no more of an error
// reply, so an error stays small whatever the peer sent.

#include "foundation/rest/HttpMessage.h"
#include "foundation/rest/RestDescriptor.h"
#include "platform/core/Error.h"

#include <QImage>
#include <QJsonObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class OperationQueue;
class RestObjectManager;

namespace RestError {

inline constexpr qint64 kBadServerResponse = -1011;
inline constexpr qint64 kCannotDecodeContentData = -1016;
inline const QString kFailingURLResponseErrorKey = QStringLiteral("RestOperationFailingURLResponseErrorKey");
using ::NSLocalizedRecoverySuggestionErrorKey;
// Replies that no response descriptor maps.
inline const QString kMappingErrorDomain = QStringLiteral("CXRestObjectMapping");
inline constexpr qint64 kMappingNotFound = 1001;

ErrorPtr errorForStatus(const HttpResponse& response);
// A reply of an accepted status whose body cannot be read as what the request asked for (code
// kCannotDecodeContentData), carrying the reply.
ErrorPtr errorForUndecodableContent(const HttpResponse& response, const QString& description);

} // namespace RestError

class RestRequestOperation : public std::enable_shared_from_this<RestRequestOperation> {
public:
    explicit RestRequestOperation(HttpRequest request);
    virtual ~RestRequestOperation() = default;
    RestRequestOperation(const RestRequestOperation&) = delete;
    RestRequestOperation& operator=(const RestRequestOperation&) = delete;

    const HttpRequest& request() const { return m_request; }
    // The reply and the error; complete once the operation has finished.
    HttpResponse response() const;
    ErrorPtr error() const;

    // Stops the request (or keeps it from starting); it then fails with UrlError::kCancelled.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }

    // Not owned; nullptr is the main queue. Set before the operation is queued.
    void setSuccessCallbackQueue(OperationQueue* queue) { m_successQueue = queue; }
    void setFailureCallbackQueue(OperationQueue* queue) { m_failureQueue = queue; }

    // Sends the request and hands the outcome to a handler; called once, by the operation queue.
    void run();

protected:
    // Worker thread, after a reply with an accepted status: prepares what the success handler gets.
    virtual bool processResponse(const HttpResponse& response, ErrorPtr* error) = 0;
    // On the callback queue.
    virtual void callSuccess() = 0;
    virtual void callFailure(const ErrorPtr& error) = 0;

    virtual OperationQueue* successQueue() const { return m_successQueue; }
    virtual OperationQueue* failureQueue() const { return m_failureQueue; }

private:
    const HttpRequest m_request;
    std::atomic<bool> m_cancelled {false};
    std::atomic<bool> m_finished {false};
    OperationQueue* m_successQueue = nullptr;
    OperationQueue* m_failureQueue = nullptr;
    mutable std::mutex m_mutex; // guards m_response and m_error
    HttpResponse m_response;
    ErrorPtr m_error;
};

using RestRequestOperationPtr = std::shared_ptr<RestRequestOperation>;

// A request whose JSON reply is mapped through the manager's matching response descriptors. A reply
// that a descriptor maps but that brings no body, or only white space, fails with
// UrlError::kZeroByteResource (a record was due), unless its status is 204 No Content.
class RestObjectRequestOperation : public RestRequestOperation {
public:
    using Success = std::function<void(const std::shared_ptr<RestObjectRequestOperation>&, const RestMappingResult&)>;
    using Failure = std::function<void(const std::shared_ptr<RestObjectRequestOperation>&, const ErrorPtr&)>;

    RestObjectRequestOperation(HttpRequest request, std::shared_ptr<const RestObjectManager> manager);

    void setCompletionHandlers(Success success, Failure failure);
    // What the request was made with, for response mappings: {"query": {"parameters": ...}}, or empty.
    const QJsonObject& mappingMetadata() const { return m_mappingMetadata; }
    void setMappingMetadata(const QJsonObject& metadata) { m_mappingMetadata = metadata; }
    const RestMappingResult& mappingResult() const { return m_mappingResult; }

protected:
    bool processResponse(const HttpResponse& response, ErrorPtr* error) override;
    void callSuccess() override;
    void callFailure(const ErrorPtr& error) override;

private:
    std::shared_ptr<const RestObjectManager> m_manager;
    QJsonObject m_mappingMetadata;
    RestMappingResult m_mappingResult;
    Success m_success;
    Failure m_failure;
};

// A request whose reply body is handed over as it came.
class RestHttpRequestOperation : public RestRequestOperation {
public:
    using Success = std::function<void(const std::shared_ptr<RestHttpRequestOperation>&, const QByteArray&)>;
    using Failure = std::function<void(const std::shared_ptr<RestHttpRequestOperation>&, const ErrorPtr&)>;

    explicit RestHttpRequestOperation(HttpRequest request);
    void setCompletionHandlers(Success success, Failure failure);

protected:
    bool processResponse(const HttpResponse& response, ErrorPtr* error) override;
    void callSuccess() override;
    void callFailure(const ErrorPtr& error) override;

private:
    Success m_success;
    Failure m_failure;
};

// A request whose reply is decoded as an image; its handlers always run on the main queue.
class RestImageRequestOperation : public RestRequestOperation {
public:
    using Success = std::function<void(const HttpRequest&, const HttpResponse&, const QImage&)>;
    using Failure = std::function<void(const HttpRequest&, const HttpResponse&, const ErrorPtr&)>;

    RestImageRequestOperation(HttpRequest request, Success success, Failure failure);

protected:
    bool processResponse(const HttpResponse& response, ErrorPtr* error) override;
    void callSuccess() override;
    void callFailure(const ErrorPtr& error) override;
    OperationQueue* successQueue() const override { return nullptr; }
    OperationQueue* failureQueue() const override { return nullptr; }

private:
    QImage m_image;
    Success m_success;
    Failure m_failure;
};
