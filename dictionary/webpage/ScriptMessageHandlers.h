#pragma once

// Gives a page the script message interface its scripts expect,
// window.webkit.messageHandlers.NAME.postMessage(body), carried over a QWebChannel. A user script
// installed into the page's main world defines that object; each message reaches the handler
// registered under its name on the main thread, with the body as JSON text. Messages to names without
// a handler are dropped. Messages posted before the channel is up are kept and delivered once it is.
//
// Lives on the main thread, as the page does; the page must outlive it or be given another channel.

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QWebChannel;
class QWebEnginePage;

class ScriptMessageHandlers : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& body)>;

    explicit ScriptMessageHandlers(QObject* parent = nullptr);
    ~ScriptMessageHandlers() override;

    void addScriptMessageHandler(const QString& name, Handler handler);
    void removeScriptMessageHandlerForName(const QString& name);

    // Installs the channel and the user scripts into the page; pages loaded afterwards speak to us.
    void installIntoPage(QWebEnginePage& page);

public slots:
    // Called by the page through the channel.
    void postMessage(const QString& name, const QString& body);

private:
    QWebChannel* m_channel;
    QHash<QString, Handler> m_handlers;
};
