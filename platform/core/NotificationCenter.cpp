/*
 * Delivers notifications synchronously, on the posting thread, to the handlers registered for
 * their name. A registration is shared between the centre's list and the NotificationObserver that
 * addObserverForName() returns; destroying that token or calling remove() ends it, so the caller
 * must keep the token for as long as it wants notifications.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

struct NotificationCenter::Registration {
    QString name;
    Handler handler;
    // Atomic because postNotification() reads it without holding the list's mutex.
    std::atomic<bool> removed {false};
};

// Held by shared pointer so that tokens can refer to it weakly and may outlive the centre.
struct NotificationCenter::Observers {
    std::mutex mutex; // guards list
    std::vector<std::shared_ptr<Registration>> list;
};

NotificationCenter::NotificationCenter()
    : m_observers(std::make_shared<Observers>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter centre;
    return centre;
}

NotificationObserver NotificationCenter::addObserverForName(const QString& name, Handler handler)
{
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->handler = std::move(handler);
    {
        std::lock_guard lock(m_observers->mutex);
        m_observers->list.push_back(registration);
    }
    return NotificationObserver(m_observers, std::move(registration));
}

void NotificationCenter::postNotification(const Notification& notification)
{
    // Handlers run outside the lock, so that they may post, add or remove observers themselves.
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(m_observers->mutex);
        for (const auto& registration : m_observers->list) {
            // An observer registered with an empty name receives notifications of any name.
            if (registration->name.isEmpty() || registration->name == notification.name)
                matching.push_back(registration);
        }
    }
    for (const auto& registration : matching) {
        // An observer may have been removed since the list was copied, for instance by an earlier
        // handler of this same post.
        if (!registration->removed.load())
            registration->handler(notification);
    }
}

void NotificationCenter::postNotificationName(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    postNotification(Notification {name, object, userInfo});
}

NotificationObserver::NotificationObserver(std::weak_ptr<NotificationCenter::Observers> observers,
    std::shared_ptr<NotificationCenter::Registration> registration)
    : m_observers(std::move(observers))
    , m_registration(std::move(registration))
{
}

NotificationObserver::NotificationObserver(NotificationObserver&& other) noexcept
    : m_observers(std::move(other.m_observers))
    , m_registration(std::move(other.m_registration))
{
}

NotificationObserver& NotificationObserver::operator=(NotificationObserver&& other) noexcept
{
    if (this != &other) {
        // The old registration must go first; otherwise it would stay listed with no token left to
        // remove it.
        remove();
        m_observers = std::move(other.m_observers);
        m_registration = std::move(other.m_registration);
    }
    return *this;
}

NotificationObserver::~NotificationObserver()
{
    remove();
}

void NotificationObserver::remove()
{
    // Already removed or moved from, so a second call does nothing.
    if (!m_registration)
        return;
    // Set before the erasure, so that a post which has already copied the list skips this handler
    // too.
    m_registration->removed.store(true);
    if (const auto observers = m_observers.lock()) {
        std::lock_guard lock(observers->mutex);
        std::erase(observers->list, m_registration);
    }
    m_registration.reset();
    m_observers.reset();
}
