// The translation panel as a user works in it, against the loopback AI service: typing is
// translated once after the pause, a reply overtaken or stopped is dropped, the text is limited,
// sent on and brought back, dictated text reaches the console only as a length, and proofreading
// and rewriting replace the source text.

#include "penlink/ORVPenService.h"
#include "platform/core/NotificationCenter.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "tests/translation/panel/PanelFixture.h"
#include "translation/panel/SourceTextLimit.h"

#include <QKeyEvent>

#include <cstdio>

namespace {

// Key presses into the view, one character each, as a keyboard sends them.
void typeKeys(QWidget* view, const QString& text)
{
    // Each sendEvent call returns only after the view has handled the key, and the loop gives
    // timers no chance to run, so the whole text counts as typing without a pause.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
    }
}

class TranslationPanel : public PanelFixture { };

TEST_F(TranslationPanel, TypingIsTranslatedOnceAfterThePauseAndOnlyInTheTranslationLayout)
{
    // A fatal assertion inside a helper returns only from that helper; the wrapper makes it end
    // the test too, before a panel that was not shown is used.
    ASSERT_NO_FATAL_FAILURE(showActive());
    // The simple layout: the pause passes and nothing is asked.
    typeKeys(panel().sourceTextView(), QStringLiteral("Good"));
    // The schedule has to be seen set and then cleared. Only then does the empty request list mean
    // that the pause ran out without a request, not that the test looked too early.
    ASSERT_TRUE(panel().isTranslationScheduled());
    ASSERT_TRUE(spinEventLoopUntil([&] { return !panel().isTranslationScheduled(); }));
    ASSERT_TRUE(drainAIService());
    EXPECT_TRUE(translations().isEmpty());

    // The change of layout alone translates what is already in the source area: the first request
    // goes out although no key follows the click.
    panel().translationButton()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().translationTextView()->toPlainText() == "translated"; }));
    ASSERT_EQ(translations().size(), 1);
    typeKeys(panel().sourceTextView(), QStringLiteral(" morning, all"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return translations().size() == 2; }));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !panel().isTranslationPending(); }));
    ASSERT_TRUE(drainAIService());
    // Thirteen keys, one request, with the whole text.
    EXPECT_EQ(translations().size(), 2);
    EXPECT_TRUE(translations().last().body.contains("Good morning, all"));
    EXPECT_EQ(panel().translationTextView()->toPlainText(), "translated");
    EXPECT_TRUE(panel().sourceTextView()->isReadOnly() == false);
}

TEST_F(TranslationPanel, ASlowReplyOvertakenByALaterTranslationIsNeverShown)
{
    ASSERT_NO_FATAL_FAILURE(showTranslationLayout());
    // Scripted replies are handed out in order: the first request gets Erste after a long delay,
    // the second gets Zweite without one. Erste is therefore still due when Zweite is shown.
    peer.script("POST", AIServicePeer::kTranslatePath, translation(QStringLiteral("Erste"), 1500));
    peer.script("POST", AIServicePeer::kTranslatePath, translation(QStringLiteral("Zweite")));
    // Records the texts the view takes on. The final text alone would not tell whether Erste had
    // been shown for a moment and then replaced.
    QStringList shown;
    QObject::connect(panel().translationTextView(), &QTextEdit::textChanged, panel().translationTextView(),
        [&] { shown.append(panel().translationTextView()->toPlainText()); });
    typeKeys(panel().sourceTextView(), QStringLiteral("first"));
    // The first request must have left before the second text comes in; otherwise both texts would
    // go out in one request and nothing would be overtaken.
    ASSERT_TRUE(spinEventLoopUntil([&] { return translations().size() == 1; }));
    // The pen's dictation arrives while the first reply is on its way.
    panel().insertSourceText(QStringLiteral(" second"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().translationTextView()->toPlainText() == "Zweite"; }));
    // Gives the delayed reply time to come in, so that the checks below are made after it and not
    // merely before it.
    ASSERT_TRUE(drainAIService());
    EXPECT_EQ(translations().size(), 2);
    EXPECT_FALSE(shown.contains(QStringLiteral("Erste")));
    EXPECT_EQ(panel().translationTextView()->toPlainText(), "Zweite");
    EXPECT_FALSE(panel().isTranslationPending());
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(TranslationPanel, AStoppedTranslationsReplyIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(showTranslationLayout());
    // The delay keeps the reply away until the notification has been posted, so the stop meets a
    // request that is still open.
    peer.script("POST", AIServicePeer::kTranslatePath, translation(QStringLiteral("too late"), 800));
    typeKeys(panel().sourceTextView(), QStringLiteral("Bonjour"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return translations().size() == 1; }));
    ASSERT_TRUE(panel().isTranslationPending());
    // The pen changes its language: the panel stops translating and is free again at once.
    NotificationCenter::defaultCenter().postNotificationName(ORVPenService::kVoiceInputRecogLangChanged);
    // The test runs no event loop between the post and these checks: the stop has to be complete
    // when the post returns.
    EXPECT_FALSE(panel().isTranslationPending());
    EXPECT_FALSE(panel().sourceTextView()->isReadOnly());
    ASSERT_TRUE(drainAIService());
    EXPECT_TRUE(panel().translationTextView()->toPlainText().isEmpty());
}

TEST_F(TranslationPanel, PastingOverTheLimitAlertsOnceAndKeepsTheFirst5000Units)
{
    ASSERT_NO_FATAL_FAILURE(showActive());
    // One insertion of 6000 units is a single edit, as a paste is. Cutting it back to 5000 changes
    // the text once more, so the single message below also shows that the cut raises no alert of
    // its own.
    panel().sourceTextView()->insertPlainText(QString(6000, QLatin1Char('x')));
    EXPECT_EQ(panel().sourceTextView()->toPlainText().size(), SourceTextLimit::kMaxUnits);
    EXPECT_EQ(alerts.operator->()->messages(),
        QStringList {TranslationViewController::text(QStringLiteral("MLS_OverBufferTextMaxLength"))});
    // The caret was past the kept text: it stands at its end.
    EXPECT_EQ(panel().sourceTextView()->textCursor().position(), SourceTextLimit::kMaxUnits);
}

TEST_F(TranslationPanel, SendGoesOutOnlyWhileAnotherApplicationIsActiveAndUndoBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(showTranslationLayout());
    typeKeys(panel().sourceTextView(), QStringLiteral("Hallo"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().translationTextView()->toPlainText() == "translated"; }));
    // The user is still in the panel: told to pick the target application; the text stays.
    panel().sendTextButton()->click();
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_TRUE(shell.sent.isEmpty());
    EXPECT_EQ(panel().sourceTextView()->toPlainText(), "Hallo");

    // Another application is active: the pen's button sends both texts.
    QApplication::setActiveWindow(nullptr);
    panel().requestClickSendTextBtn();
    ASSERT_EQ(shell.sent.size(), 1);
    // Both labels go into one arg call, so a percent sequence inside the first label cannot be
    // taken for the place of the second.
    EXPECT_EQ(shell.sent.first(),
        QStringLiteral("%1\n\nHallo\n\n%2\n\ntranslated")
            .arg(TranslationViewController::text(QStringLiteral("MLS_SourceLangauge")),
                TranslationViewController::text(QStringLiteral("MLS_TargetLanguage"))));
    EXPECT_TRUE(panel().sourceTextView()->toPlainText().isEmpty());
    ASSERT_TRUE(panel().undoTextBtn()->isEnabled());

    panel().undoTextBtn()->click();
    EXPECT_EQ(panel().sourceTextView()->toPlainText(), "Hallo");
    EXPECT_FALSE(panel().undoTextBtn()->isEnabled());
    // Text brought back counts as a change of the source and is translated anew. The test waits
    // for that second request, so it does not end with one open.
    ASSERT_TRUE(spinEventLoopUntil([&] { return translations().size() == 2 && !panel().isTranslationPending(); }));
}

TEST_F(TranslationPanel, DictatedAndTranslatedTextReachesTheConsoleAsALengthOnly)
{
    ASSERT_NO_FATAL_FAILURE(showTranslationLayout());
    const QString secret = QStringLiteral("my PIN is 4711");
    // Output still buffered from before would otherwise be flushed into the capture and be
    // searched with the rest.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    panel().insertSourceText(secret);
    ASSERT_TRUE(spinEventLoopUntil([&] { return translations().size() == 1 && !panel().isTranslationPending(); }));
    std::fflush(stdout);
    const QString console = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_FALSE(console.contains(QStringLiteral("4711"))) << console.toStdString();
    // This line and the next must be there: a capture that caught nothing would pass the check
    // above. The length covers the whole sentence with its spaces: 2 + 1 + 3 + 1 + 2 + 1 + 4 = 14.
    EXPECT_TRUE(console.contains(QStringLiteral("insertSourceText, 14 characters"))) << console.toStdString();
    EXPECT_TRUE(console.contains(QStringLiteral("translateFromSourceText"))) << console.toStdString();
}

TEST_F(TranslationPanel, ProofreadingTypesTheCorrectedTextIntoTheSourceArea)
{
    ASSERT_NO_FATAL_FAILURE(showTranslationLayout());
    peer.script("POST", AIServicePeer::kProofreadPath,
        AIServicePeer::streamReply(
            {{200, QStringLiteral("He ")}, {200, QStringLiteral("goes ")}, {200, QStringLiteral("there.")}}));
    panel().insertSourceText(QStringLiteral("He go there"));
    // Connected after the insertion, so the uncorrected sentence is not in the list.
    QStringList typed;
    QObject::connect(panel().sourceTextView(), &QTextEdit::textChanged, panel().sourceTextView(),
        [&] { typed.append(panel().sourceTextView()->toPlainText()); });
    panel().proofreadBtn()->click();
    // Proofreading leaves the translation layout first.
    EXPECT_EQ(panel().layoutMode(), TranslationViewController::LayoutSimple);
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().sourceTextView()->toPlainText() == "He goes there."; }));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !window->isAnimationBusy(); }));
    // One entry for each streamed piece. The first is already "He ", so the old sentence gives way
    // to the first piece without an empty text being reported in between.
    EXPECT_EQ(typed, QStringList({"He ", "He goes ", "He goes there."}));
    ASSERT_EQ(peer.requestsTo(AIServicePeer::kProofreadPath).size(), 1);
    EXPECT_TRUE(peer.requestsTo(AIServicePeer::kProofreadPath).first().body.contains("He go there"));
}

// The AI tools are grey for a pen language they do not serve (Polish), and their tip says why: the
// pen's language is the user's to change.
TEST_F(TranslationPanel, GreyAIToolsSayThePensLanguageIsWhy)
{
    constexpr qint64 kPolish = 21;
    constexpr qint64 kEnglish = 3;
    ASSERT_NO_FATAL_FAILURE(showActive());
    // Polish goes first, so the pass with English also shows the tools coming back and the tip
    // going away.
    for (const qint64 language : {kPolish, kEnglish}) {
        TQDeviceInfoModel pen;
        pen.scanLang = language;
        ORVPenService::sharedInstance().setInfoModel(pen);
        // The text is put in again under the new language, so both passes judge the tools on the
        // same source text and not on an empty one.
        panel().sourceTextView()->clear();
        panel().insertSourceText(QStringLiteral("Dzień dobry"));
        const bool served = language == kEnglish;
        EXPECT_EQ(panel().proofreadBtn()->isEnabled(), served) << language;
        EXPECT_EQ(panel().rewriteBtn()->isEnabled(), served) << language;
        const QString why = TranslationViewController::text(QStringLiteral("MLS_AiToolsNeedPenLanguage"));
        // Compares two truth values: the tip is the reason exactly when the tool is grey. Which
        // other tip a served language has is left open.
        EXPECT_EQ(panel().proofreadBtn()->toolTip() == why, !served) << language;
        EXPECT_EQ(panel().rewriteBtn()->toolTip() == why, !served) << language;
    }
    // The pen service is shared and outlives the test, so the pen is taken away again. The loop
    // uses EXPECT, which does not leave the function, so a failed check still gets here.
    ORVPenService::sharedInstance().setInfoModel(std::nullopt);
}

TEST_F(TranslationPanel, RewritingReplacesTheSourceAndClosesTheToolArea)
{
    ASSERT_NO_FATAL_FAILURE(showActive());
    peer.script("POST", AIServicePeer::kRewritePath,
        AIServicePeer::streamReply({{200, QStringLiteral("Dear team, ")}, {200, QStringLiteral("thank you.")}}));
    panel().insertSourceText(QStringLiteral("thx guys"));
    panel().rewriteBtn()->click();
    ASSERT_EQ(panel().layoutMode(), TranslationViewController::LayoutRewrite);
    EXPECT_TRUE(panel().rewriteToolScrollView()->isVisible());
    panel().aiStylePopUpBtn()->setCurrentIndex(1);
    panel().aiAudiencePopUpBtn()->setCurrentIndex(0);
    panel().userTipTextView()->setPlainText(QStringLiteral("keep it short"));
    panel().rewriteSendBtn()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().sourceTextView()->toPlainText() == "Dear team, thank you."; }));
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().layoutMode() == TranslationViewController::LayoutSimple; }));
    EXPECT_FALSE(panel().rewriteToolScrollView()->isVisible());
    // Not awaited: when the layout is simple again, the animation must be over already.
    EXPECT_FALSE(window->isAnimationBusy());
    const QList<PeerRequest> requests = peer.requestsTo(AIServicePeer::kRewritePath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().body.contains("keep it short"));
}

TEST_F(TranslationPanel, AFailedRewriteShowsTheMaintenanceTextAndClosesTheToolArea)
{
    ASSERT_NO_FATAL_FAILURE(showActive());
    // An HTTP error with a plain body, not an event stream: the failure lies in the response
    // itself, not in a code inside a streamed piece.
    peer.script("POST", AIServicePeer::kRewritePath, PeerReply::text("Bad gateway", 502));
    panel().insertSourceText(QStringLiteral("thx guys"));
    panel().rewriteBtn()->click();
    panel().aiStylePopUpBtn()->setCurrentIndex(1);
    panel().aiAudiencePopUpBtn()->setCurrentIndex(0);
    panel().rewriteSendBtn()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !alerts->shown.isEmpty(); }));
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel().layoutMode() == TranslationViewController::LayoutSimple; }));
    // A failed request must leave the user's own words in place.
    EXPECT_EQ(panel().sourceTextView()->toPlainText(), "thx guys");
    EXPECT_FALSE(window->isAnimationBusy());
}

} // namespace
