// Proofreading and rewriting the panel's source text through the AI service, with the loading
// animation over the panel while the service works.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "assistant/CXAIAsistantFlowController.h"
#include "foundation/concurrency/ThreadAdditions.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/errors/ErrorCustomAIAsistant.h"
#include "foundation/text/StringLorimel.h"
#include "foundation/widgets/ViewAnimationBusy.h"
#include "penlink/ORVPenService.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "translation/panel/TranslationViewController.h"

namespace {

// The AI service's status of a server under maintenance.
constexpr qint64 kStatusMaintenance = 502;

} // namespace

// Proofreads the source text and types the answer over it. Speech, the AI check, the layout and
// the empty test come before the request, because the service answers later through the callback.
void TranslationViewController::onClickProofreadBtn(QObject*)
{
    m_translationViewModel.cancelTTS();
    if (!CXAIAsistantFlowController::sharedFlowController().checkCanStartAIFlow())
        return;
    // The rewrite handler is a toggle, so calling it while m_layout is LayoutRewrite sets
    // LayoutSimple. The null sender keeps it from running the AI check a second time.
    if (m_layout == LayoutTranslation)
        onClickTranslateButton(nullptr);
    else if (m_layout == LayoutRewrite)
        onClickRewriteBtn(nullptr);
    const QString source = m_sourceTextView->toPlainText();
    if (source.isEmpty())
        return;
    // The animation starts only once no early return is left. From here on the callback has to
    // stop it.
    ViewAnimationBusy::setAnimationBusy(this, true);
    m_translationViewModel.proofreadTextFromSourceText(
        source, [this](const QStringList& pieces, const ErrorPtr& error) {
            if (error) {
                ViewAnimationBusy::setAnimationBusy(this, false);
                showAIErrorAlert(error, ORVPenService::sharedInstance().infoModelTQLanguage());
                return;
            }
            // A false result means the panel was destroyed while typing, so nothing of this object
            // may be touched afterwards, not even to stop the animation.
            if (typeResultPieces(pieces))
                ViewAnimationBusy::setAnimationBusy(this, false);
        });
}

// Opens or closes the rewrite tools, depending on m_layout. The button passes itself as sender;
// the other handlers here pass null to switch the layout from code.
void TranslationViewController::onClickRewriteBtn(QObject* sender)
{
    m_translationViewModel.cancelTTS();
    if (m_layout == LayoutTranslation)
        onClickTranslateButton(nullptr);
    // Only a user's click that would open the tools is checked. Closing them, or a call with a
    // null sender, goes through even when an AI flow cannot start.
    if (sender && m_layout != LayoutRewrite
        && !CXAIAsistantFlowController::sharedFlowController().checkCanStartAIFlow())
        return;
    m_layout = m_layout == LayoutRewrite ? LayoutSimple : LayoutRewrite;
    if (m_layout == LayoutRewrite) {
        setButtonImage(m_rewriteBtn, QStringLiteral("ic_main_rewrite_d"), QStringLiteral("AI"));
        CXAIAsistantPreferenceController::rewriteParametersWithCompletion(
            [this](const QString& question, const QString&, const QString& tip, const QString& style,
                const QString& audience) {
                // For a fixed list, setCurrentText selects a matching title and leaves the
                // selection alone when there is none, so the popups must be filled beforehand, as
                // prepareUI does.
                m_aiStylePopUpBtn->setCurrentText(style.isNull() ? QString() : style);
                m_aiAudiencePopUpBtn->setCurrentText(audience.isNull() ? QString() : audience);
                m_userTipTextView->setPlainText(tip);
                // The question handed over fills only an empty panel; text the user already has is
                // kept.
                if (!hasText() && !question.isEmpty())
                    setSourceText(question);
                resetSourceButtonsState(hasText() || !question.isEmpty());
            });
    } else {
        setButtonImage(m_rewriteBtn, QStringLiteral("ic_main_rewrite_n"), QStringLiteral("AI"));
    }
    // The delegate is told on opening and on closing alike, after m_layout already holds the new
    // value.
    if (m_delegate)
        m_delegate->translationViewControllerToggleRewriteButton();
}

// Sends the source text with the chosen language, style, audience and tip, then types the answer
// over the source.
void TranslationViewController::onClickRewriteSendBtn(QObject*)
{
    m_translationViewModel.cancelTTS();
    if (m_layout == LayoutTranslation)
        onClickTranslateButton(nullptr);
    const QString source = m_sourceTextView->toPlainText();
    if (source.isEmpty())
        return;
    // Only the tool area is hidden here. m_layout stays LayoutRewrite, which is why the toggle in
    // the callback later closes the layout instead of opening it.
    m_rewriteToolScrollView->hide();
    ViewAnimationBusy::setAnimationBusy(this, true);
    // The language is copied into the callback, so an error is reported in the language of this
    // request even if the popup has changed since.
    const QString language = m_aiLanguagePopupBtn->currentText();
    m_translationViewModel.rewriteTextFromSourceText(source, language, m_aiStylePopUpBtn->currentText(),
        m_aiAudiencePopUpBtn->currentText(), m_userTipTextView->toPlainText(),
        [this, language](const QStringList& pieces, const ErrorPtr& error) {
            if (error) {
                ViewAnimationBusy::setAnimationBusy(this, false);
                showAIErrorAlert(error, TranslationViewModel::tqLanguageForLanguageBtnTitle(language));
            } else if (!typeResultPieces(pieces)) {
                // The panel is gone, so the callback leaves before it reads m_layout below.
                return;
            } else {
                ViewAnimationBusy::setAnimationBusy(this, false);
            }
            // The tool area closes after every reply, answered or failed.
            if (m_layout == LayoutRewrite)
                onClickRewriteBtn(nullptr);
        });
}

void TranslationViewController::onClickRewriteCancelBtn(QObject*)
{
    onClickRewriteBtn(nullptr);
}

// Replaces the source text piece by piece, pausing after each one. Returns false if the panel was
// destroyed during a pause, and the caller must then stop using it. An empty list leaves the text
// as it is and returns true.
bool TranslationViewController::typeResultPieces(const QStringList& pieces)
{
    // The event loop turns between pieces, and the window may close meanwhile.
    const QPointer<TranslationViewController> alive(this);
    QString typed;
    for (const QString& piece : pieces) {
        // Each step sets the whole text so far: the pieces "He" and "llo" show as "He", then
        // "Hello".
        typed += piece;
        setSourceText(typed);
        ThreadAdditions::waitWithTimeInterval(kPieceIntervalSeconds);
        if (!alive)
            return false;
    }
    resetSourceButtonsState(hasText());
    return true;
}

// Shows a failed request as an alert, with the title in the given pen language. Maintenance has
// its own localized text; other errors use the message ErrorCustom makes for them.
void TranslationViewController::showAIErrorAlert(const ErrorPtr& error, qint64 penLanguage)
{
    const qint32 language = qint32(penLanguage);
    const QString message = ErrorCustom::statusCodeForAIAsistant(error) == kStatusMaintenance
        ? StringLorimel::localizedStringForLanguage(QStringLiteral("MLS_AIServerMaintain"), language)
        : ErrorCustom::alertMessage(error);
    const QString title
        = StringLorimel::localizedStringForLanguage(QStringLiteral("MLS_AINotReponsingToYourQuestTitle"), language);
    // The window shows the first text as the alert's message and the second as its details.
    sendAlertMsgDelegateWithMsg(title, message);
}
