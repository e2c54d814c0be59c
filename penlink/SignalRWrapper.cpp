/*
 * Connects to the service's hub and passes the connection's events on to a delegate. The
 * constructor builds the URL and, when it is usable, the connection with its handlers; nothing is
 * opened before start(). Opening and reconnecting both end in the same delegate call with the
 * current identifier, so the delegate needs one path for it. Failures are logged first and then
 * passed on, and without a delegate they are just logged.
 */
#include "penlink/SignalRWrapper.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/errors/ErrorCustom.h"
#include "penlink/HubProtocol.h"
#include "penlink/PenSettings.h"

#include <QDebug>

#include <chrono>

SignalRWrapper::SignalRWrapper(const QList<std::chrono::milliseconds>& reconnectDelays)
{
    CXAIAsistantRestDataController& service = CXAIAsistantRestDataController::shareDataController();
    // The user id has to be set before the token is asked for, because the token carries it.
    service.setUserId(PenSettings::currentDeviceID());
    const QUrl url(
        hubURLText(CXAIAsistantPreferenceController::connectURLLink(), service.jwtToken()), QUrl::StrictMode);
    // The URL's query holds the access token, which must stay out of the console.
    qInfo().noquote() << "completedConnectURL =" << HubProtocol::loggableUrl(url);
    // An empty service URL leaves a text that starts with "/chathub", which is a relative URL, so
    // no connection is made and start() and stop() do nothing.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return;

    HubConnection::Options options;
    options.url = url;
    options.logLevel = HubConnection::LogLevel::Warning;
    options.reconnectDelays = reconnectDelays;
    m_connection = std::make_unique<HubConnection>(options);
    m_connection->setDelegate(this);
    m_connection->on(kMethodAppStoreRedirected, [this](const QJsonArray&) {
        if (m_delegate)
            m_delegate->signalRWrapperDidAppStoreRedirected();
    });
    m_connection->on(kMethodRoomClose, [](const QJsonArray&) {});
}

SignalRWrapper::~SignalRWrapper()
{
    // The connection is destroyed after this body, with the other members; a delegate call from it
    // in that time would reach a wrapper already half destroyed.
    if (m_connection)
        m_connection->setDelegate(nullptr);
}

QString SignalRWrapper::hubURLText(const QString& serviceURL, const QString& token)
{
    // The parts are joined without escaping or trimming: a service URL that ends in a slash gives
    // two slashes before "chathub".
    return serviceURL + kHubPath + token;
}

void SignalRWrapper::start()
{
    if (m_connection)
        m_connection->start();
}

void SignalRWrapper::stop()
{
    if (m_connection)
        m_connection->stop();
}

void SignalRWrapper::connectionDidOpen(HubConnection& connection)
{
    if (m_delegate)
        m_delegate->signalRWrapperPassWithConnectionID(connection.connectionId());
}

void SignalRWrapper::connectionDidFailToOpen(const ErrorPtr& error)
{
    qWarning().noquote() << "connectionDidFailToOpen:" << ErrorCustom::failureText(error);
    if (m_delegate)
        m_delegate->signalRWrapperFailToOpenWithError(error);
}

void SignalRWrapper::connectionDidClose(const ErrorPtr& error)
{
    if (!error)
        return;
    qWarning().noquote() << "connectionDidClose:" << ErrorCustom::failureText(error);
    if (m_delegate)
        m_delegate->signalRWrapperDidCloseWithError(error);
}

void SignalRWrapper::connectionWillReconnect(const ErrorPtr& error)
{
    // Passes the news on and does not itself reconnect; the connection does that with the delays
    // given to the constructor.
    qWarning().noquote() << "connectionWillReconnect:" << ErrorCustom::failureText(error);
    if (m_delegate)
        m_delegate->signalRWrapperWillReconnectWithError(error);
}

void SignalRWrapper::connectionDidReconnect(HubConnection& connection)
{
    // A new connection has a new identifier: the download code must carry it, or the phone's visit
    // would be announced to a connection that no longer exists.
    if (m_delegate)
        m_delegate->signalRWrapperPassWithConnectionID(connection.connectionId());
}
