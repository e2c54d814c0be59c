/*
 * Builds the fixed-size tool-bar window and connects its view to the rest of the program.
 * awakeFromNib() sets the defaults and checks the typing permission before the view starts its
 * pairing work; windowDidLoad() then starts network notifications, makes this window the view's
 * delegate and places it on the screen. After that, requests arrive through the delegate methods,
 * and most go on to the view model, which opens windows, asks for confirmation and sends text.
 * Ending the program goes through one replaceable handler.
 */
#include "shell/MainWindowController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "dictionary/core/CXDictionaryTranslationController.h"
#include "foundation/system/CXNetworkReachabilityController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "platform/input/KeyInjection.h"
#include "shell/DictionaryTranslationSetupAdapter.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/toolbar/MainViewController.h"
#include "shell/toolbar/MainViewModel.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/ApplicationTerminate.h"
#include "shell/windows/WindowSize.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

using StringAdditions::localized;

namespace {
constexpr int kToolBarWidth = 360;
constexpr int kToolBarHeight = 56;
} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    // The tool bar never takes the keyboard, as a floating panel should not: the application the user
    // types in stays the active one (the pen's text is pasted there), also when a window of ours
    // closes and the desktop looks for the next window to activate.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_viewModel(this)
    , m_content(new MainViewController)
    , m_nrc(CXNetworkReachabilityController::networkReachabilityControllerForInternetConnection())
    , m_permissionCheck([] { return KeyInjection::isProcessTrusted(); })
    , m_terminate(&ApplicationTerminate::terminate)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("AI Lorimel"));
    setFixedSize(kToolBarWidth, kToolBarHeight);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout is installed on this window, so adding the view makes it a child widget that Qt
    // deletes with the window; m_content is a plain pointer and needs no delete.
    layout->addWidget(m_content);
    // The lambda calls terminate() rather than copying m_terminate, so a handler set later through
    // setTerminateHandler() is the one used here too.
    m_content->setTerminateHandler([this] { terminate(); });
    WindowSize::setToolBar(this);
}

MainWindowController::~MainWindowController()
{
    // Undoes the constructor's registration, which would otherwise leave WindowSize with a pointer
    // to a destroyed window.
    WindowSize::setToolBar(nullptr);
    // The observer's callback captures this, so it is removed before the members it relies on go
    // away.
    m_networkObserver.remove();
    if (m_nrc)
        m_nrc->stopNotifier();
}

void MainWindowController::setTerminateHandler(std::function<void()> terminate)
{
    m_terminate = std::move(terminate);
}

void MainWindowController::terminate()
{
    // An empty handler is allowed and makes this a no-op; calling an empty std::function would
    // throw.
    if (m_terminate)
        m_terminate();
}

void MainWindowController::awakeFromNib()
{
    // The adapter lives only until this method returns, so setDefaultPreference() has to finish
    // with the pointer during the call. The objects it refers to are shared instances.
    DictionaryTranslationSetupAdapter dictionarySetup(
        CXDictionaryTranslationController::sharedInstance(), ORVPenService::sharedInstance());
    PreferenceController::setDefaultPreference(&dictionarySetup);
    CXAIAsistantPreferenceController::setDefaultPreference();
    // An empty check counts as permission granted, so only a check that exists and returns false
    // stops the start-up.
    if (m_permissionCheck && !m_permissionCheck()) {
        AlertController::showAlertWithMessageOkTitle(
            localized(QStringLiteral("MLS_NeedAsistantPermission")), localized(QStringLiteral("MLS_OK")));
        terminate();
        // The terminate handler can return, for example when a test replaces it. Without this
        // return the view would go on to its serial number and pairing steps without the
        // permission.
        return;
    }
    // The serial number is set before the version check and QR code step that follows, so the view
    // already has it by then.
    m_content->setSerialNumber(MainViewModel::deviceIdentifier());
    m_content->checkNewVersionAndOpenQRCode();
}

void MainWindowController::windowDidLoad()
{
    if (m_nrc)
        m_nrc->startNotifier();
    // The returned observer is kept in a member so that the destructor can remove it.
    m_networkObserver
        = NotificationCenter::defaultCenter().addObserverForName(kCXNetworkReachabilityControllerChangedNotification,
            [this](const Notification& notification) { recvNetworkChangeNotification(notification); });
    m_content->setDelegate(this);
    // Without a primary screen the window stays where the window system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the bar across the free area and puts it an eighth of the way down. For an area
        // of 1920 by 1080 at 0,0 the centre is x 959, so the bar goes to x 959 - 180 = 779 and y
        // 1080 / 8 = 135.
        move(area.center().x() - kToolBarWidth / 2, area.top() + area.height() / 8);
    }
}

void MainWindowController::recvNetworkChangeNotification(const Notification& notification)
{
    // value() gives a null pointer when the notification carries some other type, and the test
    // below then ignores it.
    const auto* controller = notification.object.value<CXNetworkReachabilityController*>();
    // Only status 0 brings the window back, and only from the minimized state, so a bar already on
    // screen is left alone.
    if (controller && controller->status() == 0 && isMinimized())
        showNormal();
}

void MainWindowController::miniaturizeCurrentWindow()
{
    showMinimized();
}

void MainWindowController::requestOpenChatWithRoomID(const QString& roomID, bool testApi)
{
    m_viewModel.requestOpenChatWindowWithRoomID(roomID, testApi);
}

void MainWindowController::mainViewControllerDidCloseApp()
{
    // The question is asked only while a chat window is visible; && skips the alert otherwise and
    // the program ends directly. Declining leaves everything open.
    if (m_viewModel.chatWindowVisible()
        && !m_viewModel.presentComfirmAlertWindowWithMsg(localized(QStringLiteral("MLS_CloseAppAlert"))))
        return;
    terminate();
}

bool MainWindowController::mainViewControllerComfirmAlertMsg(const QString& message)
{
    return m_viewModel.presentComfirmAlertWindowWithMsg(message);
}

bool MainWindowController::mainViewControllerComfirmInstallMsg(const QString& message)
{
    return m_viewModel.presentComfirmInstalledAlertWindowWithMsg(message);
}

// Maps each view id to the view model call that opens it. Translation and the AI assistant also
// receive this window; the settings, about, guide and chat cases do not use infos.
void MainWindowController::mainViewControllerDidPresentViewID(MainViewID viewID, const CoordinatorInfos& infos)
{
    switch (viewID) {
    case MainViewID::QRCode:
        m_viewModel.presentQRCodeWindowWithInfos(infos);
        break;
    case MainViewID::Translation:
        m_viewModel.presentTranslationWindowWithInfos(infos, this);
        break;
    case MainViewID::Toast:
        m_viewModel.presentToastWindowWithInfos(infos);
        break;
    case MainViewID::Alert:
        m_viewModel.presentAlertWindowWithInfos(infos);
        break;
    case MainViewID::AIAsistant:
        m_viewModel.presentPresentAIAsistantWindowWithInfos(infos, this);
        break;
    case MainViewID::Settings:
        m_viewModel.presentSettingsWindow();
        break;
    case MainViewID::About:
        m_viewModel.presentAboutWindow();
        break;
    case MainViewID::ChatRoom:
        // A chat that is open or being prepared makes a second request a no-op, so two chats are
        // not started side by side.
        if (m_viewModel.chatPrepareWindowVisible() || m_viewModel.chatWindowVisible())
            break;
        // The answer comes through the callback, which captures this, so the window has to be
        // alive whenever the view model calls it.
        m_viewModel.checkOpenNewChatOrContinueWithAction(MainWindowViewModel::kActionNone,
            [this](const std::shared_ptr<TQTChatInfoResponse>& reply, const QString& action) {
                // Continuing needs both the continue action and a reply to continue from. Every
                // other outcome, including a continue action with a null reply, opens the
                // preparation window with that action.
                if (action == MainWindowViewModel::kActionContinue && reply)
                    m_viewModel.prepareChatWindowWithResponse(*reply);
                else
                    m_viewModel.presentChatPrepareWindowWithAction(action);
            });
        break;
    case MainViewID::Guide:
        m_viewModel.presentGuideWindow();
        break;
    }
}

bool MainWindowController::mainViewControllerDidmissViewID(MainViewID viewID)
{
    return m_viewModel.dismissViewID(viewID);
}

void MainWindowController::mainViewControllerDidSendText(const QString& text)
{
    m_viewModel.sendStringToCurrentActivatedApplication(text);
}

void MainWindowController::mainViewControllerDidMiniaturizeWindow()
{
    showMinimized();
}

void MainWindowController::mainViewControllerDidMaximizeWindow()
{
    // showNormal() is called only when minimized, so the request changes nothing for a bar that is
    // already showing.
    if (isMinimized())
        showNormal();
}

void MainWindowController::mainViewControllerDidClickSendBtn()
{
    m_viewModel.requestClickSendBtn();
}
