/*
 * Pins down the fixed data behind the task window: task titles and images, the option lists, the
 * sample questions and the cutting of long texts. Expected titles are looked up by key in the same
 * string table, so the tests hold in whatever language is active. The catalogue is asked by task
 * number from 0 to 4, and also with numbers beyond these to fix its fallbacks.
 */
#include "assistant/CXAIAsistantTaskDataController.h"
#include "assistant/TextLimits.h"
#include "foundation/text/StringAdditions.h"

#include <gtest/gtest.h>

namespace {

QString title(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), AIAsistantTitleKeys::kTable);
}

TEST(TaskCatalogue, RowsHaveTheirTitlesAndImagesAndNothingBeyond)
{
    const CXAIAsistantTaskDataController catalogue;
    EXPECT_EQ(catalogue.titles(),
        QStringList({title("MLS_WriteEmail"), title("MLS_WriteEssay"), title("MLS_AskAI"), title("MLS_Rewrite"),
            title("MLS_SummaryTaskName")}));
    // A failed lookup could give the key back on both sides of the comparison above, which would
    // then pass without any text.
    EXPECT_NE(catalogue.titleAtRow(0), QStringLiteral("MLS_WriteEmail")); // the table has its text
    EXPECT_EQ(catalogue.titleAtRow(5), QStringLiteral("NOT FOUND"));
    // The e-mail row shows the letter, the article row the page.
    EXPECT_EQ(CXAIAsistantTaskDataController::imageNameAtRow(0), QStringLiteral("ic_main-funtion_mail"));
    EXPECT_EQ(CXAIAsistantTaskDataController::imageNameAtRow(1), QStringLiteral("ic_main-funtion_article"));
    // Past the last row the image falls back to the summary's, whereas the title becomes "NOT
    // FOUND".
    EXPECT_EQ(CXAIAsistantTaskDataController::imageNameAtRow(7), QStringLiteral("ic_main-funtion_summary"));
}

TEST(TaskCatalogue, OptionListsKeepTheirStoredOrder)
{
    using Data = CXAIAsistantTaskDataController;
    EXPECT_EQ(Data::styleTitlesWithMode(0).first(), title("MLS_ProfessionalAndFormal"));
    EXPECT_EQ(Data::styleTitlesWithMode(0).size(), 6);
    EXPECT_EQ(Data::styleTitlesWithMode(3).first(), title("MLS_StyleNone"));
    // Mode 9 is no task and gets the same kind of list as 1, 2 and 4.
    for (quint64 mode : {1, 2, 4, 9})
        EXPECT_EQ(Data::styleTitlesWithMode(mode).first(), title("MLS_ImaginationAndCreativity")) << mode;
    EXPECT_EQ(Data::styleTitlesWithMode(2).size(), 5);
    // Asserted, because first() below must not be called on an empty list.
    ASSERT_EQ(Data::AIoutputLangaugeTitles().size(), 11);
    EXPECT_EQ(Data::AIoutputLangaugeTitles().first(), title("MLS_ChineseTraditional"));
    EXPECT_EQ(Data::contentLengthTitles().size(), 3);
    EXPECT_EQ(Data::replyDifficultyTitles().size(), 5);
    EXPECT_EQ(Data::audienceTitles().last(), title("MLS_Professionals"));
    EXPECT_EQ(Data::summaryFormats().first(), title("MLS_SummaryMenuName"));
}

TEST(TaskCatalogue, SamplesFollowTheTaskAndInHongKongTheLanguageFolder)
{
    using Data = CXAIAsistantTaskDataController;
    // Stands for any region but the 85 used for Hong Kong below.
    constexpr qint64 kElsewhere = 45;
    EXPECT_EQ(Data::sampleWithModeInRegion(2, title("MLS_Korean"), kElsewhere), title("MLS_AskQuestionSample"));
    EXPECT_EQ(Data::sampleWithModeInRegion(0, QString(), kElsewhere), title("MLS_EmailQuestionSample"));
    EXPECT_EQ(Data::sampleWithModeInRegion(3, QString(), kElsewhere), title("MLS_ArticleQuestionSample"));
    // The "zh-hk" folder is missing here, so the Hong Kong sample comes from the main bundle.
    EXPECT_EQ(Data::sampleWithModeInRegion(2, title("MLS_Korean"), 85), title("MLS_AskQuestionHongKongSample"));
    EXPECT_TRUE(title("MLS_EmailQuestionSample").contains(QStringLiteral("{sender_name}")));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. The limit counts UTF-16 units, as QString's length does.
struct LimitCase {
    const char* name;
    QString text;
    qsizetype limit;
    QString expected;
};

class TextLimitCut : public ::testing::TestWithParam<LimitCase> { };

TEST_P(TextLimitCut, NeverSplitsACharacter)
{
    EXPECT_EQ(TextLimits::cutToLimit(GetParam().text, GetParam().limit), GetParam().expected);
}

const QString kFace = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
const QString kEAcute = QStringLiteral("e\u0301"); // e and a combining acute

// At a limit of 300, 299 letters and the face make 301 units, so the whole face goes and 299
// remain. After 298 letters it ends exactly at 300 and stays, and only the "y" is cut. The
// accented e also takes two units; it is dropped whole, not left without its accent.
INSTANTIATE_TEST_SUITE_P(TextLimits, TextLimitCut,
    ::testing::Values(LimitCase {"fits", QStringLiteral("abc"), 3, QStringLiteral("abc")},
        LimitCase {"plain", QString(6100, u'x'), 6000, QString(6000, u'x')},
        LimitCase {"surrogatePairAtTheEdge", QString(299, u'x') + kFace, 300, QString(299, u'x')},
        LimitCase {"surrogatePairInside", QString(298, u'x') + kFace + u'y', 300, QString(298, u'x') + kFace},
        LimitCase {"combiningMark", QString(299, u'x') + kEAcute, 300, QString(299, u'x')}),
    [](const ::testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

} // namespace
