#pragma once

// The language and speech services a panel needs: the pen language's identifier, the identifier
// without its layout suffix, and speech with at most one completion. Starting new speech stops the
// old and drops its completion unrun; the speech engine's end report runs the stored completion once.
//
// Main thread only. Going away cancels speech and leaves the speech engine no pointer to it.

#include "dictionary/core/TextToSpeechProtocol.h"
#include "platform/core/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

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
    // Asked once per language for the view model's life: the speech engine answers by reading its
    // voices from disk, and the panel asks on every key.
    virtual bool isSupportTTSWithLanguage(const QString& language) const;
    // Speaks the text. An unsupported language or an empty text reaches the completion at once
    // (code kCodeTTS); the completion then stays stored until the next start drops it.
    void startTTSWithLanguage(const QString& language, const QString& text, TTSCompletion completion);
    void cancelTTS();
    void textToSpeechController(const BaseDictionaryTranslationEngine& engine, qint32 action) override;
    static QStringList commonUseMlsLangIDs();
    // Zooms a web view's page: a view with a writable "zoomFactor" (a web engine view or page) takes
    // the factor; any other view that offers "runJavaScript(QString)" has the page's body zoomed by
    // script, as a whole percentage. A view with neither, or none, is left as it is.
    void updateWebView(QObject* webView, double pageZoom) const;

    bool hasTTSCompletion() const { return static_cast<bool>(m_ttsCompletion); }

protected:
    // The domain of this class's errors.
    virtual QString className() const { return QStringLiteral("CommonViewModel"); }

private:
    TTSCompletion m_ttsCompletion;
    mutable QHash<QString, bool> m_ttsSupport;
};
