#pragma once

// The content of the floating tool bar: the status-or-connect button (the pen's recognition language,
// or a retry prompt, animated while the pen listens), the AI proofread toggle that opens the
// translation panel, the AI assistant and chat room buttons, the "more" menu, and the close and
// minimise buttons. It installs the pen service's voice-input handlers and turns the pen's events and
// the buttons into window requests to its delegate, the tool-bar window controller.
//
// It also runs the start-up's pairing road: the version check with the AI service, the pairing QR
// code and the pairing window, then the application guide.
//
// Main thread only.

#include "platform/core/NotificationCenter.h"
#include "shell/toolbar/MainViewControllerDelegate.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AnimationButton;
class QLabel;
class QMenu;
class QToolButton;
class TQVersionResponse;

class MainViewController : public QWidget {
    Q_OBJECT

public:
    static inline const QString kFinishConnection = QStringLiteral("TQ_NotificationName_FinishConnection");

    explicit MainViewController(QWidget* parent = nullptr);
    ~MainViewController() override;

    void setDelegate(MainViewControllerDelegate* delegate) { m_delegate = delegate; }
    MainViewControllerDelegate* delegate() const { return m_delegate; }

    // What ends the application; tests replace it. By default the application quits.
    void setTerminateHandler(std::function<void()> terminate) { m_terminate = std::move(terminate); }

    QString serialNumber() const { return m_serialNumber; }
    void setSerialNumber(const QString& serialNumber) { m_serialNumber = serialNumber; }
    QImage qrcodeImg() const { return m_qrcodeImg; }
    bool onceConnect() const { return m_onceConnect; }

    // The pairing road.
    void checkNewVersionAndOpenQRCode();
    void showAlertAndPresentQRCodeWindow();
    void presentQRCodeWindow();
    // Compares the running system (major, minor) with the service's supported one; false when older.
    static bool systemIsSupported(quint64 major, quint64 minor, quint64 supportedMajor, quint64 supportedMinor);
    // The pairing QR text for a device identifier and protocol version.
    static QString pairingQRText(const QString& serialNumber, quint64 protocolVersion);

    // Window requests to the delegate.
    // The pairing window; with thenGuide, the guide follows once the window has closed, as the user's
    // preference asks.
    void requestSendOpenQRCodeWindowWithInfos(const CoordinatorInfos& infos, bool thenGuide);
    void requestSendOpenTranslationWindow();
    void requestSendOpenToastWindowWithInfos(const CoordinatorInfos& infos);
    void requestShowAlertMsg(const QString& message);
    void requestOpenAiAsistantWindowWithInfos(const CoordinatorInfos& infos);
    void requestOpenSettingsWindow();
    void requestOpenAboutWindow();
    bool requestSendCloseWindowWithID(MainViewID viewID);
    void requestClose();
    bool requestShowComfirmAlertMsg(const QString& message);
    bool requestShowInstallComfirmAlertMsg(const QString& message);
    void requestSendText(const QString& text);
    void requestMiniaturizeWindow();
    void requestMaximizeWindow();

    // Buttons and menu, as the user presses them.
    void onClickCloseBtn();
    void onClickMinimizeBtn();
    void onClickAIAsistantBtn();
    void onClickStatusOrConnectBtn();
    void onClickAIProofreadBtn();
    void onClickChatRoomBtn();
    void onClickInfoTitleMenuItem(const QString& title);

    void updatestatusOrConnectBtnTitle();
    void checkConnectionFlow();
    void checkSoftwareWantUpdate();

    AnimationButton* statusOrConnectBtn() const { return m_statusOrConnectBtn; }
    QToolButton* aiProofreadBtn() const { return m_aiProofreadBtn; }
    QLabel* unConnectImgView() const { return m_unConnectImgView; }
    QMenu* moreMenu() const { return m_moreMenu; }

private:
    void prepareUI();
    void addDeviceCallback();
    void updateSwitchButtonAppearance();
    void versionArrived(const std::shared_ptr<TQVersionResponse>& reply);
    void terminate();
    void requestPairingWindow();
    void openDownloadPageAndTerminate();

    MainViewControllerDelegate* m_delegate = nullptr;
    std::function<void()> m_terminate;
    QString m_serialNumber;
    QImage m_qrcodeImg;
    bool m_onceConnect = true;
    std::vector<NotificationObserver> m_observers;

    AnimationButton* m_statusOrConnectBtn;
    QLabel* m_unConnectImgView;
    QToolButton* m_aiProofreadBtn;
    QToolButton* m_aiAsistantBtn;
    QToolButton* m_chatRoomBtton;
    QToolButton* m_moreBtn;
    QMenu* m_moreMenu;
};
