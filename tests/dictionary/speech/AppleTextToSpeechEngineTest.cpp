/*
 * Tests speech at three levels: the engine with recorded synthesizers, the controller that passes
 * work to a registered engine, and the eSpeak NG synthesizer itself. The engine takes a new
 * synthesizer from its provider for each text. The recording provider keeps a record of each, so a
 * test can read what was asked and call finish() when speech should end. That end travels from the
 * synthesizer to the engine through the delegate, and from the engine to the RecordingDelegate as
 * an action. Application notifications reach the engine through the fixture's own notification
 * center.
 */
#include "dictionary/speech/AppleTextToSpeechEngine.h"

#include "foundation/storage/CXPathController.h"
#include "foundation/storage/CXSettingsController.h"
#include "platform/core/DispatchQueue.h"
#include "platform/speech/EspeakSpeechSynthesizer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <deque>
#include <vector>

namespace {

// A synthesizer that records what it is asked; the test says when it finishes.
struct RecordedSpeech {
    // Stays null unless setVoice() is called, which is how a test sees that the default voice was
    // left in place.
    QString voice;
    QString text;
    // This flag and the two below are set and never cleared: they tell that a call came, not what
    // state the speech is in now.
    bool stopped = false;
    bool paused = false;
    bool continued = false;
};

// Writes into a record that lives outside it, so a test can still read what happened after the
// engine has let the synthesizer go.
class RecordingSynthesizer : public SpeechSynthesizer {
public:
    explicit RecordingSynthesizer(RecordedSpeech& record)
        : m_record(record)
    {
    }
    bool setVoice(const QString& identifier) override
    {
        m_record.voice = identifier;
        return true;
    }
    bool startSpeakingString(const QString& text) override
    {
        m_record.text = text;
        m_speaking = true;
        return true;
    }
    bool isSpeaking() const override { return m_speaking; }
    // Unlike finish(), this tells the delegate nothing, so whatever a test sees reported after a
    // stop comes from the engine itself.
    void stopSpeaking() override
    {
        m_record.stopped = true;
        m_speaking = false;
    }
    void pauseSpeaking() override { m_record.paused = true; }
    void continueSpeaking() override { m_record.continued = true; }

    // Plays the natural end of speech. The speaking state is cleared first, so a delegate that
    // asks isSpeaking() during the report gets false. The report is the last step, so nothing here
    // touches the object should the delegate destroy it.
    void finish()
    {
        m_speaking = false;
        if (delegate())
            delegate()->speechSynthesizerDidFinishSpeaking(*this, true);
    }

private:
    // The record must outlive the synthesizer. The provider owns it and is declared before the
    // engine in the fixture, so it is destroyed after it.
    RecordedSpeech& m_record;
    bool m_speaking = false;
};

// Hands out recording synthesizers and remembers them in the order made, so back() is the one for
// the latest text. The lists are mutable because makeSynthesizer() is const in the interface.
class RecordingProvider : public SpeechSynthesizerProvider {
public:
    QList<SpeechVoice> voices;
    // A deque keeps references to its elements valid when more are appended. A vector could move
    // them and leave the earlier synthesizers writing to freed memory.
    mutable std::deque<RecordedSpeech> speeches; // one per synthesizer made
    // These pointers do not own anything: each is good only while the synthesizer's owner keeps
    // it. The tests therefore call only the newest one.
    mutable std::vector<RecordingSynthesizer*> synthesizers;

    QList<SpeechVoice> availableVoices() const override { return voices; }
    std::unique_ptr<SpeechSynthesizer> makeSynthesizer() const override
    {
        speeches.emplace_back();
        auto synthesizer = std::make_unique<RecordingSynthesizer>(speeches.back());
        // The pointer is noted before ownership passes to the caller.
        synthesizers.push_back(synthesizer.get());
        return synthesizer;
    }
};

// Keeps the actions in the order they arrive, so a test can check their sequence as well as their
// number.
class RecordingDelegate : public TextToSpeechControllerDelegate {
public:
    std::vector<qint32> actions;
    void textToSpeechController(const BaseDictionaryTranslationEngine&, qint32 action) override
    {
        actions.push_back(action);
    }
};

// Builds an engine on a provider and a notification center that belong to the test. Both are
// declared before the engine, which is built on them, so they outlive it.
class SpeechEngineTest : public ::testing::Test {
protected:
    SpeechEngineTest()
    {
        // The list mixes en_US and en-US to show that both spellings count as one locale, and puts
        // Alex before Fred so that "first of the locale" has one answer. It has no Korean voice.
        m_provider.voices
            = {{QStringLiteral("Kyoko"), QStringLiteral("ja_JP")}, {QStringLiteral("Alex"), QStringLiteral("en_US")},
                {QStringLiteral("Daniel"), QStringLiteral("en-GB")}, {QStringLiteral("Fred"), QStringLiteral("en-US")}};
    }

    RecordingProvider m_provider;
    NotificationCenter m_center;
    AppleTextToSpeechEngine m_engine {m_provider, m_center};
    RecordingDelegate m_delegate;
};

TEST_F(SpeechEngineTest, LanguagesMapToVoiceLocales)
{
    // The bracketed suffix plays no part in the choice: Portrait, Landscape and the bare name all
    // lead to Japanese.
    EXPECT_EQ(AppleTextToSpeechEngine::voiceLangugageCodeFromMLSLanguage(QStringLiteral("MLS_Japanese(Portrait)")),
        QStringLiteral("ja-JP"));
    EXPECT_EQ(AppleTextToSpeechEngine::voiceLangugageCodeFromMLSLanguage(QStringLiteral("MLS_Japanese")),
        QStringLiteral("ja-JP"));
    EXPECT_TRUE(AppleTextToSpeechEngine::voiceLangugageCodeFromMLSLanguage(QStringLiteral("MLS_Catalan")).isNull());

    // Support takes two things: a locale for the language and an available voice in that locale.
    // Catalan already fails on the first.
    EXPECT_TRUE(m_engine.supportTextToSpeechMLSLanguage(QStringLiteral("MLS_Japanese(Landscape)")));
    EXPECT_TRUE(m_engine.supportTextToSpeechMLSLanguage(QStringLiteral("MLS_English"))) << "en_US counts as en-US";
    EXPECT_FALSE(m_engine.supportTextToSpeechMLSLanguage(QStringLiteral("MLS_Catalan")));
    EXPECT_FALSE(m_engine.supportTextToSpeechMLSLanguage(QStringLiteral("MLS_Korean"))) << "no Korean voice";
}

TEST_F(SpeechEngineTest, ChoosesThePreferredVoiceElseTheFirstOfTheLocale)
{
    m_engine.textToSpeechWithString(QStringLiteral("hello"), QStringLiteral("MLS_English"), &m_delegate);
    // Alex is listed as en_US and still wins over Fred, who has the exact spelling but comes later
    // in the list.
    EXPECT_EQ(m_provider.speeches.back().voice, QStringLiteral("Alex"));
    EXPECT_EQ(m_provider.speeches.back().text, QStringLiteral("hello"));

    // Appended last, so it can win only by preference and not by order. It also shows that the
    // engine reads the provider's voices again for each text.
    m_provider.voices.append({QStringLiteral("com.apple.voice.compact.en-US.Samantha"), QStringLiteral("en-US")});
    m_engine.textToSpeechWithString(QStringLiteral("hello"), QStringLiteral("MLS_English"), &m_delegate);
    EXPECT_EQ(m_provider.speeches.back().voice, QStringLiteral("com.apple.voice.compact.en-US.Samantha"));

    m_engine.textToSpeechWithString(QStringLiteral("bon"), QStringLiteral("MLS_Catalan"), &m_delegate);
    EXPECT_TRUE(m_provider.speeches.back().voice.isNull()) << "the default voice speaks what has no locale";
    EXPECT_EQ(m_provider.speeches.back().text, QStringLiteral("bon"));
}

TEST_F(SpeechEngineTest, AStopReportsStoppedThenFinishedAndNothingAfter)
{
    m_engine.textToSpeechWithString(QStringLiteral("hello"), QStringLiteral("MLS_English"), &m_delegate);
    m_engine.textToSpeechStop();
    EXPECT_TRUE(m_provider.speeches.back().stopped);
    // The synthesizer's stop makes no report of its own here, so the engine has to send both
    // actions, in this order, before textToSpeechStop() returns.
    EXPECT_EQ(m_delegate.actions, (std::vector<qint32> {TextToSpeechActionStopped, TextToSpeechActionFinished}));
    // This text has no delegate. Its end must not reach the delegate of the stopped one, so the
    // count stays at two.
    m_engine.textToSpeechWithString(QStringLiteral("again"), QStringLiteral("MLS_English"), nullptr);
    m_provider.synthesizers.back()->finish();
    EXPECT_EQ(m_delegate.actions.size(), 2u);
}

// The flag tells that the last speech ended on request, until a synthesizer reports its end.
TEST_F(SpeechEngineTest, AStopOnRequestIsFlaggedUntilSpeechFinishes)
{
    EXPECT_FALSE(m_engine.isTextToSpeechStopSpeakingAtBoundary());
    // With no speech to end, a stop must leave the flag alone.
    m_engine.textToSpeechStop();
    EXPECT_FALSE(m_engine.isTextToSpeechStopSpeakingAtBoundary()) << "nothing was speaking";
    m_engine.textToSpeechWithString(QStringLiteral("hello"), QStringLiteral("MLS_English"), &m_delegate);
    m_engine.textToSpeechStop();
    EXPECT_TRUE(m_engine.isTextToSpeechStopSpeakingAtBoundary());
    // Starting another text does not clear the flag; the check below still finds it set.
    m_engine.textToSpeechWithString(QStringLiteral("again"), QStringLiteral("MLS_English"), nullptr);
    EXPECT_TRUE(m_engine.isTextToSpeechStopSpeakingAtBoundary());
    m_provider.synthesizers.back()->finish();
    EXPECT_FALSE(m_engine.isTextToSpeechStopSpeakingAtBoundary());
}

TEST_F(SpeechEngineTest, TheLogWouldLieInTheDocumentsFolder)
{
    // Compared with the documents folder as the path controller gives it, so the test holds on any
    // machine.
    EXPECT_EQ(AppleTextToSpeechEngine::logPath(),
        CXPathController::documentsDirectory() + QStringLiteral("/AppleTextToSpeechEngine"));
}

TEST_F(SpeechEngineTest, ANewTextReplacesTheSpokenOneWithoutAReport)
{
    m_engine.textToSpeechWithString(QStringLiteral("one"), QStringLiteral("MLS_English"), &m_delegate);
    m_engine.textToSpeechWithString(QStringLiteral("two"), QStringLiteral("MLS_English"), &m_delegate);
    // The first synthesizer is stopped when the second text starts, and the delegate hears nothing
    // of it: a Finished here would look like the end of the new text.
    EXPECT_TRUE(m_provider.speeches.front().stopped);
    EXPECT_TRUE(m_delegate.actions.empty());

    m_provider.synthesizers.back()->finish();
    // Exactly one Finished for two texts, sent when the second one ends.
    EXPECT_EQ(m_delegate.actions, (std::vector<qint32> {TextToSpeechActionFinished}));
}

TEST_F(SpeechEngineTest, PausesWhileTheApplicationIsInactive)
{
    m_engine.textToSpeechWithString(QStringLiteral("one"), QStringLiteral("MLS_English"), &m_delegate);
    // The checks follow at once, without running an event loop, so the notification has to be
    // handled before the post returns.
    m_center.postNotificationName(AppleTextToSpeechEngine::kApplicationWillResignActive);
    EXPECT_TRUE(m_provider.speeches.back().paused);
    // Makes sure that continuing waits for the second notification and is not part of the pause.
    EXPECT_FALSE(m_provider.speeches.back().continued);
    m_center.postNotificationName(AppleTextToSpeechEngine::kApplicationDidBecomeActive);
    EXPECT_TRUE(m_provider.speeches.back().continued);
}

TEST_F(SpeechEngineTest, TheControllerSpeaksThroughTheRegisteredEngine)
{
    CXSettingsController settings(QStringLiteral("SpeechControllerTest"));
    CXDictionaryTranslationController controller(settings);
    ErrorPtr error;
    // No engine is registered yet, so the request must fail with an error before any synthesizer
    // is made.
    controller.textToSpeechWithString(QStringLiteral("hello"), QStringLiteral("MLS_English"), &m_delegate, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_TRUE(m_provider.speeches.empty());

    // The controller gets a function that returns a reference to the fixture's engine, so it does
    // not own it. The controller is local to the test and goes before the engine does.
    controller.registerEngineClass(
        AppleTextToSpeechEngine::kClassName, [this]() -> BaseDictionaryTranslationEngine& { return m_engine; });
    // Clears the error of the first attempt, which would otherwise make the check below fail.
    error.reset();
    controller.textToSpeechWithString(QStringLiteral("hello"), QStringLiteral("MLS_English"), &m_delegate, &error);
    EXPECT_FALSE(error);
    // Asserted so that the stop below is known to act on one running speech.
    ASSERT_EQ(m_provider.speeches.size(), 1u);
    controller.textToSpeechStopWithError(&error);
    EXPECT_EQ(m_delegate.actions, (std::vector<qint32> {TextToSpeechActionStopped, TextToSpeechActionFinished}));
}

TEST(EspeakVoices, CarryLocaleIdentifiers)
{
    struct Case {
        const char* language;
        const char* locale;
    };
    // The region is put in capitals and a further part stays as it is: en-gb-scotland becomes
    // en-GB-scotland. A bare ja gains its region, cmn and yue become Chinese locales, and eo,
    // which gets no region, passes through unchanged.
    for (const Case& c : {Case {"en-us", "en-US"}, Case {"en-gb-scotland", "en-GB-scotland"}, Case {"ja", "ja-JP"},
             Case {"cmn", "zh-CN"}, Case {"yue", "zh-HK"}, Case {"eo", "eo"}})
        EXPECT_EQ(EspeakSpeechSynthesizerProvider::localeIdentifierOfLanguage(QString::fromLatin1(c.language)),
            QString::fromLatin1(c.locale));

    // eSpeak NG's own voice data (espeak-ng-data) lists American English and Japanese.
    const QList<SpeechVoice> voices = EspeakSpeechSynthesizerProvider::sharedInstance().availableVoices();
    // Looks for single locales rather than comparing the whole list, so further voices in the
    // installed data do not matter.
    const auto hasLocale = [&](const QString& locale) {
        return std::any_of(
            voices.begin(), voices.end(), [&](const SpeechVoice& voice) { return voice.localeIdentifier == locale; });
    };
    EXPECT_TRUE(hasLocale(QStringLiteral("en-US")));
    EXPECT_TRUE(hasLocale(QStringLiteral("ja-JP")));
}

TEST(EspeakSynthesizer, ReportsTheEndOfSpeechOnTheMainThread)
{
    SKIP_WHERE_CI_CANNOT(QFileInfo::exists(QStringLiteral("/dev/snd")),
        "eSpeak NG reports progress only while it plays, and CI's machine has no sound card");
    class Delegate : public SpeechSynthesizerDelegate {
    public:
        std::vector<bool> reports;
        // Combined with each new report, so a single report on another thread leaves it false for
        // good.
        bool onMainThread = true;
        void speechSynthesizerDidFinishSpeaking(SpeechSynthesizer&, bool finishedSpeaking) override
        {
            onMainThread = onMainThread && MainQueue::isMainThread();
            reports.push_back(finishedSpeaking);
        }
    } delegate;
    std::unique_ptr<SpeechSynthesizer> synthesizer
        = EspeakSpeechSynthesizerProvider::sharedInstance().makeSynthesizer();
    ASSERT_TRUE(synthesizer);
    synthesizer->setDelegate(&delegate);
    // The identifier here is a voice's name, not its locale.
    EXPECT_TRUE(synthesizer->setVoice(QStringLiteral("English (America)")));
    ASSERT_TRUE(synthesizer->startSpeakingString(QStringLiteral("Hi.")));
    // The report is queued to the main thread, so the test has to run the event loop; simply
    // blocking would keep the report from ever arriving.
    ASSERT_TRUE(spinEventLoopUntil([&] { return !delegate.reports.empty(); }));
    EXPECT_EQ(delegate.reports, std::vector<bool> {true});
    EXPECT_TRUE(delegate.onMainThread);

    // A stop reports that speech did not finish; a destroyed synthesizer reports nothing more.
    ASSERT_TRUE(synthesizer->startSpeakingString(QStringLiteral("A longer sentence that takes a while to say.")));
    synthesizer->stopSpeaking();
    synthesizer.reset();
    // The stop's report was queued before the synthesizer went; it finds no one to tell.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(delegate.reports, std::vector<bool> {true});
}

} // namespace
