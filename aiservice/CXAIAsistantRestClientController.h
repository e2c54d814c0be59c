#pragma once

// Turns each operation of the AI service client into a waiting call: it starts the request, blocks the
// calling thread until a handler has run (or the wait limit has passed) and returns the reply with an
// error through an error slot. It owns the client, sets its time-outs (30 s idle, 120 s in all, for
// text and mapped calls alike) and its callback queue, holds the access token, replaces the client when
// the service URL changes, and re-forms every failure of the service: the service's JSON error body
// (else the failure's alert text) becomes the domain, the HTTP status (room calls and the version
// query) or the failure's own code the code, and the failure itself is attached.
//
// Threads: the waiting calls must not run on the main thread (text-call handlers arrive there); the
// data controller makes them on its serial queue, one at a time. accessToken, rgRestClient, the log
// controller and the wait limit may be read and set from any thread.

#include "aiservice/CXAIAsistantRestClient.h"
#include "aiservice/TQResponse.h"
#include "platform/core/Guarded.h"
#include "platform/core/StringFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class CXLogController;
class OperationQueue;

class CXAIAsistantRestClientController {
public:
    static inline const QString kDomain = QStringLiteral("CXAIAsistantRestClientController");
    static constexpr qint64 kCodeNoURL = 1;
    static constexpr qint64 kCodeCallFailure = 3;
    static constexpr qint64 kCodeNoClient = 8;
    // Every request of the client, text and mapped calls alike: at most this long without a byte
    // moving, and at most kRequestDeadline in all (room for a long streamed answer). Tests set shorter
    // ones on rgRestClient().
    static constexpr double kRequestTimeOut = 30.0;
    static constexpr double kRequestDeadline = 120.0;
    // How long a waiting call waits at most for its reply: the request's deadline ends every wait
    // before it; this bound only keeps a lost handler from blocking the queue for good.
    static constexpr double kDefaultWaitTimeLimit = kRequestDeadline + 15.0;
    // A session counts as expired this long after the last successful reply.
    static constexpr qint64 kLoginLifetimeSeconds = 86400;

    explicit CXAIAsistantRestClientController(const QString& connectedURL);
    ~CXAIAsistantRestClientController();
    CXAIAsistantRestClientController(const CXAIAsistantRestClientController&) = delete;
    CXAIAsistantRestClientController& operator=(const CXAIAsistantRestClientController&) = delete;

    QString accessToken() const;
    void setAccessToken(const QString& accessToken);
    std::shared_ptr<CXAIAsistantRestClient> rgRestClient() const;
    void setRgRestClient(std::shared_ptr<CXAIAsistantRestClient> client);
    // The concurrent queue on which the first client delivers the mapped calls' handlers.
    OperationQueue& callbackQueue() const { return *m_callbackQueue; }
    // Where failures are logged (mask 1); none by default, and then nothing is written. Not owned.
    CXLogController* logController() const;
    void setLogController(CXLogController* logController);
    double waitTimeLimit() const;
    void setWaitTimeLimit(double seconds);

    bool hasToken() const;
    // More than a day since the client's last successful reply; false before any reply.
    bool loginExpired() const;
    // Clears the slot and lets the call go on.
    bool checkTimeExpiredAndKeepConnectionWithError(ErrorPtr* error);
    // The reply body a failure carries when it is a JSON object, else the failure's alert text.
    static QString errorDomainMessageForError(const ErrorPtr& error);
    // Logs "[Start time: <start> (cost time:<seconds>)] <message>" through the log controller; formats
    // nothing when no log controller would write the line.
    template <typename... Args>
    void logMessageWithStartTime(const QDateTime& startTime, const QString& format, const Args&... args)
    {
        if (failureLogOn())
            logLine(startTime, StringFormat::format(format, args...));
    }

    // A new client for another service URL (its host in lower case), after every request of the old one
    // has ended; code 1 "urlAddress 為空" for an empty text. The same URL in other letter case keeps
    // the client. The access token stays.
    bool changeURLAddress(const QString& urlAddress, ErrorPtr* error);
    // The service's test token, or the empty text.
    QString tokenWithError(ErrorPtr* error);

    // Text calls: the reply text (an event stream for the writing tasks), or the empty text with an
    // error. The task calls fetch the test token first when no access token is held.
    QString testAIWithMesssage(const QString& message, ErrorPtr* error);
    QString proofreadArticle(const QString& article, const QString& language, ErrorPtr* error,
        const CXAIAsistantRestClient::TextSink& sink = {});
    QString rewriteUserInput(const QString& userInput, const QString& language, const QString& advice,
        const QString& style, const QString& audience, ErrorPtr* error,
        const CXAIAsistantRestClient::TextSink& sink = {});
    QString summarizeUserInput(const QString& userInput, const QString& language, const QString& type, ErrorPtr* error,
        const CXAIAsistantRestClient::TextSink& sink = {});
    QString publishUserInput(const QString& userInput, const QString& language, const QString& style,
        const QString& wordLength, ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink = {});
    QString createEmailWithUserInput(const QString& userInput, const QString& language, const QString& senderName,
        const QString& receiver, const QString& relationship, const QString& style, const QString& wordLength,
        ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink = {});
    QString askQuestionWithUserInput(const QString& userInput, const QString& language, const QString& replyDifficulty,
        const QString& wordLength, ErrorPtr* error, const CXAIAsistantRestClient::TextSink& sink = {});

    // Mapped calls: the reply record, or nullptr with an error.
    std::shared_ptr<TQTranslationResponse> tranlateWithUserInput(
        const QString& userInput, const QString& language, ErrorPtr* error);
    std::shared_ptr<TQTChatInfoResponse> createRoomWithCreateChatAction(const QString& createTChatAction,
        const QString& hostDisplayName, const QString& hostLanguage, const QStringList& supportedLanguages,
        quint64 userLimit, ErrorPtr* error);
    std::shared_ptr<TQTChatInfoResponse> roomInfosWithId(const QString& roomID, ErrorPtr* error);
    std::shared_ptr<TQStringResponse> deleteRoomWithId(const QString& roomID, ErrorPtr* error);
    std::shared_ptr<TQVersionResponse> versionWithError(ErrorPtr* error);

private:
    template <class Reply>
    using Start = std::function<RestRequestOperationPtr(CXAIAsistantRestClient& client,
        std::function<void(const Reply&)> success, CXAIAsistantRestClient::Failure failure)>;
    enum class FailureCode { Own, HttpStatus };

    // Steps every waiting call shares: find the client, start the request, wait, fill the slot, log.
    template <class Reply>
    Reply waitingCall(const char* name, Reply reply, ErrorPtr error, FailureCode failureCode, ErrorPtr* slot,
        const Start<Reply>& start);
    // The task calls' token step: the held token, else the test token; empty with *error on failure.
    QString tokenForTask(ErrorPtr* error);
    QString taskCall(const char* name, ErrorPtr* slot,
        const std::function<RestRequestOperationPtr(CXAIAsistantRestClient&, const QString& token,
            CXAIAsistantRestClient::TextSuccess, CXAIAsistantRestClient::Failure)>& start);
    // Whether a log controller is set whose mask takes the failure lines (mask 1).
    bool failureLogOn() const;
    void logLine(const QDateTime& startTime, const QString& message) const;
    std::shared_ptr<CXAIAsistantRestClient> makeClient(const QString& url) const;

    // First: destroyed last, after the client whose handlers it may still be running.
    std::unique_ptr<OperationQueue> m_callbackQueue;
    // Each with a lock of its own: no caller needs two of them to change together.
    Guarded<QString> m_accessToken;
    Guarded<std::shared_ptr<CXAIAsistantRestClient>> m_rgRestClient;
    Guarded<CXLogController*> m_logController;
    Guarded<double> m_waitTimeLimit {kDefaultWaitTimeLimit};
};
