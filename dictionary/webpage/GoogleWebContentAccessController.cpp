/*
 * Builds the address of the translation page for a look-up, and gathers a loaded page's result
 * from several of its elements. The look-up itself only formats an address and hands it to the
 * base class's reporting step on a pool thread. The gathering step must run off the main thread:
 * it posts one script per element there, then polls a shared record under a mutex until the last
 * answer, a cancel or the time limit.
 */
#include "dictionary/webpage/GoogleWebContentAccessController.h"

#include "dictionary/online/OnlineEngineHosts.h"
#include "dictionary/webpage/ScriptLiteral.h"
#include "foundation/errors/ErrorCustom.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Operation.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWebEnginePage>

#include <atomic>
#include <memory>

namespace {

// The element list and the check in the answer callback share this one string, so the two must not
// drift apart. Two class names separated by a space match only elements that carry both.
const QString kTranslationClassName = QStringLiteral("tlid-translation translation");
const QString kPagePath = QStringLiteral("/?sl=%1&tl=%2&text=%3");
// How often the collection looks whether the page has answered or the collection was cancelled.
constexpr int kPollMilliseconds = 100;

// What the page's scripts answered, filled on the main thread and read by the collection.
struct Collection {
    std::mutex mutex;
    QStringList answers;
    // Scripts still to answer; the collection is complete at 0.
    int pending = 0;
    // Set when the translation element gave nothing, which discards the other answers too.
    bool failed = false;
};

} // namespace

const QStringList& GoogleWebContentAccessController::resultClassNames()
{
    static const QStringList names {QStringLiteral("tlid-transliteration-content transliteration-content"),
        kTranslationClassName, QStringLiteral("gt-cd gt-cd-mbd gt-cd-baf"), QStringLiteral("gt-cc-r")};
    return names;
}

WebContentAccessConfiguration GoogleWebContentAccessController::configuration()
{
    WebContentAccessConfiguration configuration;
    configuration.userAgent = kUserAgent;
    configuration.urlTemplate
        = OnlineEngineHosts::origin(OnlineEngineHosts::kKeyGoogleTranslate, OnlineEngineHosts::kDefaultGoogleTranslate)
        + kPagePath;
    configuration.inputTextAreaClassName = QStringLiteral("orig tlid-source-text-input goog-textarea");
    configuration.observeElementClassName = QStringLiteral("tlid-result-view");
    configuration.observeElementIndex = 0;
    return configuration;
}

GoogleWebContentAccessController::GoogleWebContentAccessController(WebContentAccessControllerDelegate* delegate)
    : WebContentAccessController(configuration(), delegate)
{
}

QString GoogleWebContentAccessController::translationPageAddress(
    const QString& text, const QString& fromLang, const QString& toLang)
{
    // Every reserved character of the text is escaped, "&" among them, so the text stays one value.
    const QString value = QString::fromLatin1(text.toUtf8().toPercentEncoding());
    // The three-argument form fills the placeholders in one pass, so the percent escapes in the
    // text are not taken for placeholders. For "en", "de" and "a&b" the address ends in
    // "/?sl=en&tl=de&text=a%26b".
    const QString address = QString(configuration().urlTemplate).arg(fromLang, toLang, value);
    return QUrl(address, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
}

void GoogleWebContentAccessController::lookupWithString(
    const QString& text, const QString& fromLang, const QString& toLang)
{
    const QString address = translationPageAddress(text, fromLang, toLang);
    // Set before the report is queued, because the base class stores a result under the current
    // source string; here the address is both key and result.
    setSourceString(address);
    GlobalQueue::async([this, address] { sendLoadFinishedMessage(address); });
}

void GoogleWebContentAccessController::generateHTMLResultWithOperation(Operation& operation)
{
    // Shared with the script callbacks, which may still arrive after this method has returned on a
    // cancel or time-out.
    auto collection = std::make_shared<Collection>();
    // The full count is set before any script is posted, so the loop below cannot take an
    // unstarted collection for a finished one.
    collection->pending = static_cast<int>(resultClassNames().size());
    collection->answers.resize(resultClassNames().size());
    QPointer<QWebEnginePage> page = webView();
    MainQueue::async([page, collection] {
        for (qsizetype i = 0; i < resultClassNames().size(); ++i) {
            const QString& className = resultClassNames().at(i);
            const QString script = QStringLiteral(
                "function visiableElement(className){ var element = document.getElementsByClassName(className)[0];"
                "var style = window.getComputedStyle(element);if(style.display==='none') { return ;} else {return "
                "element.innerHTML; } } visiableElement(%1); ")
                                       .arg(scriptStringLiteral(className));
            const auto answered = [collection, i, className](const QVariant& answer) {
                std::lock_guard lock(collection->mutex);
                // A hidden element makes the script return no value, which is not a string and so
                // counts as empty.
                const QString html = answer.typeId() == QMetaType::QString ? answer.toString() : QString();
                if (html.isEmpty() && className == kTranslationClassName)
                    collection->failed = true;
                // The slot is chosen by the element's index, so the result keeps the list's order
                // whatever order the answers come in.
                collection->answers[i] = html;
                --collection->pending;
            };
            // The page may be gone by the time this block runs; answering with nothing still
            // brings the count to 0, and the wait ends.
            if (page)
                page->runJavaScript(script, answered);
            else
                answered(QVariant());
        }
    });

    // The page answers on the main thread; a page that never answers ends with the result time-out.
    QDeadlineTimer deadline(static_cast<qint64>(kResultTimeout * 1000));
    while (!operation.isCancelled()) {
        {
            // The lock is held only for this check and not during the sleep, since the callbacks
            // need it on the main thread.
            std::lock_guard lock(collection->mutex);
            if (collection->pending == 0)
                break;
        }
        if (deadline.hasExpired()) {
            sendLoadFailedError(
                ErrorCustom::errorWithDomain(kClassName, kCodeWaitTimeOut, __LINE__, kReasonWaitTimeOut));
            return;
        }
        QThread::msleep(kPollMilliseconds);
    }
    // Reached by a cancel as well as by the last answer; a cancelled collection reports nothing.
    if (operation.isCancelled())
        return;
    std::lock_guard lock(collection->mutex);
    QString result;
    for (const QString& html : std::as_const(collection->answers)) {
        // Empty answers leave no separator: "a", "b", "" and "" give "a<br>b<br>".
        if (!html.isEmpty())
            result += html + QStringLiteral("<br>");
    }
    sendLoadFinishedMessage(collection->failed ? QString() : result);
}
