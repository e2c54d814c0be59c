#pragma once

// Whether the network can reach the default route, the link-local network, a host name or an
// address, over the reachability targets of platform/NetworkReachability.
//
// Threads: the checks may run on any thread (a host-name check may block while the name is
// resolved). A controller is used by one thread at a time. A started controller posts
// kCXNetworkReachabilityControllerChangedNotification (object: the controller, no user info) on the
// thread that started it, which must run a Qt event loop and must also be the one that stops it.
//
// Tests set the flags every controller reads with NetworkReachability::setFlagsProvider().

#include "platform/system/NetworkReachability.h"

#include <QMetaType>
#include <QString>

#include <sys/socket.h>

#include <memory>

inline const QString kCXNetworkReachabilityControllerChangedNotification
    = QStringLiteral("CXNetworkReachabilityControllerChangedNotification");

class CXNetworkReachabilityController {
public:
    // 1 when the flags say the target is reachable without a connection first being made by
    // hand, else 0; the one rule behind status().
    static qint64 statusForFlags(quint32 flags);

    // Null when no target can be made for the address or name.
    static std::unique_ptr<CXNetworkReachabilityController> networkReachabilityControllerWithAddress(
        const sockaddr* address);
    static std::unique_ptr<CXNetworkReachabilityController> networkReachabilityControllerWithHostName(
        const QString& hostName);
    // The default route (0.0.0.0) and the link-local network (169.254.0.0).
    static std::unique_ptr<CXNetworkReachabilityController> networkReachabilityControllerForInternetConnection();
    static std::unique_ptr<CXNetworkReachabilityController> networkReachabilityControllerForLocalWiFi();

    // A short-lived controller per call; false also when none could be made.
    static bool checkWithAddress(const sockaddr* address);
    static bool checkWithHostName(const QString& hostName);
    static bool checkForInternetConnection();
    static bool checkForLocalWiFi();

    // A controller without a target answers 0 / false.
    CXNetworkReachabilityController() = default;
    CXNetworkReachabilityController(const CXNetworkReachabilityController&) = delete;
    CXNetworkReachabilityController& operator=(const CXNetworkReachabilityController&) = delete;

    qint64 status() const;
    bool connectionRequired() const;

    // Posts the changed notification on every change of the target's flags until stopped or
    // destroyed. False without a target or when the changes cannot be watched.
    bool startNotifier();
    void stopNotifier();

    // The controller's target; owned by the controller.
    NetworkReachability* networkReachabilityRef() const { return m_target.get(); }
    void setNetworkReachabilityRef(std::unique_ptr<NetworkReachability> target);

private:
    std::unique_ptr<NetworkReachability> m_target;
};

Q_DECLARE_METATYPE(CXNetworkReachabilityController*)
