/*
 * Carries messages from a page's scripts to C++ handlers looked up by name. Installing puts a
 * script into the page that defines the posting object and connects it to this object over the web
 * channel; a posted body is turned into JSON text in the page, crosses the channel and ends in the
 * slot postMessage.
 */
#include "dictionary/webpage/ScriptMessageHandlers.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Used for registering the object and, through the shim's %1, for finding it in channel.objects,
// so both sides agree.
const QString kChannelObjectName = QStringLiteral("lorimelScriptMessageHandlers");

// window.webkit.messageHandlers answers an object with postMessage for any name; the body travels as
// JSON text so that any value a page posts arrives intact.
const QString kShimScript = QStringLiteral(R"JS(
(function() {
    if (window.webkit && window.webkit.messageHandlers) return;
    var bridge = null;
    var waiting = [];
    function send(name, body) {
        var text = JSON.stringify(body === undefined ? null : body);
        if (bridge) bridge.postMessage(String(name), text); else waiting.push([String(name), text]);
    }
    var handlers = new Proxy({}, { get: function(target, name) {
        return { postMessage: function(body) { send(name, body); } };
    } });
    Object.defineProperty(window, 'webkit', { value: Object.freeze({ messageHandlers: handlers }) });
    function connect() {
        new QWebChannel(qt.webChannelTransport, function(channel) {
            bridge = channel.objects.%1;
            waiting.forEach(function(message) { bridge.postMessage(message[0], message[1]); });
            waiting = [];
        });
    }
    if (window.qt && qt.webChannelTransport) connect();
    else document.addEventListener('DOMContentLoaded', connect);
})();
)JS");

QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

ScriptMessageHandlers::ScriptMessageHandlers(QObject* parent)
    : QObject(parent)
    , m_channel(new QWebChannel(this))
{
    m_channel->registerObject(kChannelObjectName, this);
}

ScriptMessageHandlers::~ScriptMessageHandlers() = default;

void ScriptMessageHandlers::addScriptMessageHandler(const QString& name, Handler handler)
{
    // A handler already under this name is replaced.
    m_handlers.insert(name, std::move(handler));
}

void ScriptMessageHandlers::removeScriptMessageHandlerForName(const QString& name)
{
    m_handlers.remove(name);
}

void ScriptMessageHandlers::installIntoPage(QWebEnginePage& page)
{
    page.setWebChannel(m_channel, QWebEngineScript::MainWorld);
    QWebEngineScript script;
    script.setName(QStringLiteral("lorimelScriptMessageHandlers"));
    // The library comes first because the shim constructs a QWebChannel from it.
    script.setSourceCode(webChannelLibrary() + kShimScript.arg(kChannelObjectName));
    // Runs before the page's own scripts, so they find window.webkit already in place.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The same world as the channel above and the page's scripts; in another world the page would
    // not see the object.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page.scripts().insert(script);
}

void ScriptMessageHandlers::postMessage(const QString& name, const QString& body)
{
    // The body is still JSON here: a page posting 'mutations' delivers that word with double
    // quotes around it.
    const auto handler = m_handlers.constFind(name);
    if (handler != m_handlers.constEnd())
        (*handler)(body);
}
