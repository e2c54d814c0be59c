#pragma once

// The application's one entry to the AI web service. Every request runs on one serial queue, one at a
// time and in order; adding a request marks the ones still on the queue cancelled, so of a burst only
// the running one (once past its cancel test) and the newest are sent, and the others end with code 0
// "Operation Cancel". Before a request it checks the user id (code 2, detail "plz assign userID"),
// makes the access token when it needs one, and tests that the internet is reachable (code 9). The
// completion handler runs exactly once, on the queue's worker thread, never on the caller's.
//
// The access token is an HS256 JSON Web Token signed with the key of the preferences; it is made anew
// when it is about to expire or the user id has changed. Every member may be called from any thread.

#include "aiservice/CXAIAsistantRestClientController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "aiservice/TQResponse.h"
#include "platform/core/Error.h"
#include "platform/core/Operation.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class OperationQueue;

class CXAIAsistantRestDataController {
public:
    static inline const QString kDomain = QStringLiteral("CXAIAsistantRestDataController");
    static constexpr qint64 kCodeCancelled = 0;
    static constexpr qint64 kCodeNoInternet = 9;
    static inline const QString kReasonCancelled = QStringLiteral("Operation Cancel");
    static inline const QString kDetailNoUserId = QStringLiteral("plz assign userID");
    // How long a token is valid, and how long before that it is replaced.
    static constexpr qint64 kTokenLifetimeSeconds = 24 * 3600;
    static constexpr qint64 kTokenRenewalMarginSeconds = 300;

    using TextCompletion = std::function<void(const QString& reply, const ErrorPtr& error)>;
    // The writing tasks' replies are event streams, read as their text arrives so that no reply is ever
    // held whole: the completion gets the reading (the error, when there is one, beside it).
    using ReadingCompletion
        = std::function<void(const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error)>;
    template <class R>
    using RecordCompletion = std::function<void(const std::shared_ptr<R>& reply, const ErrorPtr& error)>;
    using ErrorCompletion = std::function<void(const ErrorPtr& error)>;

    // Made on first use for the service URL of the preferences; lives until the process ends.
    static CXAIAsistantRestDataController& shareDataController();

    // A controller for the service URL of the preferences; returns once its REST client controller exists.
    CXAIAsistantRestDataController();
    ~CXAIAsistantRestDataController();
    CXAIAsistantRestDataController(const CXAIAsistantRestDataController&) = delete;
    CXAIAsistantRestDataController& operator=(const CXAIAsistantRestDataController&) = delete;

    QString userId() const;
    void setUserId(const QString& userId);
    OperationQueue& operationQueue() const { return *m_operationQueue; }
    CXAIAsistantRestClientController& restClientController() const { return *m_restClientController; }

    // The access token: the held one while its claims name the current user id and it has more than
    // kTokenRenewalMarginSeconds to run, else a new one, which the REST client controller then holds.
    QString jwtToken();
    QJsonObject createHeader() const;
    // The claims, with the user id of this moment and an expiry kTokenLifetimeSeconds from now.
    QJsonObject createPayload() const;
    QString createJwtToken(const QString& key) const;

    // Marks every operation on the queue cancelled and adds this one, as one step against other adders;
    // nothing for nullptr.
    void addOperaton(const OperationPtr& operation);
    void cancelAllOperations();

    void changeURLAddress(const QString& urlAddress, ErrorCompletion completion);
    void testAIWithMsg(const QString& message, TextCompletion completion);
    void proofreadArticle(const QString& article, const QString& language, ReadingCompletion completion);
    void rewriteUserInput(const QString& userInput, const QString& language, const QString& advice,
        const QString& style, const QString& audience, ReadingCompletion completion);
    void summarizeUserInput(
        const QString& userInput, const QString& language, const QString& type, ReadingCompletion completion);
    void publishUserInput(const QString& userInput, const QString& language, const QString& style,
        const QString& wordLength, ReadingCompletion completion);
    void createEmailWithUserInput(const QString& userInput, const QString& language, const QString& senderName,
        const QString& receiver, const QString& relationship, const QString& style, const QString& wordLength,
        ReadingCompletion completion);
    void askQuestionWithUserInput(const QString& userInput, const QString& language, const QString& replyDifficulty,
        const QString& wordLength, ReadingCompletion completion);
    void translateWithUserInput(
        const QString& userInput, const QString& language, RecordCompletion<TQTranslationResponse> completion);
    void createRoomWithCreateChatAction(const QString& createTChatAction, const QString& hostDisplayName,
        const QString& hostLanguage, const QStringList& supportedLanguages, quint64 userLimit,
        RecordCompletion<TQTChatInfoResponse> roomActionHandler);
    void roomInfosWithId(const QString& roomID, RecordCompletion<TQTChatInfoResponse> roomActionHandler);
    void deleteRoomWithId(const QString& roomID, RecordCompletion<TQStringResponse> roomActionHandler);
    void versionWithCompletionHandler(RecordCompletion<TQVersionResponse> completion);

    // The service's value word for an option title as the AI windows show it.
    static QString aiRewriteStyleForLocalizedTitle(const QString& title);
    static QString aiRewriteAudienceForLocalizedTitle(const QString& title);
    static QString aiEmailStyleForLocalizedTitle(const QString& title);
    static QString publishArticleStyleForLocalizedTitle(const QString& title);
    static QString contentLengthForLocalizedTitle(const QString& title);
    static QString languageTitleForLocalizedTitle(const QString& title);
    static QString replyDifficultyTitleForLocalizedTitle(const QString& title);
    static QString summaryTitleForLocalizedTitle(const QString& title);

private:
    enum class Checks { UserAndToken, ReachabilityOnly };
    // What the console hears of a finished request: nothing, the reply's length, or the reply record
    // (also when the request stopped before it was sent).
    enum class Report { Nothing, Length, Record };
    template <class Reply> using Call = std::function<Reply(CXAIAsistantRestClientController&, ErrorPtr*)>;
    using StreamCall = std::function<void(
        CXAIAsistantRestClientController&, const CXAIAsistantRestClient::TextSink& sink, ErrorPtr* error)>;

    // Queues a request: the checks, then the waiting call, then the completion.
    template <class Reply>
    void queue(const char* name, Checks checks, Report report, Call<Reply> call,
        std::function<void(const Reply&, const ErrorPtr&)> completion);

    // Queues a writing task whose reply text goes to an event-stream reader as it arrives.
    void queueStream(const char* name, StreamCall call, ReadingCompletion completion);

    // Marks every operation on the queue cancelled; the caller holds m_queueMutex.
    void cancelQueuedLocked();

    mutable std::mutex m_userMutex; // guards m_userId
    QString m_userId;
    std::mutex m_tokenMutex; // makes one token at a time
    // Held across cancelling the queued operations and adding the new one, so that they are one step.
    std::mutex m_queueMutex;
    std::unique_ptr<CXAIAsistantRestClientController> m_restClientController;
    // Last: destroyed first, waiting for the request that runs, while the controller it uses still exists.
    std::unique_ptr<OperationQueue> m_operationQueue;
};
