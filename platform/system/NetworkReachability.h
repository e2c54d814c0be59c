#pragma once

// A reachability target: can the network reach an address or a host name right now, and a watcher
// that reports when that answer changes. The flags are read from the kernel's routing table over
// rtnetlink (a route lookup for the address, the presence of a default route for the unspecified
// address), host names through the resolver; changes are noticed from rtnetlink's link, address and
// route announcements, so no desktop network manager is needed.
//
// Threads: flags() may be called from any thread; it may block while a host name is resolved.
// schedule() and unschedule() must be called on one thread that runs a Qt event loop; the change
// callback runs on that thread.
//
// Tests replace the flag source for the whole process with setFlagsProvider() and make every
// scheduled target read its flags again with announceChange().

#include <QByteArray>

#include <sys/socket.h>

#include <functional>
#include <memory>
#include <optional>

class NetworkReachabilityWatcher;

namespace NetworkReachabilityFlag {
// The bit values callers test; a target answers only the ones it can tell.
constexpr quint32 kReachable = 0x2;
constexpr quint32 kConnectionRequired = 0x4;
constexpr quint32 kConnectionOnTraffic = 0x8;
constexpr quint32 kInterventionRequired = 0x10;
constexpr quint32 kConnectionOnDemand = 0x20;
} // namespace NetworkReachabilityFlag

class NetworkReachability {
public:
    using Callback = std::function<void(quint32 flags)>;
    using FlagsProvider = std::function<std::optional<quint32>(const NetworkReachability& target)>;

    // An IPv4 or IPv6 socket address; null for another family or no address.
    static std::unique_ptr<NetworkReachability> createWithAddress(const sockaddr* address);
    // A host name as UTF-8; null for an empty name.
    static std::unique_ptr<NetworkReachability> createWithName(const QByteArray& nodeName);

    ~NetworkReachability();
    NetworkReachability(const NetworkReachability&) = delete;
    NetworkReachability& operator=(const NetworkReachability&) = delete;

    // The current flags; empty when they cannot be read.
    std::optional<quint32> flags() const;

    // The target's address (for an address target) or host name (for a name target).
    const std::optional<sockaddr_storage>& address() const { return m_address; }
    const QByteArray& hostName() const { return m_hostName; }

    // Watches for changes on the calling thread's event loop and calls the callback with the new
    // flags whenever they differ from the last flags seen. False when already scheduled or when
    // the kernel's announcements cannot be received.
    bool schedule(Callback callback);
    // Stops watching; must run on the thread that scheduled. Nothing when not scheduled.
    void unschedule();
    bool isScheduled() const { return m_watcher != nullptr; }

    // Test hooks, for the whole process. An empty provider restores the system's flags.
    static void setFlagsProvider(FlagsProvider provider);
    static void announceChange();

private:
    NetworkReachability() = default;

    std::optional<quint32> systemFlags() const;

    std::optional<sockaddr_storage> m_address;
    QByteArray m_hostName;
    NetworkReachabilityWatcher* m_watcher = nullptr; // owned; lives on the scheduling thread
};
