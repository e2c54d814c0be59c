/*
 * Exercises string and resource lookup in a bundle folder, and the choice of language behind it. A
 * bundle settles on a language once and the same path gives the same object. Tests that depend on
 * the language therefore open the fixture through a new link and set the preferred languages
 * before first using it. The table of cases further down checks the matching rule on plain lists,
 * with no folder involved.
 */
#include "platform/core/Bundle.h"
#include "platform/core/PreferredLanguages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <ostream>

namespace {

const QString kFixture = QStringLiteral(LORIMEL_BUNDLE_FIXTURE);

// A bundle of the fixture under a path of its own, so that it chooses its language anew.
class FreshFixture {
public:
    FreshFixture() { QFile::link(kFixture, path()); }
    QString path() const { return m_folder.path() + QStringLiteral("/Bundle"); }
    // bundleWithPath gives null for a missing folder, so the link has to exist by now. Call this
    // only once the wanted preferences are set, because first use fixes the language.
    Bundle& bundle() const { return *Bundle::bundleWithPath(path()); }

private:
    QTemporaryDir m_folder;
};

// Makes the application prefer the given languages while it lives.
class PreferLanguages {
public:
    explicit PreferLanguages(const QStringList& languages)
    {
        QSettings().setValue(PreferredLanguages::kSettingKey, languages);
    }
    // Removes the key instead of restoring an earlier value, so the lifetimes of two such objects
    // must not overlap.
    ~PreferLanguages() { QSettings().remove(PreferredLanguages::kSettingKey); }
};

TEST(Bundle, LooksUpKeysInTheChosenLanguageThenEnglishThenShowsTheKey)
{
    const PreferLanguages korean({QStringLiteral("ko-KR"), QStringLiteral("en")});
    const FreshFixture fixture;
    Bundle& bundle = fixture.bundle();
    EXPECT_EQ(bundle.localization(), QStringLiteral("ko"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("Greeting"), {}, {}), QStringLiteral("안녕하세요"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("OnlyInEnglish"), {}, {}), QStringLiteral("Only in English"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("MLS_Missing"), {}, {}), QStringLiteral("MLS_Missing"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("MLS_Missing"), QStringLiteral("Default"), {}),
        QStringLiteral("Default"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("Quoted"), {}, QStringLiteral("Localizable")),
        QStringLiteral("Say \"hi\"\n"));
}

TEST(Bundle, KeepsItsLanguageForTheLifeOfTheProcess)
{
    const FreshFixture fixture;
    {
        const PreferLanguages chinese({QStringLiteral("zh-TW")});
        EXPECT_EQ(fixture.bundle().localization(), QStringLiteral("zh-Hant"));
    }
    // The Chinese preference is gone by now, yet the bundle keeps zh-Hant from its first use.
    EXPECT_EQ(fixture.bundle().localization(), QStringLiteral("zh-Hant"));
    EXPECT_EQ(fixture.bundle().localizedStringForKey(QStringLiteral("Greeting"), {}, {}), QStringLiteral("你好"));
}

TEST(Bundle, NonLocalisedTableAnswersLast)
{
    const PreferLanguages english({QStringLiteral("en-GB")});
    const FreshFixture fixture;
    Bundle& bundle = fixture.bundle();
    EXPECT_EQ(bundle.localization(), QStringLiteral("en"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("OnlyShared"), {}, QStringLiteral("Shared")),
        QStringLiteral("shared"));
    // The shared table has its own Greeting; naming a table that does not exist yields the key,
    // not the Greeting of another table.
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("Greeting"), {}, QStringLiteral("Shared")),
        QStringLiteral("unlocalised"));
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("Greeting"), {}, QStringLiteral("NoSuchTable")),
        QStringLiteral("Greeting"));
}

TEST(Bundle, BrokenTableKeepsTheEntriesBeforeTheError)
{
    Bundle& bundle = *Bundle::bundleWithPath(kFixture);
    const QString table = QStringLiteral("Broken");
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("Before"), {}, table), QStringLiteral("kept"));
    // Reading stops at the error, so After is unknown and its key comes back.
    EXPECT_EQ(bundle.localizedStringForKey(QStringLiteral("After"), {}, table), QStringLiteral("After"));
}

TEST(Bundle, LanguageFolderOpensAsABundleOfItsOwn)
{
    Bundle& bundle = *Bundle::bundleWithPath(kFixture);
    const QString folder = bundle.pathForResource(QStringLiteral("ko"), QStringLiteral("lproj"));
    ASSERT_EQ(folder, kFixture + QStringLiteral("/ko.lproj"));
    Bundle* korean = Bundle::bundleWithPath(folder);
    ASSERT_NE(korean, nullptr);
    // Opened directly, the language folder has no language folders inside it, so its tables are
    // read as they are. It does not look in its English neighbour, hence OnlyInEnglish comes back
    // as the key.
    EXPECT_TRUE(korean->localizations().isEmpty());
    EXPECT_EQ(korean->localizedStringForKey(QStringLiteral("Greeting"), {}, {}), QStringLiteral("안녕하세요"));
    EXPECT_EQ(korean->localizedStringForKey(QStringLiteral("OnlyInEnglish"), {}, {}), QStringLiteral("OnlyInEnglish"));
    EXPECT_TRUE(bundle.pathForResource(QStringLiteral("ja"), QStringLiteral("lproj")).isEmpty());
}

TEST(Bundle, FindsResourcesByNameAndType)
{
    const PreferLanguages chinese({QStringLiteral("zh-Hant")});
    const FreshFixture fixture;
    Bundle& bundle = fixture.bundle();
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("sign"), QStringLiteral("js")),
        fixture.path() + QStringLiteral("/sign.js"));
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("sign.js"), {}), fixture.path() + QStringLiteral("/sign.js"));
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("Page"), QStringLiteral("html")),
        fixture.path() + QStringLiteral("/zh-Hant.lproj/Page.html"));
    EXPECT_TRUE(bundle.pathForResource(QStringLiteral("missing"), QStringLiteral("png")).isEmpty());
    // Names must not be empty or lead through other folders. For example, ../Bundle/sign with js
    // would otherwise resolve to the sign.js found above, since the link is called Bundle.
    for (const char* name : {"", "..", "../Bundle/sign", "en.lproj/Page"})
        EXPECT_TRUE(bundle.pathForResource(QString::fromUtf8(name), QStringLiteral("js")).isEmpty()) << name;
}

TEST(Bundle, BundleOfAMissingFolderIsNone)
{
    EXPECT_EQ(Bundle::bundleWithPath(kFixture + QStringLiteral("/no-such-folder")), nullptr);
    EXPECT_EQ(Bundle::bundleWithPath(QString()), nullptr);
    // The path is normalised before the lookup, so both spellings give one object.
    EXPECT_EQ(Bundle::bundleWithPath(kFixture), Bundle::bundleWithPath(kFixture + QStringLiteral("/./")));
}

TEST(Bundle, MainBundleFollowsTheEnvironment)
{
    const QByteArray saved = qgetenv("LORIMEL_RESOURCES_DIR");
    ASSERT_FALSE(saved.isEmpty()) << "the test runner names the build tree's resources folder";
    EXPECT_TRUE(Bundle::mainBundle().localizations().contains(QStringLiteral("en")));
    // Changing the variable switches the main bundle at the next call. The checks up to the
    // restore use EXPECT, which carries on after a failure; an ASSERT could return early and leave
    // later tests with the wrong folder.
    qputenv("LORIMEL_RESOURCES_DIR", kFixture.toUtf8());
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), kFixture);
    EXPECT_EQ(&Bundle::mainBundle(), Bundle::bundleWithPath(kFixture));
    qputenv("LORIMEL_RESOURCES_DIR", QByteArray("/nonexistent/resources"));
    EXPECT_EQ(Bundle::mainBundle().localizedStringForKey(QStringLiteral("MLS_OK"), {}, {}), QStringLiteral("MLS_OK"));
    qputenv("LORIMEL_RESOURCES_DIR", saved);
}

struct ChoiceCase {
    QStringList localizations;
    QStringList preferences;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case, so it has
// to stay in the namespace of ChoiceCase.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.preferences.join(u',').toStdString() << " among " << c.localizations.join(u',').toStdString();
}

class BundleLanguageChoice : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(BundleLanguageChoice, ServesThePreferencesBest)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(Bundle::preferredLocalization(c.localizations, c.preferences).toStdString(), c.expected);
}

const QStringList kAppLanguages {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"),
    QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};

// A region picks the script: zh-TW and zh_HK lead to zh-Hant, zh-CN to zh-Hans; letter case and
// underscore make no difference. A later preference that matches, such as ja-JP after fr-FR, wins
// over the fallback. With no match the result is en here, the first entry where English is absent
// (de), and empty for an empty list.
INSTANTIATE_TEST_SUITE_P(Preferences, BundleLanguageChoice,
    ::testing::Values(ChoiceCase {kAppLanguages, {QStringLiteral("ko")}, "ko"},
        ChoiceCase {kAppLanguages, {QStringLiteral("zh-TW")}, "zh-Hant"},
        ChoiceCase {kAppLanguages, {QStringLiteral("zh_HK")}, "zh-Hant"},
        ChoiceCase {kAppLanguages, {QStringLiteral("zh-CN")}, "zh-Hans"},
        ChoiceCase {kAppLanguages, {QStringLiteral("zh-Hant-TW")}, "zh-Hant"},
        ChoiceCase {kAppLanguages, {QStringLiteral("ZH-HANS")}, "zh-Hans"},
        ChoiceCase {kAppLanguages, {QStringLiteral("en-GB")}, "en"},
        ChoiceCase {kAppLanguages, {QStringLiteral("fr-FR"), QStringLiteral("ja-JP")}, "ja"},
        ChoiceCase {kAppLanguages, {QStringLiteral("fr")}, "en"},
        ChoiceCase {kAppLanguages, {QStringLiteral("C")}, "en"}, ChoiceCase {kAppLanguages, {}, "en"},
        ChoiceCase {{QStringLiteral("de"), QStringLiteral("fr")}, {QStringLiteral("ko")}, "de"},
        ChoiceCase {{}, {QStringLiteral("ko")}, ""}));

TEST(PreferredLanguages, ApplicationListComesBeforeTheSystems)
{
    const QStringList system = PreferredLanguages::system();
    ASSERT_FALSE(system.isEmpty());
    // Holds only while no application list is set, so no PreferLanguages may be alive here.
    EXPECT_EQ(PreferredLanguages::forApplication(), system);
    const PreferLanguages own({QStringLiteral("ko"), QStringLiteral("en")});
    // The application's list replaces the system's; nothing is appended to it.
    EXPECT_EQ(PreferredLanguages::forApplication(), QStringList({QStringLiteral("ko"), QStringLiteral("en")}));
}

} // namespace
