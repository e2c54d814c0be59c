/*
 * Runs one chat room window from loading the room page to saving the exported chat. Page messages
 * set the flags that chatWindowClickCloseBtn reads to choose its question, and a confirmed close
 * by the host leads to requestDeletesRoom. From there the chat data goes into the page through
 * notifyChatDataToWeb, the tip panel or the shorter window follows, and the page's export message
 * comes back through handlePageMessage to requestSaveWithNames. Service answers and exports
 * continue on the main queue, where each step first checks a QPointer because the window may be
 * gone by then. closeWindow, requestLeaveWindow and the destructor each stop the page messages
 * before going on.
 */
#include "assistant/chat/TQChatWindowController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "assistant/chat/ChatExportFiles.h"
#include "assistant/chat/ChatRoomPage.h"
#include "assistant/chat/ChatStrings.h"
#include "assistant/chat/ChatStyle.h"
#include "dictionary/webpage/ScriptLiteral.h"
#include "dictionary/webpage/ScriptMessageHandlers.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "foundation/widgets/ViewBusy.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <array>
#include <cmath>

namespace {

constexpr quint32 kLogMask = 16;
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 820;

QString confirmTitle(const char* key)
{
    return StringAdditions::localized(QString::fromLatin1(key));
}

bool confirm(const QString& message)
{
    return AlertController::showConfirmAlertWithOkTitle(confirmTitle("MLS_OK"), confirmTitle("MLS_Cancel"), message);
}

void log(const QString& message)
{
    // The message is passed as an argument, not joined to the format, so a percent sign in a
    // folder path is not read as a placeholder.
    CXLogController::shareLogController().logWithMask(kLogMask, QStringLiteral("[TQChatWindowController] %@"), message);
}

} // namespace

ChatDesktop ChatDesktop::system()
{
    return ChatDesktop {
        .chooseFolder =
            [](QWidget* window, const QString& startFolder) {
                QFileDialog dialog(window);
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly);
                dialog.setDirectory(startFolder);
                // Cancelling gives the empty string, which requestSaveWithNames takes as the sign
                // to stop.
                return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                    ? dialog.selectedFiles().constFirst()
                    : QString();
            },
        .openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); },
    };
}

std::unique_ptr<TQChatWindowController> TQChatWindowController::chatWindowControllerWithUrl(
    const QUrl& url, const QString& roomID, Completion completion)
{
    return std::make_unique<TQChatWindowController>(url, roomID, std::move(completion));
}

// Members are initialized in the order the class declares them, so m_asistantView has to stay
// declared before the labels and buttons that take it as their parent. The page starts as null
// because its callbacks need the QPointer made in the body.
TQChatWindowController::TQChatWindowController(const QUrl& url, const QString& roomID, Completion completion)
    : m_connectedUrl(url)
    , m_roomID(roomID)
    , m_completion(std::move(completion))
    , m_scriptHandlers(new ScriptMessageHandlers(this))
    , m_page(nullptr)
    , m_wkWebView(new QWebEngineView(this))
    , m_testTopLabel(new QLabel(this))
    , m_asistantView(new QWidget(this))
    , m_asistantTopLabel(new QLabel(m_asistantView))
    , m_asistantContentLabel(new QLabel(m_asistantView))
    , m_dontShowAgainBtn(new QCheckBox(m_asistantView))
    , m_nextButtn(new QPushButton(m_asistantView))
{
    resize(kDefaultWidth, kDefaultHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_testTopLabel->setText(QStringLiteral("TEST"));
    m_testTopLabel->setAlignment(Qt::AlignCenter);
    m_testTopLabel->setStyleSheet(QStringLiteral("QLabel { background: #FFF3CD; color: #8A6D3B; }"));
    layout->addWidget(m_testTopLabel);
    layout->addWidget(m_wkWebView, 1);

    // The tip panel, shown over the whole window once the export is due.
    m_asistantView->setObjectName(QStringLiteral("asistantView"));
    m_asistantView->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, which keeps the white background from being applied to the
    // labels and buttons inside the panel.
    m_asistantView->setStyleSheet(QStringLiteral("#asistantView { background: white; }"));
    // This layout arranges the panel's own content. The panel itself is in no layout, so
    // addAsistantView and resizeEvent have to size it.
    auto* tip = new QVBoxLayout(m_asistantView);
    tip->setContentsMargins(40, 40, 40, 40);
    tip->addStretch();
    QFont heading = m_asistantTopLabel->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    m_asistantTopLabel->setFont(heading);
    m_asistantTopLabel->setText(chatLocalized(QStringLiteral("MLS_AssistantTitle")));
    m_asistantContentLabel->setText(chatLocalized(QStringLiteral("MLS_AssistantDetails")));
    m_asistantContentLabel->setWordWrap(true);
    m_nextButtn->setText(chatLocalized(QStringLiteral("MLS_BtnNext")));
    m_nextButtn->setStyleSheet(ChatStyle::actionButtonSheet());
    m_dontShowAgainBtn->setText(StringAdditions::localized(QStringLiteral("MLS_TutorialDontShowAgain")));
    m_dontShowAgainBtn->setChecked(false);
    for (QWidget* part : {static_cast<QWidget*>(m_asistantTopLabel), static_cast<QWidget*>(m_asistantContentLabel),
             static_cast<QWidget*>(m_dontShowAgainBtn)})
        tip->addWidget(part);
    tip->addWidget(m_nextButtn, 0, Qt::AlignRight);
    tip->addStretch();
    m_asistantView->hide();
    connect(m_nextButtn, &QPushButton::clicked, this, &TQChatWindowController::onClickNextBtn);

    updateWindowTitle();
    setChatWindowDelegate(this);

    // The page callbacks hold this instead of a plain pointer: it turns null when the window is
    // destroyed, and a late link or message is then dropped.
    const QPointer<TQChatWindowController> self(this);
    m_page = new ChatRoomPage(
        [self](const QUrl& link) {
            if (self)
                self->m_desktop.openURL(link);
        },
        m_wkWebView);
    m_wkWebView->setPage(m_page);
    // The message handler is set up before load() is called below, so it is in place when the room
    // page starts to talk.
    m_scriptHandlers->installIntoPage(*m_page);
    m_scriptHandlers->addScriptMessageHandler(ChatPageMessage::kHandlerName, [self](const QString& body) {
        if (self)
            self->handlePageMessage(body);
    });
#ifdef NDEBUG
    m_page->action(QWebEnginePage::InspectElement)->setVisible(false);
#else
    // Debug builds inspect the room page in a window of its own.
    connect(m_page->action(QWebEnginePage::InspectElement), &QAction::triggered, this, [this] {
        // An inspector already attached is kept, so repeated use does not create more views.
        if (m_page->devToolsPage())
            return;
        auto* inspector = new QWebEngineView(this);
        // The window flag gives the view a window of its own while the room window stays its
        // parent and deletes it.
        inspector->setWindowFlag(Qt::Window);
        m_page->setDevToolsPage(inspector->page());
        inspector->show();
    });
#endif
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // The busy test matters because loadingChanged also reports later navigations, when no
        // busy mark is shown. A load that has only started, or was stopped, matches neither
        // branch.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && ViewBusy::isBusy(m_wkWebView))
            ViewBusy::setBusy(m_wkWebView, false);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            pageLoadFailed(info.errorString(), info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain);
    });
    // Without an address nothing is loaded, so no busy mark is set that would wait for a load to
    // end.
    if (!m_connectedUrl.isEmpty()) {
        ViewBusy::setBusy(m_wkWebView, true);
        m_wkWebView->load(m_connectedUrl);
    }
}

TQChatWindowController::~TQChatWindowController()
{
    // The handler object is a child and outlives this destructor's body, and a QPointer to the
    // window is cleared only in the base class destructors. Removing the handler here keeps a
    // message from reaching a window whose own members are already gone.
    m_scriptHandlers->removeScriptMessageHandlerForName(ChatPageMessage::kHandlerName);
}

void TQChatWindowController::updateWindowTitle()
{
    setWindowTitle(StringAdditions::localized(QStringLiteral("MLS_AITranslateChat")));
    // The test banner shows only while the configured service address differs from the default
    // one.
    m_testTopLabel->setVisible(
        CXAIAsistantPreferenceController::connectURLLink() != CXAIAsistantPreferenceController::kDefaultConnectURL);
}

bool TQChatWindowController::pageIsTheRoom() const
{
    // The page's current address is compared at each call, so the answer changes as soon as the
    // room navigates to another origin.
    return ChatRoomPage::sameOrigin(m_page->url(), m_connectedUrl);
}

void TQChatWindowController::pageLoadFailed(const QString& message, bool networkFailure)
{
    if (ViewBusy::isBusy(m_wkWebView))
        ViewBusy::setBusy(m_wkWebView, false);
    const QString text
        = networkFailure ? StringAdditions::localized(QStringLiteral("MLS_MsgCheckInternetOnConnect")) : message;
    // The alert is queued instead of being shown from inside the page's load signal. It captures
    // only the text, so it needs no check that the window still exists.
    MainQueue::async([text] { AlertController::showAlertWithMessage(text); });
}

// Translates page messages into the state that the close button reads. StartDownloading marks an
// export as under way, CloseChatroom allows leaving, and ChatDownload ends the first state and
// starts saving. Text that does not parse is ignored.
void TQChatWindowController::handlePageMessage(const QString& body)
{
    // The bridge answers the room page alone: a page the room was sent away to cannot save files.
    if (!pageIsTheRoom())
        return;
    const std::optional<ChatPageMessage::Message> message = ChatPageMessage::parse(body);
    if (!message)
        return;
    switch (message->type) {
    case ChatPageMessage::Type::StartDownloading:
        m_startDownload = true;
        break;
    case ChatPageMessage::Type::CloseChatroom:
        m_canLeaveRoom = true;
        break;
    case ChatPageMessage::Type::ChatDownload:
        // An export that arrives while the window is hidden is dropped and m_startDownload stays
        // as it was.
        if (!isVisible())
            return;
        // Cleared before anything is saved. If the user then cancels the folder dialog,
        // m_waitExport still holds, so closing keeps asking.
        m_startDownload = false;
        saveExport(message->chatExport);
        break;
    }
}

void TQChatWindowController::saveExport(const ChatPageMessage::ChatExport& chatExport)
{
    const QPointer<TQChatWindowController> self(this);
    // The export is captured by value, because the parsed message it came from is gone when the
    // queued step runs.
    MainQueue::async([self, chatExport] {
        if (!self)
            return;
        if (AlertController::alertWindowVisible())
            AlertController::closeAlertWindow();
        // The names must stand in the order summary, checklist, history, since
        // requestSaveWithNames pairs them with the texts by position.
        self->requestSaveWithNames({chatExport.summaryName, chatExport.checklistName, chatExport.historyName},
            chatExport.summary, chatExport.checklist, chatExport.history);
    });
}

// Picks the close behaviour from the flags, the first match winning. With m_waitExport and
// m_startDownload both set and m_canLeaveRoom not, the user gets the downloading question. When no
// flag is set the meeting is still running, and a confirmed close first asks the service whether
// this user is a guest.
void TQChatWindowController::chatWindowClickCloseBtn()
{
    // A guest query or deletion is already running; a second click must not start another one.
    if (m_endingRoom)
        return;
    // The page has reported the room closed and no export is awaited, so nothing can be lost and
    // no question is needed.
    if (m_canLeaveRoom && !m_waitExport) {
        closeWindow();
        return;
    }
    const char* question = nullptr;
    if (m_canLeaveRoom)
        question = "MLS_MsgDisgardExportChat";
    else if (m_startDownload)
        question = "MLS_ExitMsgWhenDownloading";
    else if (m_waitExport)
        question = "MLS_ExitMsgBeforeDownload";
    if (question) {
        if (confirm(chatLocalized(QString::fromLatin1(question))))
            closeWindow();
        return;
    }
    if (!confirm(chatLocalized(QStringLiteral("MLS_EndChatMeeting"))))
        return;
    // Set before the request goes out, so that clicks made while waiting are ignored. The guest
    // branch clears it; the host branch leaves it set for requestDeletesRoom.
    m_endingRoom = true;
    const QPointer<TQChatWindowController> self(this);
    m_chatWindowViewModel.roomMasterWithID(m_roomID, [self](bool isGuest, const ErrorPtr&) {
        MainQueue::async([self, isGuest] {
            if (!self)
                return;
            if (isGuest) {
                self->m_endingRoom = false;
                self->closeWindow();
            } else {
                self->requestDeletesRoom();
            }
        });
    });
}

void TQChatWindowController::requestDeletesRoom()
{
    // Set again here because this method is public and can also be called without going through
    // the close button.
    m_endingRoom = true;
    const QPointer<TQChatWindowController> self(this);
    m_chatWindowViewModel.deleteRoomWithID(
        m_roomID, [self](const std::shared_ptr<TQStringResponse>& reply, const ErrorPtr& error) {
            MainQueue::async([self, reply, error] {
                if (!self)
                    return;
                // Cleared on every outcome, before the error is looked at, so that the close
                // button works again.
                self->m_endingRoom = false;
                if (error) {
                    // The room and its chat data stay at the service: closing again tries again.
                    AlertController::showErrorIfNeeded(error);
                    return;
                }
                // A missing reply counts as empty chat data. There is then nothing to export and
                // the window closes at once.
                const QString chatData = reply ? reply->data : QString();
                if (chatData.isEmpty()) {
                    self->closeWindow();
                    return;
                }
                self->notifyChatDataToWeb(chatData, [self] {
                    if (!self)
                        return;
                    // Set only after the script has run, so from here on closing warns about the
                    // export that has not been saved yet.
                    self->m_waitExport = true;
                    // With the guide turned on, the window shrinks later, when the user clicks
                    // Next in the panel; otherwise it shrinks now.
                    if (PreferenceController::chatAsistantGuide())
                        self->addAsistantView();
                    else
                        self->prepareDownloadLayout();
                });
            });
        });
}

// The completion runs only on the path that reaches the script. Both early returns leave it
// uncalled, so a caller must not count on it for cleanup.
void TQChatWindowController::notifyChatDataToWeb(const QString& chatData, const std::function<void()>& completion)
{
    if (chatData.isEmpty())
        return;
    if (!pageIsTheRoom()) {
        log(QStringLiteral("The chat data was not handed to a page outside the room."));
        return;
    }
    // The main world is the one the page's own scripts run in, so the script can reach the
    // functions the page defines.
    m_page->runJavaScript(
        ChatPageMessage::chatDataScript(chatData), QWebEngineScript::MainWorld, [completion](const QVariant&) {
            log(QStringLiteral("The chat data was handed to the room page."));
            if (completion)
                completion();
        });
}

void TQChatWindowController::requestSaveWithNames(
    const QStringList& names, const QString& summary, const QString& checklist, const QString& history)
{
    const QString defaultFolder = ChatExportFiles::defaultFolder();
    // The default folder is created first so that the dialog can open in it. If that fails, the
    // error is shown and no dialog appears.
    if (const ErrorPtr error = ChatExportFiles::makeFolder(defaultFolder)) {
        AlertController::showAlertWithMessage(ErrorCustom::alertMessage(error));
        return;
    }
    // A missing folder chooser has the same effect as a cancelled dialog.
    const QString folder = m_desktop.chooseFolder ? m_desktop.chooseFolder(this, defaultFolder) : QString();
    if (folder.isEmpty())
        return;
    log(QStringLiteral("Export folder: ") + folder);

    struct ExportFile {
        QString fallbackName;
        // A reference is enough, because the array is used only inside this call, while the
        // caller's texts are alive.
        const QString& text;
        const char* failureKey;
    };
    const std::array<ExportFile, 3> files {{
        {QStringLiteral("summary"), summary, "MLS_ExportSummaryFailed"},
        {QStringLiteral("checklist"), checklist, "MLS_ExportChecklistFailed"},
        {QStringLiteral("chatHistory"), history, "MLS_ExportChatHistoryFailed"},
    }};
    bool allWritten = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // value() gives an empty string when the list is too short, and the fallback name is
        // passed along for such a case.
        const QString name = ChatExportFiles::safeFileName(names.value(qsizetype(i)), files[i].fallbackName);
        ErrorPtr error;
        // A file that fails does not end the loop: if the summary cannot be written, the checklist
        // and the history are still tried.
        if (saveTextToFile(files[i].text, name, folder, &error))
            continue;
        allWritten = false;
        // No error means the user chose to keep an existing file, which needs no alert.
        if (error) {
            AlertController::showAlertWithMessage(
                chatLocalized(QString::fromLatin1(files[i].failureKey)), ErrorCustom::alertMessage(error));
        }
    }
    // A failed or declined file keeps the window, so the page can deliver the export again.
    if (!allWritten)
        return;
    AlertController::showAlertWithMessage(chatLocalized(QStringLiteral("MLS_CompleteDownload")));
    if (m_desktop.openURL)
        m_desktop.openURL(QUrl::fromLocalFile(folder));
    closeWindow();
}

bool TQChatWindowController::saveTextToFile(
    const QString& text, const QString& fileName, const QString& folderPath, ErrorPtr* error)
{
    // Called without a fallback, so a name with nothing usable in it comes back empty and is
    // reported as an invalid parameter. The name is cleaned here too because the method is public.
    const QString name = ChatExportFiles::safeFileName(fileName, QString());
    if (name.isEmpty()) {
        if (error) {
            *error = ErrorCustom::errorWithDomain(ChatExportFiles::kErrorDomain, ErrorCustom::kCodeParameterInvalidity,
                __LINE__, ErrorCustom::kReasonParameterInvalidity);
        }
        return false;
    }
    const QString path = folderPath + u'/' + name;
    // The question is asked only when the path exists. Declining returns without touching the
    // error slot, so the caller has to pass one that starts out null.
    if (QFileInfo::exists(path)
        && !AlertController::showConfirmAlertWithOkTitle(chatLocalized(QStringLiteral("MLS_Replace")),
            StringAdditions::localized(QStringLiteral("MLS_Cancel")),
            StringFormat::format(chatLocalized(QStringLiteral("MLS_ExportFileExists")), name)))
        return false;
    ErrorPtr failure = ChatExportFiles::saveText(text, path);
    // Written on success too, which clears an error left in the slot by an earlier call.
    if (error)
        *error = failure;
    return !failure;
}

void TQChatWindowController::addAsistantView()
{
    setWindowTitle(chatLocalized(QStringLiteral("MLS_AssistantCaption")));
    m_asistantView->setGeometry(rect());
    // The panel and the web view are siblings, so the panel has to be raised to cover the page.
    m_asistantView->raise();
    m_asistantView->show();
}

void TQChatWindowController::removeAsistantView()
{
    m_asistantView->hide();
    // Puts back the title that addAsistantView replaced.
    updateWindowTitle();
}

void TQChatWindowController::onClickNextBtn()
{
    // The checkbox is stored inverted: ticking it saves false, and the next deletion that delivers
    // chat data goes straight to the shorter window.
    PreferenceController::setChatAsistantGuide(!m_dontShowAgainBtn->isChecked());
    removeAsistantView();
    prepareDownloadLayout();
}

// Works on the height alone and rounds down. A height of 820 becomes 410 and 810 becomes 405,
// while 809 is below the limit and becomes 606, so a window just under the limit ends up taller
// than one at it.
QRect TQChatWindowController::downloadLayoutFrame(const QRect& frame)
{
    const int height = frame.height();
    const int kept
        = height >= kDownloadLayoutTallHeight ? int(std::floor(height * 0.5)) : int(std::floor(height * 0.75));
    return QRect(frame.x(), frame.y(), frame.width(), kept);
}

void TQChatWindowController::prepareDownloadLayout()
{
    // Starts from the current height, so each call shrinks the window further: 820 gives 410, and
    // a second call gives 307.
    setGeometry(downloadLayoutFrame(geometry()));
    update();
}

void TQChatWindowController::closeWindow()
{
    // The page is silenced before the window closes, so an export message sent during closing no
    // longer opens the folder dialog. The completion is not called here; that is left to
    // requestLeaveWindow.
    m_scriptHandlers->removeScriptMessageHandlerForName(ChatPageMessage::kHandlerName);
    forceClose();
}

void TQChatWindowController::requestLeaveWindow()
{
    m_scriptHandlers->removeScriptMessageHandlerForName(ChatPageMessage::kHandlerName);
    // Kept as the last step, so that no member is used after a completion that releases the
    // window.
    if (m_completion)
        m_completion();
}

QString TQChatWindowController::escapeJavaScriptString(const QString& text)
{
    return scriptStringLiteral(text);
}

void TQChatWindowController::resizeEvent(QResizeEvent* event)
{
    TZChatWindow::resizeEvent(event);
    // The panel has no layout to follow the window, so it is fitted by hand. A hidden panel can
    // wait, because addAsistantView sizes it before showing it.
    if (m_asistantView->isVisible())
        m_asistantView->setGeometry(rect());
}
