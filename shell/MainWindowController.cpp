#include "shell/MainWindowController.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kToolBarWidth = 360;
constexpr int kToolBarHeight = 56;
} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_viewModel(this)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("AI Lorimel"));
    setFixedSize(kToolBarWidth, kToolBarHeight);
    setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - kToolBarWidth / 2, area.top() + area.height() / 8);
    }
}

void MainWindowController::requestOpenChatWithRoomID(const QString& roomID, bool testApi)
{
    m_viewModel.requestOpenChatWindowWithRoomID(roomID, testApi);
}

bool MainWindowController::mainViewControllerComfirmAlertMsg(const QString& message)
{
    return m_viewModel.presentComfirmAlertWindowWithMsg(message);
}

bool MainWindowController::mainViewControllerComfirmInstallMsg(const QString& message)
{
    return m_viewModel.presentComfirmInstalledAlertWindowWithMsg(message);
}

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
        if (m_viewModel.chatPrepareWindowVisible() || m_viewModel.chatWindowVisible())
            break;
        m_viewModel.checkOpenNewChatOrContinueWithAction(MainWindowViewModel::kActionNone,
            [this](const std::shared_ptr<TQTChatInfoResponse>& reply, const QString& action) {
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
    if (isMinimized())
        showNormal();
}

void MainWindowController::mainViewControllerDidClickSendBtn()
{
    m_viewModel.requestClickSendBtn();
}
