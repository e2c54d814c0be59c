#pragma once

// What the speech engine offers (engine type 12) and how it reports back. The controller finds the
// engine through its registry and reaches it only through TextToSpeechProtocol.

#include <QString>
#include <QUrl>

class BaseDictionaryTranslationEngine;

// The actions reported to a speech delegate. A stop on request reports Stopped and then Finished.
enum TextToSpeechAction : qint32 {
    TextToSpeechActionFinished = 1,
    TextToSpeechActionStopped = 4,
};

// Told when speech ends. Reports arrive on the main thread. The delegate is not owned: its owner
// stops speech, or clears the delegate, before it goes away.
class TextToSpeechControllerDelegate {
public:
    virtual ~TextToSpeechControllerDelegate() = default;
    // Optional; a delegate that does not override it is told nothing.
    virtual void textToSpeechController(const BaseDictionaryTranslationEngine& /*engine*/, qint32 /*action*/) { }
};

class TextToSpeechProtocol {
public:
    virtual ~TextToSpeechProtocol() = default;
    // Speaks the text in the voice of the MLSLanguageID, replacing what is being spoken; returns at once.
    virtual void textToSpeechWithString(
        const QString& text, const QString& language, TextToSpeechControllerDelegate* delegate)
        = 0;
    virtual void textToSpeechWithURL(const QUrl& url) = 0;
    // Stops speech; the delegate is told Stopped, then Finished, and is dropped.
    virtual void textToSpeechStop() = 0;
};
