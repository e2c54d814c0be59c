/*
 * Drives the answer window from opening to closing against a scripted peer. A test scripts the
 * reply and saves the user's input first, then opens the window with a task number; the window
 * sends the request, types the pieces of the reply into its text view, and enables Send and Copy
 * once there is an answer. Replies and typing arrive through the event loop, so the tests spin it
 * until a condition holds. Failures are read from the recorded alerts, and what the window hands
 * back is read from the list its completion fills.
 */
#include "aiservice/AIAsistantTitleKeys.h"
#include "assistant/CXAIAsistantResponseWindowController.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ViewAnimationBusy.h"
#include "tests/assistant/AssistantFixture.h"
#include "tests/support/ProcessMeters.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>
#include <memory>

namespace {

// Looks up the title a user would see for the key. The preferences store these titles and not the
// service's values, so the tests save them in the same form.
QString title(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), AIAsistantTitleKeys::kTable);
}

class AnswerWindow : public AssistantFixture {
protected:
    // Opens the answer window of the task; the completion records what it is handed.
    CXAIAsistantResponseWindowController* open(quint64 mode)
    {
        // The new window is made before reset deletes one left from an earlier call, so a test may
        // open several in turn.
        window.reset(CXAIAsistantResponseWindowController::openAIAsistantResponseWindowWithMode(
            mode, [this](const QString& text) { handed << text; }));
        return window.get();
    }
    // Waits until typing and the busy animation are over and there is an answer or an alert to
    // look at. An empty answer without an alert does not meet this, so a test of that case needs a
    // wait of its own. An alert recorded earlier in the same test already counts.
    bool waitForAnswerOrError()
    {
        return spinEventLoopUntil([this] {
            return !window->isTyping() && !ViewAnimationBusy::isAnimationBusy(window.get())
                && (!window->answer().isEmpty() || !alerts->shown.isEmpty());
        });
    }

    std::unique_ptr<CXAIAsistantResponseWindowController> window;
    // What the completion was given, in order: the answer after Send, an empty text after Back.
    QStringList handed;
};

TEST_F(AnswerWindow, PiecesAreTypedOutSkippingEmptyOnes)
{
    // Saved before the window opens, since the request is built from these preferences.
    Prefs::saveAskByAIWithUserInput(
        QStringLiteral("Sky?"), title("MLS_English"), title("MLS_LongTerm"), title("MLS_EasyToUnderstand"));
    peer.script("POST", AIServicePeer::kAskPath,
        AIServicePeer::streamReply(
            {{200, QStringLiteral("The sky ")}, {200, QString()}, {200, QStringLiteral("is blue.")}}));
    open(2);
    EXPECT_FALSE(window->sendButton()->isEnabled());
    EXPECT_FALSE(window->textCopyButton()->isEnabled());
    ASSERT_TRUE(waitForAnswerOrError());
    EXPECT_EQ(window->answer(), QStringLiteral("The sky is blue."));
    EXPECT_EQ(window->responseTextView()->toPlainText(), QStringLiteral("The sky is blue."));
    EXPECT_TRUE(window->sendButton()->isEnabled());
    EXPECT_TRUE(window->textCopyButton()->isEnabled());
    EXPECT_TRUE(alerts->shown.isEmpty());

    // The stored titles went out as the service's values.
    const QList<PeerRequest> asked = requestsTo(AIServicePeer::kAskPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(asked.first().body).contains(QStringLiteral("Sky?")));
    // The quotes make this match a whole JSON value, so a longer title that merely contains the
    // word does not pass.
    EXPECT_TRUE(QString::fromUtf8(asked.first().body).contains(QStringLiteral("\"Easy\"")));
    EXPECT_TRUE(QString::fromUtf8(asked.first().body).contains(QStringLiteral("\"Long\"")));
}

TEST_F(AnswerWindow, EveryTaskCallsItsOwnOperation)
{
    // Task 2 is left out because the test above covers it. The answer carries the task's number,
    // so a window that showed another task's reply would fail.
    const QList<QPair<quint64, QByteArray>> paths {{0, AIServicePeer::kCreateEmailPath},
        {1, AIServicePeer::kPublishPath}, {3, AIServicePeer::kRewritePath}, {4, AIServicePeer::kSummarizePath}};
    for (const auto& [mode, path] : paths) {
        peer.script("POST", path, AIServicePeer::streamReply({{200, QStringLiteral("done %1").arg(mode)}}));
        open(mode);
        ASSERT_TRUE(waitForAnswerOrError()) << mode;
        EXPECT_EQ(window->answer(), QStringLiteral("done %1").arg(mode));
        EXPECT_EQ(requestsTo(path).size(), 1) << path.constData();
    }
}

TEST_F(AnswerWindow, ATaskOutsideTheFiveStartsNothing)
{
    open(5);
    // Lets queued work run first; otherwise a request still waiting to start would go unnoticed by
    // the checks below.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_FALSE(ViewAnimationBusy::isAnimationBusy(window.get()));
    EXPECT_EQ(peer.http().requestCount(), 0);
    EXPECT_FALSE(window->sendButton()->isEnabled());
}

struct FailureCase {
    const char* name;
    PeerReply reply;
    // When true, the alert must carry exactly the maintenance text; otherwise some explanation is
    // enough.
    bool maintenance;
};

class AnswerWindowFailure : public AnswerWindow, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(AnswerWindowFailure, ShowsTheQuestionAndAnAlertAndLeavesCopyAndSendOff)
{
    Prefs::saveSummaryByAIWithUserInput(
        QStringLiteral("Long text"), title("MLS_ChineseTraditional"), title("MLS_List"));
    peer.script("POST", AIServicePeer::kSummarizePath, GetParam().reply);
    open(4);
    ASSERT_TRUE(waitForAnswerOrError());
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown.first().messageText, title("MLS_AINotReponsingToYourQuestTitle"));
    if (GetParam().maintenance)
        EXPECT_EQ(alerts->shown.first().informativeText, title("MLS_AIServerMaintain"));
    else
        EXPECT_FALSE(alerts->shown.first().informativeText.isEmpty());
    // The view falls back to the user's question, and pieces that came before a break are not left
    // in it. The answer itself stays empty, so the text on view must not be what enables Send and
    // Copy.
    EXPECT_EQ(window->responseTextView()->toPlainText(), QStringLiteral("Long text"));
    EXPECT_TRUE(window->answer().isEmpty());
    EXPECT_FALSE(window->sendButton()->isEnabled());
    EXPECT_FALSE(window->textCopyButton()->isEnabled());
    EXPECT_FALSE(ViewAnimationBusy::isAnimationBusy(window.get()));
}

// Three ways to fail: an HTTP error status, an error event inside the stream, and a stream that
// breaks off. Only the first is reported as maintenance. The names become test names, so they must
// be made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Replies, AnswerWindowFailure,
    ::testing::Values(FailureCase {"badGateway", PeerReply::text("Bad gateway", 502), true},
        FailureCase {"errorEvent", AIServicePeer::streamReply({{500, QStringLiteral("quota exceeded")}}), false},
        FailureCase {"brokenStream",
            AIServicePeer::cutStreamReply({{200, QStringLiteral("half")}, {200, QStringLiteral("of it")}}), false}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(AnswerWindow, AnEmptyAnswerCannotBeSentOrCopied)
{
    // The one event is good but its message is empty: no piece, no error and no alert. The wait is
    // therefore for the end of the busy animation.
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::streamReply({{200, QString()}}));
    open(2);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !ViewAnimationBusy::isAnimationBusy(window.get()); }));
    EXPECT_FALSE(window->sendButton()->isEnabled());
    EXPECT_FALSE(window->textCopyButton()->isEnabled());
}

TEST_F(AnswerWindow, CopyPutsTheAnswerOnTheClipboardAndClosesWhenAsked)
{
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::streamReply({{200, QStringLiteral("Copy me")}}));
    open(2);
    ASSERT_TRUE(waitForAnswerOrError());
    window->textCopyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Copy me"));
    EXPECT_TRUE(window->textCopyMsgToastLabel()->isVisible());
    // The first copy left the window open. This click stores the wish to leave after copying, and
    // the second copy then has to close the window.
    window->closeAfterSendOrCopyTextButton()->click();
    EXPECT_TRUE(Prefs::leaveAfterCopyOrSendWord());
    window->textCopyButton()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !window->isVisible(); }));
}

TEST_F(AnswerWindow, SendWhileOwnWindowIsActiveAsksForTheTarget)
{
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::streamReply({{200, QStringLiteral("Send me")}}));
    open(2);
    ASSERT_TRUE(waitForAnswerOrError());
    // A window of the application itself stands in as the active one, so there is no other
    // application to send to.
    QWidget own;
    own.show();
    QApplication::setActiveWindow(&own);
    window->sendButton()->click();
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown.first().messageText, title("MLS_SelectTargetApp"));
    QApplication::setActiveWindow(nullptr);
    window->sendButton()->click();
    // Exactly one entry: the refused click must not be kept and carried out later.
    EXPECT_EQ(handed, QStringList({QStringLiteral("Send me")}));
}

TEST_F(AnswerWindow, BackStopsTheTyping)
{
    QList<QPair<int, QString>> events;
    // Enough pieces that the typing is still going on when Back is clicked.
    for (int i = 0; i < 200; ++i)
        events.append({200, QStringLiteral("piece %1 ").arg(i)});
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::streamReply(events));
    open(2);
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->isTyping(); }));
    window->backButton()->click();
    // Back reports an empty text, so the caller learns that the window is finished but gets no
    // half answer.
    EXPECT_EQ(handed, QStringList({QString()}));
    EXPECT_FALSE(window->isTyping());
    const QString shown = window->responseTextView()->toPlainText();
    // Ten typing intervals later nothing more was written.
    int ticks = 0;
    // Ticks at the window's own typing interval, so a typing timer that had outlived the click
    // would have had time to write.
    QTimer later;
    QObject::connect(&later, &QTimer::timeout, [&] { ++ticks; });
    later.start(CXAIAsistantResponseWindowController::kTypingIntervalMs);
    ASSERT_TRUE(spinEventLoopUntil([&] { return ticks >= 10; }));
    EXPECT_EQ(window->responseTextView()->toPlainText(), shown);
    // The part already typed does not count as an answer.
    EXPECT_TRUE(window->answer().isEmpty());
}

TEST_F(AnswerWindow, MinimisingWhileTypingLosesNothing)
{
    QList<QPair<int, QString>> events;
    QString expected;
    for (int i = 0; i < 200; ++i) {
        events.append({200, QStringLiteral("piece %1 ").arg(i)});
        expected += events.last().second;
    }
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::streamReply(events));
    open(2);
    // The hide has to arrive in the middle of the typing, or the test would prove nothing about
    // resuming.
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->isTyping(); }));
    // A minimise reaches the window as a hide from the window system, whether or not the platform
    // really iconifies it.
    window->showMinimized();
    QHideEvent hidden;
    // sendEvent delivers at once, so the window has handled the hide before it is shown again.
    QApplication::sendEvent(window.get(), &hidden);
    window->showNormal();
    ASSERT_TRUE(waitForAnswerOrError());
    EXPECT_EQ(window->answer(), expected);
    EXPECT_EQ(window->responseTextView()->toPlainText(), expected);
    EXPECT_TRUE(window->textCopyButton()->isEnabled());
    EXPECT_TRUE(window->sendButton()->isEnabled());
    EXPECT_FALSE(ViewAnimationBusy::isAnimationBusy(window.get()));
    // Back hands over an empty text; a hide must not be taken for it.
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(AnswerWindow, ALongAnswerKeepsTheWindowResponsive)
{
    // 100,000 characters in 500 pieces of 200, a paragraph every fifth piece.
    QList<QPair<int, QString>> events;
    QString expected;
    for (int i = 0; i < 500; ++i) {
        // The letter changes with each piece and starts again after z, so a lost or swapped piece
        // shows in the comparison. Piece 4, for example, is 199 times "e" and a line break.
        QString piece = QString(199, QChar(u'a' + i % 26)) + (i % 5 == 4 ? u'\n' : u' ');
        expected += piece;
        events.append({200, piece});
    }
    ASSERT_EQ(expected.size(), 100000);
    // The reply waits until the window is up, so that the meter sees the typing alone.
    peer.script("POST", AIServicePeer::kAskPath, AIServicePeer::delayed(AIServicePeer::streamReply(events), 500));
    open(2);
    // Finishes the work of opening before the meter starts; the delayed reply is not due yet.
    ASSERT_TRUE(runQueuedWork());
    StallMeter stalls;
    // Waits for the full length with a limit of its own, as typing this much may take long. The
    // content is compared afterwards, once and not on every turn of the loop.
    ASSERT_TRUE(
        spinEventLoopUntil([&] { return window->answer().size() == expected.size(); }, std::chrono::seconds(120)));
    EXPECT_EQ(window->answer(), expected);
    EXPECT_LT(stalls.longest(), kStallBound);
    std::printf("longest main-thread stall while typing 100,000 characters: %lld ms\n",
        static_cast<long long>(stalls.longest().count()));
}

} // namespace
