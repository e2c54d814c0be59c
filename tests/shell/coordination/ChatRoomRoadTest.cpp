/*
 * Runs the view model's chat-room request against scripted service replies and checks which
 * actions are sent, which alerts appear and what the handler receives. A test first queues replies
 * on the peer and button answers on the alert presenter, then sends the request and turns the
 * event loop until the outcome shows.
 */
#include "shell/analytics/CXMatomoController.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/aiservice/AIServiceFixture.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The tool bar's chat-room request against the loopback AI service.
class ChatRoomRoad : public AIServiceFixture {
protected:
    void SetUp() override
    {
        AIServiceFixture::SetUp();
        CXMatomoController::setEnabled(false);
        PreferenceController::setConnectDongleID(QStringLiteral("PEN-7"));
        // A fatal failure inside a helper returns from that helper alone; the wrapper makes it end
        // SetUp too.
        ASSERT_NO_FATAL_FAILURE(pointClientAtPeer());
    }

    // Asks with "None" and waits for the handler.
    std::pair<std::shared_ptr<TQTChatInfoResponse>, QString> ask()
    {
        std::shared_ptr<TQTChatInfoResponse> reply;
        QString action;
        m_model.checkOpenNewChatOrContinueWithAction(MainWindowViewModel::kActionNone,
            [&](const std::shared_ptr<TQTChatInfoResponse>& replied, const QString& answered) {
                reply = replied;
                action = answered;
            });
        // The action, not the reply, marks the end of the wait, because the handler may be given a
        // null reply, as when the user picks a new room.
        EXPECT_TRUE(spinEventLoopUntil([&] { return !action.isEmpty(); }));
        return {reply, action};
    }

    QStringList askedActions() const
    {
        QStringList actions;
        for (const PeerRequest& request : requestsTo(AIServicePeer::kRoomPath))
            actions << QJsonDocument::fromJson(request.body).object().value("createTChatAction").toString();
        return actions;
    }

    ScopedAlertPresenter m_alerts;
    MainWindowViewModel m_model;
};

TEST_F(ChatRoomRoad, ARoomInUseIsContinuedAfterAskingAsOftenAsTheServiceRefuses)
{
    const QByteArray refusal = R"({"message":"room exists","status":403})";
    // Replies are used in the order they are queued. "None" gets the first 403 and an alert,
    // "Continue" gets the second 403 and another alert, and the next "Continue" gets room-9: three
    // requests, two alerts.
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(refusal, 403));
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(refusal, 403));
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(AIServicePeer::roomJson(QStringLiteral("room-9"))));
    m_alerts->answers = {AlertPresenter::kFirstButtonResponse, AlertPresenter::kFirstButtonResponse};

    const auto [reply, action] = ask();
    EXPECT_EQ(action, MainWindowViewModel::kActionContinue);
    ASSERT_TRUE(reply && reply->data);
    EXPECT_EQ(reply->data->ID, QStringLiteral("room-9"));
    EXPECT_EQ(
        askedActions(), QStringList({QStringLiteral("None"), QStringLiteral("Continue"), QStringLiteral("Continue")}));
    EXPECT_EQ(m_alerts->shown.size(), 2);
}

TEST_F(ChatRoomRoad, TheThirdButtonOpensANewRoomAndAcceptedMeansNew)
{
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(R"({"message":"room exists","status":403})", 403));
    // Button responses count up from the first, so adding 2 gives the third button.
    m_alerts->answers = {AlertPresenter::kFirstButtonResponse + 2};
    EXPECT_EQ(ask(), std::make_pair(std::shared_ptr<TQTChatInfoResponse>(), MainWindowViewModel::kActionNew));

    // The 202 is passed to roomJson and not, like the 403 above, as the second argument of
    // PeerReply::json. It turns the requested "None" into "New" with no alert answer queued for
    // it.
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(AIServicePeer::roomJson(QStringLiteral("r"), 202)));
    EXPECT_EQ(ask().second, MainWindowViewModel::kActionNew);
}

TEST_F(ChatRoomRoad, OtherFailuresAreShown)
{
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(R"({"message":"down","status":500})", 500));
    // The handler must stay silent on this failure, so the test waits for the alert instead.
    m_model.checkOpenNewChatOrContinueWithAction(MainWindowViewModel::kActionNone,
        [](const std::shared_ptr<TQTChatInfoResponse>&, const QString&) { FAIL() << "no room expected"; });
    EXPECT_TRUE(spinEventLoopUntil([this] { return !m_alerts->shown.isEmpty(); }));
}

} // namespace
