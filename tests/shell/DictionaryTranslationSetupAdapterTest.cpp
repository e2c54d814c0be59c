#include "shell/DictionaryTranslationSetupAdapter.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/OrvantaMacRepository.h"
#include "dictionary/lingoes/LingoesDictionaryTranslationEngine.h"
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"
#include "dictionary/webpage/OnlineEngineRegistration.h"
#include "foundation/system/CXSystemInfoController.h"
#include "penlink/ORVPenService.h"
#include "shell/preferences/PreferenceController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Pairs = QMap<qint32, QString>;

constexpr qint32 kGoogle = 2;
constexpr qint32 kBaidu = 4;
constexpr qint32 kDefaultOnline = 9;
constexpr qint32 kStarDict = 10;
constexpr qint32 kLingoes = 11;
const QString kEnglish = QStringLiteral("MLS_English");

CXSettingsController& settings()
{
    return CXSettingsController::sharedInstance();
}

// The program's start over the real controller, engines and pen service: a controller made now loads
// what an earlier run saved, as the shared one does at first use, then the preferences' start-up
// configures it through the adapter. Each case starts from an empty settings file.
class DictionaryTranslationSetupAdapterTest : public ::testing::Test {
protected:
    void SetUp() override { settings().setAllSettingsWithDict({}); }
    void TearDown() override { CXSystemInfoController::setSystemFacts(std::nullopt); }

    static void useLocale(const QString& locale)
    {
        CXSystemInfoController::setSystemFacts(
            CXSystemInfoController::SystemFacts {QLocale(locale), QStringLiteral("x86_64")});
    }

    // A controller with the program's engines, as start-up leaves it.
    std::unique_ptr<CXDictionaryTranslationController> startUp()
    {
        auto controller = madeController();
        DictionaryTranslationSetupAdapter setup(*controller, m_penService);
        PreferenceController::setDefaultPreference(&setup);
        return controller;
    }

    // A controller over the settings as they are now, with the program's engines.
    static std::unique_ptr<CXDictionaryTranslationController> madeController()
    {
        auto controller = std::make_unique<CXDictionaryTranslationController>(settings());
        registerOnlineEngines(*controller);
        StarDictDictionaryTranslationEngine::registerEngineClass(*controller);
        LingoesDictionaryTranslationEngine::registerEngineClass(*controller);
        return controller;
    }

    ORVPenService m_penService;
};

TEST_F(DictionaryTranslationSetupAdapterTest, StartUpGivesTheControllerTheProductRepositoryAndThePenLanguages)
{
    useLocale(QStringLiteral("en_US"));
    TQDeviceInfoModel device;
    device.firmwareVer = QStringLiteral("2.1.0");
    PreferenceController::setConnectedDeviceInfoModel(device);
    const auto controller = startUp();
    EXPECT_EQ(controller->classOfDataSourceRepository(), &OrvantaMacRepository::sharedInstance());
    EXPECT_EQ(controller->arrayOfAvailableOCRLanguages(),
        QStringList({"MLS_ChineseSimplified", "MLS_ChineseHongKong", "MLS_ChineseTraditional", "MLS_English",
            "MLS_Japanese", "MLS_Korean", "MLS_French", "MLS_German", "MLS_Italian", "MLS_Spanish"}));
    EXPECT_EQ(controller->supportDictionaryEngineNames(),
        QStringList({"MLS_OnlineDictionary", "MLS_Baidu", "MLS_StarDict", "MLS_Lingoes"}));
    // The online dictionary reads only what the pen reads.
    EXPECT_EQ(controller->supportDictionaryFromLanguagesWithEngineType(kDefaultOnline).size(), 10);
}

struct StartUpCase {
    const char* name;
    const char* locale;
    qint32 dictionaryEngine;
    Pairs dictionaryTargets;
    qint32 translationEngine;
    Pairs translationTargets;
};

class StartUpPairsTest : public DictionaryTranslationSetupAdapterTest,
                         public ::testing::WithParamInterface<StartUpCase> { };

// The targets follow the engines' own language lists: the online dictionary translates nothing, so it
// keeps the interface language's target, while Baidu's translations offer the candidate.
const StartUpCase kStartUpCases[] = {
    {"EnglishInterface", "en_US", kDefaultOnline, {{kDefaultOnline, "MLS_ChineseTraditional"}, {kBaidu, "MLS_Spanish"}},
        kGoogle, {{kGoogle, "MLS_Spanish"}, {kBaidu, "MLS_Spanish"}}},
    {"MainlandChina", "zh_CN", kBaidu, {{kDefaultOnline, "MLS_ChineseSimplified"}, {kBaidu, "MLS_ChineseSimplified"}},
        kBaidu, {{kGoogle, "MLS_ChineseSimplified"}, {kBaidu, "MLS_ChineseSimplified"}}},
};

TEST_P(StartUpPairsTest, EveryEngineGetsEnglishAndItsTargetAndTheDefaultsAreSaved)
{
    const StartUpCase& expected = GetParam();
    useLocale(QString::fromLatin1(expected.locale));
    const auto controller = startUp();

    const CXLanguagePreference& dictionary = *controller->dictionaryLanguagePreference();
    EXPECT_EQ(dictionary.engineType(), expected.dictionaryEngine);
    EXPECT_EQ(dictionary.fromLanguageDictionary(),
        Pairs({{kDefaultOnline, kEnglish}, {kBaidu, kEnglish}, {kStarDict, kEnglish}, {kLingoes, kEnglish}}));
    // The offline dictionaries take no target.
    EXPECT_EQ(dictionary.toLanguageDictionary(), expected.dictionaryTargets);

    const CXLanguagePreference& translation = *controller->translationLanguagePreference();
    EXPECT_EQ(translation.engineType(), expected.translationEngine);
    EXPECT_EQ(translation.fromLanguageDictionary(), Pairs({{kGoogle, kEnglish}, {kBaidu, kEnglish}}));
    EXPECT_EQ(translation.toLanguageDictionary(), expected.translationTargets);

    // Saved as the defaults: a controller made later in the run reads them back.
    const auto later = madeController();
    EXPECT_EQ(*later->dictionaryLanguagePreference(), dictionary);
    EXPECT_EQ(*later->translationLanguagePreference(), translation);
}

INSTANTIATE_TEST_SUITE_P(Locales, StartUpPairsTest, ::testing::ValuesIn(kStartUpCases),
    [](const ::testing::TestParamInfo<StartUpCase>& param) { return std::string(param.param.name); });

TEST_F(DictionaryTranslationSetupAdapterTest, APairTheUserSavedOutlivesTheStart)
{
    useLocale(QStringLiteral("en_US"));
    {
        const auto earlierRun = startUp();
        CXLanguagePreference& translation = *earlierRun->translationLanguagePreference();
        translation.setEngineType(kBaidu);
        translation.setToLanguage(QStringLiteral("MLS_French"), kBaidu);
        earlierRun->saveTranslationLanguagePreference();
    }
    const auto controller = startUp();
    const CXLanguagePreference& translation = *controller->translationLanguagePreference();
    EXPECT_EQ(translation.engineType(), kBaidu);
    EXPECT_EQ(translation.toLanguageOfEngineType(kBaidu), u"MLS_French");
    // The dictionary preference, never saved by the user, is the start's.
    EXPECT_EQ(controller->dictionaryLanguagePreference()->engineType(), kDefaultOnline);
}

} // namespace
