/*
 * Checks which strings folder answers a lookup: the one of the language set by the user, the main
 * bundle, a bundle passed in, or the one chosen by a pen's language number or by a folder name. A
 * missing folder and a missing key behave differently: without the folder the main bundle answers,
 * while a key absent from an existing folder comes back as the key itself. The chosen language
 * outlives a single call, so tests that depend on one set it after making their FixtureResources
 * object and before looking anything up.
 */
#include "FixtureResources.h"

#include "foundation/text/StringAdditions.h"
#include "foundation/text/StringLorimel.h"
#include "platform/core/Bundle.h"

#include <gtest/gtest.h>

namespace {

using StringAdditions::localized;
using StringAdditions::localizedFromTable;
using StringAdditions::setUserDefinedLanguage;

TEST(StringLocalization, AnswersFromTheUserDefinedLanguageFolder)
{
    const FixtureResources resources;
    // Expects that no language is set at this point; the main bundle then answers in English.
    EXPECT_EQ(localized(QStringLiteral("MLS_OK")), QStringLiteral("OK"));
    setUserDefinedLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(localized(QStringLiteral("MLS_OK")), QStringLiteral("確定"));
    EXPECT_EQ(localizedFromTable(QStringLiteral("MLS_AIServerMaintain"), QStringLiteral("CXAIAsistantFlowController")),
        QStringLiteral("伺服器維護中。"));
    // A null name clears the choice, and lookups return to the main bundle.
    setUserDefinedLanguage(QString());
    EXPECT_EQ(localized(QStringLiteral("MLS_OK")), QStringLiteral("OK"));
}

TEST(StringLocalization, LanguageWithoutAFolderAnswersFromTheMainBundle)
{
    const FixtureResources resources;
    setUserDefinedLanguage(QStringLiteral("ko"));
    EXPECT_EQ(localized(QStringLiteral("MLS_OK")), QStringLiteral("OK"));
    // With neither a language folder nor an entry in the main bundle, the key itself is the
    // answer.
    EXPECT_EQ(localized(QStringLiteral("MLS_NoSuchKey")), QStringLiteral("MLS_NoSuchKey"));
}

TEST(StringLocalization, KeyMissingFromTheLanguageFolderShowsTheKey)
{
    const FixtureResources resources;
    setUserDefinedLanguage(QStringLiteral("zh-Hans"));
    // The folder is a bundle of its own: nothing falls back to English.
    EXPECT_EQ(localized(QStringLiteral("MLS_OK")), QStringLiteral("MLS_OK"));
    // Shows that the zh-Hans folder was really in use above, so the bare key came from a missing
    // entry and not from a missing folder.
    EXPECT_EQ(localized(QStringLiteral("MLS_ThisMonth")), QStringLiteral("本月"));
}

TEST(StringLocalization, GivenBundleIgnoresTheUserDefinedLanguage)
{
    const FixtureResources resources;
    setUserDefinedLanguage(QStringLiteral("zh-Hant"));
    Bundle* english = Bundle::bundleWithPath(QStringLiteral(LORIMEL_STRINGS_FIXTURE "/en.lproj"));
    // Stops the test here, because the pointer is dereferenced below.
    ASSERT_NE(english, nullptr);
    // The zh-Hant folder would give "確定" for this key, so "OK" proves that the passed bundle
    // decided.
    EXPECT_EQ(localizedFromTable(QStringLiteral("MLS_OK"), QString(), *english), QStringLiteral("OK"));
}

TEST(StringLocalization, ApplicationsDefaultTableHoldsTheKeysTheCodeUses)
{
    // The real resources folder of the build tree, not the fixture.
    EXPECT_EQ(Bundle::mainBundle().localizedStringForKey(QStringLiteral("MLS_ThisMonth"), {}, {}),
        QStringLiteral("This Month"));
}

struct PenLanguageCase {
    qint32 penLanguage;
    const char* expected;
};

class StringLorimelPenLanguage : public ::testing::TestWithParam<PenLanguageCase> { };

// The user's language is set to zh-Hant as a decoy: if it were consulted, the rows expecting
// Simplified Chinese or English would fail.
TEST_P(StringLorimelPenLanguage, LocalizesInThePensLanguage)
{
    const FixtureResources resources;
    setUserDefinedLanguage(QStringLiteral("zh-Hant")); // plays no part
    EXPECT_EQ(StringLorimel::localizedStringForLanguage(QStringLiteral("MLS_AIServerMaintain"), GetParam().penLanguage),
        QString::fromUtf8(GetParam().expected));
}

// Numbers 0, 2 and 3 select Simplified Chinese, Traditional Chinese and English; 25 and -1 also
// end in English.
INSTANTIATE_TEST_SUITE_P(Numbers, StringLorimelPenLanguage,
    ::testing::Values(PenLanguageCase {0, "服务器维护中。"}, PenLanguageCase {2, "伺服器維護中。"},
        PenLanguageCase {3, "The server is under maintenance."},
        PenLanguageCase {25, "The server is under maintenance."},
        PenLanguageCase {-1, "The server is under maintenance."},
        // No "ja" folder: the main bundle answers, in English.
        PenLanguageCase {18, "The server is under maintenance."}));

TEST(StringLorimel, LocalizesInANamedLanguageFolder)
{
    const FixtureResources resources;
    const QString key = QStringLiteral("MLS_AIServerMaintain");
    EXPECT_EQ(StringLorimel::localizedStringForResourceName(key, QStringLiteral("zh-Hans")),
        QStringLiteral("服务器维护中。"));
    // A null folder name and a name without a folder, "ko" below, both lead to the main bundle.
    EXPECT_EQ(StringLorimel::localizedStringForResourceName(key, QString()),
        QStringLiteral("The server is under maintenance."));
    EXPECT_EQ(StringLorimel::localizedStringForResourceName(key, QStringLiteral("ko")),
        QStringLiteral("The server is under maintenance."));
    // The folder exists here, so a missing key is returned as it is, without trying the main
    // bundle.
    EXPECT_EQ(StringLorimel::localizedStringForResourceName(QStringLiteral("MLS_Missing"), QStringLiteral("zh-Hans")),
        QStringLiteral("MLS_Missing"));
}

} // namespace
