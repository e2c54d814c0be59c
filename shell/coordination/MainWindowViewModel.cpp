/*
 * Opens and closes the application's windows on request, through coordinators held as members or
 * through shared controllers, and takes a chat from room creation to its page. Coordinators are
 * made and run inside runWindowStep, and one whose step fails is dropped. Work that finishes later
 * is posted to the main queue with a QPointer to this object, which is checked before the object
 * is used. Several requests are refused while the translation panel is animating.
 */
#include "shell/coordination/MainWindowViewModel.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/DispatchQueue.h"
#include "shell/coordination/GuideCoordinator.h"
#include "shell/coordination/SettingCoordinator.h"
#include "shell/coordination/WindowFailure.h"
#include "shell/preferences/AIServiceEndpoints.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/ApplicationTerminate.h"
#include "shell/widgets/ModalWindows.h"
#include "shell/widgets/TQAlertWindowController.h"
#include "shell/windows/AboutPanelController.h"

#include <QCoreApplication>
#include <QUrl>

#include <utility>

namespace {

constexpr qint64 kStatusDone = 200;
constexpr qint64 kStatusAccepted = 202;
// Compared with an error's code, whereas the two statuses above are compared with a reply's
// status.
constexpr qint64 kCodeRoomExists = 403;
constexpr double kToastBackgroundAlpha = 0.2;

// The chat pages of rooms this application made come from the origin of the service it talks to.
QString originOfServiceInUse()
{
    // Any address other than the regular base address counts as the test service.
    return CXAIAsistantPreferenceController::connectURLLink() == AIServiceEndpoints::regularBaseAddress()
        ? AIServiceEndpoints::regularOrigin()
        : AIServiceEndpoints::testOrigin();
}

CoordinatorInfos roomInfos(const QUrl& page, const QString& roomID)
{
    return {{CoordinatorInfoKey::kURL, page}, {CoordinatorInfoKey::kString, roomID}};
}

// Makes, presents and holds a coordinator of a factory the program installed; nothing without one.
// A window that fails is dropped and the program goes on.
template <class Coordinator>
void present(const char* window, const ShellWindowServices::Factory<Coordinator>& factory,
    const CoordinatorInfos& infos, std::shared_ptr<Coordinator>& held, QWidget* superWindow = nullptr)
{
    if (!factory)
        return;
    const bool presented = runWindowStep(window, [&] {
        // The member is filled before the window is presented, so code that runs meanwhile can
        // find the coordinator, ask whether it is visible or dismiss it. Whatever the member held
        // before is released here. A factory that returns null ends the step quietly and leaves
        // the member empty.
        held = factory(infos);
        if (!held)
            return;
        held->setSuperWindow(superWindow);
        // A local owner keeps the coordinator alive while its window runs, should a dismiss drop it.
        const std::shared_ptr<Coordinator> running = held;
        running->presentWindow();
    });
    if (!presented)
        held.reset();
}

} // namespace

MainWindowViewModel::MainWindowViewModel(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
    , m_terminate(&ApplicationTerminate::terminate)
{
    // Both are set before anything can be logged through this object.
    m_matomoController.setUserDefineIDSite(kMatomoIDSite);
    m_matomoController.setProductID(kProductID);
}

MainWindowViewModel::~MainWindowViewModel() = default;

// Without a translation coordinator nothing can be animating, so the answer is false.
bool MainWindowViewModel::panelBusy() const
{
    return m_translationCoordinator && m_translationCoordinator->isAnimationBusy();
}

bool MainWindowViewModel::assistantOpen() const
{
    return m_services.assistant && m_services.assistant->windowIsOpen();
}

void MainWindowViewModel::presentQRCodeWindowWithInfos(const CoordinatorInfos& infos)
{
    // One pairing window at a time: a second request brings the open one to the front.
    if (m_qrCodeCoordinator && m_qrCodeCoordinator->windowVisible()) {
        if (QWidget* window = m_qrCodeCoordinator->workWindowController()) {
            window->raise();
            window->activateWindow();
        }
        // The request ends here even if the coordinator has no window to raise, and its infos,
        // closed handler included, are not used.
        return;
    }
    const QPointer<MainWindowViewModel> self(this);
    // Without a handler in the infos this yields an empty function, which is why it is tested
    // before the call below.
    const auto closed = infos.value(CoordinatorInfoKey::kClosedHandler).value<WindowClosedHandler>();
    // The caller's handler is replaced in a copy of the infos by one that first lets go of the
    // coordinator and then calls the caller's.
    CoordinatorInfos held = infos;
    held.insert(CoordinatorInfoKey::kClosedHandler, QVariant::fromValue(WindowClosedHandler([self, closed] {
        // The window is still inside its own close: its coordinator, which owns it, goes afterwards.
        MainQueue::async([self, closed] {
            // The visibility test spares a pairing window that was opened between the close and
            // this queued step. The caller's handler below runs even if this object has gone by
            // then.
            if (self && self->m_qrCodeCoordinator && !self->m_qrCodeCoordinator->windowVisible())
                self->m_qrCodeCoordinator.reset();
            if (closed)
                closed();
        });
    })));
    present("pairing", m_services.qrCode, held, m_qrCodeCoordinator);
}

void MainWindowViewModel::presentToastWindowWithInfos(const CoordinatorInfos& infos)
{
    TQAlertWindowController::sharedWindowController().showCenterMsg(
        infos.value(CoordinatorInfoKey::kString).toString(), kToastBackgroundAlpha);
}

void MainWindowViewModel::presentTranslationWindowWithInfos(const CoordinatorInfos& infos, QWidget* superWindow)
{
    if (!m_services.translation)
        return;
    const bool presented = runWindowStep("translation", [&] {
        m_translationCoordinator = m_services.translation(infos);
        if (!m_translationCoordinator)
            return;
        // The delegate and the super window must be in place before presenting, so that text sent
        // from the window reaches translationWindowControllerSendText.
        m_translationCoordinator->setDelegate(this);
        m_translationCoordinator->setSuperWindow(superWindow);
        m_translationCoordinator->presentWindow();
    });
    if (!presented)
        m_translationCoordinator.reset();
}

void MainWindowViewModel::presentAlertWindowWithInfos(const CoordinatorInfos& infos)
{
    AlertController::showAlertWithMessage(infos.value(CoordinatorInfoKey::kString).toString());
}

void MainWindowViewModel::presentPresentAIAsistantWindowWithInfos(
    const CoordinatorInfos&, QWidget* superWindowController)
{
    // A request made while the assistant is already open does nothing.
    if (!m_services.assistant || assistantOpen() || panelBusy())
        return;
    runWindowStep("AI assistant", [&] {
        // The delegate is not owned, so this object must outlive the time in which the assistant
        // may report to it.
        m_services.assistant->checkAndOpenAIAsistantWindowFromSuperWindowController(
            superWindowController, kProductID, PreferenceController::connectDongleID(), this);
    });
}

void MainWindowViewModel::presentSettingsWindow()
{
    if (panelBusy())
        return;
    runWindowStep("settings", [&] {
        // The member lets requestOpenChatWindowWithRoomID find and close the settings while
        // presentWindow is still running; the local reference keeps the coordinator alive until
        // that call returns, even if the member is cleared.
        m_settingCoordinator = std::make_shared<SettingCoordinator>();
        const std::shared_ptr<SettingCoordinator> running = m_settingCoordinator;
        running->presentWindow();
    });
    // Dropped whether or not the step failed, unlike the guide below, which stays held after a
    // successful presentation.
    m_settingCoordinator.reset();
}

void MainWindowViewModel::presentAboutWindow()
{
    if (!panelBusy())
        runWindowStep("about", [] { AboutPanelController::openAboutWindow(); });
}

void MainWindowViewModel::presentGuideWindow()
{
    if (panelBusy())
        return;
    // The guide's presentWindow returns as soon as the window is shown, and the coordinator's
    // destructor deletes that window. The coordinator must therefore stay in the member, and only
    // a failed step clears it.
    if (!runWindowStep("guide", [&] {
            m_guideCoordinator = std::make_shared<GuideCoordinator>();
            m_guideCoordinator->presentWindow();
        }))
        m_guideCoordinator.reset();
}

bool MainWindowViewModel::presentComfirmAlertWindowWithMsg(const QString& message)
{
    return AlertController::showConfirmAlertWithOkTitle(StringAdditions::localized(QStringLiteral("MLS_OK")),
        StringAdditions::localized(QStringLiteral("MLS_Cancel")), message);
}

bool MainWindowViewModel::presentComfirmInstalledAlertWindowWithMsg(const QString& message)
{
    return AlertController::showConfirmAlertWithOkTitle(StringAdditions::localized(QStringLiteral("MLS_Yes")),
        StringAdditions::localized(QStringLiteral("MLS_No")), message);
}

// False comes back in one case, a translation panel in the middle of its animation, and then
// nothing has been closed. An identifier with no window held gives true.
bool MainWindowViewModel::dismissViewID(MainViewID viewID)
{
    switch (viewID) {
    case MainViewID::QRCode:
        // The member is emptied before the close, so anything the close triggers finds no
        // coordinator to dismiss again, while the local reference keeps it alive until closeWindow
        // returns. The translation and guide cases work the same way.
        if (const CoordinatorPtr coordinator = std::exchange(m_qrCodeCoordinator, nullptr))
            coordinator->closeWindow();
        return true;
    case MainViewID::Translation:
        if (panelBusy())
            return false;
        if (const auto coordinator = std::exchange(m_translationCoordinator, nullptr))
            coordinator->closeWindow();
        return true;
    case MainViewID::Toast:
        TQAlertWindowController::sharedWindowController().hideCenterMsg();
        return true;
    case MainViewID::Guide:
        if (const auto coordinator = std::exchange(m_guideCoordinator, nullptr))
            coordinator->closeWindow();
        return true;
    // The other windows are not closed through this method; the request still counts as done.
    default:
        return true;
    }
}

bool MainWindowViewModel::chatWindowVisible() const
{
    return m_chatCoordinator && m_chatCoordinator->windowVisible();
}

bool MainWindowViewModel::chatPrepareWindowVisible() const
{
    return m_chatPrepareCoordinator && m_chatPrepareCoordinator->windowVisible();
}

// Asks the service for a room and sorts the outcome four ways: status 200 passes the reply on, 202
// calls the handler with a null reply and kActionNew, error code 403 asks the user, and anything
// else goes to the error alert. Handlers must therefore accept a null reply. Each outcome is
// posted to the main queue before it touches a window or calls the handler.
void MainWindowViewModel::checkOpenNewChatOrContinueWithAction(
    const QString& action, ChatActionHandler completionHandler)
{
    CXAIAsistantRestDataController& service = CXAIAsistantRestDataController::shareDataController();
    // A user id already set in the service is kept. Otherwise the dongle's id is tried first, and
    // the device's id fills in if the service still has none.
    if (service.userId().isEmpty())
        service.setUserId(PreferenceController::connectDongleID());
    if (service.userId().isEmpty())
        service.setUserId(PreferenceController::currentDeviceID());
    const QString language = PreferenceController::chatMasterLanguageID();
    const QPointer<MainWindowViewModel> self(this);
    service.createRoomWithCreateChatAction(action, QString(), language, {language}, kChatUserLimit,
        [self, action, completionHandler](const std::shared_ptr<TQTChatInfoResponse>& reply, const ErrorPtr& error) {
            if (!error && reply && reply->status == kStatusDone) {
                MainQueue::async([self, reply, action, completionHandler] {
                    // This object is needed only for logging; the handler is called even when it
                    // no longer exists.
                    if (self && action == kActionNew)
                        self->m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureChatCreate);
                    else if (self && action == kActionContinue)
                        self->m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureChatEnterLast);
                    if (completionHandler)
                        completionHandler(reply, action);
                });
            } else if (!error && reply && reply->status == kStatusAccepted) {
                MainQueue::async([completionHandler] {
                    if (completionHandler)
                        completionHandler(nullptr, kActionNew);
                });
            } else if (error && error->code() == kCodeRoomExists) {
                MainQueue::async([self, completionHandler] {
                    if (!self || !completionHandler)
                        return;
                    // The first button continues the existing chat and the third opens a new one;
                    // any other answer leaves things as they are and the handler is not called.
                    const qint64 answer = AlertController::showConfirmAlertWithOkTitle(
                        StringAdditions::localized(QStringLiteral("MLS_ContinueChat")),
                        StringAdditions::localized(QStringLiteral("MLS_Cancel")),
                        StringAdditions::localized(QStringLiteral("MLS_OpenNewChat")),
                        StringAdditions::localized(QStringLiteral("MLS_ContinueOrNewChat")));
                    // A new chat is only reported to the handler, with no request made here.
                    // Continuing sends the request again with kActionContinue, and its outcome is
                    // sorted afresh by the same rules.
                    if (answer == AlertPresenter::kFirstButtonResponse + 2)
                        completionHandler(nullptr, kActionNew);
                    else if (answer == AlertPresenter::kFirstButtonResponse)
                        self->checkOpenNewChatOrContinueWithAction(kActionContinue, completionHandler);
                });
            } else {
                // The error may be null here, when a reply is missing or carries a status other
                // than 200 and 202.
                MainQueue::async([error] { AlertController::showErrorIfNeeded(error); });
            }
        });
}

void MainWindowViewModel::presentChatPrepareWindowWithAction(const QString& action)
{
    if (panelBusy())
        return;
    const QPointer<MainWindowViewModel> self(this);
    // Runs when the form has its answer. An error becomes an alert; a room becomes a page address
    // and goes on to prepareChatWindowWithInfos. Both continue on the main queue, and nothing
    // happens if this object has gone.
    const ChatRoomCompletionHandler roomHandler
        = [self](const QString& roomID, const QString& token, const ErrorPtr& error) {
              if (error) {
                  const QString message = ErrorCustom::alertMessage(error);
                  MainQueue::async([self, message] {
                      if (self)
                          self->presentAlertWindowWithInfos({{CoordinatorInfoKey::kString, message}});
                  });
                  return;
              }
              const QUrl page = AIServiceEndpoints::roomPageAddress(originOfServiceInUse(), roomID, token);
              MainQueue::async([self, page, roomID] {
                  if (self)
                      self->prepareChatWindowWithInfos(roomInfos(page, roomID));
              });
          };
    // The handler travels as a QVariant under its own key, beside the action that tells the form
    // what was asked.
    present("chat room form", m_services.chatPrepare,
        {{CoordinatorInfoKey::kAction, action},
            {CoordinatorInfoKey::kChatRoomCompletionHandler, QVariant::fromValue(roomHandler)}},
        m_chatPrepareCoordinator);
}

void MainWindowViewModel::prepareChatWindowWithResponse(const TQTChatInfoResponse& reply)
{
    const QString roomID = reply.data ? reply.data->ID : QString();
    const QString token = reply.data ? reply.data->token : QString();
    prepareChatWindowWithInfos(
        roomInfos(AIServiceEndpoints::roomPageAddress(originOfServiceInUse(), roomID, token), roomID));
}

// The routes to the chat window, from a reply, the form or a link, meet here, so the launch is
// logged in one place. It is logged before presenting and so counts attempts, not windows that
// opened.
void MainWindowViewModel::prepareChatWindowWithInfos(const CoordinatorInfos& infos)
{
    m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureChatLaunch);
    present("chat", m_services.chat, infos, m_chatCoordinator);
}

void MainWindowViewModel::requestOpenChatWindowWithRoomID(const QString& roomID, bool testApi)
{
    // A link handed over while an alert is up opens once it has closed (the settings window the link
    // closes itself).
    if (AlertController::alertWindowVisible()) {
        const QPointer<MainWindowViewModel> self(this);
        // The whole method runs again later, so the checks below see the state of that moment and
        // not of this one.
        ModalWindows::afterModalWindows([self, roomID, testApi] {
            if (self)
                self->requestOpenChatWindowWithRoomID(roomID, testApi);
        });
        return;
    }
    // A link that arrives while a chat or its form is visible, or while the panel is animating, is
    // dropped and not kept for later.
    if (chatWindowVisible() || chatPrepareWindowVisible() || panelBusy())
        return;
    // Only the window is closed here; presentSettingsWindow clears the member itself once its run
    // returns.
    if (m_settingCoordinator && m_settingCoordinator->windowVisible())
        m_settingCoordinator->closeWindow();
    if (m_translationCoordinator && m_translationCoordinator->windowVisible())
        m_translationCoordinator->closeWindow();
    // The origin follows the caller's flag and not the service in use, which originOfServiceInUse
    // would give.
    const QString origin = testApi ? AIServiceEndpoints::testOrigin() : AIServiceEndpoints::regularOrigin();
    const QUrl page = AIServiceEndpoints::roomPageAddress(
        origin, roomID, CXAIAsistantRestDataController::shareDataController().jwtToken());
    // Opening a link logs two events: the join here and the launch in prepareChatWindowWithInfos.
    m_matomoController.sendLogWithFeature(CXAIAsistantMatomoController::FeatureChatJoin);
    const QPointer<MainWindowViewModel> self(this);
    // The chat is presented from the queue, after this call and the closes above have returned.
    MainQueue::async([self, page, roomID] {
        if (self)
            self->prepareChatWindowWithInfos(roomInfos(page, roomID));
    });
}

// Text from the translation window and text from the assistant end in the same call.
void MainWindowViewModel::translationWindowControllerSendText(const QString& text)
{
    sendStringToCurrentActivatedApplication(text);
}

void MainWindowViewModel::asistantFlowControllerDidSendArticleToTarget(const QString& text)
{
    sendStringToCurrentActivatedApplication(text);
}
