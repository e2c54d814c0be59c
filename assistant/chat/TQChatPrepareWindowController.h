#pragma once

// The room form: the host's display name, the host's language, up to two more room languages and the
// number of people (2 to 10). Creating asks the AI service for a room with the form's room action;
// on success the stored chat settings are updated, the completion handler gets the room and its token
// once, and the form closes. A room that already exists (403) asks whether to continue it or open a
// new one; a probe-made form whose answer is "accepted" (202) asks again for a new room by itself.
//
// The room actions and the analytics site are the tool bar's (MainWindowViewModel), which opens the
// form. A plain window. Main thread only; the service's answer is handed to it from the client's queue.

#include "assistant/chat/TQChatPrepareWindowViewModel.h"
#include "platform/core/Error.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/coordination/CoordinatorInfos.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
#include <QMenu>
class QPushButton;
class TQChatLanguageBtn;
class TQTChatInfoResponse;

class TQChatPrepareWindowController : public QWidget {
    Q_OBJECT
public:
    static constexpr quint64 kMinPeopleCount = 2;
    static constexpr quint64 kMaxPeopleCount = 10;
    // A room holds the host's language and at most two more.
    static constexpr qsizetype kMaxRoomLanguages = 3;
    // Below this window height the decoration picture is left out.
    static constexpr int kDecorationMinWindowHeight = 600;

    static std::unique_ptr<TQChatPrepareWindowController> chatPrepareWindowControllerWithAction(
        const QString& action, ChatRoomCompletionHandler completionHandler);

    TQChatPrepareWindowController(const QString& action, ChatRoomCompletionHandler completionHandler);
    ~TQChatPrepareWindowController() override;

    const QString& roomAction() const { return m_roomAction; }
    const QStringList& selectGuestLangTitles() const { return m_selectGuestLangTitles; }
    quint64 chatPeopleCount() const { return m_chatPeopleCount; }
    const TQChatPrepareWindowViewModel& viewModel() const { return m_viewModel; }
    // The language menu while it is open.
    QMenu* langsMenu() const { return m_langsMenu; }
    // True from sending a request until its answer has been handled.
    bool requestRunning() const { return m_requestRunning; }

    QLineEdit* yourNameTextField() const { return m_yourNameTextField; }
    QLineEdit* chatPeopleCountTextField() const { return m_chatPeopleCountTextField; }
    TQChatLanguageBtn* masterLanguageBtn() const { return m_masterLanguageBtn; }
    TQChatLanguageBtn* guestLanguageBtn() const { return m_guestLanguageBtn; }
    QPushButton* createRoomBtn() const { return m_createRoomBtn; }
    QLabel* decorationImgView() const { return m_decorationImgView; }

    void onClickMasterLanguageBtn();
    void onClickGuestLanguageBtn();
    void onClickCreateRoom();
    void onClickYourLanguageMenuItem(QAction* item);
    void onClickGuestLanguageMenuItem(QAction* item);
    void controlTextDidChange();

    void updateClientLangsBtnTitle();
    // The host's code first, then the other room languages' codes in order.
    QStringList supportedLanguages() const;
    // Reduces the people field to its digits; true for 2 to 10, else an alert and the last good number.
    bool checkInputValid();
    // Shows or leaves out the decoration picture for a window of that height.
    void fitDecorationToWindowHeight(int windowHeight);

private:
    void prepareUI();
    // A language of the menu, not a group header or a separator.
    bool isLanguageItem(const QAction* item) const;
    QMenu* languageMenu(TQChatLanguageBtn* button, const TQChatPrepareWindowViewModel::MenuAction& action);
    void setRequestRunning(bool running);
    void handleRoomReply(const std::shared_ptr<TQTChatInfoResponse>& reply, const ErrorPtr& error);
    void requestSendChatResponse(const TQTChatInfoResponse& reply);
    void requestShowError(const ErrorPtr& error);
    void requestCloseWindow();

    QString m_roomAction;
    ChatRoomCompletionHandler m_completionHandler;
    TQChatPrepareWindowViewModel m_viewModel;
    QStringList m_selectGuestLangTitles;
    quint64 m_chatPeopleCount = kMinPeopleCount;
    QPointer<QMenu> m_langsMenu;
    CXAIAsistantMatomoController m_matomoController;
    bool m_requestRunning = false;

    QLabel* m_yourNameLabel;
    QLineEdit* m_yourNameTextField;
    QLabel* m_yourLanguageLabel;
    TQChatLanguageBtn* m_masterLanguageBtn;
    TQChatLanguageBtn* m_guestLanguageBtn;
    QLabel* m_guestLanguageLabel;
    QLabel* m_chatPeopleCountLabel;
    QLineEdit* m_chatPeopleCountTextField;
    QPushButton* m_createRoomBtn;
    QLabel* m_pullDownImageView1;
    QLabel* m_pullDownImageView2;
    QLabel* m_decorationImgView;
};
