/*
 * Drives the shared flow controller from opening the assistant to the answer and back: the terms
 * alert, then the task window, then the answer window, then a fresh task window. The alert is
 * answered by the scripted presenter and the service by the loopback peer. Because the flow and
 * the data controller are shared instances, the tests lean on the fixture to reset preferences and
 * close windows, and put back the user id they change.
 */
#include "assistant/CXAIAsistantFlowController.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "foundation/text/StringAdditions.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "tests/assistant/AssistantFixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Keeps each text the flow reports as sent, so a test can also prove that nothing was.
class RecordingDelegate : public CXAIAsistantFlowControllerDelegate {
public:
    QStringList sent;
    void asistantFlowControllerDidSendArticleToTarget(const QString& text) override { sent << text; }
};

class AssistantFlow : public AssistantFixture {
protected:
    CXAIAsistantFlowController& flow = CXAIAsistantFlowController::sharedFlowController();
    RecordingDelegate delegate;

    void open()
    {
        // The id passed here becomes the data controller's user id, replacing the one the fixture
        // set.
        flow.checkAndOpenAIAsistantWindowFromSuperWindowController(nullptr, "AiLorimel", "pen-1", &delegate);
    }
    // Ticks the terms alert's check box while it is up.
    void tickDontShowAgain()
    {
        alerts->whileShown = [this] {
            EXPECT_TRUE(flow.windowIsOpen()); // the alert counts as open
            qobject_cast<QCheckBox*>(alerts->shown.last().accessory)->click();
        };
    }
};

TEST_F(AssistantFlow, TermsShowUntilTheBoxIsTickedByEitherButton)
{
    // One above the first button's response is the second button, which declines. Ticking the box
    // must count even then.
    alerts->answers = {AlertPresenter::kFirstButtonResponse + 1};
    tickDontShowAgain();
    open();
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown.first().messageText,
        StringAdditions::localizedFromTable(QStringLiteral("MLS_TermService"), CXAIAsistantFlowController::kTable));
    EXPECT_TRUE(alerts->shown.first().informativeText.startsWith(QStringLiteral("1. ")));
    EXPECT_FALSE(flow.windowIsOpen()); // declined: nothing opened
    EXPECT_FALSE(Prefs::showAlertMsg()); // but the choice is kept

    open();
    EXPECT_EQ(alerts->shown.size(), 1); // straight to the task window
    ASSERT_NE(flow.asistantTaskWindowController(), nullptr);
    EXPECT_TRUE(flow.asistantTaskWindowController()->isVisible());
    EXPECT_TRUE(flow.windowIsOpen());
    EXPECT_EQ(CXAIAsistantRestDataController::shareDataController().userId(), QStringLiteral("pen-1"));
    // The data controller outlives the test, so the fixture's user id is put back.
    CXAIAsistantRestDataController::shareDataController().setUserId(QStringLiteral("assistant-test"));
}

TEST_F(AssistantFlow, WithoutTheBoxTheTermsComeAgain)
{
    // No answer is scripted, and the presenter's default accepts the terms, as the task window
    // closed below shows.
    open();
    EXPECT_EQ(alerts->shown.size(), 1);
    flow.asistantTaskWindowController()->close();
    open();
    EXPECT_EQ(alerts->shown.size(), 2);
}

TEST_F(AssistantFlow, DoneOpensTheAnswerAndBackANewTaskWindowWithTheStoredQuestion)
{
    Prefs::setShowAlertMsg(false);
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::streamReply({{200, QStringLiteral("Blue")}}));
    open();
    CXAIAsistantTaskWindowController* task = flow.asistantTaskWindowController();
    task->taskTableView()->setCurrentRow(2);
    task->questionTextView()->setPlainText(QStringLiteral("Sky?"));
    // setPlainText leaves the cursor at the start, so without this move the inserted text would
    // come out as " typedSky?".
    task->questionTextView()->moveCursor(QTextCursor::End);
    task->insertText(QStringLiteral(" typed"));
    task->doneButton()->click();
    // No event loop runs in between: the click itself hides the task window and opens the answer
    // window.
    EXPECT_FALSE(task->isVisible());
    CXAIAsistantResponseWindowController* answer = flow.asistantResponseWindowController();
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(flow.windowIsOpen());
    ASSERT_TRUE(spinEventLoopUntil([&] { return answer->answer() == QStringLiteral("Blue"); }));

    // Pen text while only the answer window is open is not taken.
    EXPECT_FALSE(flow.insertTextToAIAsistantWindow(QStringLiteral("lost?")));

    answer->backButton()->click();
    CXAIAsistantTaskWindowController* again = flow.asistantTaskWindowController();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, task);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->mode(), 2u);
    EXPECT_EQ(again->questionTextView()->toPlainText(), QStringLiteral("Sky? typed"));
    EXPECT_TRUE(flow.insertTextToAIAsistantWindow(QStringLiteral("!")));
    // The answer was received but never sent on, so the delegate has heard nothing.
    EXPECT_TRUE(delegate.sent.isEmpty());
}

} // namespace
