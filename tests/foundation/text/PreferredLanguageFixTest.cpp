/*
 * Checks how PreferredLanguageFix reorders the application's list of preferred languages, which is
 * kept in QSettings under one key. Some tests store a list, call the class and read the key back;
 * the table at the end tests the reordering alone, with no settings involved. The stored list is
 * shared state, so the fixture removes it after each test.
 */
#include "foundation/text/PreferredLanguageFix.h"
#include "platform/core/PreferredLanguages.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <ostream>

namespace {

// Gives an empty list when the key is absent.
QStringList stored()
{
    return QSettings().value(PreferredLanguages::kSettingKey).toStringList();
}

class PreferredLanguageFixTest : public ::testing::Test {
protected:
    void TearDown() override { QSettings().remove(PreferredLanguages::kSettingKey); }
};

TEST_F(PreferredLanguageFixTest, SetAppLanguageMovesThePresentLanguageFirst)
{
    QSettings().setValue(PreferredLanguages::kSettingKey, QStringList {"en", "ja", "ko"});
    PreferredLanguageFix::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(stored(), QStringList({"ko", "en", "ja"}));
    EXPECT_EQ(PreferredLanguages::forApplication(), QStringList({"ko", "en", "ja"}));
}

TEST_F(PreferredLanguageFixTest, SetAppLanguageWithAMissingLanguageLeavesOneEntry)
{
    QSettings().setValue(PreferredLanguages::kSettingKey, QStringList {"en", "ja"});
    PreferredLanguageFix::setAppLanguage(QStringLiteral("zh-Hant"));
    // A language that is not in the list replaces the whole list instead of being put in front of
    // it.
    EXPECT_EQ(stored(), QStringList({"zh-Hant"}));
}

TEST_F(PreferredLanguageFixTest, SetAppLanguageStartsFromTheSystemsList)
{
    // Nothing is stored at this point, so the system's list is the start. Moving its first entry
    // to the front changes nothing, which is why the result equals that list.
    const QStringList system = PreferredLanguages::system();
    PreferredLanguageFix::setAppLanguage(system.first());
    EXPECT_EQ(stored(), system);
}

TEST_F(PreferredLanguageFixTest, FixDropsTheApplicationsOwnList)
{
    QSettings().setValue(PreferredLanguages::kSettingKey, QStringList {"xx"});
    PreferredLanguageFix::fixPrefferedLanguagesWithDefaultLanguage(QStringLiteral("xx"));
    // The stored list does contain "xx", yet the key is gone afterwards: the fix works from the
    // system's list and not from the application's own.
    EXPECT_FALSE(QSettings().contains(PreferredLanguages::kSettingKey));
    const QStringList system = PreferredLanguages::system();
    PreferredLanguageFix::fixPrefferedLanguagesWithDefaultLanguage(system.first());
    EXPECT_EQ(stored(), system);
}

struct FixCase {
    QStringList system;
    const char* language;
    // Empty when the language is not in the list, so there is no fixed list to give.
    std::optional<QStringList> expected;
};

void PrintTo(const FixCase& c, std::ostream* os)
{
    *os << c.language << " in " << c.system.join(u',').toStdString();
}

class PreferredLanguageFixCases : public ::testing::TestWithParam<FixCase> { };

TEST_P(PreferredLanguageFixCases, BringsTheLanguageToTheFrontTwo)
{
    const FixCase& c = GetParam();
    EXPECT_EQ(PreferredLanguageFix::fixedPreferredLanguages(c.system, QString::fromUtf8(c.language)), c.expected);
}

// A language in first or second place leaves the list as it is. One further back swaps places with
// the second entry: "ja" in fr, de, en, ja gives fr, ja, en, de, so "de" lands where "ja" was and
// "en" does not move.
INSTANTIATE_TEST_SUITE_P(Lists, PreferredLanguageFixCases,
    ::testing::Values(FixCase {{"fr", "de", "en", "ja"}, "ja", QStringList {"fr", "ja", "en", "de"}},
        FixCase {{"fr", "de", "en"}, "en", QStringList {"fr", "en", "de"}},
        FixCase {{"fr", "de", "en"}, "de", QStringList {"fr", "de", "en"}},
        FixCase {{"fr", "de", "en"}, "fr", QStringList {"fr", "de", "en"}},
        FixCase {{"fr", "en"}, "en", QStringList {"fr", "en"}}, FixCase {{"fr", "de", "en"}, "ko", std::nullopt},
        FixCase {{}, "ko", std::nullopt}));

} // namespace
