/*
 * Sends the AI service's requests along two paths. The writing calls, the test call and the token
 * call go through textCall, which posts JSON with a client of its own and hands over the reply as
 * plain text. Translation, rooms and the version go through mappedCall, which registers how the
 * reply maps to a record type and hands over that record. Success on either path updates the last
 * operation date if the client still exists. Calls refused before sending report through the
 * failure handler and return a null operation.
 */
#include "aiservice/CXAIAsistantRestClient.h"

#include "foundation/errors/ErrorCustom.h"
#include "platform/core/DispatchQueue.h"

#include <QDateTime>
#include <QJsonArray>

#include <optional>

namespace {

// Text-call bodies send the empty text for a value the caller leaves out.
QJsonValue text(const QString& value)
{
    // Room creation does not use this helper for its host fields, because there a null value has
    // to go out as JSON null.
    return QJsonValue(value.isNull() ? QStringLiteral("") : value);
}

HttpHeaderList authorization(const QString& accessToken)
{
    // mappedCall passes this list with its request; textCall sets the same header on its own
    // client instead.
    return {{"Authorization", "Bearer " + accessToken.toUtf8()}};
}

// The room identifier as one path segment, so that it cannot reach another path.
QString roomPath(const QString& prefix, const QString& roomID)
{
    // A slash in the identifier is encoded too: "a/b" becomes "a%2Fb" and stays one segment.
    return prefix + QString::fromLatin1(QUrl::toPercentEncoding(roomID));
}

// Fails a call before any request: the failure handler runs at once.
RestRequestOperationPtr refuse(
    const CXAIAsistantRestClient::Failure& failure, qint64 code, quint64 line, const QString& reason)
{
    // The handler has already run when the caller receives the null pointer, so the caller must
    // check the result before using it and must not report the failure a second time.
    if (failure)
        failure(ErrorCustom::errorWithDomain(CXAIAsistantRestClient::kDomain, code, line, reason));
    return nullptr;
}

} // namespace

CXAIAsistantRestClient::CXAIAsistantRestClient(const QUrl& baseURL)
    : CXRestClient(baseURL)
{
    // The client is set up before it is moved into the manager, because the local pointer is empty
    // afterwards. textCall takes only the base URL from this manager and sets its headers anew.
    auto client = std::make_shared<RestHttpClient>(baseURL);
    client->setDefaultHeader("Accept", "text/plain");
    client->setParameterEncoding(RestParameterEncoding::JSON);
    m_textPlainObjectManager = std::make_shared<RestObjectManager>(std::move(client), RestObjectManager::kMIMETypeJSON);
}

RestRequestOperationPtr CXAIAsistantRestClient::textCall(const QString& path, const QString& accessToken,
    const std::optional<QJsonObject>& body, TextSuccess success, Failure failure, TextSink sink)
{
    // A client is built for each call because the access token becomes one of its default headers;
    // on a shared client it would carry over into other calls.
    RestHttpClient client(m_textPlainObjectManager->baseURL());
    client.setDefaultHeader("accept", "text/plain");
    // Only a null token leaves the header out. The text calls do not check for an empty one,
    // unlike translation and the room calls.
    if (!accessToken.isNull())
        client.setDefaultHeader("Authorization", "Bearer " + accessToken.toUtf8());
    client.setParameterEncoding(RestParameterEncoding::JSON);
    HttpRequest request = client.requestWithMethod("POST", path, body);
    prepare(request, {});
    // A long answer arrives as text at once rather than as bytes and then text.
    request.bodyAsText = true;
    // The sink and handlers are put in place before the operation is queued at the end, so nothing
    // can arrive before there is someone to take it.
    request.textSink = std::move(sink);
    auto operation = std::make_shared<RestHttpRequestOperation>(std::move(request));
    // The success handler is moved, but the failure handler is copied because both lambdas need
    // it: the first one reports a reply that cannot be decoded. The client is held weakly, so a
    // running request does not keep it alive.
    operation->setCompletionHandlers(
        [self = weak_from_this(), success = std::move(success), failure](
            const RestHttpRequestOperationPtr& finished, const QByteArray&) {
            // An empty optional means the body could not be decoded, while an empty string is a
            // valid reply and goes on to the success handler.
            const std::optional<QString> text = finished->response().text;
            // Bytes that are not text must not read as an empty answer.
            if (!text) {
                if (failure)
                    failure(RestError::errorForUndecodableContent(
                        finished->response(), QStringLiteral("The reply is not UTF-8 text.")));
                return;
            }
            // The date needs a living client, but the success handler below runs even when the
            // client is gone. The lock works only for a client owned by a shared_ptr; otherwise
            // the date is skipped.
            if (const auto owner = self.lock())
                owner->setLastOperationDate(QDateTime::currentDateTime());
            if (success)
                success(*text);
        },
        [failure](const RestHttpRequestOperationPtr&, const ErrorPtr& error) {
            if (failure)
                failure(error);
        });
    // The request runs on the global queue, so the caller gets the operation back without waiting.
    // The lambda's copy of the pointer keeps the operation alive until run() returns, even if the
    // caller drops its own.
    GlobalQueue::async([operation] { operation->run(); });
    return operation;
}

RestRequestOperationPtr CXAIAsistantRestClient::tokenWithSuccess(TextSuccess success, Failure failure)
{
    // The null token leaves out the Authorization header, and nullopt means that no JSON body is
    // given. No sink is passed, so the reply comes through the success handler.
    return textCall(QStringLiteral("/lorimel/api/ai/get_token_for_test"), QString(), std::nullopt, std::move(success),
        std::move(failure));
}

RestRequestOperationPtr CXAIAsistantRestClient::testAIWithMsg(
    const QString& message, TextSuccess success, Failure failure)
{
    // The message is the only input; the null token sends the test without an Authorization
    // header.
    return textCall(QStringLiteral("/lorimel/api/ai/test"), QString(), QJsonObject {{"message", text(message)}},
        std::move(success), std::move(failure));
}

RestRequestOperationPtr CXAIAsistantRestClient::proofreadWithAccessToken(const QString& accessToken,
    const QString& article, const QString& language, TextSuccess success, Failure failure, TextSink sink)
{
    // Nothing is checked before sending: a null article or language goes out as an empty string,
    // and it is left to the service to answer that.
    return textCall(QStringLiteral("/lorimel/api/ai/proofread-article"), accessToken,
        QJsonObject {{"userInput", text(article)}, {"language", text(language)}}, std::move(success),
        std::move(failure), std::move(sink));
}

RestRequestOperationPtr CXAIAsistantRestClient::rewriteWithAccessToken(const QString& accessToken,
    const QString& userInput, const QString& language, const QString& advice, const QString& style,
    const QString& audience, TextSuccess success, Failure failure, TextSink sink)
{
    // The advice, style and audience are sent even when the caller has none, as empty strings, so
    // the body has the same five members each time.
    return textCall(QStringLiteral("/lorimel/api/ai/rewrite-article"), accessToken,
        QJsonObject {{"userInput", text(userInput)}, {"language", text(language)}, {"advice", text(advice)},
            {"style", text(style)}, {"audience", text(audience)}},
        std::move(success), std::move(failure), std::move(sink));
}

RestRequestOperationPtr CXAIAsistantRestClient::summarizeWithAccessToken(const QString& accessToken,
    const QString& userInput, const QString& language, const QString& type, TextSuccess success, Failure failure,
    TextSink sink)
{
    // The summary format travels under the name "type", not under the name the preferences use for
    // it.
    return textCall(QStringLiteral("/lorimel/api/ai/summarize-article"), accessToken,
        QJsonObject {{"userInput", text(userInput)}, {"language", text(language)}, {"type", text(type)}},
        std::move(success), std::move(failure), std::move(sink));
}

RestRequestOperationPtr CXAIAsistantRestClient::publishWithAccessToken(const QString& accessToken,
    const QString& userInput, const QString& language, const QString& style, const QString& wordLength,
    TextSuccess success, Failure failure, TextSink sink)
{
    // The style comes before the length here, while the preferences' article callback hands out
    // the length before the style. Both are strings, so a swap compiles without complaint.
    return textCall(QStringLiteral("/lorimel/api/ai/publish-article"), accessToken,
        QJsonObject {{"userInput", text(userInput)}, {"language", text(language)}, {"style", text(style)},
            {"wordLength", text(wordLength)}},
        std::move(success), std::move(failure), std::move(sink));
}

RestRequestOperationPtr CXAIAsistantRestClient::createWithAccessToken(const QString& accessToken,
    const QString& userInput, const QString& language, const QString& senderName, const QString& receiver,
    const QString& relationship, const QString& style, const QString& wordLength, TextSuccess success, Failure failure,
    TextSink sink)
{
    // The text and language come first here, but the preferences' e-mail callback starts with the
    // sender and gives the question fourth. Its options are titles, which valueWordForTitle turns
    // into value words.
    return textCall(QStringLiteral("/lorimel/api/ai/create-email"), accessToken,
        QJsonObject {{"userInput", text(userInput)}, {"language", text(language)}, {"senderName", text(senderName)},
            {"receiver", text(receiver)}, {"relationship", text(relationship)}, {"style", text(style)},
            {"wordLength", text(wordLength)}},
        std::move(success), std::move(failure), std::move(sink));
}

RestRequestOperationPtr CXAIAsistantRestClient::askWithAccessToken(const QString& accessToken, const QString& userInput,
    const QString& language, const QString& replyDifficulty, const QString& wordLength, TextSuccess success,
    Failure failure, TextSink sink)
{
    // The difficulty comes before the length, the reverse of the preferences' ask callback, so the
    // arguments cannot be passed on in the order they arrive.
    return textCall(QStringLiteral("/lorimel/api/ai/ask-question"), accessToken,
        QJsonObject {{"userInput", text(userInput)}, {"language", text(language)},
            {"replyDifficulty", text(replyDifficulty)}, {"wordLength", text(wordLength)}},
        std::move(success), std::move(failure), std::move(sink));
}

// Registers the mapping for R, then sends the request by method. The body of this template is in
// this source file, so calls for new record types belong here too, where the compiler can
// instantiate it.
template <class R>
RestRequestOperationPtr CXAIAsistantRestClient::mappedCall(RestMethodSet method, const QString& path,
    const QString& pathPattern, const std::optional<QJsonObject>& body, const QString& accessToken,
    bool removesMappingOnSuccess, RecordSuccess<R> success, Failure failure)
{
    const RestObjectManagerPtr manager = objectManagerForType(kObjectManagerJSON);
    if (!manager)
        return refuse(failure, kCodeSetUpFailure, __LINE__, QStringLiteral("self.objectManager = nil"));
    const RestObjectMapping mapping = R::responseMapping();
    const QSet<int> statusCodes = restSuccessfulStatusCodes();
    // The descriptor has to be in place before the request goes out, since it tells the manager
    // how to turn the reply into R. The same values are captured below so that the removal names
    // exactly what was added.
    if (!addResponseDescriptorForObjectClass(mapping, manager, method, pathPattern, QString(), statusCodes))
        return refuse(failure, kCodeSetUpFailure, __LINE__, QStringLiteral("add ResponseDescript fail"));

    // A null token means a call without authorization, as the version call makes; it is not an
    // error here.
    const HttpHeaderList headers = accessToken.isNull() ? HttpHeaderList() : authorization(accessToken);
    auto onSuccess
        = [self = weak_from_this(), method, pathPattern, manager, mapping, statusCodes, removesMappingOnSuccess,
              success = std::move(success)](const RestObjectRequestOperationPtr&, const RestMappingResult& result) {
              if (const auto client = self.lock()) {
                  // Removal happens only on success and only while the client lives. The room
                  // calls ask for it because their pattern contains the room, which would
                  // otherwise leave one descriptor behind for each room.
                  if (removesMappingOnSuccess)
                      client->removeResponseDescriptorForObjectClass(
                          mapping, manager, method, pathPattern, QString(), statusCodes);
                  client->setLastOperationDate(QDateTime::currentDateTime());
              }
              // The cast gives a null pointer when the reply holds no object or one of another
              // type, so the success handler must be ready for null.
              if (success)
                  success(std::dynamic_pointer_cast<R>(result.firstObject()));
          };
    // The failure handler is moved only now, after the last early return that still needs it.
    auto onFailure = [failure = std::move(failure)](const RestObjectRequestOperationPtr&, const ErrorPtr& error) {
        if (failure)
            failure(error);
    };
    // Only the default branch, which posts, passes the body on; GET and DELETE send none, so a
    // body given with them would be dropped.
    switch (method) {
    case RestMethodGET:
        return getObject(nullptr, manager, path, std::nullopt, headers, std::move(onSuccess), std::move(onFailure));
    case RestMethodDELETE:
        return deleteObject(nullptr, manager, path, std::nullopt, headers, std::move(onSuccess), std::move(onFailure));
    default:
        return postObject(nullptr, manager, path, body, headers, std::move(onSuccess), std::move(onFailure));
    }
}

RestRequestOperationPtr CXAIAsistantRestClient::tranlateWithAccessToken(const QString& accessToken,
    const QString& userInput, const QString& language, RecordSuccess<TQTranslationResponse> success, Failure failure)
{
    // isEmpty is true for null as well as empty strings, so the body below can take the values
    // directly, without the text() helper.
    if (accessToken.isEmpty() || userInput.isEmpty() || language.isEmpty())
        return refuse(
            failure, ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
    // The request path starts with "/lorimel/" while the pattern starts at "api/", so both must be
    // changed together. The false leaves the descriptor registered, which suits a pattern that is
    // the same for each call.
    return mappedCall<TQTranslationResponse>(RestMethodPOST, QStringLiteral("/lorimel/api/ai/translate"),
        QStringLiteral("api/ai/translate"), QJsonObject {{"userInput", userInput}, {"targetLanguage", language}},
        accessToken, false, std::move(success), std::move(failure));
}

RestRequestOperationPtr CXAIAsistantRestClient::createRoomWithAccessToken(const QString& accessToken,
    const QString& createTChatAction, const QString& hostDisplayName, const QString& hostLanguage,
    const QStringList& supportedLanguages, quint64 userLimit, RecordSuccess<TQTChatInfoResponse> success,
    Failure failure)
{
    // The comparison is exact. "New" with a host name but no supported languages is refused, while
    // another non-empty action passes with both missing.
    const bool newRoomIncomplete
        = createTChatAction == QStringLiteral("New") && (hostDisplayName.isEmpty() || supportedLanguages.isEmpty());
    if (accessToken.isEmpty() || createTChatAction.isEmpty() || newRoomIncomplete)
        return refuse(
            failure, ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
    // A null host name or language becomes JSON null, but an empty one stays an empty string. The
    // limit is cast because JSON numbers in Qt have no unsigned 64-bit form; a double is exact up
    // to 9007199254740992.
    const QJsonObject body {
        {"createTChatAction", createTChatAction},
        {"hostDisplayName", hostDisplayName.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(hostDisplayName)},
        {"hostLanguage", hostLanguage.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(hostLanguage)},
        {"supportedLanguages", QJsonArray::fromStringList(supportedLanguages)},
        {"userLimit", static_cast<double>(userLimit)},
    };
    return mappedCall<TQTChatInfoResponse>(RestMethodPOST, QStringLiteral("/lorimel/api/tchat"),
        QStringLiteral("api/tchat"), body, accessToken, false, std::move(success), std::move(failure));
}

RestRequestOperationPtr CXAIAsistantRestClient::roomInfosWithAccessToken(
    const QString& accessToken, const QString& roomID, RecordSuccess<TQTChatInfoResponse> success, Failure failure)
{
    // An empty identifier would leave the path ending in "tchat/" with no room named, so it is
    // refused before sending.
    if (accessToken.isEmpty() || roomID.isEmpty())
        return refuse(
            failure, ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
    // The true drops the descriptor for this room once the reply has been mapped.
    return mappedCall<TQTChatInfoResponse>(RestMethodGET, roomPath(QStringLiteral("/lorimel/api/tchat/"), roomID),
        QStringLiteral("api/tchat/") + roomID, std::nullopt, accessToken, true, std::move(success), std::move(failure));
}

RestRequestOperationPtr CXAIAsistantRestClient::deleteRoomWithAccessToken(
    const QString& accessToken, const QString& roomID, RecordSuccess<TQStringResponse> success, Failure failure)
{
    if (accessToken.isEmpty() || roomID.isEmpty())
        return refuse(
            failure, ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
    // The path and pattern are those of the room lookup; the method and the record type tell the
    // two calls apart.
    return mappedCall<TQStringResponse>(RestMethodDELETE, roomPath(QStringLiteral("/lorimel/api/tchat/"), roomID),
        QStringLiteral("api/tchat/") + roomID, std::nullopt, accessToken, true, std::move(success), std::move(failure));
}

RestRequestOperationPtr CXAIAsistantRestClient::versionWithSuccess(
    RecordSuccess<TQVersionResponse> success, Failure failure)
{
    // The null token makes mappedCall send no Authorization header, so the version can be asked
    // for before a token has been obtained.
    return mappedCall<TQVersionResponse>(RestMethodGET, QStringLiteral("/lorimel/api/latest_client_version"),
        QStringLiteral("api/latest_client_version"), std::nullopt, QString(), false, std::move(success),
        std::move(failure));
}
