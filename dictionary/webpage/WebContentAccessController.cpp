/*
 * Drives a hidden page through load, typing, observation and report. A look-up either answers from
 * the stored result or passes a typing block to the preparation step, which runs it once the right
 * page is loaded. Typing starts a result timer; the page's observer then posts a message that
 * stops the timer and queues the subclass's collection. Page and load state belong to the main
 * thread, while the source string and the stored result are shared with reporting threads under
 * the mutex.
 */
#include "dictionary/webpage/WebContentAccessController.h"

#include "dictionary/webpage/HiddenWebPage.h"
#include "dictionary/webpage/ScriptLiteral.h"
#include "dictionary/webpage/ScriptMessageHandlers.h"
#include "foundation/concurrency/TimerAdditions.h"
#include "foundation/errors/ErrorCustom.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Operation.h"

#include <QWebEngineLoadingInfo>

namespace {

ErrorPtr driverError(qint64 code, const QString& reason, quint64 line)
{
    return ErrorCustom::errorWithDomain(WebContentAccessController::kClassName, code, line, reason);
}

// The address of the page for a pair: the template's first two placeholders take the codes.
QUrl pageAddress(const QString& urlTemplate, const QString& fromLang, const QString& toLang)
{
    return QUrl(QString(urlTemplate).arg(fromLang, toLang));
}

} // namespace

WebContentAccessController::WebContentAccessController(
    WebContentAccessConfiguration configuration, WebContentAccessControllerDelegate* delegate)
    : m_configuration(std::move(configuration))
    , m_delegate(delegate)
{
    m_loadTimer.setSingleShot(true);
    // The timer counts in milliseconds: 30.0 seconds become 30000.
    m_loadTimer.setInterval(static_cast<int>(kPageLoadTimeout * 1000));
    connect(&m_loadTimer, &QTimer::timeout, this, [this] {
        if (m_page)
            m_page->triggerAction(QWebEnginePage::Stop);
        pageLoadFinished(driverError(kCodeWaitTimeOut, QStringLiteral("page load time out"), __LINE__));
    });
}

WebContentAccessController::~WebContentAccessController()
{
    removeDivChangedCheckingTimer();
    m_operationQueue.cancelAllOperations();
    if (m_userContentController)
        m_userContentController->removeScriptMessageHandlerForName(kDivChangedHandlerName);
    delete m_page;
}

QString WebContentAccessController::sourceString() const
{
    std::lock_guard lock(m_mutex);
    return m_sourceString;
}

void WebContentAccessController::setSourceString(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_sourceString = text;
}

void WebContentAccessController::lookupWithString(const QString& text, const QString& fromLang, const QString& toLang)
{
    // The languages are cleared when a load fails, and the loaded flag is false during a load, so
    // a match here means the page for this pair is ready.
    if (m_pageLoaded && fromLang == m_fromLanguage && toLang == m_toLanguage && text == sourceString()) {
        QString stored;
        {
            std::lock_guard lock(m_mutex);
            stored = m_lastSearch.value(text);
        }
        // The text is copied into the block, and the delegate is not called from within this call.
        GlobalQueue::async([this, stored] { sendLoadFinishedMessage(stored); });
        return;
    }
    prepareWebViewWithFromLang(fromLang, toLang, [this, text] {
        // Set before typing, since a result is stored under whatever source string is current when
        // it is reported.
        setSourceString(text);
        // Collections started for the previous text must not report as the answer to this one.
        m_operationQueue.cancelAllOperations();
        invokeSearchWithText(text);
        addDivChangedCheckingTimer();
    });
}

void WebContentAccessController::prepareWebViewWithFromLang(
    const QString& fromLang, const QString& toLang, std::function<void()> completHandler)
{
    if (m_loading) {
        if (fromLang == m_fromLanguage && toLang == m_toLanguage) {
            m_pendingLoadHandlers.append(std::move(completHandler));
        } else {
            sendLoadFailedError(driverError(
                ErrorCustom::kCodeOperationFailed, QStringLiteral("another page is still loading"), __LINE__));
        }
        return;
    }
    if (m_page && m_pageLoaded && fromLang == m_fromLanguage && toLang == m_toLanguage) {
        // The driver may be destroyed before the queued block runs; the block is then skipped, as
        // it uses the driver.
        QPointer<WebContentAccessController> self(this);
        MainQueue::async([self, completHandler = std::move(completHandler)] {
            if (self)
                completHandler();
        });
        return;
    }
    m_pendingLoadHandlers.append(std::move(completHandler));
    loadPage(fromLang, toLang);
}

void WebContentAccessController::loadPage(const QString& fromLang, const QString& toLang)
{
    // Made once and installed into every later page, so the handler is registered a single time.
    if (!m_userContentController) {
        m_userContentController = new ScriptMessageHandlers(this);
        m_userContentController->addScriptMessageHandler(
            kDivChangedHandlerName, [this](const QString&) { divChanged(); });
    }
    delete m_page;
    auto* page = new HiddenWebPage(this);
    m_page = page;
    // Must precede the load, because the script is injected when a document is created.
    m_userContentController->installIntoPage(*page);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebContentAccessController::loadingChanged);

    m_fromLanguage = fromLang;
    m_toLanguage = toLang;
    m_pageLoaded = false;
    m_loading = true;
    m_loadTimer.start();
    page->loadAddress(pageAddress(m_configuration.urlTemplate, fromLang, toLang), m_configuration.userAgent);
}

void WebContentAccessController::loadingChanged(const QWebEngineLoadingInfo& info)
{
    // Once a load has been settled, by success, failure or time-out, further signals are ignored.
    if (!m_loading)
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        // The observer is sent to the page before the waiting blocks type, so the changes that
        // typing causes are seen.
        m_page->runJavaScript(mutationObserverScript());
        pageLoadFinished(nullptr);
    } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
        || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        // An error code of 0 would tell the delegate nothing, so the general failure code takes
        // its place.
        const qint64 code = info.errorCode() != 0 ? info.errorCode() : ErrorCustom::kCodeOperationFailed;
        const QString reason = info.errorString().isEmpty() ? ErrorCustom::kReasonOperationFailed : info.errorString();
        pageLoadFinished(driverError(code, reason, __LINE__));
    }
}

void WebContentAccessController::pageLoadFinished(const ErrorPtr& error)
{
    m_loadTimer.stop();
    m_loading = false;
    // The list is emptied before any block runs, so a block that asks for another page adds to a
    // fresh list.
    const QList<std::function<void()>> handlers = std::exchange(m_pendingLoadHandlers, {});
    if (error) {
        // The next look-up loads the page again.
        m_fromLanguage.clear();
        m_toLanguage.clear();
        // One error answers for all the waiting blocks, which are dropped without running.
        sendLoadFailedError(error);
        return;
    }
    m_pageLoaded = true;
    for (const std::function<void()>& handler : handlers)
        handler();
}

QString WebContentAccessController::mutationObserverScript() const
{
    // The handler name goes in bare, as a property name, and the class name as a quoted literal:
    // the parts read messageHandlers.DivChanged and, for class "box" and index 0,
    // getElementsByClassName("box")[0].
    return QStringLiteral("var mutationObserver = new MutationObserver(function(mutations) { "
                          "window.webkit.messageHandlers.%1.postMessage('mutations'); });"
                          "mutationObserver.observe(document.getElementsByClassName(%2)[%3], "
                          "{ 'subtree': true,'childList': true,});")
        .arg(kDivChangedHandlerName, scriptStringLiteral(m_configuration.observeElementClassName),
            QString::number(m_configuration.observeElementIndex));
}

void WebContentAccessController::invokeSearchWithText(const QString& text)
{
    if (!m_page)
        return;
    m_page->runJavaScript(
        QStringLiteral("document.getElementsByClassName(%1)[0].value=%2; ")
            .arg(scriptStringLiteral(m_configuration.inputTextAreaClassName), scriptStringLiteral(text)));
    // The click is delayed by 500 milliseconds inside the page, so it comes after the value has
    // been set.
    if (!m_configuration.inputClickButtonID.isEmpty()) {
        m_page->runJavaScript(
            QStringLiteral("setTimeout(function(){document.getElementsByClassName(%1)[0].click();}, 500)")
                .arg(scriptStringLiteral(m_configuration.inputClickButtonID)));
    }
}

void WebContentAccessController::divChanged()
{
    const OperationPtr operation
        = Operation::create([this](Operation& self) { generateHTMLResultWithOperation(self); });
    // The cancel comes before the add; the other way round it would cancel the new collection too.
    m_operationQueue.cancelAllOperations();
    m_operationQueue.addOperation(operation);
    // One change is enough to end the result time-out; from here on the collection keeps its own
    // limit.
    removeDivChangedCheckingTimer();
}

void WebContentAccessController::generateHTMLResultWithOperation(Operation& /*operation*/)
{
}

void WebContentAccessController::sendLoadFinishedMessage(const QString& result)
{
    {
        std::lock_guard lock(m_mutex);
        // An empty result leaves the stored entry as it was. A non-empty one replaces the whole
        // table.
        if (!result.isEmpty())
            m_lastSearch = {{m_sourceString, result}};
    }
    // Called after the lock is released, so the delegate may call sourceString, which takes the
    // same mutex.
    if (m_delegate)
        m_delegate->webContentAccessController(*this, result);
}

void WebContentAccessController::sendLoadFailedError(const ErrorPtr& error)
{
    if (m_delegate)
        m_delegate->webContentAccessController(*this, error);
}

void WebContentAccessController::addDivChangedCheckingTimer()
{
    // At most one timer runs, and its time counts from the latest typing.
    removeDivChangedCheckingTimer();
    m_divDidChangedTimer = TimerAdditions::cx_scheduledTimerWithTimeInterval(m_resultTimeout, false, [this](QTimer*) {
        // Forgotten before the delegate is told: a new look-up started from there would otherwise
        // delete this timer during its own callback.
        m_divDidChangedTimer.clear();
        sendLoadFailedError(driverError(kCodeWaitTimeOut, kReasonWaitTimeOut, __LINE__));
    });
}

void WebContentAccessController::removeDivChangedCheckingTimer()
{
    // Deleting null does nothing, so this may be called when no timer is running.
    delete m_divDidChangedTimer.data();
    m_divDidChangedTimer.clear();
}
