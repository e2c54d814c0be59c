#include "aiservice/AIAsistantTitleKeys.h"

#include "platform/core/Bundle.h"

namespace AIAsistantTitleKeys {

QStringList styleKeysWithMode(quint64 mode)
{
    if (mode == CXAIAsistantTaskModeRewrite) {
        return {QStringLiteral("MLS_StyleNone"), QStringLiteral("MLS_ProfessionalAndFormal"),
                QStringLiteral("MLS_Humorous"), QStringLiteral("MLS_KindSuggestions"),
                QStringLiteral("MLS_ObjectiveAndNeutral"), QStringLiteral("MLS_QuestionAndCriticize")};
    }
    if (mode == CXAIAsistantTaskModeEmail) {
        return {QStringLiteral("MLS_ProfessionalAndFormal"), QStringLiteral("MLS_Humorous"),
                QStringLiteral("MLS_KindSuggestions"), QStringLiteral("MLS_ObjectiveAndNeutral"),
                QStringLiteral("MLS_SincereGratitude"), QStringLiteral("MLS_QuestionAndCriticize")};
    }
    return {QStringLiteral("MLS_ImaginationAndCreativity"), QStringLiteral("MLS_PersuasionAndExplanations"),
            QStringLiteral("MLS_InstructionsAndExplanations"), QStringLiteral("MLS_LyricalAndNarrative"),
            QStringLiteral("MLS_ClassicalAndLiterary")};
}

QStringList contentLengthKeys()
{
    return {QStringLiteral("MLS_ShortTerm"), QStringLiteral("MLS_MediumTerm"), QStringLiteral("MLS_LongTerm")};
}

QStringList outputLanguageKeys()
{
    return {QStringLiteral("MLS_ChineseTraditional"), QStringLiteral("MLS_ChineseHong"),
            QStringLiteral("MLS_ChineseSimpled"), QStringLiteral("MLS_English"),
            QStringLiteral("MLS_Japanese"), QStringLiteral("MLS_Korean"),
            QStringLiteral("MLS_French"), QStringLiteral("MLS_German"),
            QStringLiteral("MLS_Italian"), QStringLiteral("MLS_Spanish"),
            QStringLiteral("MLS_Swedish")};
}

QStringList replyDifficultyKeys()
{
    return {QStringLiteral("MLS_KidFriendly"), QStringLiteral("MLS_EasyToUnderstand"),
            QStringLiteral("MLS_ModeratelyEasy"), QStringLiteral("MLS_ModeratelyDifficult"),
            QStringLiteral("MLS_ProfessionalAndInDepth")};
}

QStringList audienceKeys()
{
    return {QStringLiteral("MLS_GeneralPublic"), QStringLiteral("MLS_Child"), QStringLiteral("MLS_Professionals")};
}

QStringList summaryFormatKeys()
{
    return {QStringLiteral("MLS_SummaryMenuName"), QStringLiteral("MLS_Keypoints"), QStringLiteral("MLS_List")};
}

QString localizedTitle(const QString& key)
{
    return Bundle::mainBundle().localizedStringForKey(key, QString(), kTable);
}

QStringList localizedTitles(const QStringList& keys)
{
    QStringList titles;
    for (const QString& key : keys)
        titles << localizedTitle(key);
    return titles;
}

}  // namespace AIAsistantTitleKeys
