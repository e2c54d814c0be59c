/*
 * Answers the panel's language and writing-direction questions, passes pen and window
 * notifications on to registered blocks, and sends translate, proofread and rewrite requests to
 * the shared AI client. A reply is packed into a QVariantMap under the kResult keys inside the
 * client's callback, then queued to the main thread, where it is unpacked into the caller's
 * handler. The client's closures hold a weak reference to m_requests instead of the view model, so
 * the life of that small object decides whether a reply is delivered. The notification observers
 * do capture this, and so must be removed before the object dies.
 */
#include "translation/panel/TranslationViewModel.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <array>

namespace {

// The pen languages whose text the AI tools take.
constexpr std::array<qint64, 28> kAIPenLanguages {0, 1, 2, 331, 330, 3, 306, 307, 309, 305, 311, 314, 312, 18, 19, 16,
    323, 321, 322, 11, 301, 302, 17, 327, 12, 320, 319, 25};

QString aiText(const QString& key)
{
    return StringAdditions::localizedFromTable(key, QStringLiteral("CXAIAsistantFlowController"));
}

// The number of the first key whose localised title is the title, else the fallback.
qint64 numberOfTitle(const QString& title, const QList<QPair<const char*, qint64>>& keys, qint64 fallback)
{
    // The match is exact and uses the localisation in force now, so a title kept from another
    // interface language can miss every key and take the fallback.
    for (const auto& [key, number] : keys) {
        if (title == aiText(QString::fromLatin1(key)))
            return number;
    }
    return fallback;
}

void log(const QString& format, const QString& name, qsizetype length, const QString& extra = QString())
{
    // The values go out as name, extra, length, which is not the parameter order above. A format
    // therefore needs two %@ followed by one %ld, even when extra is left empty.
    CXLogController::shareLogController().logWithMask(1, format, name, extra, length);
}

} // namespace

TranslationViewModel::TranslationViewModel()
{
    m_matomoController.setUserDefineIDSite(kAnalyticsSite);
    m_matomoController.setProductID(kProductID);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // These blocks capture this without owning it. Keeping the observers in m_observers is what
    // lets unRegisterNotification detach them in time.
    m_observers.push_back(center.addObserverForName(
        ORVPenService::kConnectStatusChanged, [this](const Notification& note) { recvConnectStatusChanged(note); }));
    m_observers.push_back(center.addObserverForName(ORVPenService::kVoiceInputRecogLangChanged,
        [this](const Notification& note) { receiveSupportPenRecogLanguageChanged(note); }));
    m_observers.push_back(center.addObserverForName(kCloseDictionaryWindowNotification,
        [this](const Notification& note) { receiveCloseDictionaryWindowNotification(note); }));
}

TranslationViewModel::~TranslationViewModel()
{
    unRegisterNotification();
}

void TranslationViewModel::registerRecogLanguageChangedNotificationWithSupportRecogLanguageCompletion(
    ObjectBlock supported, ObjectBlock unsupported)
{
    // One pair of blocks is kept: a new registration replaces both, and an empty block silences
    // its side.
    m_supportRecogLanguageCompletion = std::move(supported);
    m_unSupportRecogLanguageCompletion = std::move(unsupported);
}

void TranslationViewModel::registerConnectionStatusChangedCompletion(Block completion)
{
    m_connectionStatusChangedCompletion = std::move(completion);
}

void TranslationViewModel::registerCloseDictionaryWindowNotificationWithCompletion(Block completion)
{
    m_closeDictionaryWindowCompletion = std::move(completion);
}

void TranslationViewModel::receiveSupportPenRecogLanguageChanged(const Notification& notification)
{
    // Calling an empty std::function throws, so a notification that arrives before registration is
    // dropped here.
    if (m_supportRecogLanguageCompletion)
        m_supportRecogLanguageCompletion(notification.object);
}

void TranslationViewModel::receiveUnSupportPenRecogLanguageChanged(const Notification& notification)
{
    if (m_unSupportRecogLanguageCompletion)
        m_unSupportRecogLanguageCompletion(notification.object);
}

void TranslationViewModel::recvConnectStatusChanged(const Notification&)
{
    // The block gets no arguments, so the receiver has to ask for the new connection state itself.
    if (m_connectionStatusChangedCompletion)
        m_connectionStatusChangedCompletion();
}

void TranslationViewModel::receiveCloseDictionaryWindowNotification(const Notification&)
{
    if (m_closeDictionaryWindowCompletion)
        m_closeDictionaryWindowCompletion();
}

void TranslationViewModel::unRegisterNotification()
{
    for (NotificationObserver& observer : m_observers)
        observer.remove();
    // Emptying the list makes a second call harmless, such as the destructor's after an explicit
    // one.
    m_observers.clear();
}

bool TranslationViewModel::isSupportTranslationFromLanguage(qint64 penLanguage) const
{
    return !mlsLangIDWithPenLanguage(penLanguage).isEmpty();
}

bool TranslationViewModel::isSupportDictionaryFromLanguage(qint64 penLanguage) const
{
    // The same test as for translation, so both questions get the same answer for a given pen
    // language.
    return !mlsLangIDWithPenLanguage(penLanguage).isEmpty();
}

qint64 TranslationViewModel::writingDirectionForLanguage(const QString& language)
{
    static const QStringList kRightToLeftLanguages {QStringLiteral("MLS_Persian"), QStringLiteral("MLS_Arabic"),
        QStringLiteral("MLS_Hebrew"), QStringLiteral("MLS_Yiddish"), QStringLiteral("MLS_Urdu"),
        QStringLiteral("MLS_Pashto")};
    // The match is on the whole MLS_ name; an unknown or empty name counts as left to right.
    return kRightToLeftLanguages.contains(language) ? kRightToLeft : kLeftToRight;
}

qint64 TranslationViewModel::writingDirectionForAILanguageID(const QString& languageID)
{
    return languageID == QStringLiteral("ar") || languageID == QStringLiteral("he") ? kRightToLeft : kLeftToRight;
}

bool TranslationViewModel::penLangIsChinese()
{
    // The unsigned cast makes one comparison check both ends: 0, 1 and 2 (simplified, Hong Kong
    // and traditional Chinese) pass, while -1 turns into a huge number and fails.
    return quint64(ORVPenService::sharedInstance().infoModelTQLanguage()) < 3;
}

bool TranslationViewModel::isSupportAI()
{
    return isSupportAIForPenLanguage(ORVPenService::sharedInstance().infoModelTQLanguage());
}

bool TranslationViewModel::isSupportAIForPenLanguage(qint64 penLanguage)
{
    // The list is not sorted, so it needs a linear search; a binary search would miss entries.
    return std::find(kAIPenLanguages.begin(), kAIPenLanguages.end(), penLanguage) != kAIPenLanguages.end();
}

qint64 TranslationViewModel::tqLanguageForLanguageBtnTitle(const QString& title)
{
    // The numbers are pen language numbers, and all ten also appear in kAIPenLanguages. The
    // localised title of MLS_Japanese, for example, gives 18.
    return numberOfTitle(title,
        {{"MLS_ChineseTraditional", 2}, {"MLS_ChineseHong", 1}, {"MLS_ChineseSimpled", 0}, {"MLS_English", 3},
            {"MLS_Japanese", 18}, {"MLS_Korean", 19}, {"MLS_French", 16}, {"MLS_German", 11}, {"MLS_Italian", 17},
            {"MLS_Spanish", 12}},
        3);
}

qint64 TranslationViewModel::styleNumberOfTitle(const QString& title)
{
    // An unknown title gives 2, the same number as MLS_Humorous.
    return numberOfTitle(title,
        {{"MLS_StyleNone", 0}, {"MLS_ProfessionalAndFormal", 1}, {"MLS_Humorous", 2}, {"MLS_KindSuggestions", 3},
            {"MLS_ObjectiveAndNeutral", 4}, {"MLS_QuestionAndCriticize", 5}},
        2);
}

qint64 TranslationViewModel::audienceNumberOfTitle(const QString& title)
{
    return numberOfTitle(title, {{"MLS_GeneralPublic", 0}, {"MLS_Child", 1}, {"MLS_Professionals", 2}}, 0);
}

ErrorPtr TranslationViewModel::parameterError(quint64 line) const
{
    // The line comes from the caller's __LINE__, so the error points at the check that refused the
    // input and not at this helper.
    return ErrorCustom::errorWithDomain(
        className(), kCodeParameterInvalidity, line, ErrorCustom::kReasonParameterInvalidity);
}

void TranslationViewModel::deliverOnMainThread(std::weak_ptr<Requests> requests, std::function<void(Requests&)> work)
{
    // The application object lives in the main thread, so the work runs there. The queued
    // connection makes this return at once, even when called on the main thread, so a handler does
    // not run inside the client's callback.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [requests = std::move(requests), work = std::move(work)] {
            // The lock is taken when the work runs, not when it is queued, because the view model
            // may be destroyed in between. The shared pointer then keeps the state alive until the
            // work returns, even if a handler destroys the view model.
            if (const std::shared_ptr<Requests> alive = requests.lock())
                work(*alive);
        },
        Qt::QueuedConnection);
}

quint64 TranslationViewModel::translateFromSourceText(
    const QString& text, const QString& language, TranslationHandler handler)
{
    // A refused call leaves the generation alone, so an earlier translation still under way stays
    // the newest and is delivered.
    if (text.isEmpty() || language.isEmpty()) {
        if (handler)
            handler(QString(), parameterError(__LINE__));
        return 0;
    }
    // The counter starts at 0 and is raised first, so real generations begin at 1 and 0 is free to
    // mean refused. If request A gets 1 and B then gets 2, A's late reply compares 1 with 2 and is
    // dropped.
    const quint64 generation = ++m_requests->translationGeneration;
    log(QStringLiteral("%@, %@ - %ld characters"), QStringLiteral("translateFromSourceText"), text.size(), language);
    CXAIAsistantRestDataController::shareDataController().translateWithUserInput(text, language,
        [requests = std::weak_ptr<Requests>(m_requests), generation, handler = std::move(handler)](
            const std::shared_ptr<TQTranslationResponse>& reply, const ErrorPtr& error) {
            // Text and error are stored independently, so the handler can receive both, or an
            // empty text with no error when neither came.
            QVariantMap infos;
            if (reply)
                infos.insert(kResultText, reply->data);
            if (error)
                infos.insert(kResultError, QVariant::fromValue(error));
            // The generation is compared inside the queued work because the counter belongs to the
            // main thread. Comparing in the callback would race with it and miss a cancel made
            // while the reply was queued.
            deliverOnMainThread(requests, [generation, handler, infos](Requests& state) {
                // A later translation, or a stop, made this one stale: its text is not shown.
                if (generation == state.translationGeneration)
                    sendAITranslationResultWithInfos(infos, handler);
            });
        });
    return generation;
}

void TranslationViewModel::cancelTranslation()
{
    // The request itself is not aborted; its reply is ignored and its handler is not called, so a
    // caller must reset any waiting state itself. Proofread and rewrite replies do not check the
    // generation and still arrive.
    ++m_requests->translationGeneration;
}

quint64 TranslationViewModel::translationGeneration() const
{
    return m_requests->translationGeneration;
}

QVariantMap TranslationViewModel::resultOfEventStream(
    const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error)
{
    QVariantMap infos;
    // An empty reply without a transport error leaves the map empty, which reaches the handler as
    // no pieces and no error.
    if (reply.length > 0) {
        if (reply.error)
            infos.insert(kResultError, QVariant::fromValue(reply.error));
        else
            infos.insert(kResultPieces, reply.pieces);
    }
    // This overwrites a stream error stored under the same key. Pieces already inserted stay, so a
    // handler may get partial pieces together with an error.
    if (error)
        infos.insert(kResultError, QVariant::fromValue(error));
    return infos;
}

void TranslationViewModel::proofreadTextFromSourceText(const QString& text, AIHandler handler)
{
    // Usage is logged before the request goes out, so requests that later fail are counted too.
    m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureTask, QStringLiteral("AiProofread"), {});
    CXAIAsistantRestDataController::shareDataController().proofreadArticle(text,
        ORVPenService::sharedInstance().lorimelAPILang(),
        [requests = std::weak_ptr<Requests>(m_requests), handler = std::move(handler)](
            const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error) {
            const QVariantMap infos = resultOfEventStream(reply, error);
            // No generation is checked here: two proofreads in a row both answer, each to its own
            // handler.
            deliverOnMainThread(requests, [handler, infos](Requests&) { sendAIResultWithInfos(infos, handler); });
        });
}

void TranslationViewModel::rewriteTextFromSourceText(const QString& text, const QString& language, const QString& style,
    const QString& audience, const QString& tip, AIHandler handler)
{
    // Language and tip may be empty; the other three may not. The handler is called before this
    // method returns, unlike with a real reply.
    if (text.isEmpty() || style.isEmpty() || audience.isEmpty()) {
        if (handler)
            handler({}, parameterError(__LINE__));
        return;
    }
    // The order here is language, tip, style, audience, unlike this method's own parameters. All
    // are QString, so the compiler would not notice a swap. Saving comes first, so the choices are
    // kept even if the request fails.
    CXAIAsistantPreferenceController::saveRewriteByAIWithUserInput(text, language, tip, style, audience);
    m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureTask, QStringLiteral("AiRewrite"),
        {{QStringLiteral("1"), CXAIAsistantMatomoController::textForStyle(styleNumberOfTitle(style))},
            {QStringLiteral("2"), CXAIAsistantMatomoController::textForAudience(audienceNumberOfTitle(audience))}});
    // The panel passes titles as the user sees them, so language, style and audience are each
    // converted to the client's own values first.
    CXAIAsistantRestDataController::shareDataController().rewriteUserInput(text,
        CXAIAsistantRestDataController::languageTitleForLocalizedTitle(language), tip,
        CXAIAsistantRestDataController::aiRewriteStyleForLocalizedTitle(style),
        CXAIAsistantRestDataController::aiRewriteAudienceForLocalizedTitle(audience),
        [requests = std::weak_ptr<Requests>(m_requests), handler = std::move(handler)](
            const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error) {
            // The reply is a reference that may not outlive this callback, so it is turned into a
            // map that the queued work can own.
            const QVariantMap infos = resultOfEventStream(reply, error);
            deliverOnMainThread(requests, [handler, infos](Requests&) { sendAIResultWithInfos(infos, handler); });
        });
}

void TranslationViewModel::sendAIResultWithInfos(const QVariantMap& infos, const AIHandler& handler)
{
    // A missing key yields an invalid QVariant, which converts to an empty list or a default
    // ErrorPtr, so absent entries need no check.
    if (handler)
        handler(infos.value(kResultPieces).toStringList(), infos.value(kResultError).value<ErrorPtr>());
}

void TranslationViewModel::sendAITranslationResultWithInfos(const QVariantMap& infos, const TranslationHandler& handler)
{
    if (handler)
        handler(infos.value(kResultText).toString(), infos.value(kResultError).value<ErrorPtr>());
}
