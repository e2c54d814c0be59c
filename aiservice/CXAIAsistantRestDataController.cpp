/*
 * Wraps each call to the AI web service in an operation that runs alone on a worker thread and
 * ends by calling the caller's completion. The request methods mostly just bind their arguments
 * into a lambda; queue() puts the shared steps around it (user id, token, cancel mark,
 * reachability, log line), and queueStream() adds a reader for replies that arrive in pieces. The
 * calls go through one REST client controller, which also holds the access token that jwtToken()
 * renews. Separate mutexes guard the user id, the token renewal and the adding of operations. The
 * user id must be set before a request that needs a token.
 */
#include "aiservice/CXAIAsistantRestDataController.h"

#include "aiservice/AIAsistantTitleKeys.h"
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantResponseParser.h"
#include "aiservice/JsonWebToken.h"
#include "foundation/concurrency/OperationAdditions.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/system/CXNetworkReachabilityController.h"
#include "platform/core/Bundle.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/StringFormat.h"

#include <QDateTime>
#include <QDebug>

#include <utility>

namespace {

// The line number is a parameter because __LINE__ must be expanded where the error arises;
// expanded in here it would be the same for every error.
ErrorPtr dataControllerError(qint64 code, quint64 line, const QString& reason, const QVariant& object = {})
{
    return ErrorCustom::errorWithDomain(CXAIAsistantRestDataController::kDomain, code, line, reason, object);
}

// The size counts UTF-16 units, not bytes, and %td matches the signed, pointer-wide qsizetype.
void report(const char* name, const QString& reply)
{
    qInfo().noquote() << StringFormat::format(QStringLiteral("%s, results.length:%td"), name, reply.size());
}

// The length is that of all the text that arrived, field names and separators included, not of the
// pieces read from it: chunks of 10 and 5 units log 15 even if they hold no message.
void report(const char* name, const CXAIParseResultViewModel::EventStreamReading& reply)
{
    qInfo().noquote() << StringFormat::format(QStringLiteral("%s, results.length:%td"), name, reply.length);
}

// A record may carry the user's own words (a room's history, a translation): only the size of what
// came is logged, never its text.
template <class R> void report(const char* name, const std::shared_ptr<R>& reply)
{
    // A null record, as a request stopped before sending leaves it, is logged with length 0.
    report(name, reply ? reply->description() : QString());
}

} // namespace

// The function-local static makes concurrent first callers wait for one construction, so they all
// get the same instance.
CXAIAsistantRestDataController& CXAIAsistantRestDataController::shareDataController()
{
    // Never destroyed: leaving the program must not wait for a request still on its way.
    static auto* const instance = new CXAIAsistantRestDataController;
    return *instance;
}

CXAIAsistantRestDataController::CXAIAsistantRestDataController()
    : m_operationQueue(std::make_unique<OperationQueue>(1))
{
    m_operationQueue->setName(QStringLiteral("CXAIAsistantRestDataController"));
    const QString url = CXAIAsistantPreferenceController::connectURLLink();
    // The preference is read on the calling thread, and only the building of the client controller
    // moves to the worker.
    m_operationQueue->addOperationWithBlock(
        [this, url] { m_restClientController = std::make_unique<CXAIAsistantRestClientController>(url); });
    // restClientController() dereferences the pointer without a check or a lock, so the
    // constructor must not return before the worker has filled it.
    m_operationQueue->waitUntilAllOperationsAreFinished();
}

CXAIAsistantRestDataController::~CXAIAsistantRestDataController()
{
    // Marking does not remove operations: the waiting ones still run, find their mark and call
    // their completions with an error. The wait that follows is needed because their lambdas hold
    // this.
    cancelAllOperations();
    m_operationQueue->waitUntilAllOperationsAreFinished();
}

QString CXAIAsistantRestDataController::userId() const
{
    std::lock_guard lock(m_userMutex);
    return m_userId;
}

void CXAIAsistantRestDataController::setUserId(const QString& userId)
{
    // The held token is left alone here. The next jwtToken() sees that its userId claim differs
    // and signs a new one.
    std::lock_guard lock(m_userMutex);
    m_userId = userId;
}

QJsonObject CXAIAsistantRestDataController::createHeader() const
{
    return QJsonObject {{"alg", "HS256"}, {"typ", "JWT"}};
}

QJsonObject CXAIAsistantRestDataController::createPayload() const
{
    // The expiry is written as a decimal string, and jwtToken() reads it back with toString(). As
    // a JSON number it would read back as an empty string, hence 0, and each request would sign a
    // new token.
    const qint64 expiry = QDateTime::currentSecsSinceEpoch() + kTokenLifetimeSeconds;
    return QJsonObject {
        {"userId", userId()},
        {"productName", "lorimel"},
        {"platform", "MAC"},
        {"productVersion", "1.0"},
        {"exp", QString::number(expiry)},
        {"iss", "Halvenor"},
        {"aud", "Halvenor"},
    };
}

QString CXAIAsistantRestDataController::createJwtToken(const QString& key) const
{
    // Only signs and returns; storing the token in the client controller is left to jwtToken().
    return JsonWebToken::sign(createHeader(), createPayload(), key.toUtf8());
}

QString CXAIAsistantRestDataController::jwtToken()
{
    // Held from the test to the storing, so that two threads finding an old token do not both
    // replace it. userId() takes m_userMutex inside this lock, so code holding m_userMutex must
    // not call jwtToken().
    std::lock_guard lock(m_tokenMutex);
    const QString held = restClientController().accessToken();
    const std::optional<QJsonObject> claims = JsonWebToken::claims(held);
    // Unreadable claims, or an exp that is missing or not a number, give 0, which lies in the past
    // and forces a new token.
    const qint64 expiry = claims ? claims->value("exp").toString().toLongLong() : 0;
    // With a lifetime of 86400 s and a margin of 300 s, a token signed at time T is reused until T
    // + 86099 and replaced from T + 86100 on. The margin keeps a token from running out while its
    // request is on the way.
    const bool current = claims && claims->value("userId").toString() == userId()
        && QDateTime::currentSecsSinceEpoch() < expiry - kTokenRenewalMarginSeconds;
    if (current)
        return held;
    // The key is read only at renewal, so a changed key takes effect with the next new token, not
    // on the one still held.
    const QString token = createJwtToken(CXAIAsistantPreferenceController::tokenSigningKey());
    restClientController().setAccessToken(token);
    return token;
}

void CXAIAsistantRestDataController::addOperaton(const OperationPtr& operation)
{
    // Tested before anything is cancelled, so a null operation leaves the waiting requests
    // untouched.
    if (!operation)
        return;
    // One step, so that of two adders the later one also cancels the earlier one's request.
    std::lock_guard lock(m_queueMutex);
    // Must come before the adding, or the new operation would be among those marked and would
    // cancel itself.
    cancelQueuedLocked();
    m_operationQueue->addOperation(operation);
}

void CXAIAsistantRestDataController::cancelAllOperations()
{
    std::lock_guard lock(m_queueMutex);
    cancelQueuedLocked();
}

void CXAIAsistantRestDataController::cancelQueuedLocked()
{
    // The running operation can be marked too, but that matters only until it has passed its own
    // cancel test; a call already made to the service is not interrupted.
    for (const OperationPtr& operation : m_operationQueue->operations())
        OperationAdditions::setInternalCancel(*operation, true);
}

// Builds the operation shared by the requests; each way out goes through finish() once. Example: A
// is in its call and B waits when C is queued. A and B are marked, A still delivers its reply, B
// ends with the cancel error, and C runs. Reply must be default constructible, since a request
// stopped early hands over Reply(), which for a record is a null pointer.
template <class Reply>
void CXAIAsistantRestDataController::queue(const char* name, Checks checks, Report reportAs, Call<Reply> call,
    std::function<void(const Reply&, const ErrorPtr&)> completion)
{
    auto operation = Operation::create(
        [this, name, checks, reportAs, call = std::move(call), completion = std::move(completion)](Operation& self) {
            // The flag sent tells a real reply from the placeholder of a stopped request: Length
            // stays silent for the latter, Record logs it as well. Capturing by reference is fine
            // because finish() is used only while the operation runs.
            const auto finish = [&](const Reply& reply, const ErrorPtr& error, bool sent) {
                if (reportAs == Report::Record || (reportAs == Report::Length && sent))
                    report(name, reply);
                // Runs on the only worker, so a slow completion holds up the next request, and one
                // that waits for the queue to empty would wait for itself.
                if (completion)
                    completion(reply, error);
            };
            if (checks == Checks::UserAndToken) {
                // Comes before the cancel test, so a marked request without a user id reports the
                // missing id, not the cancellation.
                if (userId().isEmpty()) {
                    finish(Reply(),
                        dataControllerError(ErrorCustom::kCodeParameterInvalidity, __LINE__,
                            ErrorCustom::kReasonParameterInvalidity, kDetailNoUserId),
                        false);
                    return;
                }
                // Called for its effect: it leaves a current token in the client controller, and
                // the returned copy is not needed.
                jwtToken();
            }
            // The last look at the mark. A cancellation that comes later, even during the
            // reachability test, no longer stops the request.
            if (OperationAdditions::internalCancel(self)) {
                // This error has code 0, so a completion must test the error pointer, not the
                // code, to tell it from success.
                finish(Reply(), dataControllerError(kCodeCancelled, __LINE__, kReasonCancelled), false);
                return;
            }
            if (!CXNetworkReachabilityController::checkForInternetConnection()) {
                const QString reason = Bundle::mainBundle().localizedStringForKey(
                    QStringLiteral("MLS_FailedToConnectInternet"), QString(), AIAsistantTitleKeys::kTable);
                finish(Reply(), dataControllerError(kCodeNoInternet, __LINE__, reason), false);
                return;
            }
            ErrorPtr error;
            // Blocks the worker until the call returns, which is what keeps requests from
            // overlapping. Reply and error are passed on together, so a failed stream can still
            // deliver the pieces read before the failure.
            const Reply reply = call(restClientController(), &error);
            finish(reply, error, true);
        });
    addOperaton(operation);
}

// Adapts a call that pushes text into a sink to the form queue() expects, one that returns a
// reply. The completion can meet two errors: its own parameter for the call, and the one inside
// the reading for a message found in the stream.
void CXAIAsistantRestDataController::queueStream(const char* name, StreamCall call, ReadingCompletion completion)
{
    queue<CXAIParseResultViewModel::EventStreamReading>(
        name, Checks::UserAndToken, Report::Length,
        [call = std::move(call)](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            // A transfer whose wait was given up may still hand on text after the call returned: the
            // reader outlives the call and takes nothing once it has finished.
            struct Reading {
                // Text may come in on another thread than the one waiting here, so both sides lock
                // before touching the reader.
                std::mutex mutex;
                CXAIParseResultViewModel::EventStreamReader reader;
                bool finished = false;
            };
            // The sink holds its own share, so the state stays alive for as long as a late
            // transfer keeps the sink.
            const auto reading = std::make_shared<Reading>();
            call(
                controller,
                [reading](QStringView text) {
                    const std::lock_guard lock(reading->mutex);
                    // Chunks may be cut anywhere, even between the two line feeds that separate
                    // events; the reader keeps the unfinished rest until the next chunk.
                    if (!reading->finished)
                        reading->reader.append(text);
                },
                error);
            const std::lock_guard lock(reading->mutex);
            // Set under the same lock as finish(): a late chunk either gets in before and is
            // counted, or waits and is then dropped.
            reading->finished = true;
            return reading->reader.finish();
        },
        std::move(completion));
}

void CXAIAsistantRestDataController::changeURLAddress(const QString& urlAddress, ErrorCompletion completion)
{
    // Changing the address on the queue keeps it from shifting under a running request. It skips
    // queue() because it needs no user id, token or connection. Like a request, it is cancelled if
    // something else is added before it starts, so wait for its completion before queueing a
    // request that relies on the new address.
    auto operation = Operation::create([this, urlAddress, completion = std::move(completion)](Operation& self) {
        ErrorPtr error;
        if (urlAddress.isEmpty())
            error = dataControllerError(
                ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
        else if (OperationAdditions::internalCancel(self))
            error = dataControllerError(kCodeCancelled, __LINE__, kReasonCancelled);
        else
            restClientController().changeURLAddress(urlAddress, &error);
        if (completion)
            completion(error);
    });
    addOperaton(operation);
}

void CXAIAsistantRestDataController::testAIWithMsg(const QString& message, TextCompletion completion)
{
    // The reply comes back whole as one string, unlike the writing tasks, which go through
    // queueStream().
    queue<QString>(
        "testAIWithMsg", Checks::UserAndToken, Report::Length,
        [message](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            const QString reply = controller.testAIWithMesssage(message, error);
            CXAIAsistantResponseParser::parseEventStream(reply);
            return reply;
        },
        std::move(completion));
}

void CXAIAsistantRestDataController::proofreadArticle(
    const QString& article, const QString& language, ReadingCompletion completion)
{
    // The lambda copies the strings, since it runs after this method has returned. Note the order:
    // the sink comes before the error in the lambda, but after it in the controller's method.
    queueStream(
        "proofreadArticle",
        [=](CXAIAsistantRestClientController& controller, const CXAIAsistantRestClient::TextSink& sink,
            ErrorPtr* error) { controller.proofreadArticle(article, language, error, sink); },
        std::move(completion));
}

void CXAIAsistantRestDataController::rewriteUserInput(const QString& userInput, const QString& language,
    const QString& advice, const QString& style, const QString& audience, ReadingCompletion completion)
{
    queueStream(
        "rewriteUserInput",
        [=](CXAIAsistantRestClientController& controller, const CXAIAsistantRestClient::TextSink& sink,
            ErrorPtr* error) {
            controller.rewriteUserInput(userInput, language, advice, style, audience, error, sink);
        },
        std::move(completion));
}

void CXAIAsistantRestDataController::summarizeUserInput(
    const QString& userInput, const QString& language, const QString& type, ReadingCompletion completion)
{
    queueStream(
        "summarizeUserInput",
        [=](CXAIAsistantRestClientController& controller, const CXAIAsistantRestClient::TextSink& sink,
            ErrorPtr* error) { controller.summarizeUserInput(userInput, language, type, error, sink); },
        std::move(completion));
}

void CXAIAsistantRestDataController::publishUserInput(const QString& userInput, const QString& language,
    const QString& style, const QString& wordLength, ReadingCompletion completion)
{
    queueStream(
        "publishUserInput",
        [=](CXAIAsistantRestClientController& controller, const CXAIAsistantRestClient::TextSink& sink,
            ErrorPtr* error) { controller.publishUserInput(userInput, language, style, wordLength, error, sink); },
        std::move(completion));
}

void CXAIAsistantRestDataController::createEmailWithUserInput(const QString& userInput, const QString& language,
    const QString& senderName, const QString& receiver, const QString& relationship, const QString& style,
    const QString& wordLength, ReadingCompletion completion)
{
    queueStream(
        "createEmailWithUserInput",
        [=](CXAIAsistantRestClientController& controller, const CXAIAsistantRestClient::TextSink& sink,
            ErrorPtr* error) {
            controller.createEmailWithUserInput(
                userInput, language, senderName, receiver, relationship, style, wordLength, error, sink);
        },
        std::move(completion));
}

void CXAIAsistantRestDataController::askQuestionWithUserInput(const QString& userInput, const QString& language,
    const QString& replyDifficulty, const QString& wordLength, ReadingCompletion completion)
{
    queueStream(
        "askQuestionWithUserInput",
        [=](CXAIAsistantRestClientController& controller, const CXAIAsistantRestClient::TextSink& sink,
            ErrorPtr* error) {
            controller.askQuestionWithUserInput(userInput, language, replyDifficulty, wordLength, error, sink);
        },
        std::move(completion));
}

void CXAIAsistantRestDataController::translateWithUserInput(
    const QString& userInput, const QString& language, RecordCompletion<TQTranslationResponse> completion)
{
    // Replies that are records come back in one piece, so these requests use queue() directly. The
    // completion must expect a null record when the request was stopped before sending.
    queue<std::shared_ptr<TQTranslationResponse>>(
        "translateWithUserInput", Checks::UserAndToken, Report::Nothing,
        [=](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            return controller.tranlateWithUserInput(userInput, language, error);
        },
        std::move(completion));
}

void CXAIAsistantRestDataController::createRoomWithCreateChatAction(const QString& createTChatAction,
    const QString& hostDisplayName, const QString& hostLanguage, const QStringList& supportedLanguages,
    quint64 userLimit, RecordCompletion<TQTChatInfoResponse> roomActionHandler)
{
    queue<std::shared_ptr<TQTChatInfoResponse>>(
        "createRoomWithCreateChatAction", Checks::UserAndToken, Report::Nothing,
        [=](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            return controller.createRoomWithCreateChatAction(
                createTChatAction, hostDisplayName, hostLanguage, supportedLanguages, userLimit, error);
        },
        std::move(roomActionHandler));
}

void CXAIAsistantRestDataController::roomInfosWithId(
    const QString& roomID, RecordCompletion<TQTChatInfoResponse> roomActionHandler)
{
    queue<std::shared_ptr<TQTChatInfoResponse>>(
        "roomInfosWithId", Checks::UserAndToken, Report::Record,
        [=](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            return controller.roomInfosWithId(roomID, error);
        },
        std::move(roomActionHandler));
}

// A deletion still waiting when another operation is added is never sent; only the completion's
// error tells that the room was not deleted.
void CXAIAsistantRestDataController::deleteRoomWithId(
    const QString& roomID, RecordCompletion<TQStringResponse> roomActionHandler)
{
    queue<std::shared_ptr<TQStringResponse>>(
        "deleteRoomWithId", Checks::UserAndToken, Report::Record,
        [=](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            return controller.deleteRoomWithId(roomID, error);
        },
        std::move(roomActionHandler));
}

void CXAIAsistantRestDataController::versionWithCompletionHandler(RecordCompletion<TQVersionResponse> completion)
{
    // ReachabilityOnly skips the user id and the token, so the version can be asked for before
    // setUserId().
    queue<std::shared_ptr<TQVersionResponse>>(
        "versionWithCompletionHandler", Checks::ReachabilityOnly, Report::Nothing,
        [](CXAIAsistantRestClientController& controller, ErrorPtr* error) {
            return controller.versionWithError(error);
        },
        std::move(completion));
}

// This and the lookups below are static and bypass the queue: they answer at once on the calling
// thread, and need neither a controller nor a user id.
QString CXAIAsistantRestDataController::aiRewriteStyleForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kRewriteStyles, "General");
}

QString CXAIAsistantRestDataController::aiRewriteAudienceForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kAudiences, "General");
}

QString CXAIAsistantRestDataController::aiEmailStyleForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kEmailStyles, "Formal");
}

QString CXAIAsistantRestDataController::publishArticleStyleForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kArticleStyles, "Creative");
}

QString CXAIAsistantRestDataController::contentLengthForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kContentLengths, "Short");
}

// The word given here is a language code, "en", where the other lookups give English words such as
// "Short".
QString CXAIAsistantRestDataController::languageTitleForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kOutputLanguages, "en");
}

QString CXAIAsistantRestDataController::replyDifficultyTitleForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kReplyDifficulties, "Kids");
}

QString CXAIAsistantRestDataController::summaryTitleForLocalizedTitle(const QString& title)
{
    return AIAsistantTitleKeys::valueWordForTitle(title, AIAsistantTitleKeys::kSummaryFormats, "Summary");
}
