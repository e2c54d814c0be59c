/*
 * Checks the static accessors of PreferenceController through the shared settings store: the
 * defaults after start-up, values written and read back, and the clean-up when the program's
 * version changes. Most cases write through a setter and read through its getter; a few write the
 * store directly to set up values such as an older version. The store, the system facts and the
 * application version belong to the whole process, so the order of writes, start-up call and reads
 * matters within a case.
 */
#include "shell/preferences/PreferenceController.h"
#include "foundation/system/CXSystemInfoController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>

namespace {

using Prefs = PreferenceController;

// Each case starts from an empty settings file in an English session in the United States.
class PreferenceControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CXSettingsController::sharedInstance().setAllSettingsWithDict({});
        CXSystemInfoController::setSystemFacts(
            CXSystemInfoController::SystemFacts {QLocale(QStringLiteral("en_US")), QStringLiteral("x86_64")});
    }
    void TearDown() override { CXSystemInfoController::setSystemFacts(std::nullopt); }
};

TEST_F(PreferenceControllerTest, FreshInstallationReadsTheDefaults)
{
    // The null setup leaves out the engine and language recorder; the plain defaults read below
    // must be there without it.
    Prefs::setDefaultPreference(nullptr);
    EXPECT_EQ(Prefs::chatPeopleCount(), 2u);
    EXPECT_EQ(Prefs::protocolVersion(), 3u);
    EXPECT_TRUE(Prefs::appGuide());
    EXPECT_TRUE(Prefs::connectionShowGuide());
    EXPECT_TRUE(Prefs::chatAsistantGuide());
    EXPECT_EQ(Prefs::wordSizeDefine(), 1);
    EXPECT_TRUE(Prefs::autoUpdate());
    EXPECT_EQ(Prefs::penLanguage(), 3);
    EXPECT_EQ(Prefs::blueToothPenAddress(), u"8C-59-8B-01-00-00");
    EXPECT_EQ(Prefs::useJIS2Character(), 1);
    EXPECT_TRUE(Prefs::insertSpaceAfterRecognize());
    EXPECT_FALSE(Prefs::hideScanGuide());
    EXPECT_EQ(Prefs::buttonBDefine(), 2);
    // A null QString equals an empty one in this comparison, so it accepts either; tests that need
    // the difference call isNull().
    EXPECT_EQ(Prefs::workAreaText(), u"");
    EXPECT_EQ(Prefs::bookmarkLastRecordTime(), 0.0);
    EXPECT_FALSE(Prefs::connectionByTestSocketServer());
    // Region 45, interface language 0.
    EXPECT_EQ(Prefs::chatMasterLanguageID(), u"en");
    EXPECT_EQ(Prefs::translationLangaugeID(), u"zh_tw");
    // Integers without a default.
    EXPECT_EQ(Prefs::batteryCapacity(), CXSettingsController::kNoIntegerValue);
    EXPECT_EQ(Prefs::leftRightHand(), CXSettingsController::kNoIntegerValue);
}

TEST_F(PreferenceControllerTest, StartUpEmptiesTheWorkAreaText)
{
    // Stored before the start-up call, so the empty text afterwards shows that the call cleared a
    // value, not that there was none.
    Prefs::setWorkAreaText(QStringLiteral("draft"));
    EXPECT_EQ(Prefs::workAreaText(), u"draft");
    Prefs::setDefaultPreference(nullptr);
    EXPECT_EQ(Prefs::workAreaText(), u"");
    Prefs::setWorkAreaText(QString());
    EXPECT_EQ(Prefs::workAreaText(), u"");
}

TEST_F(PreferenceControllerTest, RegionChoosesTheChatHostLanguage)
{
    // Taiwan, Hong Kong and mainland China each have a code of their own; Germany stands for the
    // regions that fall back to English.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW", "zh_tw"}, {"zh_HK", "zh_hk"}, {"zh_CN", "zh_cn"}, {"ja_JP", "ja"}, {"ko_KR", "ko"}, {"de_DE", "en"}};
    for (const auto& [locale, language] : cases) {
        CXSystemInfoController::setSystemFacts(
            CXSystemInfoController::SystemFacts {QLocale(QString::fromLatin1(locale)), QStringLiteral("x86_64")});
        // The settings are not emptied between turns, so the answer must follow the new region,
        // from "zh_tw" to "zh_hk" for example, despite the previous start-up.
        Prefs::setDefaultPreference(nullptr);
        EXPECT_EQ(Prefs::chatMasterLanguageID(), QString::fromLatin1(language)) << locale;
    }
}

TEST_F(PreferenceControllerTest, RecentLanguagesKeepTheNewestFive)
{
    // Each addition goes to the front, so adding a, b, c reads back as c, b, a.
    for (const char* language : {"a", "b", "c"})
        Prefs::addRecentLanguageID(QString::fromLatin1(language));
    EXPECT_EQ(Prefs::recentLangaugeIDs(), (QStringList {"c", "b", "a"}));
    // The third entry moves to the front; the others keep their order.
    Prefs::addRecentLanguageID(QStringLiteral("a"));
    EXPECT_EQ(Prefs::recentLangaugeIDs(), (QStringList {"a", "c", "b"}));
    // Neither a null nor an empty identifier may take a place in the list, so the size stays 3.
    Prefs::addRecentLanguageID(QString());
    Prefs::addRecentLanguageID(QStringLiteral(""));
    EXPECT_EQ(Prefs::recentLangaugeIDs().size(), 3);
    for (const char* language : {"d", "e"})
        Prefs::addRecentLanguageID(QString::fromLatin1(language));
    EXPECT_EQ(Prefs::recentLangaugeIDs(), (QStringList {"e", "d", "a", "c", "b"}));
    // The list already holds five, so the sixth entry pushes out the last one: e, d, a, c, b
    // becomes f, e, d, a, c.
    Prefs::addRecentLanguageID(QStringLiteral("f"));
    EXPECT_EQ(Prefs::recentLangaugeIDs(), (QStringList {"f", "e", "d", "a", "c"}));
}

TEST_F(PreferenceControllerTest, EmptyTextsRemoveTheirKeys)
{
    using Setter = void (*)(const QString&);
    using Getter = QString (*)();
    // Pairs each setter with the getter of the same key, so one loop can run the same steps on all
    // of them.
    const std::pair<Setter, Getter> accessors[] = {
        {&Prefs::setConnectDongleID, &Prefs::connectDongleID},
        {&Prefs::setCurrentDeviceID, &Prefs::currentDeviceID},
        {&Prefs::setPreferLang, &Prefs::preferLang},
        {&Prefs::setChatMasterName, &Prefs::masterName},
    };
    for (const auto& [set, get] : accessors) {
        set(QStringLiteral("value"));
        EXPECT_EQ(get(), u"value");
        set(QStringLiteral(""));
        // isNull() is needed because a stored empty text would pass a comparison with u"".
        EXPECT_TRUE(get().isNull());
        set(QStringLiteral("value"));
        set(QString());
        // The value was stored again first, so the null text had something to remove; otherwise
        // the key would already be gone from the step before.
        EXPECT_TRUE(get().isNull());
    }
}

TEST_F(PreferenceControllerTest, MissingFlagReadsItsDefaultNotSet)
{
    // No default and nothing stored: not set (the store's "missing" number must not read as a flag).
    EXPECT_FALSE(Prefs::showBlueToothConnectGuide());
    Prefs::setShowBlueToothConnectGuide(true);
    EXPECT_TRUE(Prefs::showBlueToothConnectGuide());
    Prefs::setShowBlueToothConnectGuide(false);
    EXPECT_FALSE(Prefs::showBlueToothConnectGuide());
    // Only the low byte counts, as the stored flag was one byte wide.
    CXSettingsController::sharedInstance().setIntegerValue(256, Prefs::kKeyShowBluetoothConnectGuide);
    // 256 is 0x100: its low byte is 0, so the flag reads as not set although the number is not
    // zero.
    EXPECT_FALSE(Prefs::showBlueToothConnectGuide());
}

TEST_F(PreferenceControllerTest, UpgradeTo200ClearsIdentifiersAndShowsGuides)
{
    // Prepares a user who has a pen and has dismissed the guides, then starts the given version.
    // The check comes last because it needs the stored version, the running version and the values
    // it may reset.
    auto startAs = [](const char* stored, const char* running) {
        CXSettingsController::sharedInstance().setStringValue(QString::fromLatin1(stored), Prefs::kKeyAppVersion);
        Prefs::setConnectDongleID(QStringLiteral("PEN-1"));
        Prefs::setCurrentDeviceID(QStringLiteral("PEN-1"));
        Prefs::setAppGuide(false);
        Prefs::setShowConnectionGuide(false);
        Prefs::setChatAsistantGuide(false);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(running));
        Prefs::checkUpdateSettings();
    };

    // Going from 1.9.0 to 2.0.0 reaches the version that resets: both identifiers go and the three
    // guides return.
    startAs("1.9.0", "2.0.0");
    EXPECT_TRUE(Prefs::connectDongleID().isNull());
    EXPECT_TRUE(Prefs::currentDeviceID().isNull());
    EXPECT_TRUE(Prefs::appGuide());
    EXPECT_TRUE(Prefs::connectionShowGuide());
    EXPECT_TRUE(Prefs::chatAsistantGuide());
    // The running version is stored, so the next start compares against 2.0.0 and not 1.9.0.
    EXPECT_EQ(CXSettingsController::sharedInstance().stringValueWithKey(Prefs::kKeyAppVersion), u"2.0.0");

    // Starting from a stored 2.0.0 must not reset again, whether the version moves on to 2.0.1 or
    // stays the same; the stored version still follows the running one.
    for (const auto& [stored, running] : {std::pair {"2.0.0", "2.0.1"}, std::pair {"2.0.0", "2.0.0"}}) {
        startAs(stored, running);
        EXPECT_EQ(Prefs::connectDongleID(), u"PEN-1");
        EXPECT_EQ(Prefs::currentDeviceID(), u"PEN-1");
        EXPECT_FALSE(Prefs::appGuide());
        EXPECT_EQ(CXSettingsController::sharedInstance().stringValueWithKey(Prefs::kKeyAppVersion),
            QString::fromLatin1(running));
    }
}

TEST_F(PreferenceControllerTest, TypedValuesRoundTrip)
{
    Prefs::setChatLanguageIDs(QStringList {"ja", "ko"});
    EXPECT_EQ(Prefs::chatLanguageIDs(), (QStringList {"ja", "ko"}));
    Prefs::setChatLanguageIDs(QStringList {});
    // An optional without a value never equals a list, so this shows that an empty list is kept
    // apart from no list, which std::nullopt gives below.
    EXPECT_EQ(Prefs::chatLanguageIDs(), QStringList {});
    Prefs::setChatLanguageIDs(std::nullopt);
    EXPECT_FALSE(Prefs::chatLanguageIDs());

    // Whole seconds leave no fraction to lose, and QDateTime compares instants, so a value read
    // back in another time zone would still be equal.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    Prefs::setBookmarkLastDownloadDate(date);
    EXPECT_EQ(Prefs::bookmarkLastDownloadDate(), date);
    Prefs::setBookmarkLastDownloadDate(QDateTime());
    EXPECT_FALSE(Prefs::bookmarkLastDownloadDate().isValid());

    Prefs::setBookmarkLastRecordTime(12.5);
    // 12.5 has an exact binary form, so a plain equality check is enough.
    EXPECT_EQ(Prefs::bookmarkLastRecordTime(), 12.5);
    Prefs::setConnectionByTestSocketServer(true);
    EXPECT_TRUE(Prefs::connectionByTestSocketServer());
}

TEST(DictionaryTargetTest, InterfaceLanguageChoosesTheTarget)
{
    // 31 still has a target of its own, while 32 and -1 on either side of the range get English.
    // For 0 the target is traditional Chinese.
    const std::pair<qint64, const char*> cases[]
        = {{0, "MLS_ChineseTraditional"}, {2, "MLS_Korean"}, {8, "MLS_ChineseSimplified"}, {20, "MLS_English"},
            {31, "MLS_Vietnamese"}, {32, "MLS_English"}, {-1, "MLS_English"}};
    for (const auto& [language, target] : cases)
        EXPECT_EQ(Prefs::stringOfDictionaryTranslationLanguageBySystemLanguage(language), QString::fromLatin1(target));
}

} // namespace
