/*
 * Answers a panel's language questions, speaks text through the shared speech controller and zooms
 * web views. A start stores its completion before it calls the controller, because the outcome can
 * come back in two ways: as an error set during the start, or as an action number reported to
 * textToSpeechController. A handled report takes the completion out before running it, while a
 * start error runs it in place. Support answers are kept per language in m_ttsSupport.
 */
#include "translation/panel/CommonViewModel.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "dictionary/speech/AppleTextToSpeechEngine.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "penlink/ORVPenService.h"
#include "shell/preferences/PreferenceController.h"

#include <QMetaProperty>
#include <QObject>

#include <cmath>
#include <utility>

CommonViewModel::~CommonViewModel()
{
    // The engine keeps its delegate after the speech has ended, until a stop: whatever the
    // completion's state, it must not be left pointing here. The completion goes first, so that
    // the stop's report runs nothing.
    m_ttsCompletion = nullptr;
    cancelTTS();
}

QString CommonViewModel::mlsLangIDWithPenLanguage(qint64 penLanguage) const
{
    return ORVPenService::sharedInstance().mlsIDLanguageWithLanguage(penLanguage);
}

QString CommonViewModel::mlsLangIDWithoutDirection(const QString& language)
{
    static const QStringList kWithLayout {QStringLiteral("MLS_ChineseSimplified"),
        QStringLiteral("MLS_ChineseTraditional"), QStringLiteral("MLS_ChineseHongKong"),
        QStringLiteral("MLS_Japanese")};
    // The whole string is compared, so only a known base with an exact suffix is shortened:
    // "MLS_Japanese(Landscape)" becomes "MLS_Japanese", but "MLS_Korean(Portrait)" stays as it is.
    for (const QString& base : kWithLayout) {
        if (language == base + QStringLiteral("(Portrait)") || language == base + QStringLiteral("(Landscape)"))
            return base;
    }
    return language;
}

bool CommonViewModel::isSupportTTSWithLanguage(const QString& language) const
{
    if (language.isEmpty())
        return false;
    // A stored "no" counts as an answer too, so a refused language is not asked about again by
    // this object.
    const auto known = m_ttsSupport.constFind(language);
    if (known != m_ttsSupport.constEnd())
        return *known;
    const bool supported = AppleTextToSpeechEngine::sharedInstance().supportTextToSpeechMLSLanguage(language);
    m_ttsSupport.insert(language, supported);
    return supported;
}

void CommonViewModel::startTTSWithLanguage(const QString& language, const QString& text, TTSCompletion completion)
{
    // The old completion is dropped before the stop, whose report would otherwise run it.
    if (std::exchange(m_ttsCompletion, nullptr))
        cancelTTS();
    // Stored before the controller is called, so that a report arriving during that call already
    // finds it.
    m_ttsCompletion = std::move(completion);
    ErrorPtr error;
    // The language is checked first: an empty text in an unsupported language gives the language
    // error.
    if (!isSupportTTSWithLanguage(language)) {
        error = ErrorCustom::errorWithDomain(className(), kCodeTTS, __LINE__, kReasonLanguageNotSupported);
    } else if (text.isEmpty()) {
        error = ErrorCustom::errorWithDomain(className(), kCodeTTS, __LINE__, kReasonTextEmpty);
    } else {
        QString voice = language;
        if (UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(language)
                == QStringLiteral("MLS_ChineseTraditional")
            && PreferenceController::useHongKongCharacter() == 1)
            voice = QStringLiteral("MLS_ChineseHongKong");
        CXDictionaryTranslationController::sharedInstance().textToSpeechWithString(text, voice, this, &error);
    }
    // The completion is tested as well, since the caller may have passed none or a report during
    // the call may have taken it; calling an empty std::function throws.
    if (error && m_ttsCompletion)
        m_ttsCompletion(error);
}

// Leaves m_ttsCompletion in place, so a stop reported as action 1, 2 or 4 runs it with a null
// error. A caller that wants silence clears it first, as the destructor does.
void CommonViewModel::cancelTTS()
{
    CXDictionaryTranslationController::sharedInstance().textToSpeechStopWithError(nullptr);
}

void CommonViewModel::textToSpeechController(const BaseDictionaryTranslationEngine&, qint32 action)
{
    if (action == 1 || action == 2 || action == 4) {
        // Emptied before it runs, so the completion can start new speech without having its
        // successor wiped, and a second report finds nothing to run.
        if (TTSCompletion completion = std::exchange(m_ttsCompletion, nullptr))
            completion(nullptr);
        return;
    }
    // Any other action is only logged; the completion stays stored for a later report.
    CXLogController::shareLogController().logWithMask(
        1, QStringLiteral("%@ !! TTS action not handle : %d"), QStringLiteral("textToSpeechController"), action);
}

// Each suffixed entry reduces, through mlsLangIDWithoutDirection, to a plain entry of the same
// list.
QStringList CommonViewModel::commonUseMlsLangIDs()
{
    return {QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese"), QStringLiteral("MLS_Japanese(Landscape)"),
        QStringLiteral("MLS_Japanese(Portrait)"), QStringLiteral("MLS_Korean"),
        QStringLiteral("MLS_ChineseTraditional"), QStringLiteral("MLS_ChineseTraditional(Landscape)"),
        QStringLiteral("MLS_ChineseTraditional(Portrait)"), QStringLiteral("MLS_ChineseSimplified"),
        QStringLiteral("MLS_ChineseSimplified(Landscape)"), QStringLiteral("MLS_ChineseSimplified(Portrait)"),
        QStringLiteral("MLS_ChineseHongKong"), QStringLiteral("MLS_ChineseHongKong(Landscape)"),
        QStringLiteral("MLS_ChineseHongKong(Portrait)"), QStringLiteral("MLS_French"), QStringLiteral("MLS_German"),
        QStringLiteral("MLS_Italian"), QStringLiteral("MLS_Spanish"), QStringLiteral("MLS_Dutch"),
        QStringLiteral("MLS_Portuguese")};
}

void CommonViewModel::updateWebView(QObject* webView, double pageZoom) const
{
    if (!webView)
        return;
    // Found by name, so that the panel needs no web engine of its own to zoom one.
    const QMetaObject& type = *webView->metaObject();
    const int zoom = type.indexOfProperty("zoomFactor");
    if (zoom >= 0 && type.property(zoom).isWritable()) {
        type.property(zoom).write(webView, pageZoom);
        return;
    }
    if (type.indexOfMethod("runJavaScript(QString)") < 0)
        return;
    // The percentage is cut, not rounded: 1.258 gives 125.8 and the script sets '125%'. The last
    // percent sign is literal, as only %1 is a place marker.
    const QString script
        = QStringLiteral("document.body.style.zoom='%1%'").arg(static_cast<qint64>(std::trunc(pageZoom * 100)));
    QMetaObject::invokeMethod(webView, "runJavaScript", Q_ARG(QString, script));
}
