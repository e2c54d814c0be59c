#include "platform/speech/EspeakSpeechSynthesizer.h"

#include "platform/core/DispatchQueue.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <mutex>

namespace {

// The region a bare eSpeak language is spoken in most, as the speech engine names its voices.
const QHash<QString, QString>& defaultRegions()
{
    static const QHash<QString, QString> regions {{"ar", "ar-SA"}, {"bg", "bg-BG"}, {"cs", "cs-CZ"}, {"da", "da-DK"},
        {"de", "de-DE"}, {"el", "el-GR"}, {"en", "en-GB"}, {"es", "es-ES"}, {"fi", "fi-FI"}, {"fr", "fr-FR"},
        {"he", "he-IL"}, {"hi", "hi-IN"}, {"hu", "hu-HU"}, {"id", "id-ID"}, {"it", "it-IT"}, {"ja", "ja-JP"},
        {"ko", "ko-KR"}, {"ms", "ms-MY"}, {"nb", "nb-NO"}, {"nl", "nl-NL"}, {"pl", "pl-PL"}, {"pt", "pt-PT"},
        {"ro", "ro-RO"}, {"ru", "ru-RU"}, {"sk", "sk-SK"}, {"sv", "sv-SE"}, {"th", "th-TH"}, {"tr", "tr-TR"},
        {"uk", "uk-UA"}, {"vi", "vi-VN"}, {"cmn", "zh-CN"}, {"yue", "zh-HK"}};
    return regions;
}

class EspeakSpeechSynthesizer;

// What a report posted to the main queue checks before it reaches a synthesizer that may be gone.
struct Life {
    EspeakSpeechSynthesizer* synthesizer;
};

// eSpeak's one engine and the synthesizer that owns it. g_mutex guards the synthesizers' state and
// is taken briefly by eSpeak's callback thread, so it is never held while eSpeak is called (a cancel
// waits for that thread). g_espeakMutex lets one caller at a time call eSpeak.
std::mutex g_mutex;
std::mutex g_espeakMutex;
EspeakSpeechSynthesizer* g_owner = nullptr;
// The utterance of a synthesizer between its hand-over to eSpeak and eSpeak's answer with its number.
constexpr unsigned int kStartingUtterance = ~0u;

bool startEspeak()
{
    static const bool started = [] {
        if (espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, espeakINITIALIZE_DONT_EXIT) <= 0)
            return false;
        espeak_SetSynthCallback(nullptr);
        return true;
    }();
    return started;
}

class EspeakSpeechSynthesizer : public SpeechSynthesizer {
public:
    EspeakSpeechSynthesizer();
    ~EspeakSpeechSynthesizer() override;

    bool setVoice(const QString& identifier) override;
    bool startSpeakingString(const QString& text) override;
    bool isSpeaking() const override;
    void stopSpeaking() override;
    void pauseSpeaking() override;
    void continueSpeaking() override;

    static int callback(short* wave, int sampleCount, espeak_EVENT* events);

private:
    // Speaks m_text from the character position (1-based).
    bool speakFrom(unsigned int position);
    // Takes eSpeak from whichever synthesizer owns it and silences it; under g_espeakMutex.
    static void cancelOwner();
    void reportFinished(bool finishedSpeaking);

    std::shared_ptr<Life> m_life;
    QByteArray m_voiceName;
    QByteArray m_text; // UTF-8, zero-terminated
    unsigned int m_utterance = 0; // eSpeak's identifier of the utterance under way; 0 when none
    unsigned int m_wordPosition = 1; // where the last word began
    bool m_paused = false;
};

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer()
    : m_life(std::make_shared<Life>(Life {this}))
{
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer()
{
    std::lock_guard engine(g_espeakMutex);
    bool owns = false;
    {
        std::lock_guard lock(g_mutex);
        owns = g_owner == this;
        m_life->synthesizer = nullptr;
    }
    if (owns)
        cancelOwner();
}

void EspeakSpeechSynthesizer::cancelOwner()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_owner)
            g_owner->m_utterance = 0;
        g_owner = nullptr;
    }
    espeak_Cancel();
}

bool EspeakSpeechSynthesizer::setVoice(const QString& identifier)
{
    const QByteArray name = identifier.toUtf8();
    std::lock_guard engine(g_espeakMutex);
    if (espeak_SetVoiceByName(name.constData()) != EE_OK)
        return false;
    std::lock_guard lock(g_mutex);
    m_voiceName = name;
    return true;
}

bool EspeakSpeechSynthesizer::startSpeakingString(const QString& text)
{
    {
        std::lock_guard lock(g_mutex);
        m_text = text.toUtf8();
        m_paused = false;
    }
    return speakFrom(1);
}

bool EspeakSpeechSynthesizer::speakFrom(unsigned int position)
{
    std::lock_guard engine(g_espeakMutex);
    cancelOwner();
    if (!m_voiceName.isEmpty())
        espeak_SetVoiceByName(m_voiceName.constData());
    espeak_SetSynthCallback(&EspeakSpeechSynthesizer::callback);
    {
        std::lock_guard lock(g_mutex);
        g_owner = this;
        m_utterance = kStartingUtterance;
        m_wordPosition = position;
    }
    unsigned int utterance = 0;
    const espeak_ERROR result = espeak_Synth(m_text.constData(), static_cast<size_t>(m_text.size()) + 1, position,
        POS_CHARACTER, 0, espeakCHARS_UTF8, &utterance, this);
    std::lock_guard lock(g_mutex);
    // The callback may have adopted the number, or seen the utterance end, already.
    if (g_owner == this && m_utterance == kStartingUtterance)
        m_utterance = result == EE_OK ? utterance : 0;
    if (result != EE_OK && g_owner == this)
        g_owner = nullptr;
    return result == EE_OK;
}

bool EspeakSpeechSynthesizer::isSpeaking() const
{
    std::lock_guard lock(g_mutex);
    return m_utterance != 0 && !m_paused;
}

void EspeakSpeechSynthesizer::stopSpeaking()
{
    bool wasSpeaking = false;
    {
        std::lock_guard engine(g_espeakMutex);
        bool owns = false;
        {
            std::lock_guard lock(g_mutex);
            wasSpeaking = m_utterance != 0 || m_paused;
            m_paused = false;
            owns = g_owner == this;
        }
        if (owns)
            cancelOwner();
    }
    if (wasSpeaking)
        reportFinished(false);
}

void EspeakSpeechSynthesizer::pauseSpeaking()
{
    std::lock_guard engine(g_espeakMutex);
    {
        std::lock_guard lock(g_mutex);
        if (m_utterance == 0 || m_paused || g_owner != this)
            return;
        m_paused = true;
    }
    // The callback no longer moves the word position once the synthesizer has lost eSpeak.
    cancelOwner();
}

void EspeakSpeechSynthesizer::continueSpeaking()
{
    {
        std::lock_guard lock(g_mutex);
        if (!m_paused)
            return;
        m_paused = false;
    }
    speakFrom(m_wordPosition);
}

void EspeakSpeechSynthesizer::reportFinished(bool finishedSpeaking)
{
    const std::weak_ptr<Life> life = m_life;
    MainQueue::async([life, finishedSpeaking] {
        const std::shared_ptr<Life> alive = life.lock();
        if (!alive || !alive->synthesizer)
            return;
        if (SpeechSynthesizerDelegate* delegate = alive->synthesizer->delegate())
            delegate->speechSynthesizerDidFinishSpeaking(*alive->synthesizer, finishedSpeaking);
    });
}

int EspeakSpeechSynthesizer::callback(short* /*wave*/, int /*sampleCount*/, espeak_EVENT* events)
{
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        std::unique_lock lock(g_mutex);
        auto* synthesizer = static_cast<EspeakSpeechSynthesizer*>(event->user_data);
        // Events of a cancelled utterance, or of a synthesizer that no longer owns eSpeak, are late.
        if (synthesizer != g_owner)
            continue;
        if (synthesizer->m_utterance == kStartingUtterance)
            synthesizer->m_utterance = event->unique_identifier;
        if (event->unique_identifier != synthesizer->m_utterance)
            continue;
        if (event->type == espeakEVENT_WORD && event->text_position > 0) {
            synthesizer->m_wordPosition = static_cast<unsigned int>(event->text_position);
        } else if (event->type == espeakEVENT_MSG_TERMINATED) {
            synthesizer->m_utterance = 0;
            g_owner = nullptr;
            lock.unlock();
            synthesizer->reportFinished(true);
        }
    }
    return 0;
}

QString languageOfVoice(const espeak_VOICE& voice)
{
    // A priority byte, then the first language name.
    return voice.languages && voice.languages[0] ? QString::fromUtf8(voice.languages + 1) : QString();
}

} // namespace

const EspeakSpeechSynthesizerProvider& EspeakSpeechSynthesizerProvider::sharedInstance()
{
    static const EspeakSpeechSynthesizerProvider instance;
    return instance;
}

QList<SpeechVoice> EspeakSpeechSynthesizerProvider::availableVoices() const
{
    QList<SpeechVoice> voices;
    if (!startEspeak())
        return voices;
    std::lock_guard lock(g_mutex);
    for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
        if ((*voice)->name)
            voices.append({QString::fromUtf8((*voice)->name), localeIdentifierOfLanguage(languageOfVoice(**voice))});
    }
    return voices;
}

std::unique_ptr<SpeechSynthesizer> EspeakSpeechSynthesizerProvider::makeSynthesizer() const
{
    if (!startEspeak())
        return nullptr;
    return std::make_unique<EspeakSpeechSynthesizer>();
}

QString EspeakSpeechSynthesizerProvider::localeIdentifierOfLanguage(const QString& language)
{
    const QString lower = language.toLower();
    if (const auto found = defaultRegions().constFind(lower); found != defaultRegions().constEnd())
        return *found;
    // "en-us" -> "en-US", "en-gb-scotland" -> "en-GB-scotland": the region is the second part.
    QStringList parts = lower.split(u'-');
    if (parts.size() > 1)
        parts[1] = parts[1].toUpper();
    return parts.join(u'-');
}
