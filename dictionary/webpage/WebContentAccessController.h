#pragma once

// Works an outside translation page that gives its result only after its own scripts have run: the
// page for a language pair is loaded into a hidden page, the text is typed into its input box (and a
// button clicked, when the configuration names one), and an injected observer reports every change of
// the result element as the script message "DivChanged". After a change the subclass's collection step
// (generateHTMLResultWithOperation) reads the result; each further change cancels the collection
// before it and starts a new one, so only the collection after the last change reports.
//
// A look-up repeating the current text and pair loads and types nothing and reports the stored result
// again; a look-up for the loaded pair types into the loaded page. Results and failures go to the
// delegate: a failed page load with the web engine's error, no change of the result element within the
// result time-out with -1001 "wait result time out". A look-up arriving while a page loads waits for
// that load when it is for the same pair, and fails at once for another pair.
//
// The page is a QWebEnginePage without a view: it loads and runs its scripts while nothing is shown.
// Navigations other than the ones the driver starts, and windows the page tries to open, are refused.
//
// Threads: made, used and destroyed on the main thread. The collection runs on the driver's serial
// operation queue. Delegate calls come from the reporting thread (the collection's, the main thread for
// failures, a pool thread for a repeated look-up). Destroying the driver cancels the collections and
// waits for a running one to notice.

#include "dictionary/webpage/WebContentAccessConfiguration.h"
#include "platform/core/Error.h"
#include "platform/core/OperationQueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <mutex>

class Operation;
class QWebEngineLoadingInfo;
class ScriptMessageHandlers;
class WebContentAccessController;

class WebContentAccessControllerDelegate {
public:
    virtual ~WebContentAccessControllerDelegate() = default;
    // The look-up's result; null or empty when the page gave none.
    virtual void webContentAccessController(WebContentAccessController& controller, const QString& resultHTML) = 0;
    virtual void webContentAccessController(WebContentAccessController& controller, const ErrorPtr& error) = 0;
};

class WebContentAccessController : public QObject {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("WebContentAccessController");
    static inline const QString kDivChangedHandlerName = QStringLiteral("DivChanged");
    static constexpr qint64 kCodeWaitTimeOut = -1001;
    static inline const QString kReasonWaitTimeOut = QStringLiteral("wait result time out");
    // Seconds without a change of the result element after typing, and seconds a page load may take.
    static constexpr double kResultTimeout = 10.0;
    static constexpr double kPageLoadTimeout = 30.0;

    // The delegate is not owned and must outlive the driver.
    WebContentAccessController(
        WebContentAccessConfiguration configuration, WebContentAccessControllerDelegate* delegate);
    ~WebContentAccessController() override;

    const WebContentAccessConfiguration& configuration() const { return m_configuration; }
    QString fromLanguage() const { return m_fromLanguage; }
    QString toLanguage() const { return m_toLanguage; }
    QString sourceString() const;
    // The page; null until the first look-up.
    QWebEnginePage* webView() const { return m_page; }

    // Tests shorten the result time-out (seconds).
    void setResultTimeout(double seconds) { m_resultTimeout = seconds; }

    // Starts a look-up; the answer comes through the delegate.
    virtual void lookupWithString(const QString& text, const QString& fromLang, const QString& toLang);
    // Makes sure the page for the pair is loaded, then runs the block on the main thread.
    void prepareWebViewWithFromLang(
        const QString& fromLang, const QString& toLang, std::function<void()> completHandler);
    // Types the text into the page's input box and clicks, when the configuration says so.
    void invokeSearchWithText(const QString& text);
    QString mutationObserverScript() const;

    // The subclass's collection step, run on the driver's queue after a change of the result element;
    // it reports through sendLoadFinishedMessage unless the operation was cancelled. Nothing here.
    virtual void generateHTMLResultWithOperation(Operation& operation);

    // Keeps a non-empty result for its text (the only one kept) and hands the result to the delegate.
    void sendLoadFinishedMessage(const QString& result);
    void sendLoadFailedError(const ErrorPtr& error);

    void addDivChangedCheckingTimer();
    void removeDivChangedCheckingTimer();

protected:
    void setSourceString(const QString& text);

private:
    void loadPage(const QString& fromLang, const QString& toLang);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void pageLoadFinished(const ErrorPtr& error);
    void divChanged();

    WebContentAccessConfiguration m_configuration;
    WebContentAccessControllerDelegate* m_delegate;
    QPointer<QWebEnginePage> m_page;
    ScriptMessageHandlers* m_userContentController = nullptr;
    QString m_fromLanguage;
    QString m_toLanguage;
    bool m_pageLoaded = false;
    // Blocks waiting for the pending page load; loading while not empty.
    QList<std::function<void()>> m_pendingLoadHandlers;
    bool m_loading = false;
    QTimer m_loadTimer;
    QPointer<QTimer> m_divDidChangedTimer;
    double m_resultTimeout = kResultTimeout;

    mutable std::mutex m_mutex; // guards m_sourceString and m_lastSearch, read by reporting threads
    QString m_sourceString;
    QHash<QString, QString> m_lastSearch;

    // Last, so that it is destroyed first: its destructor waits for a running collection.
    OperationQueue m_operationQueue {1};
};
