/*
 * Drives the panel from user events to screen state: typing enters through textDidChange, which
 * enforces the length limit and starts the delay timer; the timer leads to translateText, and the
 * reply comes back through refreshDestTextView. Button handlers, window calls and pen
 * notifications work on the same few fields: m_layout for the layout, m_translationBusy for the
 * overlay, m_isRunningTTS for speech of either side and m_redoTextOutString for undo. Button
 * states are derived from the text in the two views, so text has to be changed before the reset
 * methods run. viewWillAppear registers the observers and restores the saved text;
 * viewWillDisappear must follow it to undo both.
 */
#include "translation/panel/TranslationViewController.h"

#include "aiservice/CXAIAsistantRestDataController.h"
#include "assistant/chat/TQChatLanguageBtn.h"
#include "dictionary/speech/AppleTextToSpeechEngine.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ViewBusy.h"
#include "penlink/ORVPenService.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/ClickThroughButton.h"
#include "translation/panel/SourceTextLimit.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextCursor>

TranslationViewController::TranslationViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TranslationView"));
    buildElements();
    // Single shot, because textDidChange restarts it on each change: edits at 0, 300 and 600 ms
    // give one translation, at 1,100 ms.
    m_translateTimer.setSingleShot(true);
    m_translateTimer.setInterval(kTranslationDelayMs);
    connect(&m_translateTimer, &QTimer::timeout, this, [this] { translateTextWithSourceTextViewText(); });
    awakeFromNib();
}

// The reply callback captures this, so the pending translation is cancelled here, while the child
// widgets it would write to still exist.
TranslationViewController::~TranslationViewController()
{
    m_translateTimer.stop();
    m_translationViewModel.cancelTranslation();
}

QString TranslationViewController::text(const QString& key)
{
    return StringAdditions::localizedFromTable(key, kTable);
}

QPushButton* TranslationViewController::sendTextButton() const
{
    return m_sendTextButton;
}

// Qt reports an active window when one of this application's own windows has the focus, and null
// while another application is in front.
bool TranslationViewController::applicationHasKeyWindow()
{
    return QApplication::activeWindow() != nullptr;
}

// The flag has to enclose setPlainText, which emits its change signal before it returns.
// setPlainText also drops the view's undo history and moves the cursor to the start, so a caller
// that wants to keep the selection must set it again, as textDidChange does.
void TranslationViewController::setSourceText(const QString& text)
{
    m_settingText = true;
    m_sourceTextView->setPlainText(text);
    m_settingText = false;
}

// The first setPosition drops the old anchor and the second extends from the new one. textCursor()
// returns a copy, so nothing shows until it is set back. Both ends must lie inside the text;
// textDidChange clamps them before calling.
void TranslationViewController::setSelection(qsizetype location, qsizetype length)
{
    QTextCursor cursor = m_sourceTextView->textCursor();
    cursor.setPosition(int(location));
    cursor.setPosition(int(location + length), QTextCursor::KeepAnchor);
    m_sourceTextView->setTextCursor(cursor);
}

// --- What the window and the shell call

void TranslationViewController::insertSourceText(const QString& text)
{
    // The pen's dictation is the user's text: only its length goes to the console.
    CXLogController::shareLogController().logWithMask(
        1, QStringLiteral("%@, %ld characters"), QStringLiteral("insertSourceText"), text.size());
    if (text.isEmpty())
        return;
    // Goes in at the cursor and replaces a selection. m_settingText is not raised, so this counts
    // as typing and is limited and translated like typed text.
    m_sourceTextView->textCursor().insertText(text);
    confirmTextOutButton();
}

// Passes the real button because onClickSendText ignores other senders; its check of the button's
// tag still applies.
void TranslationViewController::requestClickSendTextBtn()
{
    onClickSendText(m_sendTextButton);
}

// Blanks count as text here, unlike in textDidChange, which trims before it enables the buttons.
bool TranslationViewController::hasText() const
{
    return !m_sourceTextView->toPlainText().isEmpty();
}

void TranslationViewController::viewWillAppear()
{
    prepareUI();
    CXAIAsistantRestDataController& service = CXAIAsistantRestDataController::shareDataController();
    // The dongle's identifier is preferred; the device's own stands in when there is none.
    service.setUserId(PreferenceController::connectDongleID());
    if (service.userId().isEmpty())
        service.setUserId(PreferenceController::currentDeviceID());
    activateWindow();
    m_sourceTextView->setFocus();
    // The saved text goes in before the resets below, which read it from the view. It is not
    // translated, since the panel starts in the simple layout.
    setSourceText(PreferenceController::workAreaText());
    resetSourceButtonsState(hasText());
    resetButtonState();
    refreshLanguageButtonState();
    refreshSourceTextViewTextDirection();
    m_undoTextBtn->setEnabled(!m_redoTextOutString.isEmpty());

    m_translationViewModel.registerRecogLanguageChangedNotificationWithSupportRecogLanguageCompletion(
        [this](const QVariant&) { updateUIWhenInputLanguageChanged(); },
        [this](const QVariant&) {
            // The translation layout cannot stay for such a pen language. The destination is
            // cleared first so that the message put into it remains, and m_layout changes before
            // the delegate is told, so a delegate reading layoutMode() finds the new value.
            if (m_layout == LayoutTranslation) {
                clearDestinationUI();
                m_translationTextView->setPlainText(text(QStringLiteral("MLS_RecognizeNotSupported")));
                m_layout = LayoutSimple;
                toggleTranslationMode();
                setButtonImage(m_translationButton, QStringLiteral("ic_main_translation_n"), QStringLiteral("A→"));
            }
            refreshSourceTextViewTextDirection();
            stopTranslation();
            m_translationViewModel.cancelTTS();
            updateBtnTooltips();
        });
    // Treated like a change of pen language: target, directions and buttons are all worked out
    // again.
    m_translationViewModel.registerConnectionStatusChangedCompletion([this] { updateUIWhenInputLanguageChanged(); });
    m_translationViewModel.registerCloseDictionaryWindowNotificationWithCompletion([this] {
        if (m_enableDictionary)
            toggleDictionaryMode();
    });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Kept in m_activeObservers until viewWillDisappear removes them. changeEvent reaches the same
    // two handlers when the window changes activation; they just set button states, so being
    // called twice for one switch changes nothing.
    m_activeObservers.push_back(center.addObserverForName(
        AppleTextToSpeechEngine::kApplicationWillResignActive, [this](const Notification&) { willResignActive(); }));
    m_activeObservers.push_back(center.addObserverForName(
        AppleTextToSpeechEngine::kApplicationDidBecomeActive, [this](const Notification&) { didBecomeActive(); }));
    if (m_delegate)
        m_delegate->translationViewControllerWillAppear();
}

// Undoes viewWillAppear. The observers go first, so no notification can write into the panel while
// it is being emptied.
void TranslationViewController::viewWillDisappear()
{
    for (NotificationObserver& observer : m_activeObservers)
        observer.remove();
    m_activeObservers.clear();
    m_translationViewModel.unRegisterNotification();
    stopTranslation();
    m_translateTimer.stop();
    // Read before clearUI empties the view; the next viewWillAppear loads the stored copy.
    const QString source = m_sourceTextView->toPlainText();
    PreferenceController::setWorkAreaText(source);
    m_keepedSourceText = source;
    clearUI();
    m_translationViewModel.cancelTTS();
}

void TranslationViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event tells that the activation changed but not which way, so the window's present state
    // decides.
    if (event->type() == QEvent::ActivationChange && window()) {
        if (window()->isActiveWindow())
            didBecomeActive();
        else
            willResignActive();
    }
}

// --- Text and translation

void TranslationViewController::textDidChange()
{
    // Text and selection are both read before the view is rewritten, because setSourceText puts
    // the cursor back to the start.
    QString source = m_sourceTextView->toPlainText();
    const QTextCursor cursor = m_sourceTextView->textCursor();
    const qsizetype location = cursor.selectionStart();
    const qsizetype length = cursor.selectionEnd() - cursor.selectionStart();
    // A text of blanks disables clear and send, although it is not empty for the check below and
    // still starts the timer.
    resetSourceButtonsState(!source.trimmed().isEmpty());
    resetDestButtonsState(false);
    // With nothing left to translate, a countdown begun by an earlier change must not run out.
    if (source.isEmpty()) {
        m_translationTextView->clear();
        m_fromDictinaryLabel->clear();
        m_translateTimer.stop();
        return;
    }
    if (SourceTextLimit::isOverLimit(source)) {
        // showAlertWithType keeps this flag up while the alert runs, so further changes in that
        // time do not stack a second alert.
        if (!m_isShowTextLimitAlert)
            showAlertWithType(AlertTextLimit);
        source = SourceTextLimit::cutToLimit(source);
        setSourceText(source);
        // Keeps the selection where the cut allows. With 5,000 units left, a selection of 20 from
        // 4,990 shrinks to 10, and a cursor at 5,003 goes to the end. If the cut fell back to
        // 4,999 to spare a grapheme, a cursor at 5,000 moves to 4,999.
        if (location <= SourceTextLimit::kMaxUnits) {
            const qsizetype start = qMin(location, source.size());
            setSelection(start, qMin(length, source.size() - start));
        } else {
            setSelection(source.size(), 0);
        }
    }
    // Starting a running timer begins the delay anew. A cut text needs this too, since
    // setSourceText schedules nothing itself.
    m_translateTimer.start();
}

void TranslationViewController::textViewDidChangeSelection()
{
    // Outside dictionary mode a selection is just a selection; in it, selecting text is the
    // request to look it up.
    if (!m_enableDictionary)
        return;
    // selectedText() separates paragraphs with U+2029 instead of a newline, and the delegate
    // receives it that way.
    const QString selected = m_sourceTextView->textCursor().selectedText();
    if (selected.isEmpty())
        return;
    if (!m_translationViewModel.isSupportDictionaryFromLanguage(PreferenceController::penLanguage())) {
        AlertController::showAlertWithMessage(text(QStringLiteral("MLS_RecognizeNotSupported")));
        return;
    }
    m_translationViewModel.cancelTTS();
    if (m_delegate)
        m_delegate->translationViewControllerDidClickDictionary(*this, selected);
}

void TranslationViewController::translateTextWithSourceTextViewText()
{
    // A hidden translation area means that no translation is wanted, so callers may ask in any
    // layout. isHidden() looks at the box itself, whereas isVisible() would also be false while
    // the window is not shown.
    if (m_bottomContentBox->isHidden())
        return;
    translateText(StringAdditions::stringByTrimmingUnvisibleChar(m_sourceTextView->toPlainText()));
}

// Clears the old translation and raises the overlay, then finishes in one of two ways: at once
// when source and target language are equal, or in the reply callback. Both must reach
// endTranslationOverlay, or the source text would stay read-only.
void TranslationViewController::translateText(const QString& source)
{
    if (source.isEmpty())
        return;
    // This translation covers the text a pending delayed one would send again.
    m_translateTimer.stop();
    const QString penLanguage = ORVPenService::sharedInstance().lorimelAPILang();
    const QString target = targetLanguageID();
    m_translationStateLabel->setText(text(QStringLiteral("LS_Translation_StateInfo")));
    m_translationStateLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_translationTextView->clear();
    refreshDestTextViewTextDirection();
    // Overlapping translations share one overlay. If B starts while A is pending, setBusy is not
    // called again; A's reply is dropped and B's takes the overlay down once.
    if (!m_translationBusy) {
        m_translationBusy = true;
        m_sourceTextView->setReadOnly(true);
        ViewBusy::setBusy(this, true);
    }
    m_translationViewModel.sendMatomoDoTranslationLogWithFromLanguage(penLanguage, target);
    // Nothing to translate, so the source is shown as the result. An older request is cancelled
    // first, or its reply could overwrite this text.
    if (penLanguage == target) {
        m_translationViewModel.cancelTranslation();
        endTranslationOverlay();
        refreshDestTextView(source);
        return;
    }
    // On an error the translation view stays empty, as it was cleared above.
    m_translationViewModel.translateFromSourceText(
        source, target, [this](const QString& translation, const ErrorPtr& error) {
            if (error)
                AlertController::showAlertWithMessage(ErrorCustom::alertMessage(error));
            else
                refreshDestTextView(translation);
            endTranslationOverlay();
        });
}

// The flag makes each setBusy(true) meet exactly one setBusy(false), so stopTranslation may call
// this at any time, even with no translation running.
void TranslationViewController::endTranslationOverlay()
{
    if (!m_translationBusy)
        return;
    m_translationBusy = false;
    m_sourceTextView->setReadOnly(false);
    ViewBusy::setBusy(this, false);
}

void TranslationViewController::refreshDestTextView(const QString& translation)
{
    if (translation.isEmpty()) {
        m_translationTextView->clear();
        m_translationStateLabel->clear();
        resetDestButtonsState(false);
        return;
    }
    m_translationTextView->setPlainText(translation);
    // The scroll range follows the content, so the maximum is read after the new text is in.
    m_translationTextView->verticalScrollBar()->setValue(m_translationTextView->verticalScrollBar()->maximum());
    m_translationStateLabel->clear();
    resetDestButtonsState(true);
}

void TranslationViewController::stopTranslation()
{
    // A request already sent is not recalled, but its reply is no longer shown.
    m_translationViewModel.cancelTranslation();
    endTranslationOverlay();
}

void TranslationViewController::onClickTranslateButton(QObject*)
{
    // The rewrite button's own action runs first, with nullptr because the panel and not the user
    // triggers it.
    if (m_layout == LayoutRewrite)
        onClickRewriteBtn(nullptr);
    // The language is checked when the layout is about to be switched on; switching it off works
    // for any pen language.
    if (m_layout != LayoutTranslation
        && !m_translationViewModel.isSupportTranslationFromLanguage(PreferenceController::penLanguage())) {
        AlertController::showAlertWithMessage(text(QStringLiteral("MLS_RecognizeNotSupported")));
        return;
    }
    // The translation layout goes back to simple; any other layout goes to translation.
    m_layout = m_layout == LayoutTranslation ? LayoutSimple : LayoutTranslation;
    // The window has to lay the panel out before the translation below is asked for, since
    // translateTextWithSourceTextViewText returns while the bottom box is hidden.
    toggleTranslationMode();
    if (m_layout == LayoutTranslation) {
        setButtonImage(m_translationButton, QStringLiteral("ic_main_translation_d"), QStringLiteral("A→"));
        translateTextWithSourceTextViewText();
        m_translationViewModel.sendMatomoOpenTranslationLog();
    } else {
        setButtonImage(m_translationButton, QStringLiteral("ic_main_translation_n"), QStringLiteral("A→"));
    }
}

// --- Target language

QString TranslationViewController::targetLanguageID() const
{
    // The panel has no field for the target language: the button's title is the record, and
    // whoever sets the title chooses the language.
    return m_chatPrepareWindowViewModel.langIDFromMLSLang(m_destTranslationLangButton->btnTitle());
}

QString TranslationViewController::targetMLSLanguage() const
{
    return TQChatPrepareWindowViewModel::mlsLangFromLangID(targetLanguageID());
}

// Keeps the target different from the pen's language. For the list A, B, C: pen and target A give
// B, pen and target C give A. A pen language outside the list leaves the target alone, and so does
// a list holding nothing but the pen's language.
void TranslationViewController::refreshLanguageButtonState()
{
    const QString target = targetLanguageID();
    // No usable title yet, so the language stored in the preferences is taken.
    if (target.isEmpty()) {
        m_destTranslationLangButton->setBtnTitle(
            TQChatPrepareWindowViewModel::mlsLangLocalizedFromLangID(PreferenceController::translationLangaugeID()));
        m_destTranslationLangButton->update();
        return;
    }
    const QString penLanguage = ORVPenService::sharedInstance().lorimelAPILang();
    if (target != penLanguage)
        return;
    const QStringList& listed = m_chatPrepareWindowViewModel.translatedAILanguageIDs();
    if (!listed.contains(penLanguage))
        return;
    // contains() has just shown that the list is not empty, so first() is valid.
    const QString next = listed.first() == penLanguage && listed.size() > 1 ? listed.at(1) : listed.first();
    m_destTranslationLangButton->setBtnTitle(TQChatPrepareWindowViewModel::mlsLangLocalizedFromLangID(next));
    m_destTranslationLangButton->update();
}

void TranslationViewController::onClickDesLanguageBtn()
{
    // Built anew on each click so that the tick and the greyed entry fit the present languages.
    // The QPointer is null if the old menu is already gone, and deleting null does nothing.
    delete m_languageMenu;
    m_languageMenu = new QMenu(this);
    const QString title = m_destTranslationLangButton->btnTitle();
    const QString penTitle
        = TQChatPrepareWindowViewModel::mlsLangLocalizedFromLangID(ORVPenService::sharedInstance().lorimelAPILang());
    const QList<QAction*> items = m_chatPrepareWindowViewModel.chatLanguageMenuItemsForAction(
        [this](QAction* item) { switchDestLang(item->text()); }, false, m_languageMenu);
    for (QAction* item : items) {
        // Group headers and separators are not languages.
        if (!item->isSeparator() && m_chatPrepareWindowViewModel.translatedLanguageTitles().contains(item->text())) {
            // The current target is ticked. The pen's language is greyed, as it would be
            // translated into itself.
            item->setCheckable(true);
            item->setChecked(item->text() == title);
            item->setEnabled(item->text() != penTitle);
        }
        m_languageMenu->addAction(item);
    }
    m_languageMenu->setMinimumWidth(m_destTranslationLangButton->width());
    // popup() returns at once, so the menu must outlive this method; hence the member. It opens 5
    // pixels below the button.
    m_languageMenu->popup(
        m_destTranslationLangButton->mapToGlobal(QPoint(0, m_destTranslationLangButton->height() + 5)));
}

void TranslationViewController::switchDestLang(const QString& title)
{
    // The title comes first because everything after it reads the target from there.
    // refreshLanguageButtonState may still replace it if it equals the pen's language.
    m_destTranslationLangButton->setBtnTitle(title);
    m_destTranslationLangButton->update();
    refreshLanguageButtonState();
    translateTextWithSourceTextViewText();
    if (m_isRunningTTS)
        m_translationViewModel.cancelTTS();
    resetDestButtonsState(false);
}

// The shown translation and a pending one belong to the old language, so both are dropped. No new
// translation is started here; that waits for the next edit or click.
void TranslationViewController::updateUIWhenInputLanguageChanged()
{
    refreshLanguageButtonState();
    refreshSourceTextViewTextDirection();
    // AI tools and speech depend on the pen's language, so their buttons are worked out again even
    // though the text is the same.
    if (hasText())
        resetSourceButtonsState(true);
    clearDestinationUI();
    stopTranslation();
    m_translationViewModel.cancelTTS();
    updateProofreadTooltip();
    updateToolbarButtonsLayout();
    updateBtnTooltips();
}

void TranslationViewController::applyDirection(QTextEdit* view, qint64 direction)
{
    // Any value other than kRightToLeft is laid out left to right.
    const bool rightToLeft = direction == TranslationViewModel::kRightToLeft;
    // The view's direction also puts its scroll bar on the left for right-to-left text.
    view->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The document's option is copied, changed and set back, which keeps its other settings, such
    // as the wrap mode.
    QTextOption option = view->document()->defaultTextOption();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    view->document()->setDefaultTextOption(option);
}

void TranslationViewController::refreshSourceTextViewTextDirection()
{
    applyDirection(m_sourceTextView,
        TranslationViewModel::writingDirectionForLanguage(
            m_translationViewModel.mlsLangIDWithPenLanguage(PreferenceController::penLanguage())));
}

void TranslationViewController::refreshDestTextViewTextDirection()
{
    applyDirection(m_translationTextView, TranslationViewModel::writingDirectionForAILanguageID(targetLanguageID()));
}

// --- States

void TranslationViewController::resetSourceButtonsState(bool enabled)
{
    m_clearButton->setEnabled(enabled);
    m_sendTextButton->setEnabled(enabled);
    updateToolbarButtonsLayout();
    const bool penLanguageHasAI = TranslationViewModel::isSupportAI();
    // Proofreading and rewriting need both a text and a pen language the AI supports.
    const bool ai = enabled && penLanguageHasAI;
    m_proofreadBtn->setEnabled(ai);
    m_rewriteBtn->setEnabled(ai);
    // Grey for the pen's language, which the user can change: the tip says so.
    const QString aiTip = penLanguageHasAI ? QString() : text(QStringLiteral("MLS_AiToolsNeedPenLanguage"));
    m_proofreadBtn->setToolTip(aiTip.isEmpty() ? text(QStringLiteral("MLS_BtnAiProofread")) : aiTip);
    m_rewriteBtn->setToolTip(aiTip.isEmpty() ? text(QStringLiteral("MLS_BtnAiRewrite")) : aiTip);
    setSTTSButtonImageState(true);
    // Speech goes by the view's text and not by the parameter, so callers put the text in place
    // before calling.
    m_sourceTTSButton->setEnabled(hasText()
        && m_translationViewModel.isSupportTTSWithLanguage(
            m_translationViewModel.mlsLangIDWithPenLanguage(PreferenceController::penLanguage())));
}

void TranslationViewController::resetDestButtonsState(bool)
{
    // The parameter is unused: the translation view's text decides. A call with false therefore
    // leaves the bookmark enabled while a translation is still shown.
    const bool translated = !m_translationTextView->toPlainText().isEmpty();
    setDTTSButtonImageState(true);
    m_translationTTSButton->setEnabled(
        translated && m_translationViewModel.isSupportTTSWithLanguage(targetMLSLanguage()));
    m_bookmarkButton->setEnabled(translated);
}

// Sets the fields without telling the delegate; viewWillAppear calls it at its end, once the panel
// is ready.
void TranslationViewController::resetButtonState()
{
    m_enableDictionary = false;
    m_layout = LayoutSimple;
    setButtonImage(m_undoTextBtn, QStringLiteral("ic_main_back_n"), QStringLiteral("↶"));
    setButtonImage(m_translationButton, QStringLiteral("ic_main_translation_n"), QStringLiteral("A→"));
}

void TranslationViewController::initPropertyValue()
{
    setSourceText(QString());
    setSelection(0, 0);
    m_translationTextView->clear();
    m_translationStateLabel->clear();
    m_fromDictinaryLabel->clear();
    resetSourceButtonsState(false);
    resetDestButtonsState(false);
    m_isShowTextLimitAlert = false;
    m_isShowNotConnectAlert = false;
    m_isShowServerBusyAlert = false;
}

void TranslationViewController::clearSourceUI()
{
    setSourceText(QString());
    setSelection(0, 0);
    resetSourceButtonsState(false);
}

void TranslationViewController::clearDestinationUI()
{
    m_translationTextView->clear();
    // This is the translation view's own busy count. The overlay over the whole panel is separate
    // and comes down in endTranslationOverlay.
    ViewBusy::setBusyCount(m_translationTextView, 0);
    m_translationStateLabel->clear();
    resetDestButtonsState(false);
}

void TranslationViewController::clearUI()
{
    clearSourceUI();
    clearDestinationUI();
    m_fromDictinaryLabel->clear();
}

// clearUI neither stops the timer nor cancels a request, since its changes do not count as typing.
// Without the calls after it, a late reply would fill the emptied panel again.
void TranslationViewController::onClickClear()
{
    clearUI();
    m_translateTimer.stop();
    stopTranslation();
    m_translationViewModel.cancelTTS();
}

void TranslationViewController::setDictionaryLabelWithType(qint32 engineType)
{
    if (engineType == 4)
        m_fromDictinaryLabel->setText(text(QStringLiteral("LS_DictionaryLabel_FromBaidu")));
    else if (engineType == 2)
        m_fromDictinaryLabel->setText(text(QStringLiteral("LS_DictionaryLabel_FromGoogle")));
    else
        m_fromDictinaryLabel->clear();
}

void TranslationViewController::showAlertWithType(qint64 type)
{
    // Points at the flag of the alert shown, so the same one is raised before and lowered after. A
    // type outside the three gets the connection message and no flag.
    bool* flag = nullptr;
    QString key = QStringLiteral("MLS_MsgCheckInternetOnConnect");
    if (type == AlertTextLimit) {
        flag = &m_isShowTextLimitAlert;
        key = QStringLiteral("MLS_OverBufferTextMaxLength");
    } else if (type == AlertServerBusy) {
        flag = &m_isShowServerBusyAlert;
        key = QStringLiteral("LS_Translation_speak_error");
    } else if (type == AlertNotConnected) {
        flag = &m_isShowNotConnectAlert;
    }
    if (flag)
        *flag = true;
    AlertController::showAlertWithMessage(text(key));
    if (flag)
        *flag = false;
}

void TranslationViewController::toggleDictionaryMode()
{
    m_enableDictionary = !m_enableDictionary;
    // The undo button's picture shows whether the mode is on. setEnableDictionary changes the
    // field without it.
    setButtonImage(m_undoTextBtn,
        m_enableDictionary ? QStringLiteral("ic_main_back_d") : QStringLiteral("ic_main_back_n"), QStringLiteral("↶"));
}

void TranslationViewController::toggleTranslationMode()
{
    if (m_delegate)
        m_delegate->translationViewControllerToggleTranslationButton();
}

void TranslationViewController::sendAlertMsgDelegateWithMsg(const QString& message, const QString& title)
{
    if (m_delegate)
        m_delegate->translationViewControlleShowMsg(message, title);
}

// --- Sending on and undo

void TranslationViewController::onClickSendText(QObject* sender)
{
    // A call with nullptr or another button is ignored, and so is a click while the button's tag
    // is not 0.
    if (sender != m_sendTextButton || m_sendTextButtonTag != 0)
        return;
    QString out = m_sourceTextView->toPlainText();
    if (!m_bottomContentBox->isHidden()) {
        // The four texts go into one arg() call on purpose: it fills the places in a single pass,
        // so a "%1" typed by the user stays as it is. Chained calls would replace it.
        out = QStringLiteral("%1\n\n%2\n\n%3\n\n%4")
                  .arg(text(QStringLiteral("MLS_SourceLangauge")), out, text(QStringLiteral("MLS_TargetLanguage")),
                      m_translationTextView->toPlainText());
    }
    if (!m_delegate)
        return;
    // The text goes to the application in front. While one of our own windows is active there is
    // no such target, so the user is asked to pick one and the panel keeps its text.
    if (applicationHasKeyWindow()) {
        AlertController::showAlertWithMessage(
            StringAdditions::localizedFromTable(QStringLiteral("MLS_SelectTargetApp"), kAITable));
        return;
    }
    // Undo keeps the source alone, not the joined text in out, and must read it before the view is
    // emptied.
    m_redoTextOutString = m_sourceTextView->toPlainText();
    m_undoTextBtn->setEnabled(!m_redoTextOutString.isEmpty());
    m_translationViewModel.cancelTTS();
    setSourceText(QString());
    m_translationTextView->clear();
    m_delegate->translationViewControllerRequestToSendTextOut(*this, out);
    m_translationViewModel.sendMatomoSendTextLog();
    resetSourceButtonsState(false);
}

// Puts the sent text back once, replacing what is in the view. As setSourceText schedules nothing,
// the translation is asked for directly.
void TranslationViewController::onClickUntoTextButton()
{
    setSourceText(m_redoTextOutString);
    m_redoTextOutString.clear();
    m_undoTextBtn->setEnabled(false);
    translateTextWithSourceTextViewText();
    if (hasText())
        resetSourceButtonsState(true);
}

// Swaps between view and store. With "abc" kept, the first call shows it and empties the store;
// the next stores "abc" and empties the view. Unlike onClickUntoTextButton it asks for no
// translation.
void TranslationViewController::undoRedoTextOutString()
{
    if (!m_redoTextOutString.isEmpty()) {
        setSourceText(m_redoTextOutString);
        m_redoTextOutString.clear();
    } else {
        m_redoTextOutString = m_sourceTextView->toPlainText();
        setSourceText(QString());
    }
    m_undoTextBtn->setEnabled(!m_redoTextOutString.isEmpty());
}

// --- Speech

void TranslationViewController::onClickSourceTTS()
{
    // Both speech buttons share one flag, so a click on either stops whatever is being spoken.
    if (m_isRunningTTS)
        m_translationViewModel.cancelTTS();
    else
        startSourceTTSWithText(m_sourceTextView->toPlainText());
}

void TranslationViewController::startSourceTTSWithText(const QString& source)
{
    const QString language = m_translationViewModel.mlsLangIDWithPenLanguage(PreferenceController::penLanguage());
    if (!m_translationViewModel.isSupportTTSWithLanguage(language))
        return;
    // Set before the start, so that a completion arriving during the call is not overwritten by a
    // late true.
    m_isRunningTTS = true;
    setSTTSButtonImageState(false);
    m_translationViewModel.startTTSWithLanguage(language, source, [this](const ErrorPtr&) {
        m_isRunningTTS = false;
        setSTTSButtonImageState(true);
    });
    m_translationViewModel.sendMatomoBufferSpeakLogWithLanguage(language);
}

void TranslationViewController::onClickTransTTS()
{
    if (m_isRunningTTS) {
        m_translationViewModel.cancelTTS();
        return;
    }
    const QString language = targetMLSLanguage();
    if (!m_translationViewModel.isSupportTTSWithLanguage(language))
        return;
    m_isRunningTTS = true;
    setDTTSButtonImageState(false);
    // The log takes the target's AI code, while the voice is chosen by the language identifier.
    m_translationViewModel.sendMatomoTargetSpeakLogWithLanguage(targetLanguageID());
    m_translationViewModel.startTTSWithLanguage(
        language, m_translationTextView->toPlainText(), [this](const ErrorPtr&) {
            m_isRunningTTS = false;
            setDTTSButtonImageState(true);
        });
}

// The speech itself is not stopped. The buttons show idle and cannot be clicked until
// didBecomeActive turns them back; with no speech running they are left as they are.
void TranslationViewController::willResignActive()
{
    if (!m_isRunningTTS)
        return;
    setSTTSButtonImageState(true);
    setDTTSButtonImageState(true);
    m_sourceTTSButton->setEnabled(false);
    m_translationTTSButton->setEnabled(false);
}

void TranslationViewController::didBecomeActive()
{
    if (!m_isRunningTTS)
        return;
    setSTTSButtonImageState(false);
    setDTTSButtonImageState(false);
    m_sourceTTSButton->setEnabled(true);
    m_translationTTSButton->setEnabled(true);
}

// Actions 1, 2 and 4 return the pictures to idle and others are ignored. m_isRunningTTS is not
// touched, as the completions given to startTTSWithLanguage clear it.
void TranslationViewController::textToSpeechController(qint32 action)
{
    // The panel is never handed to the speech engine itself; its view model hears the ends.
    if (action == 1 || action == 2 || action == 4) {
        setSTTSButtonImageState(true);
        setDTTSButtonImageState(true);
    }
}
