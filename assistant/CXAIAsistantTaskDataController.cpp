/*
 * Ties each task's row number to its title key and image name, and turns the option key lists into
 * localized titles. The constructor reads the task table once and keeps the titles in the
 * instance, while the image lookup, option lists and samples are static and use no instance state.
 * A sample is chosen in two steps: the mode picks a pair of keys, then the region picks one of the
 * pair. Only the Hong Kong key also needs a language folder.
 */
#include "assistant/CXAIAsistantTaskDataController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/system/CXSystemInfoController.h"
#include "foundation/text/StringLorimel.h"

#include <array>
#include <string_view>

namespace {

using namespace AIAsistantTitleKeys;

// One task of the table below. The entry's index is the row number, so a change of order moves
// both titles and images. The array's size is kTaskCount: an entry too many does not compile, but
// one too few leaves an empty row.
struct TaskRow {
    std::string_view titleKey;
    std::string_view imageName;
};

// The e-mail row shows the e-mail image, the article row the article image.
constexpr std::array<TaskRow, CXAIAsistantTaskDataController::kTaskCount> kTaskRows {{
    {"MLS_WriteEmail", "ic_main-funtion_mail"},
    {"MLS_WriteEssay", "ic_main-funtion_article"},
    {"MLS_AskAI", "ic_main-funtion_question-to-AI"},
    {"MLS_Rewrite", "ic_main-funtion_rewrite"},
    {"MLS_SummaryTaskName", "ic_main-funtion_summary"},
}};

// The view carries its own length, which is passed on because a string_view need not end in a null
// character.
QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CXAIAsistantTaskDataController::CXAIAsistantTaskDataController()
{
    for (const TaskRow& row : kTaskRows)
        m_titles << localizedTitle(latin1(row.titleKey));
}

QString CXAIAsistantTaskDataController::titleAtRow(quint64 row) const
{
    // The limit is the current list, which setTitles can make shorter or longer than five. With
    // five titles row 4 is the last, and row 5 gives "NOT FOUND". The check comes before the cast,
    // so a huge row never turns into a negative index.
    return row < quint64(m_titles.size()) ? m_titles.at(qsizetype(row)) : QStringLiteral("NOT FOUND");
}

QString CXAIAsistantTaskDataController::imageNameAtRow(quint64 row)
{
    // The row is cut to the last index before the lookup: row 7 becomes 4, so at() has no cause to
    // throw.
    return latin1(kTaskRows.at(std::min<quint64>(row, kTaskCount - 1)).imageName);
}

QStringList CXAIAsistantTaskDataController::styleTitlesWithMode(quint64 mode)
{
    return localizedTitles(styleKeysWithMode(mode));
}

QStringList CXAIAsistantTaskDataController::contentLengthTitles()
{
    return localizedTitles(contentLengthKeys());
}

QStringList CXAIAsistantTaskDataController::AIoutputLangaugeTitles()
{
    return localizedTitles(outputLanguageKeys());
}

QStringList CXAIAsistantTaskDataController::replyDifficultyTitles()
{
    return localizedTitles(replyDifficultyKeys());
}

QStringList CXAIAsistantTaskDataController::audienceTitles()
{
    return localizedTitles(audienceKeys());
}

QStringList CXAIAsistantTaskDataController::summaryFormats()
{
    return localizedTitles(summaryFormatKeys());
}

QString CXAIAsistantTaskDataController::sampleWithMode(quint64 mode, const QString& language)
{
    return sampleWithModeInRegion(mode, language, CXSystemInfoController::locale());
}

QString CXAIAsistantTaskDataController::sampleWithModeInRegion(quint64 mode, const QString& language, qint64 region)
{
    // The article keys are the starting values and stay in place for every mode other than ask and
    // email.
    QString plainKey = QStringLiteral("MLS_ArticleQuestionSample");
    QString hongKongKey = QStringLiteral("MLS_ArticleQuestionHongKongSample");
    if (mode == CXAIAsistantTaskModeAsk) {
        plainKey = QStringLiteral("MLS_AskQuestionSample");
        hongKongKey = QStringLiteral("MLS_AskQuestionHongKongSample");
    } else if (mode == CXAIAsistantTaskModeEmail) {
        plainKey = QStringLiteral("MLS_EmailQuestionSample");
        hongKongKey = QStringLiteral("MLS_EmailQuestionHongKongSample");
    }
    // The language plays no part outside Hong Kong.
    if (region != CXAIAsistantPreferenceController::kRegionHongKong)
        return localizedTitle(plainKey);
    // The language is compared with titles localized at this moment, so callers must pass the
    // title as the interface shows it, not a language code. The text of "MLS_English" gives "en";
    // an empty or unmatched title keeps "zh-hk".
    QString folder = QStringLiteral("zh-hk");
    if (language == localizedTitle(QStringLiteral("MLS_English")))
        folder = QStringLiteral("en");
    else if (language == localizedTitle(QStringLiteral("MLS_ChineseTraditional")))
        folder = QStringLiteral("zh-Hant");
    else if (language == localizedTitle(QStringLiteral("MLS_ChineseSimpled")))
        folder = QStringLiteral("zh-Hans");
    return StringLorimel::localizedStringForResourceName(hongKongKey, folder);
}
