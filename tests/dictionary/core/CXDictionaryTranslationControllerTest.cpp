/*
 * Checks how the controller finds engines, works out language pairs and keeps the user's
 * preferences. The fixture owns the settings and the test engines, and makeController registers
 * those engines and, unless told otherwise, the repository that decides which are offered. Most
 * tests then pass in the languages the pen recognises, because the source languages of the
 * dictionary engines depend on them. Preferences are changed through shared pointers and reach the
 * settings only on a save, so a second controller over the same settings plays the part of a
 * restart.
 */
#include "dictionary/core/CXDictionaryTranslationController.h"

#include "DictionaryTestSupport.h"
#include "dictionary/core/DictionaryTranslationEngineType.h"
#include "dictionary/core/OrvantaMacRepository.h"
#include "foundation/storage/CXSettingsController.h"
#include "foundation/system/CXSystemInfoController.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

const QString kEnglish = QStringLiteral("MLS_English");
const QString kTraditional = QStringLiteral("MLS_ChineseTraditional");
const QString kSimplified = QStringLiteral("MLS_ChineseSimplified");

// Engines in place of the online, offline and speech engines, with the names, classes and property
// lists of the real ones.
const std::vector<TestEngineFacts>& engineFacts()
{
    // The order matters: m_engines is filled in the same order and a test refers to the Baidu
    // engine by its index 2. StarDict and Lingoes have no property list, so their languages have
    // to come from elsewhere.
    static const std::vector<TestEngineFacts> facts {
        {QStringLiteral("GoogleDictionaryTranslationEngine"), QStringLiteral("MLS_Google"),
            QStringLiteral("GoogleEngine"), false, false},
        {QStringLiteral("YahooDictionaryTranslationEngine"), QStringLiteral("MLS_Yahoo"), QStringLiteral("YahooEngine"),
            false, false},
        {QStringLiteral("BaiduDictionaryTranslationEngine"), QStringLiteral("MLS_Baidu"), QStringLiteral("BaiduEngine"),
            false, false},
        {QStringLiteral("DefaultOnlineDictionaryTranslationEngine"), QStringLiteral("MLS_OnlineDictionary"),
            QStringLiteral("DefaultOnlineEngine"), false, false},
        {QStringLiteral("StarDictDictionaryTranslationEngine"), QStringLiteral("MLS_StarDict"), QString(), true, false},
        {QStringLiteral("LingoesDictionaryTranslationEngine"), QStringLiteral("MLS_Lingoes"), QString(), true, false},
        {QStringLiteral("AppleTextToSpeechEngine"), QStringLiteral("MLS_Apple"), QStringLiteral("AppleEngine"), false,
            false},
        // Classes of a name the registry does not use are never reached.
        {QStringLiteral("BingEngine"), QStringLiteral("MLS_Bing"), QString(), false, false},
    };
    return facts;
}

// Gives each test its own settings and its own set of engines. Controllers refer to the engines
// held here, so they must not outlive the fixture.
class DictionaryControllerTest : public ::testing::Test {
protected:
    // The settings are named after the running test, so tests do not see each other's values. They
    // are emptied first because an earlier run may have left some behind.
    DictionaryControllerTest()
        : m_settings(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        m_settings.removeAllSettings();
        for (const TestEngineFacts& facts : engineFacts())
            m_engines.emplace_back(facts);
    }

    // The system facts are static and would carry over into later tests. Resetting them here also
    // works when a test stops at a fatal check.
    ~DictionaryControllerTest() override { CXSystemInfoController::setSystemFacts(std::nullopt); }

    // A controller as the shell sets it up, over this test's settings.
    std::unique_ptr<CXDictionaryTranslationController> makeController(bool withRepository = true)
    {
        // The lambda captures the loop's reference, which stands for the element in m_engines and
        // not for the loop variable, so it stays valid after the loop. Without the repository the
        // engines are registered but none is offered.
        auto controller = std::make_unique<CXDictionaryTranslationController>(m_settings);
        for (TestEngine& engine : m_engines)
            controller->registerEngineClass(
                engine.className(), [&engine]() -> BaseDictionaryTranslationEngine& { return engine; });
        if (withRepository)
            controller->setClassOfDataSourceRepository(&OrvantaMacRepository::sharedInstance());
        return controller;
    }

    CXSettingsController m_settings;
    // A deque does not move its elements when it grows at the end, so references to the engines
    // stay valid.
    std::deque<TestEngine> m_engines;
};

TEST_F(DictionaryControllerTest, OffersTheEnginesOfTheRepository)
{
    const auto controller = makeController();
    // Registration alone does not offer an engine: Yahoo is registered but in neither list. Baidu
    // is in both, Google only offers translation, and the order is part of what is expected.
    EXPECT_EQ(controller->supportDictionaryEngineNames(),
        (QStringList {QStringLiteral("MLS_OnlineDictionary"), QStringLiteral("MLS_Baidu"),
            QStringLiteral("MLS_StarDict"), QStringLiteral("MLS_Lingoes")}));
    EXPECT_EQ(controller->supportTranslationEngineNames(),
        (QStringList {QStringLiteral("MLS_Google"), QStringLiteral("MLS_Baidu")}));

    // The same engines are registered here, yet without a repository no engine is valid and no
    // pair finds one.
    const auto unconfigured = makeController(false);
    EXPECT_TRUE(unconfigured->supportDictionaryEngineNames().isEmpty());
    EXPECT_FALSE(unconfigured->isDictionaryTranslationEngineValid(EngineTypeDefaultOnline));
    EXPECT_TRUE(unconfigured->supportedDictionaryEngineNamesWithFromLanguage(kEnglish, kTraditional).isEmpty());
}

TEST_F(DictionaryControllerTest, FindsEnginesByTypeAndName)
{
    const auto controller = makeController();
    EXPECT_EQ(controller->engineTypeFromEngineName(QStringLiteral("MLS_Lingoes")), EngineTypeLingoes);
    EXPECT_EQ(controller->engineTypeFromEngineName(QStringLiteral("MLS_Apple")), EngineTypeTextToSpeech);
    // The Bing engine was handed to the controller, but under a class name the registry does not
    // use. Its name is therefore as unknown as one that was never registered.
    EXPECT_EQ(controller->engineTypeFromEngineName(QStringLiteral("MLS_Bing")), EngineTypeNone);
    EXPECT_EQ(controller->engineTypeFromEngineName(QStringLiteral("MLS_Nothing")), EngineTypeNone);
    // These types have no engine class. Each query must answer with null, an empty list or false
    // instead of failing.
    for (qint32 type : {0, 1, 5, 6, 7, 8, 13}) {
        EXPECT_EQ(controller->classWithEngineType(type), nullptr) << type;
        EXPECT_TRUE(controller->engineNameFromEngineType(type).isNull()) << type;
        EXPECT_TRUE(controller->supportDictionaryFromLanguagesWithEngineType(type).isEmpty()) << type;
        EXPECT_FALSE(controller->isDictionaryEngine(type, kEnglish, kTraditional)) << type;
    }
    // Compares addresses: the controller must hand out the very object the registered function
    // returns, here the third entry of engineFacts.
    EXPECT_EQ(controller->classWithEngineType(EngineTypeBaidu), &m_engines[2]);
    // The answer depends on the number alone. Type 1 counts as online although the loop above
    // shows that it has no engine class, and the range runs one past each end to cover -1 and 13.
    for (qint32 type = -1; type <= 13; ++type) {
        const bool online = (type >= 1 && type <= 4) || type == 9;
        EXPECT_EQ(CXDictionaryTranslationController::isOnlineEngineWithDictionaryTranslationEngineType(type), online);
    }
}

TEST_F(DictionaryControllerTest, OnlineSourcesAreThePensLanguagesTheEngineKnows)
{
    const auto controller = makeController();
    // Until the pen's languages are known, an online engine has no source languages, whatever its
    // property list says.
    EXPECT_TRUE(controller->supportDictionaryFromLanguagesWithEngineType(EngineTypeDefaultOnline).isEmpty());

    // The input is unsorted, has English twice and includes a language the engine does not know.
    // The result is sorted, has English once and leaves Klingon out.
    controller->setArrayOfAvailableOCRLanguages({QStringLiteral("MLS_Korean"), kEnglish, QStringLiteral("MLS_Klingon"),
        QStringLiteral("MLS_Japanese(Landscape)"), kEnglish});
    EXPECT_EQ(controller->supportDictionaryFromLanguagesWithEngineType(EngineTypeDefaultOnline),
        (QStringList {
            QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese(Landscape)"), QStringLiteral("MLS_Korean")}));
    const QStringList targets
        = controller->supportDictionaryToLanguagesWithEngineType(EngineTypeDefaultOnline, QStringLiteral("MLS_Korean"));
    EXPECT_TRUE(targets.contains(QStringLiteral("MLS_Klingon")) == false && targets.contains(kEnglish));
    EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    EXPECT_TRUE(controller->supportTextToSpeechLanguagesWithEngineType(EngineTypeTextToSpeech).contains(kEnglish));
}

// An offline dictionary has no property list to filter by, so it takes the pen's list unchanged,
// in the given order and with Klingon still in it. It has no target languages, so no pair can be
// swapped, even when the pen knows both languages.
TEST_F(DictionaryControllerTest, OfflineDictionariesTakeThePensLanguagesAndNoPair)
{
    const auto controller = makeController();
    const QStringList pen {QStringLiteral("MLS_Korean"), kEnglish, QStringLiteral("MLS_Klingon")};
    controller->setArrayOfAvailableOCRLanguages(pen);
    for (qint32 type : {EngineTypeStarDict, EngineTypeLingoes}) {
        EXPECT_EQ(controller->supportDictionaryFromLanguagesWithEngineType(type), pen);
        EXPECT_TRUE(controller->supportDictionaryToLanguagesWithEngineType(type, kEnglish).isEmpty());
        EXPECT_FALSE(controller->isSwitchableDictionaryLanguagePairWithFromLangauge(
            kEnglish, QStringLiteral("MLS_Korean"), type));
    }
}

// A prototype is the language without its layout suffix, so "MLS_Japanese(Landscape)" and
// "MLS_Japanese(Portrait)" both count as "MLS_Japanese".
TEST_F(DictionaryControllerTest, PairsAreComparedByPrototype)
{
    const auto controller = makeController();
    controller->setArrayOfAvailableOCRLanguages({QStringLiteral("MLS_Japanese(Landscape)"), kEnglish});
    // The engine knows the source only in its landscape form.
    EXPECT_TRUE(controller->isDictionaryEngine(EngineTypeDefaultOnline, QStringLiteral("MLS_Japanese"), kEnglish));
    // The pen offers the landscape form and the portrait form is asked for. They match because
    // both are reduced to the prototype first.
    EXPECT_TRUE(controller->isDictionaryEngine(
        EngineTypeDefaultOnline, QStringLiteral("MLS_Japanese(Portrait)"), QStringLiteral("MLS_Korean")));
    // A language paired with itself is not a dictionary pair.
    EXPECT_FALSE(controller->isDictionaryEngine(
        EngineTypeDefaultOnline, QStringLiteral("MLS_Japanese"), QStringLiteral("MLS_Japanese")));
    EXPECT_FALSE(controller->isDictionaryEngine(EngineTypeDefaultOnline, QStringLiteral("MLS_Korean"), kEnglish));
    // StarDict and Lingoes are offered by the repository but have no targets, so a search by pair
    // leaves them out.
    EXPECT_EQ(controller->supportedDictionaryEngineNamesWithFromLanguage(QStringLiteral("MLS_Japanese"), kEnglish),
        (QStringList {QStringLiteral("MLS_OnlineDictionary"), QStringLiteral("MLS_Baidu")}));
    EXPECT_TRUE(
        controller->supportedDictionaryEngineNamesWithFromLanguage(QStringLiteral("MLS_Korean"), kEnglish).isEmpty())
        << "the pen does not recognise Korean";
    // A null source finds no engine, even though the target is a known language.
    EXPECT_TRUE(controller->supportedDictionaryEngineNamesWithFromLanguage(QString(), kEnglish).isEmpty());
}

// A pair can be swapped when its target could also serve as a source, which depends on the
// languages the pen recognises.
TEST_F(DictionaryControllerTest, SwappablePairs)
{
    const auto controller = makeController();
    controller->setArrayOfAvailableOCRLanguages({kEnglish, QStringLiteral("MLS_ChineseTraditional(Landscape)")});
    // The pen has Traditional Chinese only in the landscape form. The plain target matches it by
    // prototype, so the swap is possible.
    EXPECT_TRUE(controller->isSwitchableTranslationLanguagePairWithFromLangauge(kEnglish, kTraditional, 2));
    EXPECT_TRUE(controller->isSwitchableTranslationLanguagePairWithFromLangauge(
        QStringLiteral("MLS_ChineseTraditional(Landscape)"), kEnglish, 2));
    // Without prototypes the plain target is no source of the engine.
    EXPECT_FALSE(controller->isSwitchableTranslationLanguagePairWithFromLangauge(kEnglish, kTraditional, 2, false));
    // Korean is not among the pen's languages here, so it could not become the source after a
    // swap.
    EXPECT_FALSE(
        controller->isSwitchableTranslationLanguagePairWithFromLangauge(kEnglish, QStringLiteral("MLS_Korean"), 2));
    EXPECT_FALSE(controller->isSwitchableTranslationLanguagePairWithFromLangauge(QString(), kEnglish, 2));
}

TEST_F(DictionaryControllerTest, TargetsOfTheCurrentPreferenceGiveItASource)
{
    const auto controller = makeController();
    controller->setArrayOfAvailableOCRLanguages({QStringLiteral("MLS_Korean"), kEnglish});
    // Only the engine type is set. The source language is still missing when the targets are asked
    // for.
    controller->dictionaryLanguagePreference()->setEngineType(EngineTypeDefaultOnline);
    // This query also changes the preference: with no source chosen it fills one in. English is
    // chosen although the pen names Korean first, and it is the first entry of the sorted source
    // list checked below.
    const QStringList targets = controller->supportDictionaryToLanguagesWithCurrentPreference();
    EXPECT_EQ(controller->dictionaryLanguagePreference()->fromLanguage(), kEnglish);
    EXPECT_TRUE(targets.contains(QStringLiteral("MLS_Korean")));
    EXPECT_EQ(controller->supportDictionaryFromLanguagesWithCurrentPreference(),
        (QStringList {kEnglish, QStringLiteral("MLS_Korean")}));
}

// With empty settings and no defaults registered, the four preferences still exist as objects, so
// callers can use the pointers without a check for null.
TEST_F(DictionaryControllerTest, PreferencesStartEmpty)
{
    const auto controller = makeController();
    EXPECT_EQ(*controller->dictionaryLanguagePreference(), CXLanguagePreference());
    EXPECT_EQ(controller->translationLanguagePreference()->engineType(), 0);
    EXPECT_TRUE(controller->starDictPreference()->dictionaryModelArray().isEmpty());
    EXPECT_TRUE(controller->lingoesPreference()->currentDictionaryID().isNull());
}

TEST_F(DictionaryControllerTest, PreferencesSurviveARestart)
{
    {
        // The block destroys the first controller, so what the second one knows can only come from
        // the settings.
        const auto controller = makeController();
        controller->translationLanguagePreference()->setEngineType(EngineTypeBaidu);
        controller->translationLanguagePreference()->setToLanguage(kSimplified);
        controller->starDictPreference()->setDictionaryModelArray(
            {StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("Oxford"), QStringLiteral("id-1"))});
        controller->starDictPreference()->setCurrentDictionaryID(QStringLiteral("id-1"));
        // The changes above were made on the shared objects, and this call writes all four
        // preferences to the settings.
        controller->saveAllSharedPreferenceToSetting();
    }
    // The key is written out in full here. Stored preferences are found by this text, so a changed
    // key would lose them, and this check would notice.
    EXPECT_FALSE(
        m_settings.dataValueWithKey(QStringLiteral("CXDictionaryTranslationController_StarDictPreference")).isEmpty());
    const auto restarted = makeController();
    EXPECT_EQ(restarted->translationLanguagePreference()->toLanguageOfEngineType(EngineTypeBaidu), kSimplified);
    EXPECT_EQ(restarted->starDictPreference()->currentDictionaryName(), QStringLiteral("Oxford"));
    EXPECT_EQ(restarted->starDictPreference()->dictionaryModelArray().first()->className(),
        QStringLiteral("StarDictDictionaryModel"));
}

TEST_F(DictionaryControllerTest, AnUnreadableStoredPreferenceLeavesTheCurrentOne)
{
    const auto controller = makeController();
    // The pointer is kept so that the check below can tell the same object from a new one with
    // equal contents. The engine type is changed without a save, so a reload that reset the
    // preference would show as well.
    const std::shared_ptr<CXLanguagePreference> current = controller->dictionaryLanguagePreference();
    current->setEngineType(EngineTypeBaidu);
    m_settings.setDataValue(
        QByteArray("not an archive"), CXDictionaryTranslationController::kKeyDictionaryLanguagePreference);
    controller->loadDictionaryLanguagePreference();
    EXPECT_EQ(controller->dictionaryLanguagePreference(), current);
    EXPECT_EQ(controller->dictionaryLanguagePreference()->engineType(), EngineTypeBaidu);
    // A preference of the other kind is unreadable too.
    const std::optional<QByteArray> wrongKind
        = KeyedArchive::archivedData(CXSpecialDictionaryPreference().encodeWithCoder());
    // These bytes are a well-formed archive, but of another class, so decoding gets further than
    // with the text above and is refused by the class name. A new controller then starts with
    // engine type 0.
    m_settings.setDataValue(*wrongKind, CXDictionaryTranslationController::kKeyDictionaryLanguagePreference);
    EXPECT_EQ(makeController()->dictionaryLanguagePreference()->engineType(), 0);
}

TEST_F(DictionaryControllerTest, DefaultPairsFollowWhatEachEngineOffers)
{
    // The locale stands for mainland China, which decides the default translation engine checked
    // below. The destructor of the fixture takes the setting back.
    CXSystemInfoController::setSystemFacts(CXSystemInfoController::SystemFacts {QLocale(QStringLiteral("zh_CN")), {}});
    const auto controller = makeController();
    controller->setArrayOfAvailableOCRLanguages({kEnglish, QStringLiteral("MLS_Korean")});
    // One requested pair is fitted to each engine in turn, so the engines can end up with
    // different targets.
    controller->setDefaultLanguagePreferenceWithFromLanguage(kEnglish, kTraditional);

    const auto dictionary = controller->dictionaryLanguagePreference();
    EXPECT_EQ(dictionary->engineType(), EngineTypeDefaultOnline);
    // The default online engine keeps the requested Traditional Chinese, while the Baidu
    // dictionary gets Simplified Chinese instead. StarDict takes the source, but an offline
    // dictionary has no targets, so its target stays null.
    EXPECT_EQ(dictionary->toLanguageOfEngineType(EngineTypeDefaultOnline), kTraditional);
    EXPECT_EQ(dictionary->toLanguageOfEngineType(EngineTypeBaidu), kSimplified);
    EXPECT_EQ(dictionary->fromLanguageOfEngineType(EngineTypeStarDict), kEnglish);
    EXPECT_TRUE(dictionary->toLanguageOfEngineType(EngineTypeLingoes).isNull());
    const auto translation = controller->translationLanguagePreference();
    EXPECT_EQ(translation->engineType(), EngineTypeBaidu) << "mainland China translates with Baidu";
    // Google gets a pair as well although Baidu is the current engine, so the user finds one ready
    // when changing engines.
    EXPECT_EQ(translation->toLanguageOfEngineType(EngineTypeGoogle), kTraditional);

    // The defaults are registered, not stored: a new controller reads them, a saved choice overrides them.
    EXPECT_EQ(makeController()->dictionaryLanguagePreference()->toLanguageOfEngineType(EngineTypeBaidu), kSimplified);
    // The pointer fetched earlier still refers to the controller's current preference, so the
    // change made through it is what gets saved.
    dictionary->setEngineType(EngineTypeBaidu);
    controller->saveDictionaryLanguagePreference();
    // Registering new defaults must not undo the saved choice: the type stays Baidu and does not
    // go back to the default online engine.
    controller->setDefaultLanguagePreferenceWithFromLanguage(kEnglish, QStringLiteral("MLS_Korean"));
    EXPECT_EQ(controller->dictionaryLanguagePreference()->engineType(), EngineTypeBaidu);
}

TEST_F(DictionaryControllerTest, ATargetAnEngineLacksBecomesItsFirst)
{
    const auto controller = makeController();
    // The pen recognises only English, yet the first target is Afrikaans. The pen's languages
    // limit the sources but not the targets.
    controller->setArrayOfAvailableOCRLanguages({kEnglish});
    controller->setDefaultLanguagePreferenceWithFromLanguage(kEnglish, QStringLiteral("MLS_Klingon"));
    // The method value gives a null string for an empty list where indexing would be invalid, so a
    // missing list shows as a failed comparison.
    const QString first
        = controller->supportDictionaryToLanguagesWithEngineType(EngineTypeDefaultOnline, kEnglish).value(0);
    EXPECT_EQ(first, QStringLiteral("MLS_Afrikaans"));
    EXPECT_EQ(controller->dictionaryLanguagePreference()->toLanguageOfEngineType(EngineTypeDefaultOnline), first);
    // The replaced target is the one the translation engines test next.
    EXPECT_EQ(controller->translationLanguagePreference()->toLanguageOfEngineType(EngineTypeGoogle), first);
    EXPECT_EQ(controller->translationLanguagePreference()->engineType(), EngineTypeGoogle);
}

// The interface language is a plain number. 31 still gives a language of its own, while 32 and -1
// lie outside the known numbers and give English and not a null string.
TEST(DictionaryTranslationLanguage, OfTheInterfaceLanguage)
{
    using Controller = CXDictionaryTranslationController;
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(0), QStringLiteral("MLS_ChineseTraditional"));
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(3), QStringLiteral("MLS_Japanese(Landscape)"));
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(8), QStringLiteral("MLS_ChineseSimplified"));
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(28), QStringLiteral("MLS_English"));
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(31), QStringLiteral("MLS_Vietnamese"));
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(32), QStringLiteral("MLS_English"));
    EXPECT_EQ(Controller::dictionaryTranslationLanguageOfSystemLanguage(-1), QStringLiteral("MLS_English"));
}

} // namespace
