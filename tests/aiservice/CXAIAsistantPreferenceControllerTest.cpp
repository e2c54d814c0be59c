/*
 * Checks how the assistant's choices are stored and how they become the words the service expects.
 * A choice is saved from its localised title as a position in a list of title keys, in a
 * dictionary kept per task and region group, and is read back as a title through a completion. The
 * later tests cover the other step, from title to service word, and the lists both steps depend
 * on. The settings are one shared object, so the fixture empties it around each test; the tests
 * without the fixture use only titles and tables.
 */
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/AIAsistantTitleKeys.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/system/CXSystemInfoController.h"

#include <gtest/gtest.h>

namespace {

using Prefs = CXAIAsistantPreferenceController;
using namespace AIAsistantTitleKeys;

class PreferencesTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so that settings left by anything that ran earlier cannot
    // pass for defaults.
    void SetUp() override { Prefs::sharedInstance().removeAllSettings(); }
    void TearDown() override { Prefs::sharedInstance().removeAllSettings(); }
};

TEST_F(PreferencesTest, DefaultsAndTheFontSizeReset)
{
    Prefs::setDefaultPreference();
    EXPECT_EQ(Prefs::connectURLLink(), Prefs::kDefaultConnectURL);
    EXPECT_TRUE(Prefs::connectURLLink().endsWith(QStringLiteral("/lorimel")));
    EXPECT_TRUE(Prefs::showAlertMsg());
    EXPECT_TRUE(Prefs::firstLaunch());
    EXPECT_EQ(Prefs::taskMode(), 0);
    EXPECT_FALSE(Prefs::leaveAfterCopyOrSendWord());
    EXPECT_EQ(Prefs::tokenSigningKey(), Prefs::kDefaultTokenSigningKey);

    // The second half changes three settings and applies the defaults again: only the font size
    // goes back, to "Normal", while the alert choice and the task mode keep what was set.
    Prefs::setJSFontSize(QStringLiteral("Large"));
    Prefs::setShowAlertMsg(false);
    Prefs::setTaskMode(3);
    EXPECT_EQ(Prefs::jsFontSize(), QStringLiteral("Large"));
    Prefs::setDefaultPreference();
    EXPECT_EQ(Prefs::jsFontSize(), QStringLiteral("Normal"));
    EXPECT_FALSE(Prefs::showAlertMsg());
    EXPECT_EQ(Prefs::taskMode(), 3);
}

TEST_F(PreferencesTest, PerTaskKeysFollowTheRegion)
{
    EXPECT_EQ(Prefs::localeKeyForRegion(85), QStringLiteral("CAAPC_InfoKey_AI_Copilot"));
    EXPECT_EQ(Prefs::localeKeyForRegion(98), QStringLiteral("CAAPC_InfoKey_AI_ChatGPT"));
    EXPECT_EQ(Prefs::localeKey(), Prefs::localeKeyForRegion(CXSystemInfoController::locale()));
    // The task's number is appended to the region's key, so for region 85 task 3 is kept under
    // "CAAPC_InfoKey_AI_Copilot-3".
    EXPECT_EQ(Prefs::dictionaryKeyWithMode(3), Prefs::localeKey() + QStringLiteral("-3"));

    // An entry of the other region group is not read.
    const QString otherRegion = Prefs::localeKeyForRegion(CXSystemInfoController::locale() == 85 ? 45 : 85);
    // Written straight to the dictionary under the other group's key, because the saving methods
    // take no region. The null question below shows that the entry was not picked up.
    Prefs::sharedInstance().setDictionaryValue(
        QVariantMap {{Prefs::kInfoQuestion, QStringLiteral("elsewhere")}}, otherRegion + QStringLiteral("-3"));
    Prefs::rewriteParametersWithCompletion([](const QString& question, const QString&, const QString&, const QString&,
                                               const QString&) { EXPECT_TRUE(question.isNull()); });
}

TEST_F(PreferencesTest, NothingSavedReadsAsTheFirstTitles)
{
    // The checks sit inside the completion; without this flag the test would pass even if the
    // completion never ran.
    bool called = false;
    Prefs::rewriteParametersWithCompletion([&](const QString& question, const QString& language, const QString& tip,
                                               const QString& style, const QString& audience) {
        called = true;
        // Free texts that were never saved come back null, whereas the choices come back as the
        // first title of their lists.
        EXPECT_TRUE(question.isNull());
        EXPECT_TRUE(tip.isNull());
        EXPECT_EQ(language, localizedTitle(QStringLiteral("MLS_ChineseTraditional")));
        EXPECT_EQ(style, localizedTitle(QStringLiteral("MLS_StyleNone")));
        EXPECT_EQ(audience, localizedTitle(QStringLiteral("MLS_GeneralPublic")));
    });
    EXPECT_TRUE(called);
}

TEST_F(PreferencesTest, SavedTasksReadBackAsTitles)
{
    const QString english = localizedTitle(QStringLiteral("MLS_English"));
    const QString polite = localizedTitle(QStringLiteral("MLS_SincereGratitude"));
    const QString longTerm = localizedTitle(QStringLiteral("MLS_LongTerm"));
    // Saving takes the question before the relationship, but the completion hands over the
    // relationship first. Both are plain strings, so the compiler would not notice a swap; the
    // distinct values here do.
    Prefs::saveWriteEmailByAIWithSenderName(QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Thank him"),
        QStringLiteral("colleague"), polite, english, longTerm);
    const QVariantMap stored = Prefs::sharedInstance().dictionaryValueWithKey(Prefs::dictionaryKeyWithMode(0)).toMap();
    // Positions are stored, not texts: the polite style is entry 4 of the email styles, counted
    // from 0, and English entry 3 of the output languages. Reordering a list would change the
    // meaning of saved settings.
    EXPECT_EQ(stored.value(Prefs::kInfoStyle).toLongLong(), 4);
    EXPECT_EQ(stored.value(Prefs::kInfoOutputLanguage).toLongLong(), 3);
    bool called = false;
    Prefs::writeEmailParametersWithCompletion(
        [&](const QString& sender, const QString& receiver, const QString& relationship, const QString& question,
            const QString& style, const QString& language, const QString& length) {
            called = true;
            EXPECT_EQ(QStringList({sender, receiver, relationship, question}),
                QStringList({"Ann", "Bob", "colleague", "Thank him"}));
            EXPECT_EQ(style, polite);
            EXPECT_EQ(language, english);
            EXPECT_EQ(length, longTerm);
        });
    EXPECT_TRUE(called);

    // The summary is saved under its own task, with a format in place of a style, and reads back
    // the same way.
    Prefs::saveSummaryByAIWithUserInput(QStringLiteral("text"), english, localizedTitle(QStringLiteral("MLS_List")));
    Prefs::summaryParametersWithCompletion(
        [&](const QString& question, const QString& language, const QString& format) {
            EXPECT_EQ(question, QStringLiteral("text"));
            EXPECT_EQ(language, english);
            EXPECT_EQ(format, localizedTitle(QStringLiteral("MLS_List")));
        });
}

TEST_F(PreferencesTest, ATitleOutsideItsListReadsAsTheFirstTitle)
{
    // None of these three titles is in its list. The style is stored as kNotFound, and reading
    // turns each of them into the first title of its list, so a bad entry never reaches the
    // caller.
    Prefs::saveArticleByAIWithUserInput(
        QStringLiteral("q"), QStringLiteral("Klingon"), QStringLiteral("huge"), QStringLiteral("no style"));
    const QVariantMap stored = Prefs::sharedInstance().dictionaryValueWithKey(Prefs::dictionaryKeyWithMode(1)).toMap();
    EXPECT_EQ(stored.value(Prefs::kInfoStyle).toLongLong(), Prefs::kNotFound);
    Prefs::articleParametersWithCompletion(
        [](const QString&, const QString& language, const QString& length, const QString& style) {
            EXPECT_EQ(language, localizedTitle(QStringLiteral("MLS_ChineseTraditional")));
            EXPECT_EQ(length, localizedTitle(QStringLiteral("MLS_ShortTerm")));
            EXPECT_EQ(style, localizedTitle(QStringLiteral("MLS_ImaginationAndCreativity")));
        });
    // The tip is passed as a null string and the audience as a title outside its list; both cases
    // differ from the article's choices above.
    Prefs::saveRewriteByAIWithUserInput(
        QStringLiteral("q"), QStringLiteral("?"), QString(), QStringLiteral("?"), QStringLiteral("nobody"));
    Prefs::rewriteParametersWithCompletion(
        [](const QString&, const QString&, const QString& tip, const QString&, const QString& audience) {
            EXPECT_EQ(tip, QStringLiteral(""));
            // QString counts null and empty as equal, so the comparison above cannot tell them
            // apart. A tip saved as null comes back empty but not null, unlike a task never saved,
            // whose tip is null.
            EXPECT_FALSE(tip.isNull());
            // An unknown audience reads as empty text and not as the first title, although with
            // nothing saved the first title is given.
            EXPECT_EQ(audience, QStringLiteral(""));
        });
}

// Each mapping takes the title as the user sees it, in the current language, and gives the word
// sent to the service. A text outside the list falls back to a fixed word: "Formal" for the email
// style, "en" for the language and "Summary" for the summary format.
TEST(ServiceValueWords, TitlesMapToTheServiceValues)
{
    using Data = CXAIAsistantRestDataController;
    // Looks the title up instead of spelling it out, so the test holds in whichever language the
    // texts are loaded.
    const auto title = [](const char* key) { return localizedTitle(QString::fromLatin1(key)); };
    EXPECT_EQ(Data::aiRewriteStyleForLocalizedTitle(title("MLS_QuestionAndCriticize")), QStringLiteral("Critical"));
    // The word need not resemble the title: "no style" is sent as "General", the same word the
    // general public gets in the audience list.
    EXPECT_EQ(Data::aiRewriteStyleForLocalizedTitle(title("MLS_StyleNone")), QStringLiteral("General"));
    EXPECT_EQ(Data::aiEmailStyleForLocalizedTitle(title("MLS_SincereGratitude")), QStringLiteral("Polite"));
    EXPECT_EQ(Data::aiEmailStyleForLocalizedTitle(title("MLS_KindSuggestions")), QStringLiteral("Helpful"));
    EXPECT_EQ(Data::aiEmailStyleForLocalizedTitle(QStringLiteral("?")), QStringLiteral("Formal"));
    EXPECT_EQ(Data::aiRewriteAudienceForLocalizedTitle(title("MLS_Child")), QStringLiteral("Children"));
    EXPECT_EQ(Data::aiRewriteAudienceForLocalizedTitle(title("MLS_GeneralPublic")), QStringLiteral("General"));
    EXPECT_EQ(
        Data::publishArticleStyleForLocalizedTitle(title("MLS_ClassicalAndLiterary")), QStringLiteral("Classical"));
    EXPECT_EQ(Data::contentLengthForLocalizedTitle(title("MLS_MediumTerm")), QStringLiteral("Middle"));
    EXPECT_EQ(Data::contentLengthForLocalizedTitle(title("MLS_ShortTerm")), QStringLiteral("Short"));
    EXPECT_EQ(Data::languageTitleForLocalizedTitle(title("MLS_ChineseHong")), QStringLiteral("zh_hk"));
    EXPECT_EQ(Data::languageTitleForLocalizedTitle(title("MLS_Swedish")), QStringLiteral("sv"));
    EXPECT_EQ(Data::languageTitleForLocalizedTitle(QStringLiteral("Elvish")), QStringLiteral("en"));
    EXPECT_EQ(
        Data::replyDifficultyTitleForLocalizedTitle(title("MLS_ModeratelyDifficult")), QStringLiteral("Advanced"));
    EXPECT_EQ(Data::summaryTitleForLocalizedTitle(title("MLS_Keypoints")), QStringLiteral("KeyPoint"));
    // A null title is treated like an unknown one.
    EXPECT_EQ(Data::summaryTitleForLocalizedTitle(QString()), QStringLiteral("Summary"));
}

TEST(AIAsistantTitleKeys, ListsKeepTheirOrder)
{
    // Modes 2 and 4 share one list of styles, so a change made for one must suit the other.
    EXPECT_EQ(styleKeysWithMode(2), styleKeysWithMode(4));
    EXPECT_EQ(styleKeysWithMode(1).size(), 5);
    EXPECT_EQ(styleKeysWithMode(3).first(), QStringLiteral("MLS_StyleNone"));
    // This is the position 4 that the email test above finds in the stored settings; the first
    // entries checked here are likewise the titles given when nothing is saved.
    EXPECT_EQ(styleKeysWithMode(0).at(4), QStringLiteral("MLS_SincereGratitude"));
    EXPECT_EQ(outputLanguageKeys().size(), 11);
    EXPECT_EQ(outputLanguageKeys().first(), QStringLiteral("MLS_ChineseTraditional"));
    // Every key has a text of its own in the table.
    for (const QStringList& keys : {styleKeysWithMode(0), styleKeysWithMode(1), styleKeysWithMode(3),
             contentLengthKeys(), outputLanguageKeys(), replyDifficultyKeys(), audienceKeys(), summaryFormatKeys()}) {
        for (const QString& key : keys)
            EXPECT_NE(localizedTitle(key), key);
    }
}

// A title is turned into its value word by its text, so within a list no two titles may read alike.
TEST(AIAsistantTitleKeys, EveryTitleGivesItsOwnValueWord)
{
    // The tables differ in length, so each is wrapped in the common TitleOptions type to let one
    // loop go through them.
    for (const TitleOptions options : {TitleOptions(kRewriteStyles), TitleOptions(kEmailStyles),
             TitleOptions(kArticleStyles), TitleOptions(kContentLengths), TitleOptions(kOutputLanguages),
             TitleOptions(kReplyDifficulties), TitleOptions(kAudiences), TitleOptions(kSummaryFormats)}) {
        for (const TitleOption& option : options) {
            // Built from pointer and length, so the key's characters need not end in a null.
            const QString key = QString::fromLatin1(option.key.data(), static_cast<qsizetype>(option.key.size()));
            // If two titles with different words read alike, the lookup can give only one word for
            // the shared text, so the check fails for the other. The "?" fallback makes a title
            // that is not found fail too, instead of passing with a real default word.
            EXPECT_EQ(valueWordForTitle(localizedTitle(key), options, "?").toStdString(), option.valueWord)
                << key.toStdString();
        }
    }
}

} // namespace
