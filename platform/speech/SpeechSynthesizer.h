#pragma once

// The system speech synthesizer the speech engine was designed against: a provider that lists the
// installed voices and makes synthesizers, and a synthesizer that speaks one text at a time with a
// chosen voice and reports on the main thread when it stops speaking. The back end here is eSpeak NG
// (EspeakSpeechSynthesizer.h); tests provide recording doubles.

#include <QList>
#include <QString>

#include <memory>

struct SpeechVoice {
    QString identifier; // what setVoice takes
    QString localeIdentifier; // "en-US", "ja-JP" ...
};

class SpeechSynthesizer;

class SpeechSynthesizerDelegate {
public:
    virtual ~SpeechSynthesizerDelegate() = default;
    // On the main thread when speech ends: finishedSpeaking is false when it was stopped first.
    virtual void speechSynthesizerDidFinishSpeaking(SpeechSynthesizer& synthesizer, bool finishedSpeaking) = 0;
};

// One synthesizer is used from one thread at a time. A synthesizer that is destroyed stops speaking
// and reports nothing more.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    // Not owned; nullptr tells nobody.
    void setDelegate(SpeechSynthesizerDelegate* delegate) { m_delegate = delegate; }
    SpeechSynthesizerDelegate* delegate() const { return m_delegate; }

    // False when the voice is not installed; the voice stays as it was.
    virtual bool setVoice(const QString& identifier) = 0;
    // Starts speaking and returns at once; false when the text could not be handed over.
    virtual bool startSpeakingString(const QString& text) = 0;
    virtual bool isSpeaking() const = 0;
    // Stops at once.
    virtual void stopSpeaking() = 0;
    // Pauses at the next word boundary and resumes there.
    virtual void pauseSpeaking() = 0;
    virtual void continueSpeaking() = 0;

private:
    SpeechSynthesizerDelegate* m_delegate = nullptr;
};

class SpeechSynthesizerProvider {
public:
    virtual ~SpeechSynthesizerProvider() = default;
    // The installed voices, in the system's order.
    virtual QList<SpeechVoice> availableVoices() const = 0;
    // A synthesizer with the default voice; nullptr when speech is not available.
    virtual std::unique_ptr<SpeechSynthesizer> makeSynthesizer() const = 0;
};
