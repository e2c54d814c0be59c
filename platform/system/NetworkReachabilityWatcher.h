#pragma once

// Watches the kernel's link, address and route announcements for one scheduled reachability target
// and calls the target's callback when its flags change. Lives on the thread that scheduled it.

#include "platform/system/NetworkReachability.h"

#include <QObject>

#include <optional>

class QSocketNotifier;

class NetworkReachabilityWatcher : public QObject {
    Q_OBJECT

public:
    // Null when the kernel's announcements cannot be received.
    static NetworkReachabilityWatcher* create(
        const NetworkReachability& target, NetworkReachability::Callback callback);
    ~NetworkReachabilityWatcher() override;

    // Stops watching at once and deletes the watcher from its event loop, so that a callback that
    // unschedules its own target never deletes the watcher under its feet.
    void dispose();

    // Queues a fresh reading of the flags on every watcher's thread.
    static void reevaluateAll();

private:
    NetworkReachabilityWatcher(int socket, const NetworkReachability& target, NetworkReachability::Callback callback);

    void stopWatching();
    void drainAnnouncements();
    Q_INVOKABLE void reevaluate();

    int m_socket;
    QSocketNotifier* m_notifier;
    const NetworkReachability* m_target; // null once disposed
    NetworkReachability::Callback m_callback;
    std::optional<quint32> m_lastFlags;
};
