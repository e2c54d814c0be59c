/*
 * Runs the start-up call PreferenceController::setDefaultPreference against a recording setup and
 * checks which engines and languages it chooses. The recorder answers queries from small tables
 * and appends a line of text for each setter, save or load, so one string list shows both the
 * choices and their order. The locale and a stored pen model are the inputs; both are shared by
 * the whole process, so they must be in place before the call and are reset around each test.
 */
#include "foundation/system/CXSystemInfoController.h"
#include "shell/preferences/DictionaryTranslationSetup.h"
#include "shell/preferences/PreferenceController.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using Preference = DictionaryTranslationSetup::LanguagePreference;

// The dictionary controller and pen service as the start-up sees them: engines by name, the targets
// each engine translates English into, and a record of what was set.
class RecordingSetup : public DictionaryTranslationSetup {
public:
    // Baidu is in both the dictionary and translation lists, so its number 4 appears in "dict 4"
    // as well as "trans 4" entries.
    QMap<QString, qint32> types {
        {"OnlineDictionary", 9}, {"Baidu", 4}, {"StarDict", 10}, {"Lingoes", 11}, {"Google", 2}};
    // An engine without an entry offers no targets: 10 and 11 are left out in the first test, and
    // the log then has no "to" line for them.
    QMap<qint32, QStringList> targets;
    QStringList calls;

    void useProductDataSourceRepository() override { calls << "repository"; }
    QStringList ocrSupportLanguageIDsWithVersion(const QString& firmwareVersion) override
    {
        // The version becomes part of the language name, so the log shows which firmware was asked
        // for; a null version gives "ocr-none".
        return {"ocr-" + (firmwareVersion.isNull() ? QStringLiteral("none") : firmwareVersion)};
    }
    void setArrayOfAvailableOCRLanguages(const QStringList& languages) override
    {
        calls << "ocr " + languages.join(',');
    }
    QStringList supportDictionaryEngineNames() override { return {"OnlineDictionary", "Baidu", "StarDict", "Lingoes"}; }
    QStringList supportTranslationEngineNames() override { return {"Google", "Baidu"}; }
    qint32 engineTypeFromEngineName(const QString& name) override { return types.value(name); }
    QStringList supportTranslationToLanguagesWithEngineType(qint32 type, const QString& from) override
    {
        // Targets are offered from English only, so a query with another source language gets an
        // empty list.
        return from == u"MLS_English" ? targets.value(type) : QStringList();
    }
    void setFromLanguage(Preference preference, const QString& language, qint32 type) override
    {
        calls << QStringLiteral("%1 %2 from %3").arg(name(preference)).arg(type).arg(language);
    }
    void setToLanguage(Preference preference, const QString& language, qint32 type) override
    {
        calls << QStringLiteral("%1 %2 to %3").arg(name(preference)).arg(type).arg(language);
    }
    void setCurrentEngineType(Preference preference, qint32 type) override
    {
        calls << QStringLiteral("%1 current %2").arg(name(preference)).arg(type);
    }
    void saveDictionaryLanguagePreferenceAsDefault() override { calls << "save dictionary"; }
    void saveTranslationLanguagePreferenceAsDefault() override { calls << "save translation"; }
    void loadAllSharedPreferenceFromSetting() override { calls << "load"; }

private:
    static QString name(Preference preference)
    {
        return preference == Preference::Dictionary ? QStringLiteral("dict") : QStringLiteral("trans");
    }
};

class DefaultLanguagePreferenceTest : public ::testing::Test {
protected:
    // Clears a pen model stored by an earlier test, whose firmware would otherwise change the
    // "ocr" entry.
    void SetUp() override { CXSettingsController::sharedInstance().setAllSettingsWithDict({}); }
    void TearDown() override { CXSystemInfoController::setSystemFacts(std::nullopt); }

    static void useLocale(const char* locale)
    {
        CXSystemInfoController::setSystemFacts(
            CXSystemInfoController::SystemFacts {QLocale(QString::fromLatin1(locale)), QStringLiteral("x86_64")});
    }
};

TEST_F(DefaultLanguagePreferenceTest, CandidateTargetStaysOnceAnEngineOffersIt)
{
    // Interface language 0: default target traditional Chinese, candidate Spanish, which only Baidu offers.
    useLocale("en_US");
    // The expected log holds for interface language 0 only, so the test stops here if the locale
    // maps to another.
    ASSERT_EQ(CXSystemInfoController::language(), 0);
    RecordingSetup setup;
    // Engine 9 offers neither the default nor the candidate, so the default stays; engine 4 offers
    // Spanish, which switches the target for the engines after it.
    setup.targets = {{9, {"MLS_French"}}, {4, {"MLS_Spanish"}}, {2, {"MLS_German"}}};
    PreferenceController::setDefaultPreference(&setup);
    const QStringList expected {
        "repository",
        "ocr ocr-none",
        "dict 9 from MLS_English",
        "dict 9 to MLS_ChineseTraditional",
        "dict 4 from MLS_English",
        "dict 4 to MLS_Spanish",
        "dict 10 from MLS_English",
        "dict 11 from MLS_English",
        "dict current 9",
        // Google does not offer Spanish, yet the target that Baidu changed stays.
        "trans 2 from MLS_English",
        "trans 2 to MLS_Spanish",
        "trans 4 from MLS_English",
        "trans 4 to MLS_Spanish",
        "trans current 2",
        "save dictionary",
        "save translation",
        "load",
    };
    // Comparing whole lists also fixes the order: the repository first, each current engine after
    // its engines, both saves before the load.
    EXPECT_EQ(setup.calls, expected);
}

TEST_F(DefaultLanguagePreferenceTest, MainlandChinaUsesBaiduAndThePenFirmware)
{
    useLocale("zh_CN");
    TQDeviceInfoModel device;
    device.firmwareVer = QStringLiteral("2.1");
    PreferenceController::setConnectedDeviceInfoModel(device);
    RecordingSetup setup;
    PreferenceController::setDefaultPreference(&setup);
    // Only single entries matter here, not their order: the stored "2.1" must reach the OCR query,
    // and Baidu (4) must replace 9 and 2 as the current engines.
    EXPECT_TRUE(setup.calls.contains("ocr ocr-2.1"));
    EXPECT_TRUE(setup.calls.contains("dict current 4"));
    EXPECT_TRUE(setup.calls.contains("trans current 4"));
}

} // namespace
