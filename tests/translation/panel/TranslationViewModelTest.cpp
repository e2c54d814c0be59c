// The panel's view model: every AI request keeps its own handler, refused requests answer at once,
// a sentence bookmarked by the panel is found again by the panel's look-up, and a web view's page is
// zoomed by the view or by script.

#include "translation/panel/TranslationViewModel.h"
#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/CXLanguagePreference.h"
#include "dictionary/core/TextToSpeechProtocol.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "tests/translation/panel/PanelFixture.h"
#include "translation/bookmarks/XKBookmarkDataController.h"

#include <QMetaProperty>
#include <QWebEngineView>

#include <memory>

namespace {

class TranslationViewModelRequests : public PanelFixture { };

TEST_F(TranslationViewModelRequests, EachProofreadReachesOnlyItsOwnHandler)
{
    peer.script("POST", AIServicePeer::kProofreadPath,
        AIServicePeer::delayed(AIServicePeer::streamReply({{200, QStringLiteral("first")}}), 300));
    peer.script("POST", AIServicePeer::kProofreadPath, AIServicePeer::streamReply({{200, QStringLiteral("second")}}));
    TranslationViewModel model;
    // The second is asked while the first is on its way.
    QList<QStringList> firstResults;
    QList<QStringList> secondResults;
    model.proofreadTextFromSourceText(QStringLiteral("one"), [&](const QStringList& pieces, const ErrorPtr& error) {
        firstResults.append(error ? QStringList {"error"} : pieces);
    });
    ASSERT_TRUE(spinEventLoopUntil([&] { return peer.requestsTo(AIServicePeer::kProofreadPath).size() == 1; }));
    model.proofreadTextFromSourceText(QStringLiteral("two"), [&](const QStringList& pieces, const ErrorPtr& error) {
        secondResults.append(error ? QStringList {"error"} : pieces);
    });
    ASSERT_TRUE(spinEventLoopUntil([&] { return firstResults.size() == 1 && secondResults.size() == 1; }));
    ASSERT_TRUE(drainAIService());
    EXPECT_EQ(firstResults, QList<QStringList> {QStringList {"first"}});
    EXPECT_EQ(secondResults, QList<QStringList> {QStringList {"second"}});
}

TEST_F(TranslationViewModelRequests, RefusedRequestsAnswerAtOnceWithoutReachingTheService)
{
    TranslationViewModel model;
    ErrorPtr translateError;
    EXPECT_EQ(model.translateFromSourceText(QStringLiteral("text"), QString(),
                  [&](const QString&, const ErrorPtr& error) { translateError = error; }),
        0u);
    ASSERT_NE(translateError, nullptr);
    EXPECT_EQ(translateError->code(), TranslationViewModel::kCodeParameterInvalidity);
    ErrorPtr rewriteError;
    model.rewriteTextFromSourceText(QStringLiteral("text"), QStringLiteral("English"), QStringLiteral("Formal"),
        QString(), QString(), [&](const QStringList&, const ErrorPtr& error) { rewriteError = error; });
    ASSERT_NE(rewriteError, nullptr);
    EXPECT_EQ(rewriteError->code(), TranslationViewModel::kCodeParameterInvalidity);
    ASSERT_TRUE(drainAIService());
    EXPECT_TRUE(peer.requestsTo(AIServicePeer::kTranslatePath).isEmpty());
    EXPECT_TRUE(peer.requestsTo(AIServicePeer::kRewritePath).isEmpty());
}

TEST_F(TranslationViewModelRequests, AReplyStreamErrorGivesWayToTheTransportError)
{
    const QVariantMap infos = TranslationViewModel::resultOfEventStream(
        CXAIParseResultViewModel::readEventStream(
            QString::fromUtf8(AIServicePeer::eventStream({{500, QStringLiteral("stream broke")}}))),
        ErrorCustom::errorWithDomain(QStringLiteral("Transport"), 7, __LINE__, QStringLiteral("no route")));
    EXPECT_FALSE(infos.contains(TranslationViewModel::kResultPieces));
    EXPECT_EQ(infos.value(TranslationViewModel::kResultError).value<ErrorPtr>()->domain(), QStringLiteral("Transport"));
}

TEST(TranslationViewModelBookmarks, ASentenceTheLookUpFindsIsTheOneTheAddStored)
{
    XKBookmarkDataController* store = XKBookmarkDataController::sharedInstance();
    ASSERT_NE(store, nullptr);
    const std::shared_ptr<CXLanguagePreference> preference
        = CXDictionaryTranslationController::sharedInstance().translationLanguagePreference();
    ASSERT_NE(preference, nullptr);
    const qint32 savedEngine = preference->engineType();
    preference->setEngineType(9);
    // A source language with its layout suffix: the add used to store it without, the look-up to
    // search with it, so the panel never found its own bookmark.
    preference->setFromLanguage(QStringLiteral("MLS_Japanese(Portrait)"));
    preference->setToLanguage(QStringLiteral("MLS_English"));
    TranslationViewModel model;
    const QString sentence = QStringLiteral("猫が好きです");
    ASSERT_TRUE(model.addBookmarkWithSentence(sentence, QStringLiteral("I like cats"), 3, {0}));

    QString foundID;
    qint64 foundRating = -1;
    model.searchBookmarkWithSentence(
        sentence, QStringLiteral("I like cats"), [&](const QString& id, qint64 rating, const QList<qint64>&) {
            foundID = id;
            foundRating = rating;
        });
    ASSERT_FALSE(foundID.isEmpty());
    EXPECT_EQ(foundRating, 3);
    const std::optional<XKBookmarkDataModel> stored = store->bookmarkModelFromBookmarkID(foundID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sourceLanguage, QStringLiteral("MLS_Japanese"));
    // A second add of the same sentence is a duplicate; the update changes rating and groups.
    EXPECT_FALSE(model.addBookmarkWithSentence(sentence, QStringLiteral("I like cats"), 1, {}));
    EXPECT_TRUE(model.updateBookmarkWithID(foundID, 5, {0}));
    EXPECT_EQ(store->bookmarkModelFromBookmarkID(foundID)->rating, 5);
    EXPECT_FALSE(model.updateBookmarkWithID(QStringLiteral("no-such-bookmark"), 1, {}));
    store->deleteBookmarkOfBookmarkID(foundID);
    preference->setEngineType(savedEngine);
}

TEST(TranslationViewModelTitles, OutputLanguageTitlesGiveTheirPenLanguage)
{
    EXPECT_EQ(TranslationViewModel::tqLanguageForLanguageBtnTitle(QStringLiteral("Klingon")), 3);
    EXPECT_EQ(TranslationViewModel::tqLanguageForLanguageBtnTitle(StringAdditions::localizedFromTable(
                  QStringLiteral("MLS_Spanish"), QStringLiteral("CXAIAsistantFlowController"))),
        12);
    EXPECT_FALSE(TranslationViewModel::isSupportAIForPenLanguage(10));
    EXPECT_TRUE(TranslationViewModel::isSupportAIForPenLanguage(330));
}

} // namespace

namespace {

// A web view that zooms its page itself, and one that only runs scripts.
class ZoomingView : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal zoomFactor READ zoomFactor WRITE setZoomFactor)
public:
    qreal zoomFactor() const { return m_zoom; }
    void setZoomFactor(qreal zoom) { m_zoom = zoom; }
    Q_INVOKABLE void runJavaScript(const QString& script) { scripts.append(script); }
    QStringList scripts;

private:
    qreal m_zoom = 1;
};

class ScriptingView : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void runJavaScript(const QString& script) { scripts.append(script); }
    QStringList scripts;
};

} // namespace

// A speech engine that keeps its delegate as the real one does: a start sets it, the end of the
// speech is reported to it, and only a stop drops it.
class HeldSpeech : public BaseDictionaryTranslationEngine, public TextToSpeechProtocol {
public:
    QString className() const override { return QStringLiteral("AppleTextToSpeechEngine"); }
    void textToSpeechWithString(const QString&, const QString&, TextToSpeechControllerDelegate* speaker) override
    {
        delegate = speaker;
    }
    void textToSpeechWithURL(const QUrl&) override { }
    void textToSpeechStop() override
    {
        if (delegate != nullptr) {
            delegate->textToSpeechController(*this, TextToSpeechActionStopped);
            delegate->textToSpeechController(*this, TextToSpeechActionFinished);
        }
        delegate = nullptr;
    }
    void finish()
    {
        if (delegate != nullptr)
            delegate->textToSpeechController(*this, TextToSpeechActionFinished);
    }

    TextToSpeechControllerDelegate* delegate = nullptr;
};

class SpeakingViewModel : public CommonViewModel {
public:
    bool isSupportTTSWithLanguage(const QString&) const override { return true; }
};

TEST(CommonViewModelSpeech, ARestartDropsTheOldCompletionUnrunAndAReleaseLeavesTheEngineNoDelegate)
{
    static HeldSpeech engine;
    CXDictionaryTranslationController::sharedInstance().registerEngineClass(
        engine.className(), []() -> BaseDictionaryTranslationEngine& { return engine; });
    const QString english = QStringLiteral("MLS_English");
    int first = 0;
    int second = 0;
    auto model = std::make_unique<SpeakingViewModel>();
    model->startTTSWithLanguage(english, QStringLiteral("one"), [&](const ErrorPtr&) { ++first; });
    model->startTTSWithLanguage(english, QStringLiteral("two"), [&](const ErrorPtr& error) {
        EXPECT_FALSE(error);
        ++second;
    });
    EXPECT_EQ(first, 0) << "the first speech's completion is dropped, not run";
    engine.finish();
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(model->hasTTSCompletion());
    // The speech has ended and no completion is stored, yet the engine still points here.
    ASSERT_EQ(engine.delegate, static_cast<TextToSpeechControllerDelegate*>(model.get()));
    model.reset();
    EXPECT_EQ(engine.delegate, nullptr);
    EXPECT_EQ(second, 1);

    // Released while speaking: the speech is cancelled and the completion not run.
    model = std::make_unique<SpeakingViewModel>();
    model->startTTSWithLanguage(english, QStringLiteral("three"), [&](const ErrorPtr&) { ++first; });
    model.reset();
    EXPECT_EQ(engine.delegate, nullptr);
    EXPECT_EQ(first, 0);
}

TEST(CommonViewModelWebView, APageIsZoomedByTheViewOrElseByScript)
{
    // The web engine's own view takes the factor by the name the zoom looks for.
    const int property = QWebEngineView::staticMetaObject.indexOfProperty("zoomFactor");
    ASSERT_GE(property, 0);
    EXPECT_TRUE(QWebEngineView::staticMetaObject.property(property).isWritable());

    const TranslationViewModel model;
    ZoomingView zooming;
    model.updateWebView(&zooming, 1.5);
    EXPECT_DOUBLE_EQ(zooming.zoomFactor(), 1.5);
    EXPECT_TRUE(zooming.scripts.isEmpty());

    const struct {
        double factor;
        const char* script;
    } cases[] = {{1.25, "document.body.style.zoom='125%'"}, {0.333, "document.body.style.zoom='33%'"},
        {2, "document.body.style.zoom='200%'"}};
    for (const auto& c : cases) {
        ScriptingView scripting;
        model.updateWebView(&scripting, c.factor);
        EXPECT_EQ(scripting.scripts, QStringList {QString::fromLatin1(c.script)}) << c.factor;
    }

    // Neither a view without either nor no view at all is touched.
    QObject plain;
    model.updateWebView(&plain, 2);
    EXPECT_FALSE(plain.property("zoomFactor").isValid());
    model.updateWebView(nullptr, 2);
}

#include "TranslationViewModelTest.moc"
