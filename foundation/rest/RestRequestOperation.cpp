/*
 * Carries a request from the worker thread to its handler. run() sends it through HttpTransport,
 * turns an unaccepted status into an error, and otherwise lets the subclass's processResponse()
 * prepare the result. It then stores the reply and error, marks the operation finished and posts
 * callSuccess() or callFailure() to the callback queue. Subclasses keep their prepared result in a
 * member, written on the worker before the handler is posted and read by the handler afterwards.
 */
#include "foundation/rest/RestRequestOperation.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/HttpTransport.h"
#include "foundation/rest/RestObjectManager.h"
#include "foundation/rest/UrlError.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/StringFormat.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <curl/curl.h>

namespace RestError {

namespace {

// The reply as an error keeps it: with no more than the head of its body, which is all a reader of
// the error needs, whatever the peer sent.
HttpResponse withBodyHead(HttpResponse response)
{
    // The parameter is a copy, so the caller's reply keeps its whole body; a body shorter than the
    // limit stays as it is.
    response.body.truncate(HttpRequest::kErrorBodyHeadSize);
    return response;
}

} // namespace

ErrorPtr errorForStatus(const HttpResponse& whole)
{
    const HttpResponse response = withBodyHead(whole);
    QVariantMap info;
    info.insert(NSLocalizedDescriptionKey,
        StringFormat::format(QStringLiteral("Expected status code in (200-299), got %d"), response.statusCode));
    // Bytes that are not valid UTF-8, including a character cut in two by the head limit, turn
    // into replacement characters.
    info.insert(NSLocalizedRecoverySuggestionErrorKey, QString::fromUtf8(response.body));
    info.insert(ErrorCustom::kKeyHTTPStatus, qint64(response.statusCode));
    info.insert(UrlError::kFailingURLStringKey, response.url.toString());
    info.insert(kFailingURLResponseErrorKey, QVariant::fromValue(response));
    return std::make_shared<const Error>(NSURLErrorDomain, kBadServerResponse, info);
}

// Unlike errorForStatus(), it adds no separate entries for status and body text; a reader finds
// both in the carried response.
ErrorPtr errorForUndecodableContent(const HttpResponse& whole, const QString& description)
{
    const HttpResponse response = withBodyHead(whole);
    QVariantMap info;
    info.insert(NSLocalizedDescriptionKey, description);
    info.insert(UrlError::kFailingURLStringKey, response.url.toString());
    info.insert(kFailingURLResponseErrorKey, QVariant::fromValue(response));
    return std::make_shared<const Error>(NSURLErrorDomain, kCannotDecodeContentData, info);
}

} // namespace RestError

namespace {

// The queue is a bare pointer, so it must still exist when the request ends, not just when it is
// set.
void dispatch(OperationQueue* queue, std::function<void()> block)
{
    if (queue)
        queue->addOperationWithBlock(std::move(block));
    else
        MainQueue::async(std::move(block));
}

} // namespace

RestRequestOperation::RestRequestOperation(HttpRequest request)
    : m_request(std::move(request))
{
}

HttpResponse RestRequestOperation::response() const
{
    std::lock_guard lock(m_mutex);
    return m_response;
}

ErrorPtr RestRequestOperation::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void RestRequestOperation::run()
{
    HttpResponse response;
    ErrorPtr error;
    // A request cancelled while waiting never reaches the transport. Using curl's abort code here
    // gives it the kCancelled error through the usual translation.
    if (m_cancelled) {
        error = UrlError::errorFromCurlCode(CURLE_ABORTED_BY_CALLBACK, m_request.url.toString());
    } else if (HttpTransport::perform(m_request, &response, &error, [this] { return m_cancelled.load(); })) {
        // The value processResponse() returns is not looked at: the error pointer alone decides
        // the outcome, so an override that fails has to set it. A 304, for example, never gets
        // that far and becomes a status error.
        if (response.statusCode < 200 || response.statusCode > 299)
            error = RestError::errorForStatus(response);
        else
            processResponse(response, &error);
    }
    {
        // Stored before m_finished is set, so whoever sees isFinished() return true can read the
        // complete reply and error.
        std::lock_guard lock(m_mutex);
        m_response = response;
        m_error = error;
    }
    m_finished = true;
    // The posted block holds this reference, which keeps the operation alive until its handler has
    // run. It requires the operation to be owned by a shared_ptr; otherwise shared_from_this()
    // throws.
    auto self = shared_from_this();
    if (error)
        dispatch(failureQueue(), [self, error] { self->callFailure(error); });
    else
        dispatch(successQueue(), [self] { self->callSuccess(); });
}

RestObjectRequestOperation::RestObjectRequestOperation(
    HttpRequest request, std::shared_ptr<const RestObjectManager> manager)
    : RestRequestOperation(std::move(request))
    , m_manager(std::move(manager))
{
}

// The handlers are stored without a lock, so set them before the operation is queued.
void RestObjectRequestOperation::setCompletionHandlers(Success success, Failure failure)
{
    m_success = std::move(success);
    m_failure = std::move(failure);
}

bool RestObjectRequestOperation::processResponse(const HttpResponse& response, ErrorPtr* error)
{
    // Mapping runs on the worker thread, which keeps large replies off the callback queue.
    return m_manager->mapResponse(restMethodFromName(request().method), response, &m_mappingResult, error);
}

void RestObjectRequestOperation::callSuccess()
{
    if (m_success)
        m_success(std::static_pointer_cast<RestObjectRequestOperation>(shared_from_this()), m_mappingResult);
}

void RestObjectRequestOperation::callFailure(const ErrorPtr& error)
{
    if (m_failure)
        m_failure(std::static_pointer_cast<RestObjectRequestOperation>(shared_from_this()), error);
}

RestHttpRequestOperation::RestHttpRequestOperation(HttpRequest request)
    : RestRequestOperation(std::move(request))
{
}

void RestHttpRequestOperation::setCompletionHandlers(Success success, Failure failure)
{
    m_success = std::move(success);
    m_failure = std::move(failure);
}

// There is nothing to prepare, so an accepted reply with an empty body still succeeds and hands
// over empty bytes.
bool RestHttpRequestOperation::processResponse(const HttpResponse&, ErrorPtr*)
{
    return true;
}

void RestHttpRequestOperation::callSuccess()
{
    if (m_success)
        m_success(std::static_pointer_cast<RestHttpRequestOperation>(shared_from_this()), response().body);
}

void RestHttpRequestOperation::callFailure(const ErrorPtr& error)
{
    if (m_failure)
        m_failure(std::static_pointer_cast<RestHttpRequestOperation>(shared_from_this()), error);
}

RestImageRequestOperation::RestImageRequestOperation(HttpRequest request, Success success, Failure failure)
    : RestRequestOperation(std::move(request))
    , m_success(std::move(success))
    , m_failure(std::move(failure))
{
}

bool RestImageRequestOperation::processResponse(const HttpResponse& response, ErrorPtr* error)
{
    // No format is named, so Qt detects it from the data. An empty body gives a null image too, so
    // even a 204 ends in the failure handler.
    m_image = QImage::fromData(response.body);
    if (!m_image.isNull())
        return true;
    *error = RestError::errorForUndecodableContent(response, QStringLiteral("The image data could not be decoded."));
    return false;
}

void RestImageRequestOperation::callSuccess()
{
    if (m_success)
        m_success(request(), response(), m_image);
}

// If the request was cancelled before it started, the response passed here is a
// default-constructed one.
void RestImageRequestOperation::callFailure(const ErrorPtr& error)
{
    if (m_failure)
        m_failure(request(), response(), error);
}
