#pragma once

// The speech engine (engine type 12): reads texts aloud in the voice of their language through the
// system speech synthesizer (platform/speech), one text at a time. A new text replaces the one being
// spoken without a report of its own; a stop reports Stopped and then Finished to the delegate and
// drops it; a text spoken to its end reports Finished. While the application is inactive (the
// notifications kApplicationWillResignActive and kApplicationDidBecomeActive, which the shell posts)
// speech pauses at a word boundary and then resumes.
//
// Threads: speak and stop may be called from any thread; they hold the engine's lock, so a stop
// cannot interleave with the replacement of the synthesizer. Reports reach the delegate on the main
// thread. The delegate is not owned: its owner stops speech, or clears the delegate, before it goes.

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/OfflineBaseDictionaryTranslationEngine.h"
#include "dictionary/core/SharedDictionaryEngine.h"
#include "dictionary/core/TextToSpeechProtocol.h"
#include "platform/core/NotificationCenter.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <QMutex>

#include <memory>

class AppleTextToSpeechEngine : public OfflineBaseDictionaryTranslationEngine,
                                public SharedDictionaryEngine<AppleTextToSpeechEngine>,
                                public TextToSpeechProtocol,
                                private SpeechSynthesizerDelegate {
public:
    static inline const QString kClassName = QStringLiteral("AppleTextToSpeechEngine");
    static inline const QString kApplicationWillResignActive
        = QStringLiteral("NSApplicationWillResignActiveNotification");
    static inline const QString kApplicationDidBecomeActive
        = QStringLiteral("NSApplicationDidBecomeActiveNotification");

    // Speaks through the provider (not owned; it outlives the engine) and hears the application's
    // activity on the centre.
    AppleTextToSpeechEngine(const SpeechSynthesizerProvider& provider, NotificationCenter& center);
    ~AppleTextToSpeechEngine() override;

    QString className() const override { return kClassName; }
    QString engineName() const override { return QStringLiteral("MLS_Apple"); }
    QString fileNameOfPlist() const override { return QStringLiteral("AppleEngine"); }

    // The voice locale ("ja-JP") of an MLSLanguageID; null when the language has none.
    static QString voiceLangugageCodeFromMLSLanguage(const QString& language);
    // Whether an installed voice speaks the language's voice locale.
    bool supportTextToSpeechMLSLanguage(const QString& language) const;
    bool isSupportTextToSpeechWithLanguage(const QString& language) const override;

    void textToSpeechWithString(
        const QString& text, const QString& language, TextToSpeechControllerDelegate* delegate) override;
    void textToSpeechWithURL(const QUrl& url) override;
    void textToSpeechStop() override;
    void setDelegate(TextToSpeechControllerDelegate* delegate);

    void ttsWithString(const QString& text, const QString& language);
    void ttsStop();
    // True once speech was stopped on request, false again when a synthesizer reports that it
    // finished.
    bool isTextToSpeechStopSpeakingAtBoundary() const;
    // The engine's log folder: "AppleTextToSpeechEngine" in the desktop's folder for the user's own
    // files. Speech keeps no log file, so the folder stays empty.
    static QString logPath();

private:
    // For the shared instance: through eSpeak NG, hearing the default notification centre.
    friend class SharedDictionaryEngine<AppleTextToSpeechEngine>;
    AppleTextToSpeechEngine();

    void speechSynthesizerDidFinishSpeaking(SpeechSynthesizer& synthesizer, bool finishedSpeaking) override;
    TextToSpeechControllerDelegate* currentDelegate() const;

    const SpeechSynthesizerProvider& m_provider;
    mutable QMutex m_mutex; // guards the three members below
    std::unique_ptr<SpeechSynthesizer> m_currentSynthesizer;
    TextToSpeechControllerDelegate* m_delegate = nullptr;
    bool m_stopSpeakingAtBoundary = false;
    NotificationObserver m_resignActiveObserver;
    NotificationObserver m_becomeActiveObserver;
};
