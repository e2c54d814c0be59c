#pragma once

// The floating tool-bar window: a small frameless window that stays above the user's work. It owns
// the view model that opens every other window and delivers the pen's text, and hands it the
// requests of the tool-bar view (the operations below, called by the view as its delegate).
//
// Start-up: make the window, install the windows of the other subsystems with
// viewModel().setWindowServices(...), then route the view's requests to the operations below.
// Main thread only.

#include "shell/coordination/MainViewID.h"
#include "shell/coordination/MainWindowViewModel.h"

#include <QWidget>

class MainWindowController : public QWidget {
    Q_OBJECT

public:
    explicit MainWindowController(QWidget* parent = nullptr);

    MainWindowViewModel& viewModel() { return m_viewModel; }

    // From an "aitq:" link.
    void requestOpenChatWithRoomID(const QString& roomID, bool testApi);

    // The tool-bar view's requests.
    bool mainViewControllerComfirmAlertMsg(const QString& message);
    bool mainViewControllerComfirmInstallMsg(const QString& message);
    void mainViewControllerDidPresentViewID(MainViewID viewID, const CoordinatorInfos& infos);
    bool mainViewControllerDidmissViewID(MainViewID viewID);
    void mainViewControllerDidSendText(const QString& text);
    void mainViewControllerDidMiniaturizeWindow();
    void mainViewControllerDidMaximizeWindow();
    void mainViewControllerDidClickSendBtn();

private:
    MainWindowViewModel m_viewModel;
};
