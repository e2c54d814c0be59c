/*
 * Answers whether an address or host name can be reached by turning routing-table lookups into
 * flag bits, and leaves watching for changes to a separate watcher object. A target holds either
 * an address or a host name; flags() asks the process-wide provider when one is set, else the
 * routing table, resolving a name to its addresses on the way. schedule() and unschedule() create
 * and dispose the watcher, which calls flags() on this target again, so the destructor ends the
 * watch before the target goes away.
 */
#include "platform/system/NetworkReachability.h"

#include "platform/system/NetworkReachabilityWatcher.h"
#include "platform/system/RouteTable.h"

#include <QMutex>
#include <QMutexLocker>

#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

namespace {

QMutex& providerMutex()
{
    static QMutex mutex;
    return mutex;
}

NetworkReachability::FlagsProvider& provider()
{
    static NetworkReachability::FlagsProvider flagsProvider;
    return flagsProvider;
}

// A family other than AF_INET is read as IPv6, so only these two may come in; createWithAddress()
// refuses the rest.
bool isUnspecified(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr == htonl(INADDR_ANY);
    return IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

std::optional<quint32> flagsForAddress(const sockaddr_storage& address)
{
    // The unspecified address stands for "any route out", that is the default route.
    const std::optional<bool> reachable
        = isUnspecified(address) ? RouteTable::hasDefaultRoute() : RouteTable::isRoutable(address);
    if (!reachable)
        return std::nullopt;
    return *reachable ? NetworkReachabilityFlag::kReachable : 0;
}

std::optional<quint32> flagsForName(const QByteArray& name)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &results) != 0)
        return 0; // a name that does not resolve cannot be reached
    // Stays empty until some address gives a reading: one unroutable and one unreadable address
    // make 0, two unreadable ones make an empty answer. The first reachable address settles it.
    std::optional<quint32> flags;
    for (const addrinfo* entry = results; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        sockaddr_storage address {};
        std::memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        const std::optional<quint32> entryFlags = flagsForAddress(address);
        if (entryFlags)
            flags = flags.value_or(0) | *entryFlags;
        if (flags && (*flags & NetworkReachabilityFlag::kReachable))
            break;
    }
    ::freeaddrinfo(results);
    return flags;
}

} // namespace

std::unique_ptr<NetworkReachability> NetworkReachability::createWithAddress(const sockaddr* address)
{
    if (!address)
        return nullptr;
    size_t size = 0;
    if (address->sa_family == AF_INET)
        size = sizeof(sockaddr_in);
    else if (address->sa_family == AF_INET6)
        size = sizeof(sockaddr_in6);
    else
        return nullptr;
    std::unique_ptr<NetworkReachability> target(new NetworkReachability);
    sockaddr_storage storage {};
    std::memcpy(&storage, address, size);
    target->m_address = storage;
    return target;
}

std::unique_ptr<NetworkReachability> NetworkReachability::createWithName(const QByteArray& nodeName)
{
    // The name goes to getaddrinfo as a C string, so an embedded null would silently look up a
    // shorter name.
    if (nodeName.isEmpty() || nodeName.contains('\0'))
        return nullptr;
    std::unique_ptr<NetworkReachability> target(new NetworkReachability);
    target->m_hostName = nodeName;
    return target;
}

NetworkReachability::~NetworkReachability()
{
    unschedule();
}

std::optional<quint32> NetworkReachability::flags() const
{
    FlagsProvider flagsProvider;
    {
        // The provider is copied under the lock and called after it is released; a provider that
        // calls setFlagsProvider() itself would otherwise deadlock.
        QMutexLocker lock(&providerMutex());
        flagsProvider = provider();
    }
    if (flagsProvider)
        return flagsProvider(*this);
    return systemFlags();
}

std::optional<quint32> NetworkReachability::systemFlags() const
{
    return m_address ? flagsForAddress(*m_address) : flagsForName(m_hostName);
}

bool NetworkReachability::schedule(Callback callback)
{
    // A second schedule() is refused and the first callback stays in place.
    if (m_watcher || !callback)
        return false;
    m_watcher = NetworkReachabilityWatcher::create(*this, std::move(callback));
    return m_watcher != nullptr;
}

void NetworkReachability::unschedule()
{
    if (!m_watcher)
        return;
    m_watcher->dispose();
    m_watcher = nullptr;
}

void NetworkReachability::setFlagsProvider(FlagsProvider flagsProvider)
{
    QMutexLocker lock(&providerMutex());
    provider() = std::move(flagsProvider);
}

void NetworkReachability::announceChange()
{
    NetworkReachabilityWatcher::reevaluateAll();
}
