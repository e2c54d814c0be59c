/*
 * Reads a text aloud through a synthesizer made for that text and held until the next text or a
 * stop. A language ID is mapped to a voice locale and then to an installed voice before speech
 * starts. One mutex covers the current synthesizer, the delegate and the stop flag, and the
 * application's notifications take it too when they pause or resume speech. The delegate is called
 * with the mutex released, since QMutex is not recursive and a delegate may call back into the
 * engine.
 */
#include "dictionary/speech/AppleTextToSpeechEngine.h"

#include "foundation/storage/CXPathController.h"
#include "platform/speech/EspeakSpeechSynthesizer.h"

#include <QMutexLocker>

#include <array>
#include <utility>

namespace {

// MLSLanguageID -> voice locale, compared as exact texts.
constexpr auto kVoiceLocales = std::to_array<std::pair<std::u16string_view, std::u16string_view>>({
    {u"MLS_Arabic", u"ar-SA"},
    {u"MLS_Czech", u"cs-CZ"},
    {u"MLS_Danish", u"da-DK"},
    {u"MLS_German", u"de-DE"},
    {u"MLS_Greek", u"el-GR"},
    {u"MLS_English", u"en-US"},
    {u"MLS_Spanish", u"es-ES"},
    {u"MLS_Finnish", u"fi-FI"},
    {u"MLS_French", u"fr-FR"},
    {u"MLS_Hebrew", u"he-IL"},
    {u"MLS_Hindi", u"hi-IN"}, // 10
    {u"MLS_Hungarian", u"hu-HU"},
    {u"MLS_Indonesian", u"id-ID"},
    {u"MLS_Italian", u"it-IT"},
    {u"MLS_Korean", u"ko-KR"},
    {u"MLS_Dutch", u"nl-NL"},
    {u"MLS_Norwegian", u"nb-NO"},
    {u"MLS_Polish", u"pl-PL"},
    {u"MLS_Portuguese", u"pt-PT"},
    {u"MLS_Romanian", u"ro-RO"},
    {u"MLS_Russian", u"ru-RU"}, // 20
    {u"MLS_Slovak", u"sk-SK"},
    {u"MLS_Swedish", u"sv-SE"},
    {u"MLS_Thai", u"th-TH"},
    {u"MLS_Turkish", u"tr-TR"},
    {u"MLS_ChineseSimplified", u"zh-CN"},
    {u"MLS_ChineseSimplified(Landscape)", u"zh-CN"},
    {u"MLS_ChineseSimplified(Portrait)", u"zh-CN"},
    {u"MLS_ChineseTraditional", u"zh-TW"},
    {u"MLS_ChineseTraditional(Landscape)", u"zh-TW"},
    {u"MLS_ChineseTraditional(Portrait)", u"zh-TW"}, // 30
    {u"MLS_ChineseHongKong", u"zh-HK"},
    {u"MLS_ChineseHongKong(Landscape)", u"zh-HK"},
    {u"MLS_ChineseHongKong(Portrait)", u"zh-HK"},
    {u"MLS_Japanese", u"ja-JP"},
    {u"MLS_Japanese(Landscape)", u"ja-JP"},
    {u"MLS_Japanese(Portrait)", u"ja-JP"},
    {u"MLS_Vietnamese", u"vi-VN"},
    {u"MLS_Malay", u"ms-MY"},
    {u"MLS_Filipino", u"fil-PH"},
    {u"MLS_Bulgarian", u"bg-BG"}, // 40
    {u"MLS_Ukrainian", u"uk-UA"},
});
// The array's size is deduced, so this catches an entry lost or added by accident; change the
// number together with the table.
static_assert(kVoiceLocales.size() == 42);

// The voice a locale is spoken with when it is installed.
constexpr auto kPreferredVoices = std::to_array<std::pair<std::u16string_view, std::u16string_view>>({
    {u"en-US", u"com.apple.voice.compact.en-US.Samantha"},
});

// The cast relies on QChar having the layout of char16_t. The QString takes its own copy of the
// units.
QString text(std::u16string_view view)
{
    return QString(reinterpret_cast<const QChar*>(view.data()), static_cast<qsizetype>(view.size()));
}

QString preferredVoiceOfLocale(const QString& locale)
{
    for (const auto& [voiceLocale, voice] : kPreferredVoices) {
        if (text(voiceLocale) == locale)
            return text(voice);
    }
    return QString();
}

// Installed voices write their locales either way ("en_US").
QString normalisedLocale(const QString& locale)
{
    return QString(locale).replace(u'_', u'-');
}

} // namespace

// The observers are the last members, so the mutex and the synthesizer pointer exist before a
// handler can run.
AppleTextToSpeechEngine::AppleTextToSpeechEngine(const SpeechSynthesizerProvider& provider, NotificationCenter& center)
    : m_provider(provider)
    , m_resignActiveObserver(center.addObserverForName(kApplicationWillResignActive,
          [this](const Notification&) {
              QMutexLocker lock(&m_mutex);
              if (m_currentSynthesizer)
                  m_currentSynthesizer->pauseSpeaking();
          }))
    , m_becomeActiveObserver(center.addObserverForName(kApplicationDidBecomeActive, [this](const Notification&) {
        QMutexLocker lock(&m_mutex);
        if (m_currentSynthesizer)
            m_currentSynthesizer->continueSpeaking();
    }))
{
}

AppleTextToSpeechEngine::AppleTextToSpeechEngine()
    : AppleTextToSpeechEngine(EspeakSpeechSynthesizerProvider::sharedInstance(), NotificationCenter::defaultCenter())
{
}

AppleTextToSpeechEngine::~AppleTextToSpeechEngine()
{
    // The observers go first and outside the lock, because their handlers use this object and take
    // the same mutex. The delegate is then cleared so that the synthesizer cannot report to an
    // engine being destroyed.
    m_resignActiveObserver.remove();
    m_becomeActiveObserver.remove();
    QMutexLocker lock(&m_mutex);
    if (m_currentSynthesizer)
        m_currentSynthesizer->setDelegate(nullptr);
    m_currentSynthesizer.reset();
}

QString AppleTextToSpeechEngine::voiceLangugageCodeFromMLSLanguage(const QString& language)
{
    for (const auto& [mlsLanguage, locale] : kVoiceLocales) {
        if (text(mlsLanguage) == language)
            return text(locale);
    }
    return QString();
}

bool AppleTextToSpeechEngine::supportTextToSpeechMLSLanguage(const QString& language) const
{
    const QString locale = voiceLangugageCodeFromMLSLanguage(language);
    if (locale.isNull())
        return false;
    const QList<SpeechVoice> voices = m_provider.availableVoices();
    // The region counts: "en_US" matches the table's "en-US", but an "en-GB" voice alone does not
    // make English supported.
    return std::any_of(voices.begin(), voices.end(),
        [&](const SpeechVoice& voice) { return normalisedLocale(voice.localeIdentifier) == locale; });
}

bool AppleTextToSpeechEngine::isSupportTextToSpeechWithLanguage(const QString& language) const
{
    return supportTextToSpeechMLSLanguage(language);
}

void AppleTextToSpeechEngine::textToSpeechWithString(
    const QString& text, const QString& language, TextToSpeechControllerDelegate* delegate)
{
    // The delegate is set before speech starts, so that reports of the new text find it. Both
    // calls lock for themselves and must not be made with the mutex held.
    setDelegate(delegate);
    ttsWithString(text, language);
}

void AppleTextToSpeechEngine::textToSpeechWithURL(const QUrl& /*url*/)
{
}

void AppleTextToSpeechEngine::textToSpeechStop()
{
    // ttsStop detaches the synthesizer from the engine, so the two reports below come from here
    // and not from it. They are sent even when nothing was being spoken.
    ttsStop();
    if (TextToSpeechControllerDelegate* delegate = currentDelegate()) {
        delegate->textToSpeechController(*this, TextToSpeechActionStopped);
        delegate->textToSpeechController(*this, TextToSpeechActionFinished);
    }
    setDelegate(nullptr);
}

void AppleTextToSpeechEngine::setDelegate(TextToSpeechControllerDelegate* delegate)
{
    QMutexLocker lock(&m_mutex);
    m_delegate = delegate;
}

TextToSpeechControllerDelegate* AppleTextToSpeechEngine::currentDelegate() const
{
    QMutexLocker lock(&m_mutex);
    return m_delegate;
}

void AppleTextToSpeechEngine::ttsWithString(const QString& text, const QString& language)
{
    QMutexLocker lock(&m_mutex);
    if (m_currentSynthesizer) {
        // The replaced speech reports nothing.
        m_currentSynthesizer->setDelegate(nullptr);
        // speechSynthesizerDidFinishSpeaking takes the mutex held here, so a report made from
        // within the stop would block for good if the delegate were still set.
        m_currentSynthesizer->stopSpeaking();
        m_currentSynthesizer.reset();
    }
    m_currentSynthesizer = m_provider.makeSynthesizer();
    if (!m_currentSynthesizer)
        return;
    m_currentSynthesizer->setDelegate(this);

    const QString locale = voiceLangugageCodeFromMLSLanguage(language);
    QStringList voices;
    for (const SpeechVoice& voice : m_provider.availableVoices()) {
        if (!locale.isNull() && normalisedLocale(voice.localeIdentifier) == locale)
            voices.append(voice.identifier);
    }
    const QString preferred = preferredVoiceOfLocale(locale);
    // For "en-US" the preferred voice wins if it is installed, else the first one listed; "ja-JP"
    // has no preference and takes the first. With no matching voice value(0) is null, no voice is
    // set, and the text is still handed to the synthesizer with its own voice unchanged.
    const QString voice = voices.contains(preferred) ? preferred : voices.value(0);
    if (!voice.isEmpty())
        m_currentSynthesizer->setVoice(voice);
    m_currentSynthesizer->startSpeakingString(text);
}

void AppleTextToSpeechEngine::ttsStop()
{
    QMutexLocker lock(&m_mutex);
    if (!m_currentSynthesizer)
        return;
    // The stop itself is reported by textToSpeechStop, so the synthesizer's report is not wanted.
    m_currentSynthesizer->setDelegate(nullptr);
    if (m_currentSynthesizer->isSpeaking()) {
        m_currentSynthesizer->stopSpeaking();
        // Set only when speech was under way. The report that would clear it is cut off above, so
        // it stays true until a later synthesizer reports its end; starting a new text does not
        // clear it.
        m_stopSpeakingAtBoundary = true;
    }
    m_currentSynthesizer.reset();
}

QString AppleTextToSpeechEngine::logPath()
{
    return CXPathController::documentsDirectory() + QStringLiteral("/AppleTextToSpeechEngine");
}

bool AppleTextToSpeechEngine::isTextToSpeechStopSpeakingAtBoundary() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopSpeakingAtBoundary;
}

void AppleTextToSpeechEngine::speechSynthesizerDidFinishSpeaking(
    SpeechSynthesizer& /*synthesizer*/, bool /*finishedSpeaking*/)
{
    // Finished is reported whatever finishedSpeaking says. The flag is cleared only afterwards, so
    // inside this callback isTextToSpeechStopSpeakingAtBoundary still gives the old value. The
    // synthesizer itself is kept and goes with the next text or stop.
    if (TextToSpeechControllerDelegate* delegate = currentDelegate())
        delegate->textToSpeechController(*this, TextToSpeechActionFinished);
    QMutexLocker lock(&m_mutex);
    m_stopSpeakingAtBoundary = false;
}
