/*
 * Leads the user from the terms alert through the task window to the answer window. An opening
 * must pass the terms check before the analytics and service identity are set and a task window is
 * shown. The task window's completion opens the answer window, whose own completion carries either
 * an answer for the delegate or an empty text that leads back to a new task window. Both windows
 * sit in QPointer slots filled through replace(), so a closed window stays in its slot until the
 * next one of its kind takes over.
 */
#include "assistant/CXAIAsistantFlowController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/StringFormat.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/widgets/AlertController.h"
#include "shell/windows/WindowSize.h"

#include <QCheckBox>

namespace {

QString text(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), CXAIAsistantFlowController::kTable);
}

} // namespace

// The new window is already built when this runs, as it is an argument, so the old one closes
// after that. A slot whose window was destroyed elsewhere reads as null and is simply filled.
template <class Window> void CXAIAsistantFlowController::replace(QPointer<Window>& slot, Window* window)
{
    if (slot) {
        slot->close();
        slot->deleteLater();
    }
    slot = window;
}

CXAIAsistantFlowController::CXAIAsistantFlowController()
{
    CXAIAsistantPreferenceController::setDefaultPreference();
}

CXAIAsistantFlowController& CXAIAsistantFlowController::sharedFlowController()
{
    static CXAIAsistantFlowController instance;
    return instance;
}

// A closed window can still sit in its slot, so visibility is tested as well as the pointer.
bool CXAIAsistantFlowController::windowIsOpen() const
{
    if (m_taskWindow && m_taskWindow->isVisible())
        return true;
    if (m_responseWindow && m_responseWindow->isVisible())
        return true;
    return m_alertShow;
}

bool CXAIAsistantFlowController::checkCanStartAIFlow()
{
    bool goOn = true;
    if (CXAIAsistantPreferenceController::firstLaunch() && CXAIAsistantPreferenceController::showAlertMsg()) {
        // The alert is modal and runs its own event loop, in which windowIsOpen() can be called;
        // the flag makes it answer true while no window exists yet.
        m_alertShow = true;
        const QString message
            = StringFormat::format(QStringLiteral("1. %@\n\n2. %@\n\n3. %@\n\n4. %@"), text("MLS_TermParagraph1"),
                text("MLS_TermParagraph2"), text("MLS_TermParagraph3"), text("MLS_TermParagraph4"));
        goOn = showConfirmCheckBoxAlertWithOkTitle(text("MLS_KnowAndContiure"), text("MLS_Exit"), message);
    }
    m_alertShow = false;
    return goOn;
}

bool CXAIAsistantFlowController::showConfirmCheckBoxAlertWithOkTitle(
    const QString& okTitle, const QString& cancelTitle, const QString& message)
{
    QCheckBox dontShowAgain(text("MLS_DontShowAgain"));
    // The choice is stored on every change of the box, whichever button then ends the alert.
    QObject::connect(&dontShowAgain, &QCheckBox::stateChanged, &dontShowAgain,
        [](int state) { sharedFlowController().onClickDontShowAgainBtn(Qt::CheckState(state)); });
    AlertSpec alert;
    alert.messageText = text("MLS_TermService");
    alert.informativeText = message;
    alert.buttonTitles = {okTitle, cancelTitle};
    // Indexes into buttonTitles: Return presses okTitle and Escape presses cancelTitle.
    alert.returnButton = 0;
    alert.escapeButton = 1;
    alert.accessory = &dontShowAgain;
    return AlertController::showModalAlert(alert) == AlertPresenter::kFirstButtonResponse;
}

bool CXAIAsistantFlowController::showConfirmAlertWithOkTitle(const QString& okTitle, const QString& message)
{
    return AlertController::showAlertWithMessageOkTitle(message, okTitle);
}

void CXAIAsistantFlowController::onClickDontShowAgainBtn(Qt::CheckState state)
{
    // The preference is the opposite of the box: ticking it stores false, and the next
    // checkCanStartAIFlow() goes on without the alert.
    CXAIAsistantPreferenceController::setShowAlertMsg(state == Qt::Unchecked);
}

void CXAIAsistantFlowController::checkAndOpenAIAsistantWindowFromSuperWindowController(QWidget* superWindowController,
    const QString& productID, const QString& userId, CXAIAsistantFlowControllerDelegate* delegate)
{
    if (!checkCanStartAIFlow())
        return;
    // Set before the window opens, because opening it logs FeatureOpenAssistant at once.
    CXAIAsistantMatomoController& analytics = CXAIAsistantMatomoController::sharedController();
    analytics.setUserDefineIDSite(CXAIAsistantMatomoController::kAssistantIDSite);
    analytics.setProductID(productID);
    CXAIAsistantRestDataController::shareDataController().setUserId(userId);
    sharedFlowController().openAIQueryWindowWithSupertWindowController(superWindowController, delegate);
}

void CXAIAsistantFlowController::openAIQueryWindowWithSupertWindowController(
    QWidget* superWindowController, CXAIAsistantFlowControllerDelegate* delegate)
{
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(
        CXAIAsistantMatomoController::FeatureOpenAssistant);
    replace(m_taskWindow, new CXAIAsistantTaskWindowController);
    m_superWindowController = superWindowController;
    m_delegate = delegate;
    WindowSize::center(m_taskWindow);
    m_taskWindow->show();
    // A guarded copy: if the super window is destroyed while the task window is open, the
    // completion passes null instead of a dangling pointer.
    const QPointer<QWidget> superWindow(superWindowController);
    m_taskWindow->setCompletion([this, superWindow](quint64 mode, const QString& question) {
        openAIAsistantResponseWindowFromSuperWindowController(superWindow, mode, question);
    });
}

void CXAIAsistantFlowController::openAIAsistantResponseWindowFromSuperWindowController(
    QWidget* superWindowController, quint64 mode, const QString&)
{
    m_superWindowController = superWindowController;
    // Only closed, not deleted, as this call comes from the task window's own completion.
    if (m_taskWindow)
        m_taskWindow->close();
    const QPointer<QWidget> superWindow(superWindowController);
    replace(m_responseWindow,
        CXAIAsistantResponseWindowController::openAIAsistantResponseWindowWithMode(
            mode, [this, superWindow](const QString& answer) {
                if (answer.isEmpty()) {
                    openAIQueryWindowWithSupertWindowController(superWindow, m_delegate);
                    return;
                }
                // Read when the answer is sent, not when the window opened. The pointer is not
                // guarded, so the delegate must outlive any window that can still send.
                if (m_delegate)
                    m_delegate->asistantFlowControllerDidSendArticleToTarget(answer);
            }));
}

bool CXAIAsistantFlowController::insertTextToAIAsistantWindow(const QString& text)
{
    if (!m_taskWindow || !m_taskWindow->isVisible())
        return false;
    m_taskWindow->insertText(text);
    return true;
}
