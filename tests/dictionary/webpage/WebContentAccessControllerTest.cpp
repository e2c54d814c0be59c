#include "dictionary/webpage/WebContentAccessController.h"
#include "dictionary/webpage/HiddenWebPage.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Operation.h"
#include "tests/dictionary/online/OnlineEngineTestSupport.h"

#include <QSemaphore>

#include <algorithm>
#include <atomic>

namespace {

// Collects the delegate's reports from whichever thread makes them.
class RecordingDelegate : public WebContentAccessControllerDelegate {
public:
    void webContentAccessController(WebContentAccessController&, const QString& resultHTML) override
    {
        std::lock_guard lock(m_mutex);
        m_results.append(resultHTML);
    }
    void webContentAccessController(WebContentAccessController&, const ErrorPtr& error) override
    {
        std::lock_guard lock(m_mutex);
        m_errors.append(error);
    }
    QStringList results() const
    {
        std::lock_guard lock(m_mutex);
        return m_results;
    }
    QList<ErrorPtr> errors() const
    {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    qsizetype reports() const { return results().size() + errors().size(); }

private:
    mutable std::mutex m_mutex;
    QStringList m_results;
    QList<ErrorPtr> m_errors;
};

// A driver whose collection step reads the result element's text. While collections are held, each
// one waits until it is cancelled or let go, so that a test decides when the changes end.
class TextCollectingController : public WebContentAccessController {
public:
    TextCollectingController(const QUrl& origin, WebContentAccessControllerDelegate* delegate)
        : WebContentAccessController(configurationFor(origin), delegate)
    {
    }

    std::atomic<bool> holdCollections {false};
    std::atomic<int> startedCollections {0};
    std::atomic<int> cancelledCollections {0};

    // Lets the held collection go on.
    void letGo() { m_letGo.release(); }

    void generateHTMLResultWithOperation(Operation& operation) override
    {
        ++startedCollections;
        if (holdCollections && !waitUnlessCancelled(m_letGo, operation))
            return;
        auto text = std::make_shared<Answer>();
        MainQueue::async([page = QPointer<QWebEnginePage>(webView()), text] {
            if (!page) {
                text->ready.release();
                return;
            }
            page->runJavaScript(QStringLiteral("document.getElementsByClassName('result')[0].textContent"),
                [text](const QVariant& value) {
                    text->value = value.toString();
                    text->ready.release();
                });
        });
        if (waitUnlessCancelled(text->ready, operation) && !operation.isCancelled())
            sendLoadFinishedMessage(text->value);
    }

private:
    struct Answer {
        QSemaphore ready;
        QString value;
    };

    // Waits for the semaphore; false, counted, when the collection was cancelled first.
    bool waitUnlessCancelled(QSemaphore& semaphore, const Operation& operation)
    {
        constexpr int kCancelCheckMilliseconds = 10;
        while (!semaphore.tryAcquire(1, kCancelCheckMilliseconds)) {
            if (operation.isCancelled()) {
                ++cancelledCollections;
                return false;
            }
        }
        return true;
    }

    QSemaphore m_letGo;

    static WebContentAccessConfiguration configurationFor(const QUrl& origin)
    {
        WebContentAccessConfiguration configuration;
        configuration.urlTemplate = origin.toString() + QStringLiteral("/typing?from=%1&to=%2");
        configuration.inputTextAreaClassName = QStringLiteral("source");
        configuration.observeElementClassName = QStringLiteral("result");
        return configuration;
    }
};

class WebPageDriver : public OnlineEngineTest {
protected:
    void serve(WebPagePeer::TypingBehaviour behaviour)
    {
        m_peer.setPage("/typing", WebPagePeer::typingPage(behaviour));
    }

    bool waitForReports(qsizetype count)
    {
        return spinEventLoopUntil([&] { return m_delegate.reports() >= count; });
    }

    RecordingDelegate m_delegate;
};

} // namespace

// The text goes into the page as a script literal: quotes, backslashes and line breaks arrive whole.
TEST_F(WebPageDriver, TypesTextWhole)
{
    serve(WebPagePeer::TypingBehaviour::Echo);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    const QString text = QStringLiteral("it's \"quoted\" \\ '); alert('x\nline two </script>");
    driver.lookupWithString(text, QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(m_delegate.errors().isEmpty());
    EXPECT_EQ(m_delegate.results().first(), text);
    ASSERT_EQ(m_peer.requestCount("/typing"), 1);
    EXPECT_EQ(WebPagePeer::queryValue(m_peer.requests("/typing").first(), QStringLiteral("to")), u"ja");
}

TEST_F(WebPageDriver, SameTextAndPairReportAgainWithoutReload)
{
    serve(WebPagePeer::TypingBehaviour::Echo);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    driver.lookupWithString(QStringLiteral("first"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    driver.lookupWithString(QStringLiteral("first"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(m_delegate.results(), (QStringList {QStringLiteral("first"), QStringLiteral("first")}));
    EXPECT_EQ(driver.startedCollections.load(), 1) << "nothing typed the second time";

    // A new text for the loaded pair types into the same page.
    driver.lookupWithString(QStringLiteral("second"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(m_delegate.results().last(), u"second");
    EXPECT_EQ(m_peer.requestCount("/typing"), 1);

    // Another pair loads its own page.
    driver.lookupWithString(QStringLiteral("second"), QStringLiteral("en"), QStringLiteral("de"));
    ASSERT_TRUE(waitForReports(4));
    EXPECT_EQ(m_peer.requestCount("/typing"), 2);
}

TEST_F(WebPageDriver, SilentPageTimesOut)
{
    serve(WebPagePeer::TypingBehaviour::Silent);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    driver.setResultTimeout(0.5);
    driver.lookupWithString(QStringLiteral("anything"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_delegate.errors().size(), 1);
    EXPECT_EQ(m_delegate.errors().first()->code(), -1001);
    EXPECT_EQ(m_delegate.errors().first()->localizedFailureReason(), u"wait result time out");
    EXPECT_EQ(m_delegate.errors().first()->domain(), WebContentAccessController::kClassName);
}

// Every change cancels the collection before it and starts another; only the one after the last change
// reports. The collections run one after the other, so the next one starts only once the one before it
// has noticed that it was cancelled.
TEST_F(WebPageDriver, ManyChangesGiveOneCollection)
{
    serve(WebPagePeer::TypingBehaviour::Echo);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    driver.holdCollections = true;
    driver.lookupWithString(QStringLiteral("typed"), QStringLiteral("en"), QStringLiteral("ja"));
    // The page's own change, then two of ours.
    ASSERT_TRUE(spinEventLoopUntil([&] { return driver.startedCollections == 1; }));
    for (int change = 2; change <= 3; ++change) {
        driver.webView()->runJavaScript(QStringLiteral("document.getElementsByClassName('result')[0].appendChild("
                                                       "document.createTextNode('%1'));")
                                            .arg(change));
        ASSERT_TRUE(spinEventLoopUntil([&] { return driver.startedCollections == change; })) << change;
    }
    driver.letGo();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(m_delegate.results(), QStringList {QStringLiteral("typed23")});
    EXPECT_EQ(driver.cancelledCollections.load(), 2);
}

TEST_F(WebPageDriver, FailedLoadIsReported)
{
    TextCollectingController driver(QUrl(QStringLiteral("http://127.0.0.1:1")), &m_delegate);
    driver.lookupWithString(QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(m_delegate.errors().size(), 1);
}

// Records the hidden page's answers to the navigations put to it.
class RecordingHiddenPage : public HiddenWebPage {
public:
    QList<QPair<QString, bool>> answers; // path, accepted

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const bool accepted = HiddenWebPage::acceptNavigationRequest(url, type, isMainFrame);
        answers.append({url.path(), accepted});
        return accepted;
    }
};

// An outside page stays where the engine put it: its own attempts to move on or open windows are refused.
TEST_F(WebPageDriver, HiddenPageStaysOnItsPage)
{
    m_peer.setPage("/start",
        "<!DOCTYPE html><html><body><a id=\"l\" href=\"/link\">l</a><script>"
        "setTimeout(function() { window.open('/popup'); document.getElementById('l').click(); "
        "location.href = '/elsewhere'; }, 50);</script></body></html>");
    m_peer.setPage("/elsewhere", "<html></html>");
    RecordingHiddenPage page;
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    page.loadAddress(QUrl(m_peer.origin().toString() + QStringLiteral("/start")));
    ASSERT_TRUE(spinEventLoopUntil([&] { return loaded; }));
    // The move to "/elsewhere" is the page's last attempt; nothing that comes before it may pass.
    const auto answered = [&](const QString& path) {
        return std::any_of(
            page.answers.cbegin(), page.answers.cend(), [&](const auto& answer) { return answer.first == path; });
    };
    ASSERT_TRUE(spinEventLoopUntil([&] { return answered(QStringLiteral("/elsewhere")); }));
    for (const auto& [path, accepted] : std::as_const(page.answers))
        EXPECT_EQ(accepted, path == u"/start") << path.toStdString();
    EXPECT_EQ(m_peer.requestCount("/start"), 1);
    EXPECT_EQ(m_peer.requestCount("/elsewhere") + m_peer.requestCount("/link") + m_peer.requestCount("/popup"), 0);
    EXPECT_EQ(page.url().path(), u"/start");
}
