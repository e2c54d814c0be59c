/*
 * Turns the kernel's routing announcements into callback calls. A netlink socket wakes a notifier
 * on the owning thread's event loop, the socket is drained, and the target's flags are read again
 * and compared with the last reading. A process-wide registry lets reevaluateAll() queue the same
 * reading for the live watchers, whatever thread they are on. Stopping clears the target, so a
 * reading that was queued earlier and arrives late does nothing.
 */
#include "platform/system/NetworkReachabilityWatcher.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <set>

namespace {

QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Every live watcher; guarded by registryMutex().
std::set<NetworkReachabilityWatcher*>& registry()
{
    static std::set<NetworkReachabilityWatcher*> watchers;
    return watchers;
}

int openAnnouncementSocket()
{
    // Non-blocking, so that the loop in drainAnnouncements() ends once the queue is empty instead
    // of holding up the event loop.
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl local {};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

NetworkReachabilityWatcher* NetworkReachabilityWatcher::create(
    const NetworkReachability& target, NetworkReachability::Callback callback)
{
    const int fd = openAnnouncementSocket();
    if (fd < 0)
        return nullptr;
    return new NetworkReachabilityWatcher(fd, target, std::move(callback));
}

// The socket is already bound when the first flags are read, so a change just after that reading
// still arrives as an announcement.
NetworkReachabilityWatcher::NetworkReachabilityWatcher(
    int socket, const NetworkReachability& target, NetworkReachability::Callback callback)
    : m_socket(socket)
    , m_notifier(new QSocketNotifier(socket, QSocketNotifier::Read, this))
    , m_target(&target)
    , m_callback(std::move(callback))
    , m_lastFlags(target.flags())
{
    connect(m_notifier, &QSocketNotifier::activated, this, &NetworkReachabilityWatcher::drainAnnouncements);
    QMutexLocker lock(&registryMutex());
    registry().insert(this);
}

NetworkReachabilityWatcher::~NetworkReachabilityWatcher()
{
    stopWatching();
}

void NetworkReachabilityWatcher::dispose()
{
    stopWatching();
    deleteLater();
}

void NetworkReachabilityWatcher::stopWatching()
{
    {
        QMutexLocker lock(&registryMutex());
        registry().erase(this);
    }
    m_target = nullptr;
    m_callback = nullptr;
    if (m_socket >= 0) {
        // The notifier must let go of the descriptor before it is closed, since the number may be
        // reused for another file.
        m_notifier->setEnabled(false);
        ::close(m_socket);
        m_socket = -1;
    }
}

void NetworkReachabilityWatcher::reevaluateAll()
{
    // Holding the lock while queueing keeps the watchers alive: a destructor needs the same lock
    // to leave the registry.
    QMutexLocker lock(&registryMutex());
    for (NetworkReachabilityWatcher* watcher : registry())
        QMetaObject::invokeMethod(watcher, "reevaluate", Qt::QueuedConnection);
}

void NetworkReachabilityWatcher::drainAnnouncements()
{
    // What changed does not matter: one burst of announcements gives one fresh reading.
    std::array<char, 8192> buffer {};
    while (m_socket >= 0 && ::recv(m_socket, buffer.data(), buffer.size(), 0) > 0) { }
    reevaluate();
}

void NetworkReachabilityWatcher::reevaluate()
{
    if (!m_target)
        return;
    const std::optional<quint32> flags = m_target->flags();
    if (flags == m_lastFlags)
        return;
    // Stored before the call, so a reading that runs while the callback is still busy compares
    // with the new flags.
    m_lastFlags = flags;
    // A copy, since the callback may unschedule its target and so clear m_callback.
    const NetworkReachability::Callback callback = m_callback;
    callback(flags.value_or(0));
}
