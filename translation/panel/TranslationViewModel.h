#pragma once

// The translation panel's decisions and service calls: which pen languages the AI tools and the
// translation support, writing directions, the three AI requests, the bookmark of the panel's
// sentence, usage analytics, and the pen's notifications handed to the panel's blocks.
//
// AI requests: every request carries its own closure, so a reply reaches only the handler of the
// request that asked for it. The client answers on its own thread; the reply is handed to the main
// thread without waiting and dropped there when the view model is gone. Each translation gets a
// generation number; a reply whose generation is no longer the newest (a later translation was
// asked, or cancelTranslation ran) is dropped unseen. The console hears lengths, never the user's
// text.
//
// Bookmarks: look-up and add build the same record (bookmarkRecord), so a sentence added by the
// panel is found again by the look-up.
//
// Main thread only.

#include "aiservice/CXAIParseResultViewModel.h"
#include "platform/core/NotificationCenter.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "translation/bookmarks/XKBookmarkDataModel.h"
#include "translation/panel/CommonViewModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class TranslationViewModel : public CommonViewModel {
public:
    static inline const QString kCloseDictionaryWindowNotification
        = QStringLiteral("ORVX_NotificationName_CloseDictionaryWindow");
    // The keys of a result handed to the main thread, named after their values' kinds.
    static inline const QString kResultPieces = QStringLiteral("NSArray");
    static inline const QString kResultText = QStringLiteral("NSString");
    static inline const QString kResultError = QStringLiteral("NSError");
    static constexpr qint64 kCodeParameterInvalidity = 2;
    static constexpr qint64 kAnalyticsSite = 15;
    static inline const QString kProductID = QStringLiteral("AiLorimel");
    // Writing directions.
    static constexpr qint64 kLeftToRight = 0;
    static constexpr qint64 kRightToLeft = 1;

    using ObjectBlock = std::function<void(const QVariant& object)>;
    using Block = std::function<void()>;
    using AIHandler = std::function<void(const QStringList& pieces, const ErrorPtr& error)>;
    using TranslationHandler = std::function<void(const QString& translation, const ErrorPtr& error)>;
    using BookmarkLookUp = std::function<void(const QString& bookmarkID, qint64 rating, const QList<qint64>& tagIDs)>;

    TranslationViewModel();
    ~TranslationViewModel() override;

    void registerRecogLanguageChangedNotificationWithSupportRecogLanguageCompletion(
        ObjectBlock supported, ObjectBlock unsupported);
    void registerConnectionStatusChangedCompletion(Block completion);
    void registerCloseDictionaryWindowNotificationWithCompletion(Block completion);
    void receiveSupportPenRecogLanguageChanged(const Notification& notification);
    void receiveUnSupportPenRecogLanguageChanged(const Notification& notification);
    void recvConnectStatusChanged(const Notification& notification);
    void receiveCloseDictionaryWindowNotification(const Notification& notification);
    void unRegisterNotification();

    bool isSupportTranslationFromLanguage(qint64 penLanguage) const;
    bool isSupportDictionaryFromLanguage(qint64 penLanguage) const;
    static qint64 writingDirectionForLanguage(const QString& language);
    static qint64 writingDirectionForAILanguageID(const QString& languageID);
    static bool penLangIsChinese();
    static bool isSupportAI();
    static bool isSupportAIForPenLanguage(qint64 penLanguage);
    // The pen language number of an output-language title; 3 (English) for any other title.
    static qint64 tqLanguageForLanguageBtnTitle(const QString& title);

    // Missing text or code: the handler hears "Parameter Invalidity" at once. Otherwise the request
    // becomes the newest translation and its generation is answered (0 when it was refused).
    quint64 translateFromSourceText(const QString& text, const QString& language, TranslationHandler handler);
    // Makes every translation asked so far stale.
    void cancelTranslation();
    quint64 translationGeneration() const;
    void proofreadTextFromSourceText(const QString& text, AIHandler handler);
    void rewriteTextFromSourceText(const QString& text, const QString& language, const QString& style,
        const QString& audience, const QString& tip, AIHandler handler);
    static void sendAIResultWithInfos(const QVariantMap& infos, const AIHandler& handler);
    static void sendAITranslationResultWithInfos(const QVariantMap& infos, const TranslationHandler& handler);
    // An event-stream reply as its result: for a reply with text, a stream error, else the pieces; a
    // transport error wins.
    static QVariantMap resultOfEventStream(
        const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error);

    // The record the panel's sentence is looked up and stored as, with the translation language
    // preference of this moment.
    static XKBookmarkDataModel bookmarkRecord(const QString& sentence, const QString& translation);
    void searchBookmarkWithSentence(
        const QString& sentence, const QString& translation, const BookmarkLookUp& completion);
    bool addBookmarkWithSentence(
        const QString& sentence, const QString& translation, qint64 rating, const QList<qint64>& tagIDs);
    bool updateBookmarkWithID(const QString& bookmarkID, qint64 rating, const QList<qint64>& tagIDs);

    void sendMatomoOpenTranslationLog();
    void sendMatomoDoTranslationLogWithFromLanguage(const QString& fromLanguage, const QString& toLanguage);
    void sendMatomoBufferSpeakLogWithLanguage(const QString& language);
    void sendMatomoTargetSpeakLogWithLanguage(const QString& language);
    void sendMatomoSendTextLog();

    // The style and audience numbers of their titles, as the analytics name them.
    static qint64 styleNumberOfTitle(const QString& title);
    static qint64 audienceNumberOfTitle(const QString& title);

protected:
    QString className() const override { return QStringLiteral("TranslationViewModel"); }

private:
    // What the client's closures may reach after the view model is gone: nothing but this.
    struct Requests {
        quint64 translationGeneration = 0;
    };
    // Runs the work on the main thread later, unless the view model has gone by then.
    static void deliverOnMainThread(std::weak_ptr<Requests> requests, std::function<void(Requests&)> work);
    ErrorPtr parameterError(quint64 line) const;

    ObjectBlock m_supportRecogLanguageCompletion;
    ObjectBlock m_unSupportRecogLanguageCompletion;
    Block m_closeDictionaryWindowCompletion;
    Block m_connectionStatusChangedCompletion;
    CXAIAsistantMatomoController m_matomoController;
    std::shared_ptr<Requests> m_requests = std::make_shared<Requests>();
    std::vector<NotificationObserver> m_observers;
};
