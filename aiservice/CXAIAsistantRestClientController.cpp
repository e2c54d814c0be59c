/*
 * Blocks the calling thread on requests that are themselves asynchronous. A public call wraps one
 * client operation in a lambda and hands it to waitingCall, which starts it, sleeps on a
 * PendingCall until a handler or the wait limit settles the outcome, then fills the caller's error
 * slot. The writing tasks go through taskCall first, which obtains a token, while the mapped calls
 * send whatever token is held. The client, token, log controller and wait limit are shared between
 * threads through guarded members, so a method fetches its own copy once and works on that.
 * Changing the URL or destroying the controller first cancels the client's requests and waits for
 * them to end.
 */
#include "aiservice/CXAIAsistantRestClientController.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"
#include "foundation/storage/CXLogController.h"
#include "platform/core/OperationQueue.h"

#include <QJsonDocument>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// Used both to test the controller's mask and to write the line, so the two cannot disagree about
// which lines are wanted.
constexpr quint32 kFailureLogMask = 1;

// What a request's handlers hand to the waiting thread; the first outcome counts.
template <class Reply> struct PendingCall {
    // Guards done, reply and error, which a handler thread writes and the waiting thread reads.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Optional, so that a call that succeeded with a nullptr record can be told from a call that
    // left no reply.
    std::optional<Reply> reply;
    ErrorPtr error;

    // Settles the call once. Later outcomes are dropped, so when the wait limit and a late reply
    // compete, whichever takes the lock first stands and the other changes nothing.
    void finish(std::optional<Reply> replied, ErrorPtr failed)
    {
        {
            std::lock_guard lock(mutex);
            if (done)
                return;
            done = true;
            reply = std::move(replied);
            error = std::move(failed);
        }
        // Notified after the lock is released, so the woken thread does not at once block on the
        // mutex. The handler's own share of this object keeps the condition variable alive even if
        // the waiter has already returned.
        finished.notify_all();
    }

    // Returns whether an outcome is there. The predicate covers spurious wake-ups and a handler
    // that finished before the wait began; a limit of 0 only asks whether the outcome has already
    // come.
    bool waitFor(double seconds)
    {
        std::unique_lock lock(mutex);
        return finished.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; });
    }
};

// Builds the error that callers see from a handler's failure, which must not be null because its
// domain is read straight away. The original is attached, so its own domain and code stay
// reachable. For example, a room call refused by the client with code 2 keeps 2 even with
// codeFromHttpStatus set.
ErrorPtr reformed(const ErrorPtr& error, bool codeFromHttpStatus, quint64 line)
{
    // The client's own refusals of bad arguments keep their code (2); only failures of the service or
    // the transport are told by their HTTP status.
    const bool refusedByClient = error->domain() == CXAIAsistantRestClient::kDomain;
    const qint64 code
        = codeFromHttpStatus && !refusedByClient ? CXRestClient::statusCodeFromNetworkingError(error) : error->code();
    // Prefers the failure reason and falls back to the description when there is none.
    const QString reason
        = error->localizedFailureReason().isEmpty() ? error->localizedDescription() : error->localizedFailureReason();
    return ErrorCustom::errorWithDomain(CXAIAsistantRestClientController::errorDomainMessageForError(error), code, line,
        reason, ErrorCustom::object(error));
}

// Makes the wait limit look like the URL system's own time-out, so it passes through reformed like
// a transport failure. It carries no reply body, so the re-formed domain comes from the failure
// text.
ErrorPtr waitTimedOut(const QUrl& url)
{
    return std::make_shared<const Error>(NSURLErrorDomain, UrlError::kTimedOut,
        QVariantMap {{NSLocalizedDescriptionKey, QStringLiteral("The request timed out.")},
            {UrlError::kFailingURLStringKey, url.toString()}});
}

QString describe(const QString& reply)
{
    return reply;
}

// Overload for the mapped calls, where waitingCall may have no record to describe: after a failure
// the reply is still the nullptr it was given.
template <class R> QString describe(const std::shared_ptr<R>& reply)
{
    return reply ? reply->description() : QStringLiteral("(null)");
}

} // namespace

// Handlers get a queue of their own because the thread that made the call is blocked in
// waitingCall and could not run them. The queue is attached before the client is stored, so no
// request can start without it.
CXAIAsistantRestClientController::CXAIAsistantRestClientController(const QString& connectedURL)
    : m_callbackQueue(std::make_unique<OperationQueue>())
{
    m_callbackQueue->setName(QStringLiteral("CXAIAsistantRestClientController.callback"));
    auto client = makeClient(connectedURL);
    client->setSuccessCallbackQueue(m_callbackQueue.get());
    client->setFailureCallbackQueue(m_callbackQueue.get());
    m_rgRestClient.set(std::move(client));
}

// Ends the requests while the callback queue still exists, since their handlers are delivered
// there; the members are destroyed only after this body returns.
CXAIAsistantRestClientController::~CXAIAsistantRestClientController()
{
    if (const auto client = rgRestClient()) {
        client->cancellAllRestOperation();
        client->waitAllRestOperaitonAreFinished();
    }
}

std::shared_ptr<CXAIAsistantRestClient> CXAIAsistantRestClientController::makeClient(const QString& url) const
{
    auto client = std::make_shared<CXAIAsistantRestClient>(QUrl(url));
    client->setTimeOutInterval(kRequestTimeOut);
    client->setDeadlineInterval(kRequestDeadline);
    return client;
}

QString CXAIAsistantRestClientController::accessToken() const
{
    return m_accessToken.get();
}

void CXAIAsistantRestClientController::setAccessToken(const QString& accessToken)
{
    m_accessToken.set(accessToken);
}

// The caller shares ownership, so a client fetched here stays alive even if changeURLAddress
// replaces it in the meantime.
std::shared_ptr<CXAIAsistantRestClient> CXAIAsistantRestClientController::rgRestClient() const
{
    return m_rgRestClient.get();
}

void CXAIAsistantRestClientController::setRgRestClient(std::shared_ptr<CXAIAsistantRestClient> client)
{
    m_rgRestClient.set(std::move(client));
}

CXLogController* CXAIAsistantRestClientController::logController() const
{
    return m_logController.get();
}

void CXAIAsistantRestClientController::setLogController(CXLogController* logController)
{
    m_logController.set(logController);
}

double CXAIAsistantRestClientController::waitTimeLimit() const
{
    return m_waitTimeLimit.get();
}

// Takes effect for calls that have not yet begun to wait, because waitingCall reads the limit just
// after starting the request.
void CXAIAsistantRestClientController::setWaitTimeLimit(double seconds)
{
    m_waitTimeLimit.set(seconds);
}

bool CXAIAsistantRestClientController::hasToken() const
{
    return !accessToken().isEmpty();
}

// Compares whole seconds strictly: 86400 seconds after the last reply the session still counts as
// live, at 86401 it has expired. Without a client the date is invalid, which gives false.
bool CXAIAsistantRestClientController::loginExpired() const
{
    const auto client = rgRestClient();
    const QDateTime last = client ? client->lastOperationDate() : QDateTime();
    return last.isValid() && last.secsTo(QDateTime::currentDateTime()) > kLoginLifetimeSeconds;
}

bool CXAIAsistantRestClientController::checkTimeExpiredAndKeepConnectionWithError(ErrorPtr* error)
{
    if (error)
        *error = nullptr;
    return true;
}

// A body such as {"code":5} is returned word for word, so a caller can parse the domain as JSON.
// An array, plain text or an HTML page is not an object and gives way to the failure text.
QString CXAIAsistantRestClientController::errorDomainMessageForError(const ErrorPtr& error)
{
    const QString body
        = error ? error->userInfo().value(RestError::NSLocalizedRecoverySuggestionErrorKey).toString() : QString();
    if (!body.isEmpty() && QJsonDocument::fromJson(body.toUtf8()).isObject())
        return body;
    return ErrorCustom::failureText(error);
}

// Tests one bit, so other bits do not matter: a mask of 3 writes failure lines, a mask of 2 does
// not.
bool CXAIAsistantRestClientController::failureLogOn() const
{
    const CXLogController* log = logController();
    return log && (log->mask() & kFailureLogMask) != 0;
}

void CXAIAsistantRestClientController::logLine(const QDateTime& startTime, const QString& message) const
{
    // Fetched again although the callers have already asked failureLogOn, because another thread
    // may clear the controller in between.
    CXLogController* log = logController();
    if (!log)
        return;
    // Milliseconds to seconds: 1532 ms is logged as a cost of 1.532.
    const double cost = static_cast<double>(startTime.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    log->logWithMask(kFailureLogMask, QStringLiteral("[Start time: %@ (cost time:%lf)] %@"),
        startTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")), cost, message);
}

// The reply and error passed in are the starting values: the reply is returned unchanged when the
// call fails, and the error stays in place unless a failure replaces it. The start function is run
// before this method returns, so callers may capture their arguments by reference in it.
template <class Reply>
Reply CXAIAsistantRestClientController::waitingCall(
    const char* name, Reply reply, ErrorPtr error, FailureCode failureCode, ErrorPtr* slot, const Start<Reply>& start)
{
    const QDateTime startTime = QDateTime::currentDateTime();
    if (const auto client = rgRestClient()) {
        // Shared with both handlers because one may still run after the wait limit has passed and
        // this method has returned. For the same reason the handlers capture by value.
        auto pending = std::make_shared<PendingCall<Reply>>();
        const bool fromStatus = failureCode == FailureCode::HttpStatus;
        const RestRequestOperationPtr operation = start(
            *client, [pending](const Reply& replied) { pending->finish(replied, nullptr); },
            [pending, fromStatus](
                const ErrorPtr& failed) { pending->finish(std::nullopt, reformed(failed, fromStatus, __LINE__)); });
        // Without an operation, a handler that ran at once has already left its outcome.
        if (operation && !pending->waitFor(waitTimeLimit())) {
            // Stops the abandoned request, then records the time-out. If a reply arrived between
            // the end of the wait and this point, finish ignores the time-out and the reply is
            // returned.
            operation->cancel();
            pending->finish(std::nullopt, reformed(waitTimedOut(operation->request().url), fromStatus, __LINE__));
        }
        std::lock_guard lock(pending->mutex);
        if (pending->reply)
            reply = *pending->reply;
        if (pending->error)
            error = pending->error;
    } else {
        // Nothing was started, so there is no wait; an error passed in is attached to the new one
        // instead of being lost.
        error = ErrorCustom::errorWithDomain(kDomain, kCodeCallFailure, __LINE__,
            QStringLiteral("網路傳輸架構 RestClient 不存在"), ErrorCustom::object(error));
    }
    // Written on success too, so a stale error from an earlier call does not remain in the
    // caller's slot.
    if (slot)
        *slot = error;
    // The line's parts (the machine's addresses, the error's whole description) cost time to make, so
    // they are made only for a log that writes them.
    if (error && failureLogOn()) {
        logMessageWithStartTime(startTime, QStringLiteral("\tDevice IP:%@"), CXRestClient::ipAddress());
        logMessageWithStartTime(startTime, QStringLiteral("%s, error:%@, result:%@"), name,
            ErrorCustom::detailDescription(error), describe(reply));
    }
    return reply;
}

// Must not run in one of the old client's handlers, as it waits for those requests to end. The
// slot is written only for an empty address; on success it keeps what it held, so callers should
// go by the result.
bool CXAIAsistantRestClientController::changeURLAddress(const QString& urlAddress, ErrorPtr* error)
{
    if (urlAddress.isEmpty()) {
        ErrorCustom::makeError(
            error, kDomain, kCodeNoURL, __LINE__, {}, false, false, QStringLiteral("urlAddress 為空"));
        return false;
    }
    // Compares the whole text without regard to case, path included. A match returns before
    // anything is cancelled, so running requests go on.
    const auto current = rgRestClient();
    if (current && urlAddress.compare(current->jsonObjectManager()->baseURL().toString(), Qt::CaseInsensitive) == 0)
        return true;

    // Only the host is put in lower case, since a path may depend on its case: host Host-A becomes
    // host-a and the rest stays as written. Text without a recognisable host is used unchanged.
    QString address = urlAddress;
    const QUrl parsed(urlAddress);
    if (parsed.isValid() && !parsed.host().isEmpty()) {
        // The URL parser gives the host in lower case already; find it as written and replace it.
        const qsizetype at = address.indexOf(parsed.host(), 0, Qt::CaseInsensitive);
        if (at >= 0)
            address.replace(address.mid(at, parsed.host().size()), parsed.host(), Qt::CaseSensitive);
    }
    // The local pointer keeps the old client alive until its requests have ended. Calls still
    // waiting on it in other threads get their outcome from the cancellation.
    if (current) {
        current->cancellAllRestOperation();
        current->waitAllRestOperaitonAreFinished();
    }
    // From here on loginExpired goes by the new client's replies, not the old one's.
    setRgRestClient(makeClient(address));
    return true;
}

// Only returns the token; storing it is left to tokenForTask.
QString CXAIAsistantRestClientController::tokenWithError(ErrorPtr* error)
{
    return waitingCall<QString>("tokenWithError", QStringLiteral(""), nullptr, FailureCode::Own, error,
        [](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.tokenWithSuccess(std::move(success), std::move(failure));
        });
}

// Needs no access token, so it can be used before one is held.
QString CXAIAsistantRestClientController::testAIWithMesssage(const QString& message, ErrorPtr* error)
{
    return waitingCall<QString>("testAIWithMesssage", QStringLiteral(""), nullptr, FailureCode::Own, error,
        [&](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.testAIWithMsg(message, std::move(success), std::move(failure));
        });
}

// Stores the fetched token, so later task calls skip this request. A failed fetch stores the empty
// text, which makes the next task call try again.
QString CXAIAsistantRestClientController::tokenForTask(ErrorPtr* error)
{
    if (const QString held = accessToken(); !held.isEmpty())
        return held;
    setAccessToken(tokenWithError(error));
    const QString fetched = accessToken();
    if (fetched.isEmpty()) {
        // An empty token counts as a failure even if the service reported none. The fetch's own
        // error is read from the slot as an argument before makeError writes the slot, so it ends
        // up attached to the new error.
        ErrorCustom::makeError(error, kDomain, kCodeCallFailure, __LINE__,
            ErrorCustom::object(error ? *error : nullptr), false, false, QStringLiteral("access token 不存在"));
    }
    return fetched;
}

// Without a held token this waits twice, once for the token and once for the task, each with its
// own limit: by default at most 135 + 135 = 270 seconds.
QString CXAIAsistantRestClientController::taskCall(const char* name, ErrorPtr* slot,
    const std::function<RestRequestOperationPtr(CXAIAsistantRestClient&, const QString&,
        CXAIAsistantRestClient::TextSuccess, CXAIAsistantRestClient::Failure)>& start)
{
    // A local error, so that the failure can be logged even when the caller passes no slot.
    ErrorPtr error;
    const QString token = tokenForTask(&error);
    if (token.isEmpty()) {
        if (slot)
            *slot = error;
        // The task's own waitingCall is not reached here, so its failure line is written now under
        // the task's name; a failed token request has already logged its own.
        if (failureLogOn())
            logMessageWithStartTime(QDateTime::currentDateTime(), QStringLiteral("%s, error:%@"), name,
                ErrorCustom::detailDescription(error));
        return QStringLiteral("");
    }
    return waitingCall<QString>(name, QStringLiteral(""), error, FailureCode::Own, slot,
        [&](CXAIAsistantRestClient& client, auto success, auto failure) {
            return start(client, token, std::move(success), std::move(failure));
        });
}

// With a sink the text goes there piece by piece and the returned text is empty even on success,
// so callers must look at the error slot. This holds for the other writing tasks too.
QString CXAIAsistantRestClientController::proofreadArticle(
    const QString& article, const QString& language, ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink)
{
    return taskCall("proofreadArticle", error,
        [&](CXAIAsistantRestClient& client, const QString& token, auto success, auto failure) {
            return client.proofreadWithAccessToken(
                token, article, language, std::move(success), std::move(failure), sink);
        });
}

QString CXAIAsistantRestClientController::rewriteUserInput(const QString& userInput, const QString& language,
    const QString& advice, const QString& style, const QString& audience, ErrorPtr* error,
    const CXAIAsistantRestClient::TextSink& sink)
{
    return taskCall("rewriteUserInput", error,
        [&](CXAIAsistantRestClient& client, const QString& token, auto success, auto failure) {
            return client.rewriteWithAccessToken(
                token, userInput, language, advice, style, audience, std::move(success), std::move(failure), sink);
        });
}

QString CXAIAsistantRestClientController::summarizeUserInput(const QString& userInput, const QString& language,
    const QString& type, ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink)
{
    return taskCall("summarizeUserInput", error,
        [&](CXAIAsistantRestClient& client, const QString& token, auto success, auto failure) {
            return client.summarizeWithAccessToken(
                token, userInput, language, type, std::move(success), std::move(failure), sink);
        });
}

// The word length is text and is passed on unchecked, like the other arguments.
QString CXAIAsistantRestClientController::publishUserInput(const QString& userInput, const QString& language,
    const QString& style, const QString& wordLength, ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink)
{
    return taskCall("publishUserInput", error,
        [&](CXAIAsistantRestClient& client, const QString& token, auto success, auto failure) {
            return client.publishWithAccessToken(
                token, userInput, language, style, wordLength, std::move(success), std::move(failure), sink);
        });
}

// Seven neighbouring parameters have the same type, so the compiler will not notice two that are
// swapped; keep the order equal to createWithAccessToken's.
QString CXAIAsistantRestClientController::createEmailWithUserInput(const QString& userInput, const QString& language,
    const QString& senderName, const QString& receiver, const QString& relationship, const QString& style,
    const QString& wordLength, ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink)
{
    return taskCall("createEmailWithUserInput", error,
        [&](CXAIAsistantRestClient& client, const QString& token, auto success, auto failure) {
            return client.createWithAccessToken(token, userInput, language, senderName, receiver, relationship, style,
                wordLength, std::move(success), std::move(failure), sink);
        });
}

QString CXAIAsistantRestClientController::askQuestionWithUserInput(const QString& userInput, const QString& language,
    const QString& replyDifficulty, const QString& wordLength, ErrorPtr* error,
    const CXAIAsistantRestClient::TextSink& sink)
{
    return taskCall("askQuestionWithUserInput", error,
        [&](CXAIAsistantRestClient& client, const QString& token, auto success, auto failure) {
            return client.askWithAccessToken(
                token, userInput, language, replyDifficulty, wordLength, std::move(success), std::move(failure), sink);
        });
}

// Unlike the writing tasks, the mapped calls fetch no test token: they go out with the token held
// at this moment, even an empty one.
std::shared_ptr<TQTranslationResponse> CXAIAsistantRestClientController::tranlateWithUserInput(
    const QString& userInput, const QString& language, ErrorPtr* error)
{
    ErrorPtr earlier;
    checkTimeExpiredAndKeepConnectionWithError(&earlier);
    const QString token = accessToken();
    return waitingCall<std::shared_ptr<TQTranslationResponse>>("tranlateWithUserInput", nullptr, earlier,
        FailureCode::Own, error, [&](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.tranlateWithAccessToken(token, userInput, language, std::move(success), std::move(failure));
        });
}

// Reports the HTTP status as the code when the service fails, where the translation keeps the
// failure's own code.
std::shared_ptr<TQTChatInfoResponse> CXAIAsistantRestClientController::createRoomWithCreateChatAction(
    const QString& createTChatAction, const QString& hostDisplayName, const QString& hostLanguage,
    const QStringList& supportedLanguages, quint64 userLimit, ErrorPtr* error)
{
    ErrorPtr earlier;
    checkTimeExpiredAndKeepConnectionWithError(&earlier);
    const QString token = accessToken();
    return waitingCall<std::shared_ptr<TQTChatInfoResponse>>("createRoomWithCreateChatAction", nullptr, earlier,
        FailureCode::HttpStatus, error, [&](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.createRoomWithAccessToken(token, createTChatAction, hostDisplayName, hostLanguage,
                supportedLanguages, userLimit, std::move(success), std::move(failure));
        });
}

// A nullptr result with a nullptr error is possible: the request succeeded but its reply mapped to
// nothing. Check both before using the record.
std::shared_ptr<TQTChatInfoResponse> CXAIAsistantRestClientController::roomInfosWithId(
    const QString& roomID, ErrorPtr* error)
{
    ErrorPtr earlier;
    checkTimeExpiredAndKeepConnectionWithError(&earlier);
    const QString token = accessToken();
    return waitingCall<std::shared_ptr<TQTChatInfoResponse>>("roomInfosWithId", nullptr, earlier,
        FailureCode::HttpStatus, error, [&](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.roomInfosWithAccessToken(token, roomID, std::move(success), std::move(failure));
        });
}

// Success is told by the empty error slot, not by the record, which may be nullptr after a
// successful deletion.
std::shared_ptr<TQStringResponse> CXAIAsistantRestClientController::deleteRoomWithId(
    const QString& roomID, ErrorPtr* error)
{
    ErrorPtr earlier;
    checkTimeExpiredAndKeepConnectionWithError(&earlier);
    const QString token = accessToken();
    return waitingCall<std::shared_ptr<TQStringResponse>>("deleteRoomWithId", nullptr, earlier, FailureCode::HttpStatus,
        error, [&](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.deleteRoomWithAccessToken(token, roomID, std::move(success), std::move(failure));
        });
}

// Sends no token, so it can be asked before any login.
std::shared_ptr<TQVersionResponse> CXAIAsistantRestClientController::versionWithError(ErrorPtr* error)
{
    return waitingCall<std::shared_ptr<TQVersionResponse>>("versionWithError", nullptr, nullptr,
        FailureCode::HttpStatus, error, [](CXAIAsistantRestClient& client, auto success, auto failure) {
            return client.versionWithSuccess(std::move(success), std::move(failure));
        });
}
