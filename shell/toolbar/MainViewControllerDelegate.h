#pragma once

// What the tool-bar view asks of its window controller: windows by their request number, with the
// infos they need, alerts with a question, delivery of text, and the window's own size.
//
// Main thread only.

#include <QString>
#include <QVariantMap>

// The window requests of the tool bar.
enum class MainViewID : int {
    QRCode = 0,
    Translation = 1,
    Toast = 2,
    Alert = 3,
    AIAsistant = 4,
    Settings = 5,
    About = 6,
    ChatRoom = 7,
    Guide = 8,
};

// Values keyed by the name of their kind: "NSString", "NSImage", "NSNumber", "NSURL".
using CoordinatorInfos = QVariantMap;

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
