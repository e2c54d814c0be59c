#pragma once

// The application's notification centre: observers register a handler for a notification name and
// are called synchronously on the thread that posts, in the order they were added.
//
// Thread safety: add, remove and post may be called from any thread at the same time. An observer
// removed before a post reaches it is not called, also when another handler of the same post removes
// it. Removal does not wait for a call that is already running on another thread, so an observer
// that is removed from a thread other than the posting one must tolerate one late call.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

struct Notification {
    QString name;
    QVariant object; // the sender or the posted value; empty when none
    QVariantMap userInfo;
};

class NotificationObserver;

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre; lives until the process ends.
    static NotificationCenter& defaultCenter();

    // The observer stays registered while the returned object lives. An empty name observes every
    // notification.
    [[nodiscard]] NotificationObserver addObserverForName(const QString& name, Handler handler);

    void postNotification(const Notification& notification);
    void postNotificationName(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

private:
    friend class NotificationObserver;
    struct Registration;
    struct Observers;
    std::shared_ptr<Observers> m_observers;
};

// Keeps one observer registered for as long as it lives (move-only); remove() ends it earlier.
// It may outlive its centre.
class NotificationObserver {
public:
    NotificationObserver() = default;
    NotificationObserver(NotificationObserver&& other) noexcept;
    NotificationObserver& operator=(NotificationObserver&& other) noexcept;
    NotificationObserver(const NotificationObserver&) = delete;
    NotificationObserver& operator=(const NotificationObserver&) = delete;
    ~NotificationObserver();

    void remove();
    bool isActive() const { return m_registration != nullptr; }

private:
    friend class NotificationCenter;
    NotificationObserver(std::weak_ptr<NotificationCenter::Observers> observers,
        std::shared_ptr<NotificationCenter::Registration> registration);

    std::weak_ptr<NotificationCenter::Observers> m_observers;
    std::shared_ptr<NotificationCenter::Registration> m_registration;
};
