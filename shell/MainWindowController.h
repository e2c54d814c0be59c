#pragma once

// The floating tool-bar window: a small frameless window that stays above the user's work. Its content
// is the tool-bar view, whose requests it answers as the view's delegate through the view model that
// opens every other window and delivers the pen's text. At start it registers the defaults and gives
// the shared dictionary controller its first configuration, requires the permission to type into
// other applications, and starts the view's pairing road; it follows the internet connection and
// brings itself back when the network goes.
//
// Start-up: register the dictionary engines, make the window, install the windows of the other
// subsystems with viewModel().setWindowServices(...), then awakeFromNib() and windowDidLoad(). Main
// thread only.

#include "platform/core/NotificationCenter.h"
#include "shell/coordination/MainViewID.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/toolbar/MainViewControllerDelegate.h"

#include <QWidget>

#include <functional>
#include <memory>

class CXNetworkReachabilityController;
class MainViewController;

class MainWindowController : public QWidget, public MainViewControllerDelegate {
    Q_OBJECT

public:
    explicit MainWindowController(QWidget* parent = nullptr);
    ~MainWindowController() override;

    MainWindowViewModel& viewModel() { return m_viewModel; }
    MainViewController& contentViewController() const { return *m_content; }

    // Whether the program may type into other applications (XTEST unless a test replaces it).
    void setPermissionCheck(std::function<bool()> check) { m_permissionCheck = std::move(check); }
    // What ends the application (tests replace it); by default the application quits.
    void setTerminateHandler(std::function<void()> terminate);

    // Start-up: defaults, permission, the pairing road; then the window's own set-up.
    void awakeFromNib();
    void windowDidLoad();

    void miniaturizeCurrentWindow();
    // From an "aitq:" link.
    void requestOpenChatWithRoomID(const QString& roomID, bool testApi);

    // The tool-bar view's requests.
    void mainViewControllerDidCloseApp() override;
    bool mainViewControllerComfirmAlertMsg(const QString& message) override;
    bool mainViewControllerComfirmInstallMsg(const QString& message) override;
    void mainViewControllerDidPresentViewID(MainViewID viewID, const CoordinatorInfos& infos) override;
    bool mainViewControllerDidmissViewID(MainViewID viewID) override;
    void mainViewControllerDidSendText(const QString& text) override;
    void mainViewControllerDidMiniaturizeWindow() override;
    void mainViewControllerDidMaximizeWindow() override;
    void mainViewControllerDidClickSendBtn() override;

private:
    void recvNetworkChangeNotification(const Notification& notification);
    void terminate();

    MainWindowViewModel m_viewModel;
    MainViewController* m_content;
    std::unique_ptr<CXNetworkReachabilityController> m_nrc;
    NotificationObserver m_networkObserver;
    std::function<bool()> m_permissionCheck;
    std::function<void()> m_terminate;
};
