// The delivery side of MainWindowViewModel: where a text goes, the clipboard and the key presses.

#include "shell/coordination/MainWindowViewModel.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "platform/core/DispatchQueue.h"
#include "platform/input/KeyInjection.h"
#include "platform/input/UserScriptTask.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "shell/delivery/GeneralPasteboard.h"
#include "shell/delivery/KeyPressScripts.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/ModalWindows.h"

#include <QApplication>

namespace {

const QString kDomain = QStringLiteral("MainWindowViewModel");

} // namespace

// The language is read from the pen service at the moment of each report.
void MainWindowViewModel::sendOCRFeatureLog(qint64 destination)
{
    LorimelMacMatomoController::sharedController().sendOCRFeatureLogWithLanguage(
        ORVPenService::sharedInstance().lorimelAPILang(), destination);
}

void MainWindowViewModel::sendStringToCurrentActivatedApplication(
    const QString& text, ErrorCompletion completionHandler)
{
    // Our modal window has the keyboard only for a moment: the text is meant for what lies beneath.
    const QPointer<MainWindowViewModel> self(this);
    // The wait can outlast this object, so the job holds a guarded pointer: once the view model is
    // gone, the text is dropped and the completion is not called.
    ModalWindows::afterModalWindows([self, text, completionHandler = std::move(completionHandler)] {
        if (self)
            self->deliverString(text, completionHandler);
    });
}

void MainWindowViewModel::deliverString(const QString& text, const ErrorCompletion& completionHandler)
{
    // No active window of this program means the user is in another application. This test comes
    // first so that a chat window left open cannot claim text meant for elsewhere.
    if (!QApplication::activeWindow()) {
        pasteText(text, completionHandler);
        // The press runs later on a background thread, so the report tells where the text was
        // sent, not that the paste succeeded.
        sendOCRFeatureLog(kDestinationOtherApplication);
        return;
    }
    if (m_translationCoordinator && m_translationCoordinator->windowVisible()
        && m_translationCoordinator->isKeyWindow()) {
        m_translationCoordinator->insertSourceText(text);
        sendOCRFeatureLog(kDestinationOwnWindow);
        if (completionHandler)
            completionHandler(nullptr);
    } else if (chatWindowVisible()) {
        pasteText(text, completionHandler);
        sendOCRFeatureLog(kDestinationOwnWindow);
    } else if (assistantOpen() && m_services.assistant->insertTextToAIAsistantWindow(text)) {
        sendOCRFeatureLog(kDestinationOwnWindow);
    }
}

void MainWindowViewModel::pasteText(const QString& text, const ErrorCompletion& completionHandler)
{
    // The paste key press takes whatever the clipboard holds, so the text must be there before the
    // press is queued. The user's earlier clipboard content is replaced.
    GeneralPasteboard::setString(text);
    sendVirtualKeycodetoAP(KeyPressScripts::kKeyNumberPaste, [completionHandler](const ErrorPtr& error) {
        if (completionHandler)
            completionHandler(error);
    });
}

void MainWindowViewModel::requestClickSendBtn()
{
    // Unlike a delivery, this does not ask for the panel to be the key window. A visible panel
    // without text is passed over, and the click goes to an open chat window.
    if (m_translationCoordinator && m_translationCoordinator->windowVisible() && m_translationCoordinator->hasText()) {
        m_translationCoordinator->requestClickSendBtn();
    } else if (chatWindowVisible()) {
        sendVirtualKeycodetoAP(KeyPressScripts::kKeyNumberChatSend, [](const ErrorPtr& error) {
            // This completion runs on the thread that pressed the keys, while alerts belong on the
            // main thread.
            if (error)
                MainQueue::async([error] { AlertController::showErrorIfNeeded(error); });
        });
    }
}

void MainWindowViewModel::sendVirtualKeycodetoAP(qint64 keyNumber, ErrorCompletion completionHandler)
{
    checkPrivacyWithCompletion([keyNumber, completionHandler = std::move(completionHandler)] {
        // The job holds no pointer to the view model and calls a static method, so a press already
        // queued does not depend on the view model's lifetime.
        GlobalQueue::async([keyNumber, completionHandler] {
            pushKeyWithAppleScriptName(KeyPressScripts::scriptNameForKeyNumber(keyNumber), completionHandler);
        });
    });
}

void MainWindowViewModel::checkPrivacyWithCompletion(const std::function<void()>& completion)
{
    const QPointer<MainWindowViewModel> self(this);
    AppleScriptUserAuthenticationController::prepareDataWithCompletion([self, completion](const ErrorPtr&) {
        if (AppleScriptUserAuthenticationController::appleScriptAuthenticationState()) {
            if (!KeyInjection::isProcessTrusted() && self)
                self->presentSystemPrivacyWindow();
        } else {
            // The grant copies the scripts before it returns, so the very first press can already
            // find them.
            AppleScriptUserAuthenticationController::requestSetAppleUserScriptWithWindow(
                self ? self->m_mainWindow.data() : nullptr);
        }
        // Runs whatever the checks found; a press without its script then does nothing.
        completion();
    });
}

void MainWindowViewModel::pushKeyWithAppleScriptName(const QString& name, const ErrorCompletion& completionHandler)
{
    const std::optional<UserScriptTask> task = UserScriptTask::taskWithURL(
        AppleScriptUserAuthenticationController::applicationScriptDirectoryPath() + u'/' + name);
    if (!task)
        return;
    const QString failure = task->execute();
    ErrorPtr error;
    // An empty text means success and leaves the error null, which is what the handlers test.
    if (!failure.isEmpty()) {
        error = ErrorCustom::errorWithDomain(
            kDomain, ErrorCustom::kCodeOperationFailed, __LINE__, ErrorCustom::kReasonOperationFailed, failure);
    }
    if (completionHandler)
        completionHandler(error);
}

void MainWindowViewModel::presentSystemPrivacyWindow()
{
    // This desktop has no setting that grants key presses: a session without a display that takes
    // them (XTEST) cannot type into other applications, and the user is told so.
    AlertController::showAlertWithMessage(StringAdditions::localized(QStringLiteral("MLS_NeedKeyPressPermission")));
}

bool MainWindowViewModel::simulateKeyPress(const QString& key, bool keyDown)
{
    // Posts just the one event, so a full key stroke takes two calls, down and then up.
    return KeyInjection::create()->postKey(key, keyDown);
}

bool MainWindowViewModel::checkInputMonitorPermission()
{
    if (KeyInjection::listenEventAccess())
        return true;
    AlertController::showAlertWithMessageOkTitle(
        StringAdditions::localized(QStringLiteral("MLS_NeedInputMonitorPermission")),
        StringAdditions::localized(QStringLiteral("MLS_OK")));
    // The modal alert has been closed by now. The handler may only schedule the quit, so the false
    // below still tells the caller not to go on.
    if (m_terminate)
        m_terminate();
    return false;
}
