#pragma once

// Speech through eSpeak NG, played on the default sound output. eSpeak is one engine per process, so
// the synthesizers share it: the one that speaks last owns it, and starting one stops the other.
// Its voices carry locale identifiers made from their language names ("en-us" -> "en-US"; a bare
// language takes the region it is spoken in most, "de" -> "de-DE", "cmn" -> "zh-CN").
//
// eSpeak reports from a thread of its own; reports reach delegates on the main thread through the
// main queue. A pause cancels the utterance and keeps the position of the word it reached; continue
// speaks on from that word.

#include "platform/speech/SpeechSynthesizer.h"

class EspeakSpeechSynthesizerProvider : public SpeechSynthesizerProvider {
public:
    static const EspeakSpeechSynthesizerProvider& sharedInstance();

    // Empty when eSpeak cannot start (no voice data, no sound output).
    QList<SpeechVoice> availableVoices() const override;
    std::unique_ptr<SpeechSynthesizer> makeSynthesizer() const override;

    // The locale identifier of an eSpeak language name; exposed for tests.
    static QString localeIdentifierOfLanguage(const QString& language);
};
