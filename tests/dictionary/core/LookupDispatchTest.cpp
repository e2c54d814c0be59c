// The look-up road of CXDictionaryTranslationController: engines chosen by type, the base-form
// retry, the translation path and the online fallback, over engines whose answers the test sets.

#include "dictionary/core/CXDictionaryTranslationController.h"

#include "DictionaryTestSupport.h"
#include "FakeOcrWordServices.h"
#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/OrvantaMacRepository.h"
#include "dictionary/core/PrototypeWordController.h"
#include "foundation/storage/CXSettingsController.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

const QString kEnglish = QStringLiteral("MLS_English");
const QString kFrench = QStringLiteral("MLS_French");

// An engine that answers from maps and records what it was asked.
class ScriptedEngine : public TestEngine, public DictionaryProtocol, public TranslationProtocol {
public:
    using TestEngine::TestEngine;

    QHash<QString, QString> entries; // word -> entry; a missing word answers null
    QHash<QString, QString> translations;
    bool failsWithError = false;
    // Records dictionary look-ups only. Translations are not added, so a test can count the
    // look-ups even when both paths run.
    QStringList lookedUp;

    QString dictionaryWithString(const QString& text, const QString&, const QString&, ErrorPtr* error) override
    {
        lookedUp.append(text);
        // The error does not suppress the entry: the map is still consulted below, so a test sets
        // both halves of the answer on its own.
        if (failsWithError && error)
            *error = std::make_shared<Error>(QStringLiteral("Scripted"), 7);
        return entries.value(text);
    }
    QString translationWithString(const QString& text, const QString&, const QString&, ErrorPtr*) override
    {
        return translations.value(text);
    }
};

TestEngineFacts factsOf(const QString& className, bool special = false)
{
    TestEngineFacts facts = TestEngineFacts::withClassName(className);
    facts.isSpecialDictionary = special;
    return facts;
}

// Wires a real controller to three scripted engines, the fake word services and the Orvanta
// repository. A test fills the engines' maps, picks an engine type with choose(), and then calls
// the controller directly or through page().
class LookupDispatchTest : public ::testing::Test {
protected:
    // The settings take the running test's name, which keeps the tests apart; gtest already knows
    // the current test when it constructs the fixture.
    LookupDispatchTest()
        : m_settings(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
        , m_online(factsOf(QStringLiteral("DefaultOnlineDictionaryTranslationEngine")))
        , m_starDict(factsOf(QStringLiteral("StarDictDictionaryTranslationEngine"), true))
        , m_lingoes(factsOf(QStringLiteral("LingoesDictionaryTranslationEngine"), true))
    {
        // Clears whatever an earlier run may have stored under the same name, so each test starts
        // from the defaults.
        m_settings.removeAllSettings();
        m_words.baseForms.insert(QStringLiteral("stopped"), QStringLiteral("stop"));
        m_words.baseForms.insert(QStringLiteral("went"), QStringLiteral("go"));
        OcrWordServices::install(&m_words);
        // The factory captures the engine pointer by value, because the loop variable is gone by
        // the time the controller calls it. It returns the fixture's own engine, so the test and
        // the controller see the same maps and records.
        for (ScriptedEngine* engine : {&m_online, &m_starDict, &m_lingoes})
            m_controller.registerEngineClass(
                engine->className(), [engine]() -> BaseDictionaryTranslationEngine& { return *engine; });
        m_controller.setClassOfDataSourceRepository(&OrvantaMacRepository::sharedInstance());
        // The templates are kept tiny so that a test can compare a whole page as one string. The
        // entry takes the place of %@ in the body.
        m_resources.write(QStringLiteral("Header_Default.html"), "<head></head>");
        m_resources.write(QStringLiteral("BodyDictionary_Default.html"), "<body>%@</body>");
        m_resources.write(QStringLiteral("Footer.html"), "%@");
    }
    // Takes the process-wide services pointer back before m_words is destroyed, so it is not left
    // pointing at a dead object.
    ~LookupDispatchTest() override { OcrWordServices::install(nullptr); }

    // Languages are stored per engine type, so the type goes along with each of them. The default
    // null strings stand for no pair chosen.
    void choose(qint32 engineType, const QString& from = QString(), const QString& to = QString())
    {
        const std::shared_ptr<CXLanguagePreference> preference = m_controller.dictionaryLanguagePreference();
        preference->setEngineType(engineType);
        preference->setFromLanguage(from, engineType);
        preference->setToLanguage(to, engineType);
    }

    struct Page {
        bool usedOnlineFallback = false;
        QString page;
        QString dictionaryResult;
        QString translationResult;
        int calls = 0;
    };
    // Collects what the controller hands to its callback. The callback writes to a local variable
    // by reference, so this works only because it runs before styledHTMLResultWithOriginal
    // returns.
    Page page(const QString& text, ErrorPtr* error, bool forceTranslate = false)
    {
        Page result;
        m_controller.styledHTMLResultWithOriginal(text, forceTranslate, error,
            [&](bool fallback, const QString& html, const QString& dictionary, const QString& translation) {
                // The new Page is built before it is assigned, so result.calls on the right is
                // still the old count: 0 becomes 1, and a second call would give 2.
                result = {fallback, html, dictionary, translation, result.calls + 1};
            });
        return result;
    }

    // Declared first, so the resources folder is in place before the controller is built and is
    // restored after the other members are gone.
    ScopedResourcesFolder m_resources;
    CXSettingsController m_settings;
    // Takes m_settings at construction, so it has to be declared after it.
    CXDictionaryTranslationController m_controller {m_settings};
    FakeOcrWordServices m_words;
    ScriptedEngine m_online;
    ScriptedEngine m_starDict;
    ScriptedEngine m_lingoes;
};

TEST_F(LookupDispatchTest, AMissIsRetriedInItsBaseForm)
{
    m_starDict.entries.insert(QStringLiteral("stop"), QStringLiteral("to halt"));
    // Covers both kinds of miss: a null string stands for a word with no entry, and "" for a word
    // whose stored entry is empty.
    for (const QString& miss : {QString(), QStringLiteral("")}) {
        m_starDict.lookedUp.clear();
        // Undoes the previous round, so the null case really finds nothing stored for "stopped".
        m_starDict.entries.remove(QStringLiteral("stopped"));
        if (!miss.isNull())
            m_starDict.entries.insert(QStringLiteral("stopped"), miss);
        ErrorPtr error;
        EXPECT_EQ(
            m_controller.dictionaryWithString(QStringLiteral("stopped"), kEnglish, kFrench, &error, EngineTypeStarDict),
            QStringLiteral("to halt"))
            << "an empty entry is no entry";
        EXPECT_FALSE(error);
        // The word is tried as given first, and its base form only after that.
        EXPECT_EQ(m_starDict.lookedUp, (QStringList {QStringLiteral("stopped"), QStringLiteral("stop")}));
    }
}

TEST_F(LookupDispatchTest, NoRetryForOnlineEnginesOrAfterAnError)
{
    // The base form has an entry, so a retry would have found it; the null answer shows that none
    // was made.
    m_online.entries.insert(QStringLiteral("stop"), QStringLiteral("to halt"));
    ErrorPtr error;
    EXPECT_TRUE(
        m_controller.dictionaryWithString(QStringLiteral("stopped"), kEnglish, kFrench, &error, EngineTypeDefaultOnline)
            .isNull());
    EXPECT_EQ(m_online.lookedUp, QStringList {QStringLiteral("stopped")});

    // Lingoes is an offline engine, which would normally be retried. Here the entry for "stop" is
    // waiting, but the reported error ends the look-up after one call.
    m_lingoes.failsWithError = true;
    m_lingoes.entries.insert(QStringLiteral("stop"), QStringLiteral("to halt"));
    EXPECT_TRUE(
        m_controller.dictionaryWithString(QStringLiteral("stopped"), kEnglish, kFrench, &error, EngineTypeLingoes)
            .isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("Scripted"));
    EXPECT_EQ(m_lingoes.lookedUp.size(), 1);
}

TEST_F(LookupDispatchTest, ATypeWithoutAnEngineIsAnError)
{
    ErrorPtr error;
    // None of the three engines registered by the fixture serves type 5.
    EXPECT_TRUE(m_controller.dictionaryWithString(QStringLiteral("go"), kEnglish, kFrench, &error, 5).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(
        error->userInfo().value(QStringLiteral("NSErrorCustom_Key_Object")).toString(), QStringLiteral("class is nil"));
}

TEST_F(LookupDispatchTest, OfflineDictionariesNeedNoPairAndNeverFallBack)
{
    // No languages are set at all, and the look-up still runs.
    choose(EngineTypeLingoes);
    ErrorPtr error;
    Page result = page(QStringLiteral("nothing"), &error);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.usedOnlineFallback);
    EXPECT_TRUE(m_online.lookedUp.isEmpty());
    EXPECT_TRUE(result.page.contains(QStringLiteral("MLS_DictionaryNoResult"))) << result.page.toStdString();

    m_lingoes.entries.insert(QStringLiteral("go"), QStringLiteral("<b>to move</b>"));
    // Adds a source language because finding a base form needs one: "went" becomes "go", and that
    // has an entry.
    choose(EngineTypeLingoes, kEnglish);
    result = page(QStringLiteral("went"), &error);
    EXPECT_EQ(result.dictionaryResult, QStringLiteral("<b>to move</b>"));
    EXPECT_EQ(result.page, QStringLiteral("<!DOCTYPE html><html><head></head><body><b>to move</b></body></html>"));
}

TEST_F(LookupDispatchTest, AnEngineTheSystemLacksFallsBackOnlineUnlessTheSettingSaysNo)
{
    m_online.entries.insert(QStringLiteral("go"), QStringLiteral("to move"));
    // The repository does not offer type 5, so the controller turns to the online engine with the
    // same pair of languages.
    choose(5, kEnglish, kFrench);
    ErrorPtr error;
    Page result = page(QStringLiteral("go"), &error);
    EXPECT_TRUE(result.usedOnlineFallback);
    EXPECT_EQ(result.dictionaryResult, QStringLiteral("to move"));
    EXPECT_FALSE(result.page.isNull());

    // Zero switches the fallback off. The cleared settings above allowed it, so it is on by
    // default.
    m_settings.setIntegerValue(0, CXDictionaryTranslationController::kKeyUsingOnlineDictionaryWhenOfflineFailed);
    result = page(QStringLiteral("go"), &error);
    EXPECT_FALSE(result.usedOnlineFallback);
    EXPECT_TRUE(result.page.isNull()) << "type 5 has no engine to make a page";
}

TEST_F(LookupDispatchTest, TheTranslationPathRetriesInTheBaseForm)
{
    // Only the base form has a translation, so "aller" can be reached only by turning "went" into
    // "go".
    m_online.translations.insert(QStringLiteral("go"), QStringLiteral("aller"));
    choose(EngineTypeDefaultOnline, kEnglish, kFrench);
    ErrorPtr error;
    const Page result = page(QStringLiteral("went"), &error);
    EXPECT_TRUE(result.dictionaryResult.isEmpty());
    EXPECT_EQ(result.translationResult, QStringLiteral("aller"));
    EXPECT_EQ(m_online.lookedUp, QStringList {QStringLiteral("went")}) << "no base-form retry online";
}

TEST_F(LookupDispatchTest, AnEmptyTextGivesAnErrorAndTheNoResultPage)
{
    choose(EngineTypeDefaultOnline, kEnglish, kFrench);
    ErrorPtr error;
    // The callback still runs once for a null text, with a page saying there is no result, while
    // the error tells the caller why.
    const Page result = page(QString(), &error);
    EXPECT_EQ(result.calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 2);
    EXPECT_TRUE(result.dictionaryResult.isNull());
    EXPECT_TRUE(result.page.contains(QStringLiteral("MLS_DictionaryNoResult")));

    // Starts as a non-null text, so a null one afterwards proves that the call wrote to it.
    QString translation = QStringLiteral("untouched");
    EXPECT_FALSE(m_controller.htmlOfDictionaryWithOriginal(QString(), &translation, &error).isNull());
    EXPECT_TRUE(translation.isNull());
}

TEST(PrototypeWords, ReplaceEveryWordThatHasABaseForm)
{
    FakeOcrWordServices words;
    words.baseForms.insert(QStringLiteral("stopped"), QStringLiteral("stop"));
    words.baseForms.insert(QStringLiteral("went"), QStringLiteral("go"));
    // This test has no fixture, so it installs the services itself and has to remove them before
    // the local object goes out of scope.
    OcrWordServices::install(&words);
    ErrorPtr error;
    EXPECT_EQ(PrototypeWordController::prototypeStringFromString(QStringLiteral("went stopped"), kEnglish, &error),
        QStringLiteral("go stop"));
    // Cut at each blank, the text gives "a", an empty word and "b". None has a base form, so all
    // three stay as they are and joining them restores both blanks.
    EXPECT_EQ(PrototypeWordController::prototypeStringFromString(QStringLiteral("a  b"), kEnglish, &error),
        QStringLiteral("a  b"))
        << "two blanks keep the empty word between them";
    // A word without a base form is not an error; the missing language in the next call is.
    EXPECT_FALSE(error);
    EXPECT_TRUE(PrototypeWordController::prototypeStringFromString(QStringLiteral("went"), QString(), &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("PrototypeWordController"));
    // With no services installed, the same word that had a base form now gets no answer.
    OcrWordServices::install(nullptr);
    EXPECT_FALSE(PrototypeWordController::prototypeWordFromString(QStringLiteral("went"), kEnglish));
}

} // namespace
