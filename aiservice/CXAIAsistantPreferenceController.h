#pragma once

// The AI assistant's preferences in the application's settings: the AI service's base URL and the key
// its access tokens are signed with, the terms alert flags, the answer window's font size, the last
// task, whether the answer window closes after copy or send, and per writing task the last question
// and options, so the task window can offer them again. Options are stored as positions in their
// title lists (AIAsistantTitleKeys.h) and read back as the titles of the current interface language.
// Per-task entries are kept apart per region group, looked up anew at each use.
//
// Class operations only; every one may be called from any thread.

#include "foundation/storage/CXSettingsController.h"

#include <QString>

#include <functional>
#include <limits>

class CXAIAsistantPreferenceController : public CXSettingsController {
public:
    static inline const QString kKeyAPIConnectURL = QStringLiteral("CAAPC_SettingKey_APIConnectURL");
    static inline const QString kKeyShowAlert = QStringLiteral("CAAPC_SettingKey_ShowAlert");
    static inline const QString kKeyFirstLaunch = QStringLiteral("CAAPC_SettingKey_FirstLaunch");
    static inline const QString kKeyJSFontSize = QStringLiteral("CAAPC_SettingKey_JSFontSize");
    static inline const QString kKeyTaskMode = QStringLiteral("CAAPC_SettingKey_TaskMode");
    static inline const QString kKeyLeaveAfterCopyOrSendWord
        = QStringLiteral("CAAPC_SettingKey_LeaveAfterCopyOrSendWord");
    static inline const QString kKeyTokenSigningKey = QStringLiteral("CAAPC_SettingKey_TokenSigningKey");

    // The operator's AI service; the host is configured per installation through the setting.
    static inline const QString kDefaultConnectURL = QStringLiteral("https://ai.lorimel.example/lorimel");
    // The key agreed with the service's operator, kept as the setting's default; never logged.
    static inline const QString kDefaultTokenSigningKey = QStringLiteral("QZPortalTarnwick5937HMCSignedUpvoteToken");
    static inline const QString kDefaultJSFontSize = QStringLiteral("Normal");

    // Per-task members.
    static inline const QString kInfoQuestion = QStringLiteral("CAAPC_InfoKey_Question");
    static inline const QString kInfoIAm = QStringLiteral("CAAPC_InfoKey_IAm");
    static inline const QString kInfoYouAre = QStringLiteral("CAAPC_InfoKey_YouAre");
    static inline const QString kInfoIAmYours = QStringLiteral("CAAPC_InfoKey_IAmYours");
    static inline const QString kInfoOutputLanguage = QStringLiteral("CAAPC_InfoKey_AIOuputLanguage");
    static inline const QString kInfoContentLength = QStringLiteral("CAAPC_InfoKey_ContentLength");
    static inline const QString kInfoStyle = QStringLiteral("CAAPC_InfoKey_Style");
    static inline const QString kInfoReplyDifficulty = QStringLiteral("CAAPC_InfoKey_ReplyDifficulty");
    static inline const QString kInfoTip = QStringLiteral("CAAPC_InfoKey_Tip");
    static inline const QString kInfoAudience = QStringLiteral("CAAPC_InfoKey_Audience");
    static inline const QString kInfoSummary = QStringLiteral("CAAPC_InfoKey_Summary");

    // The stored position of a title that is not in its list.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    static constexpr qint64 kRegionHongKong = 85;

    static CXAIAsistantPreferenceController& sharePreferenceController();

    // Registers the defaults (service URL, signing key, show-alert and first-launch on, task 0) and
    // stores the font size "Normal", so every call brings the answer font size back to it.
    static void setDefaultPreference();

    static QString connectURLLink();
    static void setConnectURLLink(const QString& link);
    static bool showAlertMsg();
    static void setShowAlertMsg(bool show);
    static bool firstLaunch();
    static void setFirstLaunch(bool first);
    static QString jsFontSize();
    static void setJSFontSize(const QString& size);
    static qint64 taskMode();
    static void setTaskMode(qint64 mode);
    static bool leaveAfterCopyOrSendWord();
    static void setLeaveAfterCopyOrSendWord(bool leave);
    // The key access tokens are signed with: the stored one, else the default.
    static QString tokenSigningKey();
    static void setTokenSigningKey(const QString& key);

    // "CAAPC_InfoKey_AI_Copilot" in region 85 (Hong Kong), else "CAAPC_InfoKey_AI_ChatGPT".
    static QString localeKey();
    static QString localeKeyForRegion(qint64 region);
    // "<localeKey>-<mode>".
    static QString dictionaryKeyWithMode(quint64 mode);

    // Each replaces the whole entry of its task; option arguments are titles as the task window shows them.
    static void saveWriteEmailByAIWithSenderName(const QString& senderName, const QString& receiver,
        const QString& userInput, const QString& relationship, const QString& style, const QString& language,
        const QString& contentLength);
    static void saveArticleByAIWithUserInput(
        const QString& userInput, const QString& language, const QString& contentLength, const QString& style);
    static void saveAskByAIWithUserInput(const QString& userInput, const QString& language,
        const QString& contentLength, const QString& replyDifficulty);
    static void saveRewriteByAIWithUserInput(const QString& userInput, const QString& language, const QString& tip,
        const QString& style, const QString& audience);
    static void saveSummaryByAIWithUserInput(
        const QString& userInput, const QString& language, const QString& summaryFormat);

    // Each reads its task's entry and calls the block at once on the caller's thread. Texts not saved
    // are null; an option not saved (or saved outside its list) is the first title of its list, except
    // the rewrite audience, which is then the empty text.
    using EmailParameters
        = std::function<void(const QString& senderName, const QString& receiver, const QString& relationship,
            const QString& question, const QString& style, const QString& language, const QString& contentLength)>;
    using ArticleParameters = std::function<void(
        const QString& question, const QString& language, const QString& contentLength, const QString& style)>;
    using AskParameters = std::function<void(const QString& question, const QString& language,
        const QString& contentLength, const QString& replyDifficulty)>;
    using RewriteParameters = std::function<void(const QString& question, const QString& language, const QString& tip,
        const QString& style, const QString& audience)>;
    using SummaryParameters
        = std::function<void(const QString& question, const QString& language, const QString& summaryFormat)>;
    static void writeEmailParametersWithCompletion(const EmailParameters& completion);
    static void articleParametersWithCompletion(const ArticleParameters& completion);
    static void askByAIParametersWithCompletion(const AskParameters& completion);
    static void rewriteParametersWithCompletion(const RewriteParameters& completion);
    static void summaryParametersWithCompletion(const SummaryParameters& completion);

    CXAIAsistantPreferenceController() = default;
};
