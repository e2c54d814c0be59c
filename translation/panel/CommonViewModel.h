#pragma once

// The language and speech services a panel needs: the pen language's identifier, the identifier
// without its layout suffix, and speech with at most one completion. Starting new speech stops the
// old and drops its completion unrun; the speech engine's end report runs the stored completion once.
//
// Main thread only. Going away cancels speech.

#include "dictionary/core/TextToSpeechProtocol.h"
#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

#include <functional>

class CommonViewModel : public TextToSpeechControllerDelegate {
public:
    using TTSCompletion = std::function<void(const ErrorPtr& error)>;
    static constexpr qint64 kCodeTTS = 1;
    static inline const QString kReasonLanguageNotSupported = QStringLiteral("language not support TTS");
    static inline const QString kReasonTextEmpty = QStringLiteral("text is empty");

    CommonViewModel() = default;
    ~CommonViewModel() override;
    CommonViewModel(const CommonViewModel&) = delete;
    CommonViewModel& operator=(const CommonViewModel&) = delete;

    // The pen service's identifier of a pen language number; empty for an unknown number.
    QString mlsLangIDWithPenLanguage(qint64 penLanguage) const;
    // "MLS_Japanese(Portrait)" and the other seven CJK layout forms lose their suffix; any other
    // identifier is returned unchanged.
    static QString mlsLangIDWithoutDirection(const QString& language);
    virtual bool isSupportTTSWithLanguage(const QString& language) const;
    // Speaks the text. An unsupported language or an empty text reaches the completion at once
    // (code kCodeTTS); the completion then stays stored until the next start drops it.
    void startTTSWithLanguage(const QString& language, const QString& text, TTSCompletion completion);
    void cancelTTS();
    void textToSpeechController(const BaseDictionaryTranslationEngine& engine, qint32 action) override;
    static QStringList commonUseMlsLangIDs();

    bool hasTTSCompletion() const { return static_cast<bool>(m_ttsCompletion); }

protected:
    // The domain of this class's errors.
    virtual QString className() const { return QStringLiteral("CommonViewModel"); }

private:
    TTSCompletion m_ttsCompletion;
};
