/*
 * Hosts the translation panel in a frameless tool window and stands between the panel and a
 * delegate. Calls from outside go straight to the panel; the panel's own requests come back here
 * and lead either to the view model, which lays out this window, or to m_delegate. The translation
 * layout takes two passes, one at full height and one fitted to the screen, while the others take
 * one. A change of the working area runs the layout for the panel's current mode again.
 */
#include "translation/panel/ORVXTranslationWindowController.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/CXLanguagePreference.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "foundation/widgets/ViewAnimationBusy.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/SettingsWindowController.h"
#include "shell/windows/WindowSize.h"
#include "translation/panel/TranslationViewController.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>

ORVXTranslationWindowController::ORVXTranslationWindowController(QWidget* superWindow)
    : QWidget(superWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ORVXTranslationWindowController"));
    setWindowTitle(kWindowTitle);
    // Closing only hides the window, so the same object and its panel can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The panel is a child widget, so Qt deletes it together with this window.
    m_translationViewController = new TranslationViewController(this);
    m_translationViewController->setDelegate(this);
    setFixedWidth(TranslationViewController::kPanelWidth);
    resize(TranslationViewController::kPanelWidth, ORVXTranslationViewModel::windowHeightForLayout(0));
    // The stored callback holds this, which is why the observer is removed in the destructor; a
    // notification after that would reach a destroyed window.
    m_workingAreaObserver = NotificationCenter::defaultCenter().addObserverForName(
        SettingsWindowController::kWorkingAreaChangedNotification,
        [this](const Notification&) { recvWorkingAreaChanged(); });
    m_translationViewModel.setTranslationWindow(this);
}

ORVXTranslationWindowController::~ORVXTranslationWindowController()
{
    m_workingAreaObserver.remove();
}

void ORVXTranslationWindowController::insertSourceText(const QString& text)
{
    m_translationViewController->insertSourceText(text);
}

void ORVXTranslationWindowController::requestClickSendBtn()
{
    m_translationViewController->requestClickSendTextBtn();
}

bool ORVXTranslationWindowController::hasText() const
{
    return m_translationViewController->hasText();
}

bool ORVXTranslationWindowController::isAnimationBusy() const
{
    return ViewAnimationBusy::isAnimationBusy(m_translationViewController);
}

void ORVXTranslationWindowController::startSourceTTSWithText(const QString& text)
{
    m_translationViewController->startSourceTTSWithText(text);
}

void ORVXTranslationWindowController::undoRedoTextOutString()
{
    m_translationViewController->undoRedoTextOutString();
}

// The text area height depends on the work area preference, so each branch computes the sizes anew
// for the mode the panel is in.
void ORVXTranslationWindowController::recvWorkingAreaChanged()
{
    switch (m_translationViewController->layoutMode()) {
    case TranslationViewController::LayoutTranslation:
        toggleBufferOrAPPModeForUI();
        break;
    case TranslationViewController::LayoutRewrite:
        toggleRewriteOrAppModeForUI();
        break;
    default:
        m_translationViewModel.simpleModeFromViewController(*m_translationViewController, *this);
    }
}

void ORVXTranslationWindowController::toggleBufferOrAPPModeForUI()
{
    // The first pass sets the header, the boxes and the full height. The other layouts are
    // finished after it.
    m_translationViewModel.detectFullOrSimpleModeFromViewController(*m_translationViewController, *this);
    if (m_translationViewController->layoutMode() != TranslationViewController::LayoutTranslation)
        return;
    // The fitted window may be shorter than both areas ask; they share what the screen leaves.
    setMinimumHeight(0);
    // The first pass left the minimum and maximum equal, which would hold the window at its full
    // height against the fitting below.
    setMaximumHeight(QWIDGETSIZE_MAX);
    WindowSize::resizeToFitForVerticalGap(this, ORVXTranslationViewModel::kScreenGap);
    m_translationViewModel.windowMoveOriginToAttachMainWindow(*this);
    // Comes last because preferTextAreaSize reads the height the fitting left. A window fitted to
    // 472 gives areas of (472 - 140) / 2 = 166, and the layout then pins the height at 2 * (70 +
    // 166) = 472 again.
    m_translationViewModel.updateTranslationLayout(
        *m_translationViewController, *this, m_translationViewModel.preferTextAreaSize());
}

void ORVXTranslationWindowController::toggleRewriteOrAppModeForUI()
{
    m_translationViewModel.detectFullOrSimpleModeFromViewController(*m_translationViewController, *this);
}

void ORVXTranslationWindowController::ttsAfterRecog(const QString& text)
{
    // Recognised text is spoken only in work mode 0.
    if (m_workMode != 0)
        return;
    const std::shared_ptr<CXLanguagePreference> preference
        = CXDictionaryTranslationController::sharedInstance().translationLanguagePreference();
    if (!preference)
        return;
    QString language = preference->fromLanguage();
    // Goes through the panel's view model, whose stored answers spare the speech engine a repeated
    // question.
    if (!m_translationViewController->translationViewModel().isSupportTTSWithLanguage(language))
        return;
    if (UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(language)
            == QStringLiteral("MLS_ChineseTraditional")
        && PreferenceController::useHongKongCharacter() == 1)
        language = QStringLiteral("MLS_ChineseHongKong");
    // Speech starts from the event loop, after the current handler has returned. Text and language
    // are captured by value because the caller's string may be gone by then, and with this as
    // context the call is dropped if the window is destroyed first. No delegate or error pointer
    // is passed, so this window does not learn the outcome.
    QTimer::singleShot(0, this, [text, language] {
        CXDictionaryTranslationController::sharedInstance().textToSpeechWithString(text, language, nullptr, nullptr);
    });
}

void ORVXTranslationWindowController::translationViewControllerRequestToSendTextOut(
    TranslationViewController&, const QString& text)
{
    // Without a delegate the request is dropped; the other calls to m_delegate make the same
    // check.
    if (m_delegate)
        m_delegate->translationWindowControllerSendText(text);
}

void ORVXTranslationWindowController::translationViewControllerToggleTranslationButton()
{
    // The layout is chosen by reading the panel's layoutMode, so the panel must have switched
    // modes before it calls this.
    toggleBufferOrAPPModeForUI();
}

void ORVXTranslationWindowController::translationViewControllerToggleRewriteButton()
{
    toggleRewriteOrAppModeForUI();
}

void ORVXTranslationWindowController::translationViewControllerEnableDictionary(bool enable)
{
    if (m_delegate)
        m_delegate->translationWindowControllerEnableDictionary(enable);
}

void ORVXTranslationWindowController::translationViewControllerDidClickDictionary(
    TranslationViewController&, const QString& text)
{
    if (m_delegate)
        m_delegate->translationWindowControllerDidQueryString(text);
}

void ORVXTranslationWindowController::translationViewControllerWillAppear()
{
    // Starts in the one-area form with the translation area hidden, though the window's height
    // still follows the panel's mode.
    m_translationViewModel.simpleModeFromViewController(*m_translationViewController, *this);
}

void ORVXTranslationWindowController::translationViewControlleShowMsg(const QString& message, const QString& title)
{
    m_translationViewModel.showAlertMsg(message, title);
}

void ORVXTranslationWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt also sends show events when a window is hidden and shown or restored, so the flag lets
    // the panel appear once per opening.
    if (!m_appeared) {
        m_appeared = true;
        m_translationViewController->viewWillAppear();
    }
}

void ORVXTranslationWindowController::closeEvent(QCloseEvent* event)
{
    // Only a close ends the appearance; a plain hide() does not. A second close without a show in
    // between tells the panel nothing.
    if (m_appeared) {
        m_appeared = false;
        m_translationViewController->viewWillDisappear();
    }
    QWidget::closeEvent(event);
}

void ORVXTranslationWindowController::reportOrigin()
{
    if (m_delegate)
        m_delegate->translationWindowControllerDidMovedToOrigin(frameGeometry().topLeft());
}

void ORVXTranslationWindowController::mousePressEvent(QMouseEvent* event)
{
    // Keeps the pointer's distance from the window's corner for the drag. Pressed at (530, 220) on
    // a window at (500, 200), it is (30, 20); a move to (560, 260) then puts the window at (530,
    // 240).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void ORVXTranslationWindowController::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the set of held buttons is tested.
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        reportOrigin();
    }
    QWidget::mouseMoveEvent(event);
}

void ORVXTranslationWindowController::mouseReleaseEvent(QMouseEvent* event)
{
    // Reported on every release that arrives here, even when the window has not moved.
    reportOrigin();
    QWidget::mouseReleaseEvent(event);
}
