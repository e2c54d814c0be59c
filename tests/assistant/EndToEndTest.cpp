// The assistant as a user meets it, under a private X server against the loopback AI service: opened
// from the tool bar's view model, the terms accepted once, each of the five tasks filled and run, the
// answer copied, sent into another application's plain X11 text window, and Back to the task window
// with its fields kept. The task and answer windows are photographed into the test log folder.

#include "assistant/CXAIATPopUpButton.h"
#include "assistant/CXAIATTextField.h"
#include "assistant/CXAIAsistantFlowController.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "penlink/PenSettings.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "tests/assistant/AssistantFixture.h"
#include "tests/shell/support/ScriptsFolderGrant.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

// Last: Xlib defines names such as None and Bool as macros.
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

namespace {

// One round of the long test. The task number is both the row in the task list and the mode the
// window reports; the path is the service address whose reply is scripted and whose requests are
// counted.
struct TaskInput {
    int task;
    QByteArray path;
    QString question;
};

// Joins the real flow controller, the tool bar's view model, a private X display and a foreign
// text window, so that a test can go from opening the assistant to text arriving in another
// application.
class AssistantEndToEnd : public AssistantFixture {
protected:
    void SetUp() override
    {
        // Comes first so that nothing is started on a machine without Xvfb. GoogleTest still calls
        // TearDown after a skip or a fatal failure here.
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        AssistantFixture::SetUp();
        ASSERT_TRUE(display.start(QSize(1280, 900))) << display.failure().toStdString();
        ASSERT_TRUE(textWindow.open());
        ASSERT_NO_FATAL_FAILURE(grantScriptsFolder());
        // Alerts recorded during the set-up are dropped, so the tests count theirs from zero.
        alerts->shown.clear();
        model.setWindowServices(services());
        // The paired pen names the user to the AI service.
        PenSettings::setConnectDongleID(QStringLiteral("0A1B2C3D4E5F"));
    }
    void TearDown() override
    {
        // The pen's id is a shared setting and would otherwise still name a paired pen in the
        // tests that follow.
        PenSettings::setConnectDongleID(QString());
        AssistantFixture::TearDown();
    }

    ShellWindowServices services()
    {
        ShellWindowServices windows;
        // The flow controller is a shared instance that the pointer must not delete, hence the
        // empty deleter.
        windows.assistant = std::shared_ptr<AIAsistantFlow>(
            &CXAIAsistantFlowController::sharedFlowController(), [](AIAsistantFlow*) {});
        return windows;
    }

    static void photograph(QWidget* window, const QString& name)
    {
        // The folder may not exist yet, and save() does not create it. If it cannot be made, the
        // failed save below reports it.
        QDir().mkpath(QStringLiteral(LORIMEL_TEST_LOG_DIR));
        EXPECT_TRUE(window->grab().save(QStringLiteral(LORIMEL_TEST_LOG_DIR "/%1.png").arg(name)));
    }

    bool waitForTypedText(const QString& expected)
    {
        return spinEventLoopUntil([&] {
            // The window's text changes only as its X events are read, so they are read on each
            // pass before comparing.
            textWindow.readEvents();
            return textWindow.text() == expected;
        });
    }

    CXAIAsistantFlowController& flow = CXAIAsistantFlowController::sharedFlowController();
    VirtualDisplay display;
    // The window is given a function, not a text, because the clipboard's content changes with
    // each answer. Being declared after the display, it is also destroyed before it.
    XTextWindow textWindow {[] { return QApplication::clipboard()->text(); }};
    MainWindowViewModel model;
};

TEST_F(AssistantEndToEnd, FiveTasksFromTheToolBarToAnotherApplication)
{
    // Runs while the terms alert is up and ticks its check box, which is why the single alert
    // counted here is still the only one at the end. It relies on the alert's accessory being a
    // check box.
    alerts->whileShown = [this] { qobject_cast<QCheckBox*>(alerts->shown.last().accessory)->click(); };
    model.presentPresentAIAsistantWindowWithInfos({}, nullptr);
    ASSERT_EQ(alerts->shown.size(), 1);
    ASSERT_NE(flow.asistantTaskWindowController(), nullptr);

    const QList<TaskInput> tasks {{0, AIServicePeer::kCreateEmailPath, QStringLiteral("Thank the team for the launch")},
        {1, AIServicePeer::kPublishPath, QStringLiteral("Spring in the city")},
        {2, AIServicePeer::kAskPath, QStringLiteral("Why is the sky blue?")},
        {3, AIServicePeer::kRewritePath, QStringLiteral("me and him goes there")},
        {4, AIServicePeer::kSummarizePath, QStringLiteral("A long report about rivers.")}};
    for (const TaskInput& input : tasks) {
        SCOPED_TRACE(input.task);
        const QString answer = QStringLiteral("Answer %1: done well.").arg(input.task);
        // Scripted before Done is clicked, as the click sends the request. The answer comes in two
        // pieces: for task 2, "Answer 2: " and "done well." join to "Answer 2: done well."
        peer.script("POST", input.path,
            AIServicePeer::streamReply(
                {{200, QStringLiteral("Answer %1: ").arg(input.task)}, {200, QStringLiteral("done well.")}}));
        // Fetched anew in each round, because Back in the round before replaced the task window.
        CXAIAsistantTaskWindowController* task = flow.asistantTaskWindowController();
        ASSERT_TRUE(task && task->isVisible());
        task->taskTableView()->setCurrentRow(input.task);
        // The e-mail task keeps Done disabled until these three fields are filled as well as the
        // question.
        if (input.task == 0) {
            task->iAmTextField()->setText(QStringLiteral("Ann"));
            task->writeToTextField()->setText(QStringLiteral("the team"));
            task->iAmYoursTextField()->setText(QStringLiteral("manager"));
        }
        task->questionTextView()->setPlainText(input.question);
        // Remembered before Done, to be compared with what the window opened by Back shows.
        const QString firstOption = task->firstPopupBtn()->title();
        if (input.task == 0)
            photograph(task, QStringLiteral("assistant-task-window-email"));
        if (input.task == 2)
            photograph(task, QStringLiteral("assistant-task-window"));
        ASSERT_TRUE(task->doneButton()->isEnabled());
        task->doneButton()->click();

        CXAIAsistantResponseWindowController* window = flow.asistantResponseWindowController();
        ASSERT_NE(window, nullptr);
        // The pieces arrive through the event loop, so the whole answer is waited for; the first
        // piece alone does not end the wait.
        ASSERT_TRUE(spinEventLoopUntil([&] { return window->answer() == answer; }));
        EXPECT_EQ(requestsTo(input.path).size(), 1);
        if (input.task == 2)
            photograph(window, QStringLiteral("assistant-answer-window"));

        window->textCopyButton()->click();
        EXPECT_EQ(QApplication::clipboard()->text(), answer);

        // The user clicks into the other application, then Send.
        QApplication::setActiveWindow(nullptr);
        // Empties what the round before left, since the whole text of the window is compared with
        // the new answer.
        textWindow.clear();
        window->sendButton()->click();
        EXPECT_TRUE(waitForTypedText(answer)) << textWindow.text().toStdString();

        window->backButton()->click();
        CXAIAsistantTaskWindowController* back = flow.asistantTaskWindowController();
        // Back opens another window object, so the fields checked below were carried over and are
        // not just the old widgets shown again.
        ASSERT_NE(back, task);
        ASSERT_TRUE(back->isVisible());
        EXPECT_EQ(back->mode(), quint64(input.task));
        EXPECT_EQ(back->questionTextView()->toPlainText(), input.question);
        EXPECT_EQ(back->firstPopupBtn()->title(), firstOption);
        if (input.task == 0) {
            EXPECT_EQ(back->writeToTextField()->text(), QStringLiteral("the team"));
        }
    }
    // The terms were asked once.
    EXPECT_EQ(alerts->shown.size(), 1);
}

TEST_F(AssistantEndToEnd, ServiceFailuresLeaveSendDisabled)
{
    // With the terms switched off, an alert in this test can only come from the failing request.
    Prefs::setShowAlertMsg(false);
    // One reply fails outright with status 502. The other breaks off after two good pieces, so the
    // answer window has had text and must still refuse to send or copy it.
    const QList<PeerReply> failures {PeerReply::text("Bad gateway", 502),
        AIServicePeer::cutStreamReply({{200, QStringLiteral("half")}, {200, QStringLiteral("of it")}})};
    for (const PeerReply& failure : failures) {
        // The wait below ends on any recorded alert, so the one from the round before has to go
        // first.
        alerts->shown.clear();
        peer.script("POST", AIServicePeer::kAskPath, failure);
        model.presentPresentAIAsistantWindowWithInfos({}, nullptr);
        CXAIAsistantTaskWindowController* task = flow.asistantTaskWindowController();
        ASSERT_TRUE(task && task->isVisible());
        task->taskTableView()->setCurrentRow(2);
        task->questionTextView()->setPlainText(QStringLiteral("Will it fail?"));
        task->doneButton()->click();
        ASSERT_TRUE(spinEventLoopUntil([&] { return !alerts->shown.isEmpty(); }));
        CXAIAsistantResponseWindowController* window = flow.asistantResponseWindowController();
        EXPECT_FALSE(window->sendButton()->isEnabled());
        EXPECT_FALSE(window->textCopyButton()->isEnabled());
        window->close();
    }
}

} // namespace
