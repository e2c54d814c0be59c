#pragma once

// The option lists of the AI assistant, in their fixed order: each option is the localisation key of
// its title in the string table "CXAIAsistantFlowController" and the value word the AI service is sent
// for it. The preferences store an option as its position in its list, and a title is turned into its
// value word by comparing it with the texts of the list's keys. The assistant's task catalogue offers
// the same lists.

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string_view>

namespace AIAsistantTitleKeys {

inline const QString kTable = QStringLiteral("CXAIAsistantFlowController");

// The task numbers (CXAIAsistantTaskMode).
enum CXAIAsistantTaskMode : quint64 {
    CXAIAsistantTaskModeEmail = 0,
    CXAIAsistantTaskModeArticle = 1,
    CXAIAsistantTaskModeAsk = 2,
    CXAIAsistantTaskModeRewrite = 3,
    CXAIAsistantTaskModeSummary = 4,
};

struct TitleOption {
    std::string_view key;
    std::string_view valueWord;
};
using TitleOptions = std::span<const TitleOption>;

inline constexpr std::array kRewriteStyles {
    TitleOption {"MLS_StyleNone", "General"},
    TitleOption {"MLS_ProfessionalAndFormal", "Formal"},
    TitleOption {"MLS_Humorous", "Funny"},
    TitleOption {"MLS_KindSuggestions", "Friendly"},
    TitleOption {"MLS_ObjectiveAndNeutral", "Neutral"},
    TitleOption {"MLS_QuestionAndCriticize", "Critical"},
};
inline constexpr std::array kEmailStyles {
    TitleOption {"MLS_ProfessionalAndFormal", "Formal"},
    TitleOption {"MLS_Humorous", "Funny"},
    TitleOption {"MLS_KindSuggestions", "Helpful"},
    TitleOption {"MLS_ObjectiveAndNeutral", "Neutral"},
    TitleOption {"MLS_SincereGratitude", "Polite"},
    TitleOption {"MLS_QuestionAndCriticize", "Critical"},
};
inline constexpr std::array kArticleStyles {
    TitleOption {"MLS_ImaginationAndCreativity", "Creative"},
    TitleOption {"MLS_PersuasionAndExplanations", "Persuasive"},
    TitleOption {"MLS_InstructionsAndExplanations", "Explanatory"},
    TitleOption {"MLS_LyricalAndNarrative", "Narrative"},
    TitleOption {"MLS_ClassicalAndLiterary", "Classical"},
};
inline constexpr std::array kContentLengths {
    TitleOption {"MLS_ShortTerm", "Short"},
    TitleOption {"MLS_MediumTerm", "Middle"},
    TitleOption {"MLS_LongTerm", "Long"},
};
inline constexpr std::array kOutputLanguages {
    TitleOption {"MLS_ChineseTraditional", "zh_tw"},
    TitleOption {"MLS_ChineseHong", "zh_hk"},
    TitleOption {"MLS_ChineseSimpled", "zh_cn"},
    TitleOption {"MLS_English", "en"},
    TitleOption {"MLS_Japanese", "ja"},
    TitleOption {"MLS_Korean", "ko"},
    TitleOption {"MLS_French", "fr"},
    TitleOption {"MLS_German", "de"},
    TitleOption {"MLS_Italian", "it"},
    TitleOption {"MLS_Spanish", "es"},
    TitleOption {"MLS_Swedish", "sv"},
};
inline constexpr std::array kReplyDifficulties {
    TitleOption {"MLS_KidFriendly", "Kids"},
    TitleOption {"MLS_EasyToUnderstand", "Easy"},
    TitleOption {"MLS_ModeratelyEasy", "Intermediate"},
    TitleOption {"MLS_ModeratelyDifficult", "Advanced"},
    TitleOption {"MLS_ProfessionalAndInDepth", "Expert"},
};
inline constexpr std::array kAudiences {
    TitleOption {"MLS_GeneralPublic", "General"},
    TitleOption {"MLS_Child", "Children"},
    TitleOption {"MLS_Professionals", "Professional"},
};
inline constexpr std::array kSummaryFormats {
    TitleOption {"MLS_SummaryMenuName", "Summary"},
    TitleOption {"MLS_Keypoints", "KeyPoint"},
    TitleOption {"MLS_List", "List"},
};

// The keys of the lists, in order; the style keys of a task: rewrite for 3, e-mail for 0, article for
// any other number.
QStringList styleKeysWithMode(quint64 mode);
QStringList contentLengthKeys();
QStringList outputLanguageKeys();
QStringList replyDifficultyKeys();
QStringList audienceKeys();
QStringList summaryFormatKeys();

// The value word of the option whose title is the given text; the fallback when no option's is.
QString valueWordForTitle(const QString& title, TitleOptions options, std::string_view fallback);

// The text of a key in the table, in the interface language; the key itself when the table lacks it.
QString localizedTitle(const QString& key);
// The texts of the keys, in order.
QStringList localizedTitles(const QStringList& keys);

} // namespace AIAsistantTitleKeys
