#pragma once

// The window of an open chat room: the AI service's room page in a web view, spoken to through the
// script message handler "tchat" and through scripts run in the page. Closing asks first; a host who
// ends the meeting deletes the room at the service and hands the room's chat data to the page, which
// then sends the summary, the checklist and the history, saved as text files in a folder the user
// picks. Guests simply leave.
//
// Only a page from the room page's own origin is heard or told anything: a page that the room
// redirected elsewhere cannot write files or receive the chat data. The room's address carries its
// access token and is never logged.
//
// Main thread only; the service's answers are handed to it from the AI client's queue.

#include "assistant/chat/ChatPageMessage.h"
#include "assistant/chat/TQChatWindowViewModel.h"
#include "assistant/chat/TZChatWindow.h"
#include "platform/core/Error.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QWebEngineView;
class ChatRoomPage;
class ScriptMessageHandlers;

// What the room window asks of the desktop: a folder to export into (empty when cancelled) and
// opening an address outside the program.
struct ChatDesktop {
    std::function<QString(QWidget* window, const QString& startFolder)> chooseFolder;
    std::function<void(const QUrl& url)> openURL;

    // The file dialog and the desktop's browser and file manager.
    static ChatDesktop system();
};

class TQChatWindowController : public TZChatWindow, private TZChatWindowDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    // The tip panel is laid over the window, whose height then shrinks by this rule.
    static constexpr int kDownloadLayoutTallHeight = 810;

    static std::unique_ptr<TQChatWindowController> chatWindowControllerWithUrl(
        const QUrl& url, const QString& roomID, Completion completion);

    TQChatWindowController(const QUrl& url, const QString& roomID, Completion completion);
    ~TQChatWindowController() override;

    const QUrl& connectedUrl() const { return m_connectedUrl; }
    const QString& roomID() const { return m_roomID; }
    TZChatWindow* chatWindow() { return this; }
    bool canLeaveRoom() const { return m_canLeaveRoom; }
    bool startDownload() const { return m_startDownload; }
    bool waitExport() const { return m_waitExport; }
    QWebEngineView* wkWebView() const { return m_wkWebView; }
    QLabel* testTopLabel() const { return m_testTopLabel; }
    QWidget* asistantView() const { return m_asistantView; }
    QCheckBox* dontShowAgainBtn() const { return m_dontShowAgainBtn; }
    QPushButton* nextButtn() const { return m_nextButtn; }

    // Replaces the desktop services (tests); the system's serve by default.
    void setDesktop(ChatDesktop desktop) { m_desktop = std::move(desktop); }

    // The close questions; see the class comment.
    void chatWindowClickCloseBtn() override;
    void requestDeletesRoom();
    // Hands the chat data to the page; the completion runs once the page's script has run. Nothing
    // for an empty text or a page from elsewhere.
    void notifyChatDataToWeb(const QString& chatData, const std::function<void()>& completion);
    // Saves the export into a folder the user picks; the window closes when all three were written.
    void requestSaveWithNames(
        const QStringList& names, const QString& summary, const QString& checklist, const QString& history);
    // Writes the text to the plain form of the name inside the folder, asking before it replaces a
    // file; false when it was not written (the slot then holds the error, none when the user kept
    // the existing file).
    bool saveTextToFile(const QString& text, const QString& fileName, const QString& folderPath, ErrorPtr* error);
    void addAsistantView();
    void removeAsistantView();
    void prepareDownloadLayout();
    void updateWindowTitle();
    void onClickNextBtn();
    // Stops hearing the page and closes the window without asking.
    void closeWindow();
    // Stops hearing the page and calls the completion, when there is one.
    void requestLeaveWindow();
    // The text as a script string literal (JSON), quotes included.
    static QString escapeJavaScriptString(const QString& text);

    // The window frame of the download layout: the top edge kept, the height halved from 810 up,
    // else cut to three quarters.
    static QRect downloadLayoutFrame(const QRect& frame);

    // A page message as the "tchat" handler receives it (JSON text of the body).
    void handlePageMessage(const QString& body);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool pageIsTheRoom() const;
    void pageLoadFailed(const QString& message, bool networkFailure);
    void saveExport(const ChatPageMessage::ChatExport& chatExport);

    QUrl m_connectedUrl;
    QString m_roomID;
    Completion m_completion;
    TQChatWindowViewModel m_chatWindowViewModel;
    ChatDesktop m_desktop = ChatDesktop::system();
    bool m_canLeaveRoom = false;
    bool m_startDownload = false;
    bool m_waitExport = false;
    bool m_endingRoom = false; // a guest query or a deletion runs

    ScriptMessageHandlers* m_scriptHandlers;
    ChatRoomPage* m_page;
    QWebEngineView* m_wkWebView;
    QLabel* m_testTopLabel;
    QWidget* m_asistantView;
    QLabel* m_asistantTopLabel;
    QLabel* m_asistantContentLabel;
    QCheckBox* m_dontShowAgainBtn;
    QPushButton* m_nextButtn;
};
