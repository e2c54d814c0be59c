#pragma once

// What the tool-bar view asks of its window controller: windows by their request number, with the
// infos they need, alerts with a question, delivery of text, and the window's own size.
//
// Main thread only.

#include "shell/coordination/CoordinatorInfos.h"
#include "shell/coordination/MainViewID.h"

#include <QString>

class MainViewControllerDelegate {
public:
    virtual ~MainViewControllerDelegate() = default;
    virtual void mainViewControllerDidCloseApp() = 0;
    virtual bool mainViewControllerComfirmAlertMsg(const QString& message) = 0;
    virtual bool mainViewControllerComfirmInstallMsg(const QString& message) = 0;
    virtual void mainViewControllerDidPresentViewID(MainViewID viewID, const CoordinatorInfos& infos) = 0;
    virtual bool mainViewControllerDidmissViewID(MainViewID viewID) = 0;
    virtual void mainViewControllerDidSendText(const QString& text) = 0;
    virtual void mainViewControllerDidMiniaturizeWindow() = 0;
    virtual void mainViewControllerDidMaximizeWindow() = 0;
    virtual void mainViewControllerDidClickSendBtn() = 0;
};
