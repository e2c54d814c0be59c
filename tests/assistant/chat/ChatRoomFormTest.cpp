/*
 * Drives the form that creates a chat room, from typed input to the room handed to the caller.
 * Each test scripts the replies of a loopback service, fills in the form and presses its button,
 * then runs the event loop until a room or an alert arrives, because requests are answered
 * asynchronously. The service's status decides what follows: a finished form, a second request
 * with another action, a question to the host, or an alert with the form left open. Alerts go to a
 * recording presenter whose answers are set in advance, so these must be in place before the step
 * that asks. Accepted values are also checked in the stored preferences.
 */
#include "assistant/chat/ChatPrepareCoordinator.h"
#include "assistant/chat/TQChatLanguageBtn.h"
#include "assistant/chat/TQChatPrepareWindowController.h"
#include "foundation/text/StringAdditions.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/assistant/chat/ChatServiceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Form = TQChatPrepareWindowController;

// The status stands in the body as well; the test that uses this sends it with HTTP status 403.
const QByteArray kRoomExists = R"({"message":"room exists","status":403})";

// The room form against the loopback AI service, in English, with a host who speaks English.
class ChatRoomForm : public ChatServiceFixture {
protected:
    void SetUp() override
    {
        ChatServiceFixture::SetUp();
        // Set before a form is made, since a new form starts with the host's language as its first
        // room language.
        PreferenceController::setChatMasterLanguageID("en");
    }

    // The completion handler notes each room as "id/token" in the fixture's list and expects no
    // error. It captures the fixture, so the form must not outlive the test.
    std::unique_ptr<Form> makeForm(const QString& action)
    {
        auto form = Form::chatPrepareWindowControllerWithAction(
            action, [this](const QString& roomID, const QString& token, const ErrorPtr& error) {
                rooms << roomID + "/" + token;
                EXPECT_EQ(error, nullptr);
            });
        form->show();
        return form;
    }

    // The bodies the service received for room creation.
    QList<QJsonObject> roomRequests() const
    {
        QList<QJsonObject> bodies;
        for (const PeerRequest& request : requestsTo(AIServicePeer::kRoomPath))
            bodies << QJsonDocument::fromJson(request.body).object();
        return bodies;
    }

    // The actions in the order they were sent; this shows whether a follow-up request was made and
    // of which kind.
    QStringList askedActions() const
    {
        QStringList actions;
        for (const QJsonObject& body : roomRequests())
            actions << body.value("createTChatAction").toString();
        return actions;
    }

    // Chooses the item with that title from the room-language menu.
    static void chooseRoomLanguage(Form& form, const QString& title)
    {
        // The click comes first, because the menu is read from the form only after it has been
        // opened.
        form.onClickGuestLanguageBtn();
        for (QAction* item : form.langsMenu()->actions()) {
            if (item->text() == title) {
                form.onClickGuestLanguageMenuItem(item);
                // Leaves at once, so the loop doesn't go on over the menu after the form has
                // handled the choice.
                return;
            }
        }
        // Reached only if no item had the title. The failure is recorded, but the calling test
        // goes on.
        ADD_FAILURE() << "no item " << title.toStdString();
    }

    QStringList rooms;
};

TEST_F(ChatRoomForm, PeopleCountsAreReadFromTheirDigitsAndRefusedOutsideTwoToTen)
{
    const auto form = makeForm(MainWindowViewModel::kActionNew);
    // The cases share one form and build on each other: a refused entry is replaced by the last
    // accepted number, so the order of the rows matters. "1a2" reads as 12, is refused and gives
    // way to the 2 the form began with; "0 5" reads as 5 and stays as "05". The last row is too
    // large for a 64-bit integer and must be refused, not wrapped into the range.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"1a2", false, "2"}, // 12
        {"0 5", true, "05"},
        {"10", true, "10"},
        {"1", false, "10"}, // back to the last accepted number
        {"abc", false, "10"},
        {"99999999999999999999999", false, "10"},
    };
    for (const auto& [typed, accepted, shown] : cases) {
        // Counted anew for each row, so that a refusal must raise exactly one alert and an
        // accepted entry none.
        const qsizetype alertsBefore = alerts->shown.size();
        form->chatPeopleCountTextField()->setText(QString::fromUtf8(typed));
        EXPECT_EQ(form->checkInputValid(), accepted) << typed;
        EXPECT_EQ(form->chatPeopleCountTextField()->text(), QString::fromUtf8(shown)) << typed;
        EXPECT_EQ(alerts->shown.size(), alertsBefore + (accepted ? 0 : 1)) << typed;
    }
    // Three refusals after "10" have left the accepted number alone.
    EXPECT_EQ(form->chatPeopleCount(), 10u);
    EXPECT_EQ(alerts->messages().last(), "Please enter a number of people from 2 to 10.");
}

TEST_F(ChatRoomForm, ARoomHoldsTheHostsLanguageAndTwoMore)
{
    const auto form = makeForm(MainWindowViewModel::kActionNew);
    ASSERT_EQ(form->selectGuestLangTitles(), QStringList({"English"}));
    chooseRoomLanguage(*form, "Japanese");
    chooseRoomLanguage(*form, "German");
    EXPECT_EQ(form->guestLanguageBtn()->btnTitle(), "English, Japanese, German");

    // The menu is opened again to see its state with the room full at three languages.
    form->onClickGuestLanguageBtn();
    for (QAction* item : form->langsMenu()->actions()) {
        if (item->isSeparator() || item->font().bold()) {
            EXPECT_FALSE(item->isCheckable()) << "a header is no language";
            continue;
        }
        const QString title = item->text();
        const bool inRoom = form->selectGuestLangTitles().contains(title);
        EXPECT_EQ(item->isChecked(), inRoom) << title.toStdString();
        // With the room full, the languages outside it are greyed out. Japanese and German stay
        // enabled, while English is checked but fixed, because it is the host's own.
        EXPECT_EQ(item->isEnabled(), inRoom && title != "English") << title.toStdString();
    }

    // Choosing a room language as the host's leaves the room one language fewer.
    form->onClickMasterLanguageBtn();
    for (QAction* item : form->langsMenu()->actions()) {
        if (item->text() == "Japanese")
            form->onClickYourLanguageMenuItem(item);
    }
    // English leaves with its role as the host's language. Japanese was already in the room and
    // moves to the front instead of appearing twice, so three languages become two.
    EXPECT_EQ(form->selectGuestLangTitles(), QStringList({"Japanese", "German"}));
    EXPECT_EQ(form->supportedLanguages(), QStringList({"ja", "de"}));
    // Japanese was chosen last, so it leads, and its second choice adds no second entry. English
    // was the default and never chosen, so it is absent.
    EXPECT_EQ(PreferenceController::recentLangaugeIDs(), QStringList({"ja", "de"}));
}

TEST_F(ChatRoomForm, AnAcceptedProbeAsksForANewRoomByItselfAndStoresTheForm)
{
    // The two replies are used in order: status 202 answers the "None" request, and the next one
    // answers the "New" request that the form sends without another click.
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(AIServicePeer::roomJson("probe", 202)));
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(AIServicePeer::roomJson("room-5")));
    const auto form = makeForm(MainWindowViewModel::kActionNone);
    form->yourNameTextField()->setText("Ada");
    form->chatPeopleCountTextField()->setText("4");
    chooseRoomLanguage(*form, "French");
    form->createRoomBtn()->click();

    // The list fills only when the completion handler runs, so both requests are over by then.
    ASSERT_TRUE(spinEventLoopUntil([&] { return !rooms.isEmpty(); }));
    EXPECT_EQ(rooms, QStringList({"room-5/room-token"}));
    EXPECT_EQ(askedActions(), QStringList({"None", "New"}));
    const QJsonObject sent = roomRequests().last();
    EXPECT_EQ(sent.value("hostDisplayName").toString(), "Ada");
    EXPECT_EQ(sent.value("hostLanguage").toString(), "en");
    // The host's language is part of the supported ones and comes first.
    EXPECT_EQ(sent.value("supportedLanguages").toArray(), QJsonArray({"en", "fr"}));
    EXPECT_EQ(sent.value("userLimit").toInt(), 4);
    EXPECT_EQ(PreferenceController::masterName(), "Ada");
    EXPECT_EQ(PreferenceController::chatLanguageIDs(), QStringList({"en", "fr"}));
    EXPECT_EQ(PreferenceController::chatPeopleCount(), 4u);
    EXPECT_FALSE(form->isVisible()) << "a completed form closes";
}

TEST_F(ChatRoomForm, AnExistingRoomIsContinuedOrReplacedAsTheHostAnswers)
{
    for (const bool continueRoom : {true, false}) {
        // Requests and rooms from the first pass are dropped, so that the second pass is judged on
        // its own.
        peer.http().clearRequests();
        rooms.clear();
        // Only the first request is scripted to fail; the one that follows the host's answer gets
        // the service's ordinary reply.
        peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(kRoomExists, 403));
        // The first button continues the existing room, the second asks for a new one.
        alerts->answers
            = {continueRoom ? AlertPresenter::kFirstButtonResponse : AlertPresenter::kFirstButtonResponse + 1};
        const auto form = makeForm(MainWindowViewModel::kActionNew);
        form->yourNameTextField()->setText("Ada");
        form->createRoomBtn()->click();
        ASSERT_TRUE(spinEventLoopUntil([&] { return !rooms.isEmpty(); }));
        // The first request is "New" in both passes; only the second one depends on the answer.
        EXPECT_EQ(askedActions(), QStringList({"New", continueRoom ? "Continue" : "New"}));
        EXPECT_EQ(alerts->messages().last(), StringAdditions::localized("MLS_ContinueOrNewChat"));
    }
}

TEST_F(ChatRoomForm, TheButtonRestsWhileARequestRunsAndAnUnknownStatusIsShown)
{
    // The delay keeps the first request running while the lines after the click look at the
    // button. Status 201 is one the form has no step for.
    peer.script("POST", AIServicePeer::kRoomPath,
        AIServicePeer::delayed(PeerReply::json(AIServicePeer::roomJson("late", 201)), 300));
    const auto form = makeForm(MainWindowViewModel::kActionNew);
    form->yourNameTextField()->setText("Ada");
    form->createRoomBtn()->click();
    EXPECT_FALSE(form->createRoomBtn()->isEnabled());
    // Called directly, because QPushButton::click() does nothing on a disabled button and would
    // not reach the form's own guard.
    form->onClickCreateRoom(); // a second press while the first runs sends nothing
    ASSERT_TRUE(spinEventLoopUntil([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->messages(), QStringList({"The chat service gave an unexpected answer. Please try again later."}));
    EXPECT_EQ(requestsTo(AIServicePeer::kRoomPath).size(), 1);
    // A room in the reply isn't handed on when the status is unexpected.
    EXPECT_TRUE(rooms.isEmpty());
    EXPECT_TRUE(form->isVisible());
    // The button must come back, or the host could not try again.
    EXPECT_TRUE(form->createRoomBtn()->isEnabled());
}

TEST_F(ChatRoomForm, AFailureIsShownAndTheFormStays)
{
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(R"({"message":"down","status":500})", 500));
    const auto form = makeForm(MainWindowViewModel::kActionNew);
    form->yourNameTextField()->setText("Ada");
    form->createRoomBtn()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_TRUE(form->isVisible());
    // The handler isn't called for a failure, so the caller hears nothing while the form is still
    // open.
    EXPECT_TRUE(rooms.isEmpty());
}

TEST_F(ChatRoomForm, TheCoordinatorPresentsTheFormWithTheActionAndHandler)
{
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(AIServicePeer::roomJson("room-8")));
    QString answered;
    // Declared with its exact type: QVariant stores a value by type, and a bare lambda would be
    // stored as something else than the handler the coordinator is to find.
    const ChatRoomCompletionHandler handler
        = [&answered](const QString& roomID, const QString&, const ErrorPtr&) { answered = roomID; };
    ChatPrepareCoordinator coordinator({{CoordinatorInfoKey::kAction, MainWindowViewModel::kActionContinue},
        {CoordinatorInfoKey::kChatRoomCompletionHandler, QVariant::fromValue(handler)}});
    coordinator.presentWindow();
    ASSERT_TRUE(coordinator.windowVisible());
    // The form belongs to the coordinator's side, so after completion the test asks the
    // coordinator about the window and leaves this pointer alone.
    auto* form = qobject_cast<Form*>(coordinator.workWindowController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->roomAction(), MainWindowViewModel::kActionContinue);
    form->yourNameTextField()->setText("Ada");
    form->createRoomBtn()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !answered.isEmpty(); }));
    EXPECT_EQ(answered, "room-8");
    EXPECT_FALSE(coordinator.windowVisible());
}

TEST_F(ChatRoomForm, TheDecorationGivesWayOnShortScreens)
{
    const auto form = makeForm(MainWindowViewModel::kActionNew);
    // The limit itself still counts as short: at exactly this height the picture is hidden.
    form->fitDecorationToWindowHeight(Form::kDecorationMinWindowHeight);
    EXPECT_FALSE(form->decorationImgView()->isVisible());
    form->fitDecorationToWindowHeight(Form::kDecorationMinWindowHeight + 200);
    EXPECT_TRUE(form->decorationImgView()->isVisible());
    // A visible picture must also have been given a size, not just been shown empty.
    EXPECT_GT(form->decorationImgView()->pixmap().height(), 0);
}

TEST_F(ChatRoomForm, TheButtonNeedsANameAndANumber)
{
    const auto form = makeForm(MainWindowViewModel::kActionNew);
    // Only the name is missing: the next step adds it and the button comes on, so the number field
    // starts out filled.
    EXPECT_FALSE(form->createRoomBtn()->isEnabled());
    form->yourNameTextField()->setText("Ada");
    EXPECT_TRUE(form->createRoomBtn()->isEnabled());
    form->chatPeopleCountTextField()->clear();
    EXPECT_FALSE(form->createRoomBtn()->isEnabled());
}

} // namespace
