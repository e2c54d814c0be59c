#pragma once

// The one HTTP client of the operator's AI web service, one operation per endpoint. The base URL is
// the service's origin followed by "/lorimel"; every request path begins "/lorimel/api/" and reply
// mappings are registered relative to the base URL ("api/..."). Token-carrying calls send
// "Authorization: Bearer <token>".
//
// Every operation ends in exactly one of its handlers. Text calls (the writing tasks, the service test
// and the test token) run at once on a background thread and call their handlers on the main queue;
// mapped calls (translation, rooms, version) are queued on the JSON object manager and call their
// handlers on the client's callback queues. A mapped call whose arguments fail its checks calls the
// failure handler at once, on the calling thread, and returns nullptr.
//
// Make clients with std::make_shared: handlers that arrive after the client is gone still reach the
// caller, and only the client's own bookkeeping (last operation date, room mappings) is skipped.

#include "aiservice/TQResponse.h"
#include "foundation/rest/CXRestClient.h"

#include <QStringList>

#include <functional>
#include <memory>

class CXAIAsistantRestClient : public CXRestClient, public std::enable_shared_from_this<CXAIAsistantRestClient> {
public:
    static inline const QString kDomain = QStringLiteral("CXAIAsistantRestClient");
    static constexpr qint64 kCodeSetUpFailure = 8;

    using TextSuccess = std::function<void(const QString& reply)>;
    // Takes the reply's text piece by piece as it arrives; the success handler then gets the empty text.
    using TextSink = std::function<void(QStringView text)>;
    using Failure = std::function<void(const ErrorPtr& error)>;
    template <class R> using RecordSuccess = std::function<void(const std::shared_ptr<R>& reply)>;

    explicit CXAIAsistantRestClient(const QUrl& baseURL);

    // The manager whose base URL the text calls use.
    RestObjectManagerPtr textPlainObjectManager() const { return m_textPlainObjectManager; }
    void setTextPlainObjectManager(RestObjectManagerPtr manager) { m_textPlainObjectManager = std::move(manager); }

    // Text calls: the success handler gets the reply body as text (empty for no body), or the task
    // calls hand it to their sink as it comes; a body that is not UTF-8 fails with
    // RestError::kCannotDecodeContentData. They carry the client's time-out,
    // deadline and reply cap, as the mapped calls do. Nothing is checked before sending.
    RestRequestOperationPtr tokenWithSuccess(TextSuccess success, Failure failure);
    RestRequestOperationPtr testAIWithMsg(const QString& message, TextSuccess success, Failure failure);
    RestRequestOperationPtr proofreadWithAccessToken(const QString& accessToken, const QString& article,
        const QString& language, TextSuccess success, Failure failure, TextSink sink = {});
    RestRequestOperationPtr rewriteWithAccessToken(const QString& accessToken, const QString& userInput,
        const QString& language, const QString& advice, const QString& style, const QString& audience,
        TextSuccess success, Failure failure, TextSink sink = {});
    RestRequestOperationPtr summarizeWithAccessToken(const QString& accessToken, const QString& userInput,
        const QString& language, const QString& type, TextSuccess success, Failure failure, TextSink sink = {});
    RestRequestOperationPtr publishWithAccessToken(const QString& accessToken, const QString& userInput,
        const QString& language, const QString& style, const QString& wordLength, TextSuccess success, Failure failure,
        TextSink sink = {});
    RestRequestOperationPtr createWithAccessToken(const QString& accessToken, const QString& userInput,
        const QString& language, const QString& senderName, const QString& receiver, const QString& relationship,
        const QString& style, const QString& wordLength, TextSuccess success, Failure failure, TextSink sink = {});
    RestRequestOperationPtr askWithAccessToken(const QString& accessToken, const QString& userInput,
        const QString& language, const QString& replyDifficulty, const QString& wordLength, TextSuccess success,
        Failure failure, TextSink sink = {});

    // Mapped calls: the success handler gets the reply record, or nullptr when the reply mapped to
    // nothing. Failures of the checks are code 2 "Parameter Invalidity"; of the set-up, code 8.
    RestRequestOperationPtr tranlateWithAccessToken(const QString& accessToken, const QString& userInput,
        const QString& language, RecordSuccess<TQTranslationResponse> success, Failure failure);
    RestRequestOperationPtr createRoomWithAccessToken(const QString& accessToken, const QString& createTChatAction,
        const QString& hostDisplayName, const QString& hostLanguage, const QStringList& supportedLanguages,
        quint64 userLimit, RecordSuccess<TQTChatInfoResponse> success, Failure failure);
    RestRequestOperationPtr roomInfosWithAccessToken(
        const QString& accessToken, const QString& roomID, RecordSuccess<TQTChatInfoResponse> success, Failure failure);
    RestRequestOperationPtr deleteRoomWithAccessToken(
        const QString& accessToken, const QString& roomID, RecordSuccess<TQStringResponse> success, Failure failure);
    RestRequestOperationPtr versionWithSuccess(RecordSuccess<TQVersionResponse> success, Failure failure);

private:
    RestRequestOperationPtr textCall(const QString& path, const QString& accessToken,
        const std::optional<QJsonObject>& body, TextSuccess success, Failure failure, TextSink sink = {});
    template <class R>
    RestRequestOperationPtr mappedCall(RestMethodSet method, const QString& path, const QString& pathPattern,
        const std::optional<QJsonObject>& body, const QString& accessToken, bool removesMappingOnSuccess,
        RecordSuccess<R> success, Failure failure);

    RestObjectManagerPtr m_textPlainObjectManager;
};
