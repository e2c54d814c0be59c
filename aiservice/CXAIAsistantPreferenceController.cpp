/*
 * Reads and writes the assistant's settings, as plain values for the simple ones and as one map
 * per writing task. A save method turns option titles into positions and hands the map to save(),
 * which files it under a key made of the region group and the task number. The matching read
 * method loads that map into a SavedTask, turns the positions back into titles and calls the
 * completion before it returns. Both sides must use the same key list for a member, since a stored
 * position means nothing without its list.
 */
#include "aiservice/CXAIAsistantPreferenceController.h"

#include "aiservice/AIAsistantTitleKeys.h"
#include "foundation/system/CXSystemInfoController.h"
#include "platform/core/StringFormat.h"

#include <QVariantMap>

#include <optional>

using namespace AIAsistantTitleKeys;

namespace {

CXSettingsController& settings()
{
    return CXSettingsController::sharedInstance();
}

bool flag(const QString& key)
{
    // If the settings hand back an invalid QVariant, toBool turns it into false.
    return settings().numberValueWithKey(key).toBool();
}

void setFlag(bool value, const QString& key)
{
    settings().setNumberValue(QVariant(value), key);
}

// The position of a title in the current titles of a list; kNotFound when it is not there.
qint64 position(const QString& title, const QStringList& keys)
{
    // The match is exact and made against the titles of the current interface language; equal
    // titles give the first position. In the output languages the title of MLS_English gives 3,
    // and a title that is not there gives -1 here, which becomes kNotFound.
    const qsizetype index = localizedTitles(keys).indexOf(title);
    return index < 0 ? CXAIAsistantPreferenceController::kNotFound : index;
}

// A stored task entry, read back.
class SavedTask {
public:
    // The entry is read once, under the key for the region at this moment, so the values handed to
    // one completion come from the same saved map.
    explicit SavedTask(quint64 mode)
        : m_entry(
            settings().dictionaryValueWithKey(CXAIAsistantPreferenceController::dictionaryKeyWithMode(mode)).toMap())
    {
    }

    QString text(const QString& member) const { return m_entry.value(member).toString(); }

    // The title at the stored position; `outside` for a position outside the list (the first title
    // when not given, which is also what a missing entry, position 0, reads as).
    QString title(const QString& member, const QStringList& keys, const std::optional<QString>& outside = {}) const
    {
        const QStringList titles = localizedTitles(keys);
        // A missing member converts to 0. With the three content lengths, 0 to 2 pick a title,
        // while 3 or kNotFound falls outside the list; the check also keeps at() below within its
        // bounds.
        const qint64 stored = m_entry.value(member).toLongLong();
        if (stored < 0 || stored >= titles.size())
            return outside.value_or(titles.value(0));
        return titles.at(stored);
    }

private:
    QVariantMap m_entry;
};

void save(quint64 mode, const QVariantMap& entry)
{
    // The write goes through this class's own instance, while SavedTask reads through settings(),
    // so a saved entry is found again only if both controllers work on the same stored settings.
    CXAIAsistantPreferenceController::sharePreferenceController().setDictionaryValue(
        entry, CXAIAsistantPreferenceController::dictionaryKeyWithMode(mode));
}

} // namespace

CXAIAsistantPreferenceController& CXAIAsistantPreferenceController::sharePreferenceController()
{
    // A function-local static is built on first use, and C++ guarantees that this happens once
    // even when several threads arrive together.
    static CXAIAsistantPreferenceController instance;
    return instance;
}

void CXAIAsistantPreferenceController::setDefaultPreference()
{
    // These calls register defaults and leave the user's stored values to take precedence, unlike
    // the font size at the end, which is written as a value. The leave-after-copy flag gets no
    // default here.
    settings().setDefaultStringValue(kDefaultConnectURL, kKeyAPIConnectURL);
    settings().setDefaultStringValue(kDefaultTokenSigningKey, kKeyTokenSigningKey);
    settings().setDefaultNumberValue(QVariant(true), kKeyShowAlert);
    settings().setDefaultNumberValue(QVariant(true), kKeyFirstLaunch);
    settings().setDefaultIntegerValue(CXAIAsistantTaskModeEmail, kKeyTaskMode);
    settings().setStringValue(kDefaultJSFontSize, kKeyJSFontSize);
}

QString CXAIAsistantPreferenceController::connectURLLink()
{
    return settings().stringValueWithKey(kKeyAPIConnectURL);
}

void CXAIAsistantPreferenceController::setConnectURLLink(const QString& link)
{
    settings().setStringValue(link, kKeyAPIConnectURL);
}

bool CXAIAsistantPreferenceController::showAlertMsg()
{
    return flag(kKeyShowAlert);
}

void CXAIAsistantPreferenceController::setShowAlertMsg(bool show)
{
    setFlag(show, kKeyShowAlert);
}

bool CXAIAsistantPreferenceController::firstLaunch()
{
    return flag(kKeyFirstLaunch);
}

void CXAIAsistantPreferenceController::setFirstLaunch(bool first)
{
    setFlag(first, kKeyFirstLaunch);
}

QString CXAIAsistantPreferenceController::jsFontSize()
{
    return settings().stringValueWithKey(kKeyJSFontSize);
}

void CXAIAsistantPreferenceController::setJSFontSize(const QString& size)
{
    settings().setStringValue(size, kKeyJSFontSize);
}

qint64 CXAIAsistantPreferenceController::taskMode()
{
    return settings().integerValueWithKey(kKeyTaskMode);
}

void CXAIAsistantPreferenceController::setTaskMode(qint64 mode)
{
    settings().setIntegerValue(mode, kKeyTaskMode);
}

bool CXAIAsistantPreferenceController::leaveAfterCopyOrSendWord()
{
    return flag(kKeyLeaveAfterCopyOrSendWord);
}

void CXAIAsistantPreferenceController::setLeaveAfterCopyOrSendWord(bool leave)
{
    setFlag(leave, kKeyLeaveAfterCopyOrSendWord);
}

QString CXAIAsistantPreferenceController::tokenSigningKey()
{
    const QString key = settings().stringValueWithKey(kKeyTokenSigningKey);
    // Both a null and an empty stored value lead to the default, so saving an empty key has the
    // effect of going back to it.
    return key.isEmpty() ? kDefaultTokenSigningKey : key;
}

void CXAIAsistantPreferenceController::setTokenSigningKey(const QString& key)
{
    settings().setStringValue(key, kKeyTokenSigningKey);
}

QString CXAIAsistantPreferenceController::localeKey()
{
    return localeKeyForRegion(CXSystemInfoController::locale());
}

QString CXAIAsistantPreferenceController::localeKeyForRegion(qint64 region)
{
    return region == kRegionHongKong ? QStringLiteral("CAAPC_InfoKey_AI_Copilot")
                                     : QStringLiteral("CAAPC_InfoKey_AI_ChatGPT");
}

QString CXAIAsistantPreferenceController::dictionaryKeyWithMode(quint64 mode)
{
    // Rewrite, task 3, in region 85 gives "CAAPC_InfoKey_AI_Copilot-3". Changing this format or
    // the task numbers would leave entries already saved under keys that are no longer read.
    return StringFormat::format(QStringLiteral("%@-%td"), localeKey(), mode);
}

void CXAIAsistantPreferenceController::saveWriteEmailByAIWithSenderName(const QString& senderName,
    const QString& receiver, const QString& userInput, const QString& relationship, const QString& style,
    const QString& language, const QString& contentLength)
{
    // The style is counted in the e-mail list, where MLS_Humorous is 1; in the rewrite list it is
    // 2. The reader must therefore ask for the styles of the same task.
    save(CXAIAsistantTaskModeEmail,
        {
            {kInfoQuestion, userInput},
            {kInfoIAm, senderName},
            {kInfoYouAre, receiver},
            {kInfoIAmYours, relationship},
            {kInfoOutputLanguage, position(language, outputLanguageKeys())},
            {kInfoContentLength, position(contentLength, contentLengthKeys())},
            {kInfoStyle, position(style, styleKeysWithMode(CXAIAsistantTaskModeEmail))},
        });
}

void CXAIAsistantPreferenceController::saveArticleByAIWithUserInput(
    const QString& userInput, const QString& language, const QString& contentLength, const QString& style)
{
    // A title that belongs only to the e-mail or rewrite styles is stored as kNotFound here and
    // comes back as the first article style.
    save(CXAIAsistantTaskModeArticle,
        {
            {kInfoQuestion, userInput},
            {kInfoOutputLanguage, position(language, outputLanguageKeys())},
            {kInfoContentLength, position(contentLength, contentLengthKeys())},
            {kInfoStyle, position(style, styleKeysWithMode(CXAIAsistantTaskModeArticle))},
        });
}

void CXAIAsistantPreferenceController::saveAskByAIWithUserInput(
    const QString& userInput, const QString& language, const QString& contentLength, const QString& replyDifficulty)
{
    // The title of MLS_KidFriendly is stored as 0 and that of MLS_ProfessionalAndInDepth as 4.
    // Reordering the list would change what entries already saved mean.
    save(CXAIAsistantTaskModeAsk,
        {
            {kInfoQuestion, userInput},
            {kInfoOutputLanguage, position(language, outputLanguageKeys())},
            {kInfoContentLength, position(contentLength, contentLengthKeys())},
            {kInfoReplyDifficulty, position(replyDifficulty, replyDifficultyKeys())},
        });
}

void CXAIAsistantPreferenceController::saveRewriteByAIWithUserInput(const QString& userInput, const QString& language,
    const QString& tip, const QString& style, const QString& audience)
{
    // A tip left out is stored as empty text, whereas the question is stored as it was passed. An
    // audience title that is not in its list is stored as kNotFound, which the reader turns into
    // empty text.
    save(CXAIAsistantTaskModeRewrite,
        {
            {kInfoQuestion, userInput},
            {kInfoOutputLanguage, position(language, outputLanguageKeys())},
            {kInfoStyle, position(style, styleKeysWithMode(CXAIAsistantTaskModeRewrite))},
            {kInfoTip, tip.isNull() ? QStringLiteral("") : tip},
            {kInfoAudience, position(audience, audienceKeys())},
        });
}

void CXAIAsistantPreferenceController::saveSummaryByAIWithUserInput(
    const QString& userInput, const QString& language, const QString& summaryFormat)
{
    // The format is a position as well: the title of MLS_List is stored as 2.
    save(CXAIAsistantTaskModeSummary,
        {
            {kInfoQuestion, userInput},
            {kInfoOutputLanguage, position(language, outputLanguageKeys())},
            {kInfoSummary, position(summaryFormat, summaryFormatKeys())},
        });
}

void CXAIAsistantPreferenceController::writeEmailParametersWithCompletion(const EmailParameters& completion)
{
    // Calling an empty std::function throws std::bad_function_call, so the check comes first and
    // also spares the settings lookup.
    if (!completion)
        return;
    const SavedTask saved(CXAIAsistantTaskModeEmail);
    // The question comes fourth here, after the relationship, but third in the save method, before
    // it. The arguments are all strings, so the compiler will not notice a swap.
    completion(saved.text(kInfoIAm), saved.text(kInfoYouAre), saved.text(kInfoIAmYours), saved.text(kInfoQuestion),
        saved.title(kInfoStyle, styleKeysWithMode(CXAIAsistantTaskModeEmail)),
        saved.title(kInfoOutputLanguage, outputLanguageKeys()), saved.title(kInfoContentLength, contentLengthKeys()));
}

void CXAIAsistantPreferenceController::articleParametersWithCompletion(const ArticleParameters& completion)
{
    if (!completion)
        return;
    const SavedTask saved(CXAIAsistantTaskModeArticle);
    completion(saved.text(kInfoQuestion), saved.title(kInfoOutputLanguage, outputLanguageKeys()),
        saved.title(kInfoContentLength, contentLengthKeys()),
        saved.title(kInfoStyle, styleKeysWithMode(CXAIAsistantTaskModeArticle)));
}

void CXAIAsistantPreferenceController::askByAIParametersWithCompletion(const AskParameters& completion)
{
    if (!completion)
        return;
    const SavedTask saved(CXAIAsistantTaskModeAsk);
    // A length or difficulty that was stored as kNotFound returns as the first title of its list,
    // so an unknown choice does not survive the round trip.
    completion(saved.text(kInfoQuestion), saved.title(kInfoOutputLanguage, outputLanguageKeys()),
        saved.title(kInfoContentLength, contentLengthKeys()), saved.title(kInfoReplyDifficulty, replyDifficultyKeys()));
}

void CXAIAsistantPreferenceController::rewriteParametersWithCompletion(const RewriteParameters& completion)
{
    if (!completion)
        return;
    const SavedTask saved(CXAIAsistantTaskModeRewrite);
    // The empty text replaces only an audience position outside the list, such as kNotFound. With
    // no entry saved the position reads as 0, which gives the title of MLS_GeneralPublic.
    completion(saved.text(kInfoQuestion), saved.title(kInfoOutputLanguage, outputLanguageKeys()), saved.text(kInfoTip),
        saved.title(kInfoStyle, styleKeysWithMode(CXAIAsistantTaskModeRewrite)),
        saved.title(kInfoAudience, audienceKeys(), QStringLiteral("")));
}

void CXAIAsistantPreferenceController::summaryParametersWithCompletion(const SummaryParameters& completion)
{
    if (!completion)
        return;
    const SavedTask saved(CXAIAsistantTaskModeSummary);
    // With nothing saved, the block gets a null question and the titles of MLS_ChineseTraditional
    // and MLS_SummaryMenuName.
    completion(saved.text(kInfoQuestion), saved.title(kInfoOutputLanguage, outputLanguageKeys()),
        saved.title(kInfoSummary, summaryFormatKeys()));
}
