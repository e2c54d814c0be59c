#pragma once

// The pairing window's connection to the AI service's real-time hub. The hub connection's identifier
// goes into the download QR code; the service calls the hub method "AppStoreRedirected" on that
// connection when the user's phone opens the link. The wrapper builds the hub URL from the service URL
// and the access token, reconnects after 0, 2, 10 and 30 seconds, and tells its delegate what happens.
//
// Threads: made, used and destroyed on one thread with a Qt event loop (the main thread); the delegate
// is called there.

#include "penlink/HubConnection.h"
#include "platform/core/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>

#include <memory>

class SignalRWrapperDelegate {
public:
    virtual ~SignalRWrapperDelegate() = default;
    // The connection opened, or opened again after a loss; the empty text when it has no identifier.
    virtual void signalRWrapperPassWithConnectionID(const QString& connectionID) = 0;
    virtual void signalRWrapperFailToOpenWithError(const ErrorPtr& error) = 0;
    // A close without an error is not reported.
    virtual void signalRWrapperDidCloseWithError(const ErrorPtr& error) = 0;
    virtual void signalRWrapperWillReconnectWithError(const ErrorPtr& error) = 0;
    virtual void signalRWrapperDidAppStoreRedirected() = 0;
};

class SignalRWrapper : private HubConnectionDelegate {
public:
    static inline const QString kHubPath = QStringLiteral("/chathub?isAppRedirect=true&token=");
    static inline const QString kMethodAppStoreRedirected = QStringLiteral("AppStoreRedirected");
    static inline const QString kMethodRoomClose = QStringLiteral("RoomClose");
    // The delays before each new try of a connection that failed to open or was lost.
    static inline const QList<std::chrono::milliseconds> kReconnectDelays {
        std::chrono::milliseconds(0), std::chrono::seconds(2), std::chrono::seconds(10), std::chrono::seconds(30)};

    // Gives the AI service client the stored device identifier as its user id (the token carries it)
    // and builds the connection; none when the hub URL is not a valid URL. Tests give shorter delays.
    explicit SignalRWrapper(const QList<std::chrono::milliseconds>& reconnectDelays = kReconnectDelays);
    ~SignalRWrapper() override;
    SignalRWrapper(const SignalRWrapper&) = delete;
    SignalRWrapper& operator=(const SignalRWrapper&) = delete;

    // The service URL, the hub path and the token as one text, as the service expects it.
    static QString hubURLText(const QString& serviceURL, const QString& token);

    void setDelegate(SignalRWrapperDelegate* delegate) { m_delegate = delegate; }
    SignalRWrapperDelegate* delegate() const { return m_delegate; }
    bool hasConnection() const { return m_connection != nullptr; }

    // Nothing without a connection.
    void start();
    void stop();

private:
    void connectionDidOpen(HubConnection& connection) override;
    void connectionDidFailToOpen(const ErrorPtr& error) override;
    void connectionDidClose(const ErrorPtr& error) override;
    void connectionWillReconnect(const ErrorPtr& error) override;
    void connectionDidReconnect(HubConnection& connection) override;

    SignalRWrapperDelegate* m_delegate = nullptr;
    std::unique_ptr<HubConnection> m_connection;
};
