/*
 * Runs the shared alert queue and its confirm, text-field and error variants against a presenter
 * that answers at once instead of opening a window. The fixture hands that presenter to the shared
 * controller before a test and takes it out afterwards, keeping a raw pointer through which the
 * tests script the answer and read what was shown. An alert raised while another is up is queued
 * and its call returns at once; it is shown later from the event loop, so a test that queues must
 * spin the loop before it counts.
 */
#include "shell/widgets/AlertController.h"
#include "foundation/errors/ErrorCustom.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers each alert with a scripted button at once and records what was shown; `whileShown` runs
// inside the first run, as code does while an alert is on screen.
class RecordingPresenter : public AlertPresenter {
public:
    QList<AlertSpec> shown;
    // Stays in force for later alerts too, until a test sets another value.
    qint64 answer = kFirstButtonResponse;
    std::function<void()> whileShown;
    int closeCount = 0;
    bool visibleDuringRun = false;

    qint64 runModal(const AlertSpec& alert) override
    {
        shown.append(alert);
        // Overwritten by each run, so after several alerts it holds what the last one saw.
        visibleDuringRun = AlertController::alertWindowVisible();
        // The hook is emptied before it is called, so alerts shown later find none and it runs
        // once only. The local copy keeps the callable alive while it runs.
        if (auto run = std::exchange(whileShown, nullptr))
            run();
        return answer;
    }
    void closeVisible() override { ++closeCount; }
};

class AlertControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto presenter = std::make_unique<RecordingPresenter>();
        // Taken before the move below: the controller owns the presenter from then on, and this
        // pointer serves only until TearDown.
        m_presenter = presenter.get();
        AlertController::sharedController().setPresenter(std::move(presenter));
    }
    void TearDown() override { AlertController::sharedController().setPresenter(nullptr); }

    QStringList shownMessages() const
    {
        QStringList messages;
        for (const AlertSpec& alert : m_presenter->shown)
            messages.append(alert.messageText);
        return messages;
    }

    RecordingPresenter* m_presenter = nullptr;
};

TEST_F(AlertControllerTest, RepeatOfTheLastQueuedMessageIsDropped)
{
    QList<bool> accepted;
    // These three calls run inside the showing of "first". The second "second" equals the last
    // queued message and is refused, while "third" differs from it, which gives true, false, true.
    m_presenter->whileShown = [&] {
        accepted.append(AlertController::showAlertWithMessage(QStringLiteral("second")));
        accepted.append(AlertController::showAlertWithMessage(QStringLiteral("second")));
        accepted.append(AlertController::showAlertWithMessage(QStringLiteral("third")));
    };
    EXPECT_TRUE(AlertController::showAlertWithMessage(QStringLiteral("first"), QStringLiteral("details")));
    EXPECT_EQ(accepted, (QList<bool> {true, false, true}));
    // Only "first" has been shown when its call returns; the two accepted messages wait for the
    // event loop.
    EXPECT_EQ(shownMessages(), QStringList {"first"});
    EXPECT_EQ(m_presenter->shown.first().informativeText, u"details");
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_presenter->shown.size() == 3; }));
    EXPECT_EQ(shownMessages(), (QStringList {"first", "second", "third"}));
    EXPECT_TRUE(m_presenter->visibleDuringRun);
    EXPECT_FALSE(AlertController::alertWindowVisible());

    // The queue is empty again, so a repeat of a dismissed alert shows.
    EXPECT_TRUE(AlertController::showAlertWithMessage(QStringLiteral("third")));
    EXPECT_EQ(m_presenter->shown.size(), 4);
}

TEST_F(AlertControllerTest, ConfirmationsOfferTheirButtonsInOrder)
{
    m_presenter->answer = 1001;
    // The form with two buttons turns the response into a bool, and any answer but the first
    // button's counts as a no.
    EXPECT_FALSE(AlertController::showConfirmAlertWithOkTitle(
        QStringLiteral("MLS_Yes"), QStringLiteral("MLS_No"), QStringLiteral("Quit?")));
    // With a third button a bool is not enough, so this form passes the presenter's response
    // through unchanged.
    EXPECT_EQ(AlertController::showConfirmAlertWithOkTitle(
                  QStringLiteral("ok"), QStringLiteral("cancel"), QStringLiteral("other"), QStringLiteral("m")),
        1001);
    m_presenter->answer = 1002;
    QStringList edits;
    EXPECT_EQ(AlertController::showTextFieldAlertWithOkTitle(QStringLiteral("ok"), QStringLiteral("cancel"),
                  QStringLiteral("other"), QStringLiteral("API URL:"), QStringLiteral("https://a"),
                  [&](const QString& text) { edits.append(text); }),
        1002);

    ASSERT_EQ(m_presenter->shown.size(), 3);
    const AlertSpec& yesNo = m_presenter->shown.at(0);
    EXPECT_EQ(yesNo.buttonTitles, (QStringList {"MLS_Yes", "MLS_No"}));
    // Return and Escape are positions in buttonTitles: 0 is "MLS_Yes", 1 is "MLS_No".
    EXPECT_EQ(yesNo.returnButton, 0);
    EXPECT_EQ(yesNo.escapeButton, 1);
    EXPECT_EQ(yesNo.informativeText, u"");
    EXPECT_EQ(m_presenter->shown.at(1).buttonTitles, (QStringList {"ok", "cancel", "other"}));
    EXPECT_EQ(m_presenter->shown.at(1).escapeButton, 1);
    const AlertSpec& field = m_presenter->shown.at(2);
    // The arguments come as ok, cancel, other, but here cancel is shown last, so Escape points at
    // 2 and not at 1 as in the alert before.
    EXPECT_EQ(field.buttonTitles, (QStringList {"ok", "other", "cancel"}));
    EXPECT_EQ(field.escapeButton, 2);
    EXPECT_NE(field.accessory, nullptr);
}

TEST_F(AlertControllerTest, ErrorAlertShowsTheErrorsText)
{
    // A null error is accepted and shows nothing.
    AlertController::showErrorIfNeeded(nullptr);
    EXPECT_TRUE(m_presenter->shown.isEmpty());

    // Text attached to the error takes precedence over its reason, so "attached text" is shown and
    // "reason" is not.
    AlertController::showErrorIfNeeded(ErrorCustom::errorWithDomain(
        QStringLiteral("Test"), 2, __LINE__, QStringLiteral("reason"), QStringLiteral("attached text")));
    // A nested error is no text: the alert message is shown.
    const ErrorPtr inner = ErrorCustom::errorWithDomain(QStringLiteral("Inner"), 3, __LINE__, QStringLiteral("x"));
    AlertController::showErrorIfNeeded(ErrorCustom::errorWithDomain(
        QStringLiteral("Test"), 4, __LINE__, QStringLiteral("outer reason"), ErrorCustom::object(inner)));
    EXPECT_EQ(shownMessages(), (QStringList {"attached text", "outer reason"}));
    EXPECT_EQ(m_presenter->shown.at(0).style, AlertSpec::Style::Critical);
}

TEST_F(AlertControllerTest, CloseEndsOnlyAnAlertThatIsUp)
{
    // With no alert up the presenter is not asked to close anything.
    AlertController::closeAlertWindow();
    EXPECT_EQ(m_presenter->closeCount, 0);
    // This presenter's alert is up only during runModal, so the close call has to come from the
    // hook.
    m_presenter->whileShown = [] { AlertController::closeAlertWindow(); };
    AlertController::showAlertWithMessageOkTitle(QStringLiteral("m"), QStringLiteral("ok"));
    EXPECT_EQ(m_presenter->closeCount, 1);
}

} // namespace
