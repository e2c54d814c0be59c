/*
 * Turns the flags of a reachability target into a yes or no answer and a change notification. The
 * factories get a target from NetworkReachability and wrap it through controllerWithTarget; the
 * static checks make such a controller, read status() once and drop it. status() asks the target
 * for its flags at each call and passes them through statusForFlags.
 */
#include "foundation/system/CXNetworkReachabilityController.h"

#include "platform/core/NotificationCenter.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// Takes the address in host order and stores it in network order, as sockaddr_in requires:
// 0xA9FE0000 becomes the bytes 169, 254, 0, 0 on any machine.
sockaddr_in ipv4Address(in_addr_t hostOrderAddress)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(hostOrderAddress);
    return address;
}

constexpr in_addr_t kLinkLocalNetwork = 0xA9FE0000; // 169.254.0.0

// Takes over the target. A null target gives a null controller, so the factories never hand out
// one without a target.
std::unique_ptr<CXNetworkReachabilityController> controllerWithTarget(std::unique_ptr<NetworkReachability> target)
{
    if (!target)
        return nullptr;
    auto controller = std::make_unique<CXNetworkReachabilityController>();
    controller->setNetworkReachabilityRef(std::move(target));
    return controller;
}

bool isReachable(const std::unique_ptr<CXNetworkReachabilityController>& controller)
{
    return controller && controller->status() == 1;
}

} // namespace

// For example, kReachable with kConnectionRequired gives 0; adding kConnectionOnDemand gives 1;
// adding kInterventionRequired as well gives 0 again.
qint64 CXNetworkReachabilityController::statusForFlags(quint32 flags)
{
    using namespace NetworkReachabilityFlag;
    if (!(flags & kReachable))
        return 0;
    if (!(flags & kConnectionRequired))
        return 1;
    // A connection that the system makes by itself, on traffic or on demand, without the user.
    const bool automatic = (flags & (kConnectionOnTraffic | kConnectionOnDemand)) != 0;
    return automatic && !(flags & kInterventionRequired) ? 1 : 0;
}

std::unique_ptr<CXNetworkReachabilityController>
CXNetworkReachabilityController::networkReachabilityControllerWithAddress(const sockaddr* address)
{
    return controllerWithTarget(NetworkReachability::createWithAddress(address));
}

std::unique_ptr<CXNetworkReachabilityController>
CXNetworkReachabilityController::networkReachabilityControllerWithHostName(const QString& hostName)
{
    if (hostName.isEmpty())
        return nullptr;
    return controllerWithTarget(NetworkReachability::createWithName(hostName.toUtf8()));
}

std::unique_ptr<CXNetworkReachabilityController>
CXNetworkReachabilityController::networkReachabilityControllerForInternetConnection()
{
    const sockaddr_in address = ipv4Address(INADDR_ANY);
    // The pointer refers to a local variable, so it is good only for the duration of this call.
    return networkReachabilityControllerWithAddress(reinterpret_cast<const sockaddr*>(&address));
}

std::unique_ptr<CXNetworkReachabilityController>
CXNetworkReachabilityController::networkReachabilityControllerForLocalWiFi()
{
    const sockaddr_in address = ipv4Address(kLinkLocalNetwork);
    return networkReachabilityControllerWithAddress(reinterpret_cast<const sockaddr*>(&address));
}

bool CXNetworkReachabilityController::checkWithAddress(const sockaddr* address)
{
    return isReachable(networkReachabilityControllerWithAddress(address));
}

bool CXNetworkReachabilityController::checkWithHostName(const QString& hostName)
{
    return isReachable(networkReachabilityControllerWithHostName(hostName));
}

bool CXNetworkReachabilityController::checkForInternetConnection()
{
    return isReachable(networkReachabilityControllerForInternetConnection());
}

bool CXNetworkReachabilityController::checkForLocalWiFi()
{
    return isReachable(networkReachabilityControllerForLocalWiFi());
}

qint64 CXNetworkReachabilityController::status() const
{
    // A missing target and flags that could not be read both end as nullopt, so a 0 does not tell
    // them from an unreachable target.
    const std::optional<quint32> flags = m_target ? m_target->flags() : std::nullopt;
    return flags ? statusForFlags(*flags) : 0;
}

bool CXNetworkReachabilityController::connectionRequired() const
{
    const std::optional<quint32> flags = m_target ? m_target->flags() : std::nullopt;
    // Independent of status(): a reachable target whose connection comes up on traffic has status
    // 1 and still answers true here.
    return flags && (*flags & NetworkReachabilityFlag::kConnectionRequired);
}

bool CXNetworkReachabilityController::startNotifier()
{
    if (!m_target)
        return false;
    // Observers ask the controller for its status themselves; the new flags are not passed on.
    return m_target->schedule([this](quint32) {
        // The callback holds the raw this pointer. The class can be neither copied nor moved, so
        // the address stays right while the controller lives.
        NotificationCenter::defaultCenter().postNotificationName(
            kCXNetworkReachabilityControllerChangedNotification, QVariant::fromValue(this));
    });
}

void CXNetworkReachabilityController::stopNotifier()
{
    if (m_target)
        m_target->unschedule();
}

void CXNetworkReachabilityController::setNetworkReachabilityRef(std::unique_ptr<NetworkReachability> target)
{
    // Destroys the previous target. A notifier started on it is not carried over; startNotifier()
    // has to be called again for the new one.
    m_target = std::move(target);
}
