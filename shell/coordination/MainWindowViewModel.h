#pragma once

// The tool bar's view model: every window other than the tool bar opens and closes here, through one
// coordinator per kind of window, and every text the pen or a window sends on is delivered here.
//
// Windows: most requests are dropped while the translation panel animates. The chat-room road asks
// the AI service whether a room can be created or continued, opens the room form and then the chat
// window on the room's page.
//
// Delivery of text: into the translation panel when it is the key window; through the clipboard and
// the paste key press when another application is active or the chat window is open; into the AI
// assistant's task window when it is open; else nowhere. Key presses run the key-press scripts of
// the user's scripts folder on a background thread.
//
// Main thread only; completions of the AI service and of key presses are moved to it, except the
// completion of sendStringToCurrentActivatedApplication and sendVirtualKeycodetoAP, which runs on the
// thread that pressed the keys.

#include "aiservice/TQResponse.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/coordination/AIAsistantFlow.h"
#include "shell/coordination/MainViewID.h"
#include "shell/coordination/ShellWindowServices.h"
#include "shell/coordination/TranslationCoordinator.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class GuideCoordinator;
class SettingCoordinator;

class MainWindowViewModel : public QObject,
                            public ORVXTranslationWindowControllerDelegate,
                            public CXAIAsistantFlowControllerDelegate {
    Q_OBJECT

public:
    static inline const QString kProductID = QStringLiteral("AiLorimel");
    static constexpr qint64 kMatomoIDSite = 15;
    // Chat-room actions.
    static inline const QString kActionNone = QStringLiteral("None");
    static inline const QString kActionNew = QStringLiteral("New");
    static inline const QString kActionContinue = QStringLiteral("Continue");
    static constexpr quint64 kChatUserLimit = 10;
    // Where delivered text went, for the analytics.
    static constexpr qint64 kDestinationOwnWindow = 1;
    static constexpr qint64 kDestinationOtherApplication = 2;

    using ErrorCompletion = std::function<void(const ErrorPtr& error)>;
    using ChatActionHandler
        = std::function<void(const std::shared_ptr<TQTChatInfoResponse>& reply, const QString& action)>;

    explicit MainWindowViewModel(QWidget* mainWindow = nullptr);
    ~MainWindowViewModel() override;

    void setWindowServices(ShellWindowServices services) { m_services = std::move(services); }
    QWidget* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

    // ---- Windows ----
    void presentQRCodeWindowWithInfos(const CoordinatorInfos& infos);
    void presentToastWindowWithInfos(const CoordinatorInfos& infos);
    void presentTranslationWindowWithInfos(const CoordinatorInfos& infos, QWidget* superWindow);
    void presentAlertWindowWithInfos(const CoordinatorInfos& infos);
    void presentPresentAIAsistantWindowWithInfos(const CoordinatorInfos& infos, QWidget* superWindowController);
    void presentSettingsWindow();
    void presentAboutWindow();
    void presentGuideWindow();
    bool presentComfirmAlertWindowWithMsg(const QString& message);
    bool presentComfirmInstalledAlertWindowWithMsg(const QString& message);
    bool dismissViewID(MainViewID viewID);
    bool chatWindowVisible() const;
    bool chatPrepareWindowVisible() const;

    // ---- The chat-room road ----
    void checkOpenNewChatOrContinueWithAction(const QString& action, ChatActionHandler completionHandler);
    void presentChatPrepareWindowWithAction(const QString& action);
    void prepareChatWindowWithResponse(const TQTChatInfoResponse& reply);
    void prepareChatWindowWithInfos(const CoordinatorInfos& infos);
    // From an "aitq:" link: waits while an alert is up; dropped while a chat window or the room form is
    // up, or the panel animates.
    void requestOpenChatWindowWithRoomID(const QString& roomID, bool testApi);

    // ---- Delivery of text ----
    // A text that arrives while a modal window of this program is up waits until it has closed.
    void sendStringToCurrentActivatedApplication(const QString& text, ErrorCompletion completionHandler = nullptr);
    void requestClickSendBtn();
    void sendVirtualKeycodetoAP(qint64 keyNumber, ErrorCompletion completionHandler);
    void checkPrivacyWithCompletion(const std::function<void()>& completion);
    // Runs one script of the scripts folder; a script that does not exist runs nothing and the
    // completion is not called.
    static void pushKeyWithAppleScriptName(const QString& name, const ErrorCompletion& completionHandler);
    void presentSystemPrivacyWindow();
    // One key event (an X keysym name), down or up, in the window with the keyboard focus; false when
    // it could not be made.
    static bool simulateKeyPress(const QString& key, bool keyDown);
    // Whether this process may hear the keyboard; when it may not, a modal alert tells the user and
    // the program ends through the terminate handler (this desktop has no settings pane to open).
    bool checkInputMonitorPermission();
    // Replaces how the program ends (tests); by default the application quits from its event loop.
    void setTerminateHandler(std::function<void()> terminate) { m_terminate = std::move(terminate); }

    // ---- Delegates ----
    void translationWindowControllerDidMovedToOrigin(const QPoint&) override { }
    void translationWindowControllerEnableDictionary(bool) override { }
    void translationWindowControllerDidQueryString(const QString&) override { }
    void translationWindowControllerSendText(const QString& text) override;
    void asistantFlowControllerDidSendArticleToTarget(const QString& text) override;

    const std::shared_ptr<TranslationCoordinator>& translationCoordinator() const { return m_translationCoordinator; }
    const CoordinatorPtr& chatCoordinator() const { return m_chatCoordinator; }
    const CoordinatorPtr& chatPrepareCoordinator() const { return m_chatPrepareCoordinator; }
    const CoordinatorPtr& qrCodeCoordinator() const { return m_qrCodeCoordinator; }
    const std::shared_ptr<SettingCoordinator>& settingCoordinator() const { return m_settingCoordinator; }
    const std::shared_ptr<GuideCoordinator>& guideCoordinator() const { return m_guideCoordinator; }
    CXAIAsistantMatomoController& matomoController() { return m_matomoController; }

private:
    bool panelBusy() const;
    void deliverString(const QString& text, const ErrorCompletion& completionHandler);
    bool assistantOpen() const;
    void pasteText(const QString& text, const ErrorCompletion& completionHandler);
    static void sendOCRFeatureLog(qint64 destination);

    ShellWindowServices m_services;
    std::shared_ptr<TranslationCoordinator> m_translationCoordinator;
    CoordinatorPtr m_chatCoordinator;
    CoordinatorPtr m_chatPrepareCoordinator;
    CoordinatorPtr m_qrCodeCoordinator;
    std::shared_ptr<SettingCoordinator> m_settingCoordinator;
    std::shared_ptr<GuideCoordinator> m_guideCoordinator;
    CXAIAsistantMatomoController m_matomoController;
    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_terminate;
};
