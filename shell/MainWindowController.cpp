#include "shell/MainWindowController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/system/CXNetworkReachabilityController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/pairing/QRCodeConnectWindowController.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/toolbar/MainViewController.h"
#include "shell/toolbar/MainViewModel.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/TQAlertWindowController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QVBoxLayout>

using StringAdditions::localized;

namespace {
constexpr int kToolBarWidth = 360;
constexpr int kToolBarHeight = 56;
} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_content(new MainViewController)
    , m_nrc(CXNetworkReachabilityController::networkReachabilityControllerForInternetConnection())
    , m_terminate([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); })
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("AI Lorimel"));
    setFixedSize(kToolBarWidth, kToolBarHeight);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    m_content->setTerminateHandler([this] { terminate(); });
}

MainWindowController::~MainWindowController()
{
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
    if (m_terminate)
        m_terminate();
}

void MainWindowController::awakeFromNib()
{
    PreferenceController::setDefaultPreference(nullptr);
    CXAIAsistantPreferenceController::setDefaultPreference();
    if (m_permissionCheck && !m_permissionCheck()) {
        AlertController::showAlertWithMessageOkTitle(
            localized(QStringLiteral("MLS_NeedAsistantPermission")), localized(QStringLiteral("MLS_OK")));
        terminate();
        return;
    }
    m_content->setSerialNumber(MainViewModel::deviceIdentifier());
    m_content->checkNewVersionAndOpenQRCode();
}

void MainWindowController::windowDidLoad()
{
    if (m_nrc)
        m_nrc->startNotifier();
    m_networkObserver
        = NotificationCenter::defaultCenter().addObserverForName(kCXNetworkReachabilityControllerChangedNotification,
            [this](const Notification& notification) { recvNetworkChangeNotification(notification); });
    m_content->setDelegate(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - kToolBarWidth / 2, area.top() + area.height() / 8);
    }
}

void MainWindowController::recvNetworkChangeNotification(const Notification& notification)
{
    const auto* controller = notification.object.value<CXNetworkReachabilityController*>();
    if (controller && controller->status() == 0 && isMinimized())
        showNormal();
}

void MainWindowController::miniaturizeCurrentWindow()
{
    showMinimized();
}

void MainWindowController::requestOpenChatWithRoomID(const QString&, bool)
{
    // The chat window comes with the window coordination.
}

void MainWindowController::mainViewControllerDidCloseApp()
{
    terminate();
}

bool MainWindowController::mainViewControllerComfirmAlertMsg(const QString& message)
{
    return AlertController::showConfirmAlertWithOkTitle(
        localized(QStringLiteral("MLS_OK")), localized(QStringLiteral("MLS_Cancel")), message);
}

bool MainWindowController::mainViewControllerComfirmInstallMsg(const QString& message)
{
    return AlertController::showConfirmAlertWithOkTitle(
        localized(QStringLiteral("MLS_Yes")), localized(QStringLiteral("MLS_No")), message);
}

void MainWindowController::mainViewControllerDidPresentViewID(MainViewID viewID, const CoordinatorInfos& infos)
{
    switch (viewID) {
    case MainViewID::QRCode: {
        QRCodeConnectWindowController window(
            infos.value(QStringLiteral("NSImage")).value<QImage>(), infos.value(QStringLiteral("NSString")).toString());
        window.exec();
        break;
    }
    case MainViewID::Toast:
        TQAlertWindowController::sharedWindowController().showCenterMsg(
            infos.value(QStringLiteral("NSString")).toString(), 0.6);
        break;
    case MainViewID::Alert:
        AlertController::showAlertWithMessage(infos.value(QStringLiteral("NSString")).toString());
        break;
    default:
        break;
    }
}

bool MainWindowController::mainViewControllerDidmissViewID(MainViewID viewID)
{
    if (viewID == MainViewID::Toast)
        TQAlertWindowController::sharedWindowController().hideCenterMsg();
    return true;
}

void MainWindowController::mainViewControllerDidSendText(const QString&)
{
    // Delivery into the front application comes with the window coordination.
}

void MainWindowController::mainViewControllerDidMiniaturizeWindow()
{
    showMinimized();
}

void MainWindowController::mainViewControllerDidMaximizeWindow()
{
    if (isMinimized())
        showNormal();
}

void MainWindowController::mainViewControllerDidClickSendBtn()
{
}
