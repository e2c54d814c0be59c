#pragma once

// The workspace's notification centre with its sleep and wake notifications. The system's login
// manager (logind) announces a sleep with PrepareForSleep(true) on the system bus and the wake with
// PrepareForSleep(false); a watcher turns them into NSWorkspaceWillSleepNotification and
// NSWorkspaceDidWakeNotification, posted on the main thread. Without a system bus or login manager
// nothing is posted.

#include "platform/core/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

inline const QString NSWorkspaceWillSleepNotification = QStringLiteral("NSWorkspaceWillSleepNotification");
inline const QString NSWorkspaceDidWakeNotification = QStringLiteral("NSWorkspaceDidWakeNotification");

namespace Workspace {

// The workspace's own centre, apart from the default one. The first call, once the application object
// exists, starts watching the system bus for as long as that object lives; the centre lives until the
// process ends.
NotificationCenter& notificationCenter();

} // namespace Workspace

// Posts the sleep and wake notifications on a centre for the login manager's signal on a bus, for as
// long as it lives, on the thread it lives on.
class SleepWakeWatcher : public QObject {
    Q_OBJECT

public:
    SleepWakeWatcher(QDBusConnection bus, NotificationCenter& center, QObject* parent = nullptr);
    ~SleepWakeWatcher() override;

    // Whether the bus accepted the subscription.
    bool isWatching() const { return m_watching; }

private slots:
    void prepareForSleep(bool start);

private:
    QDBusConnection m_bus;
    NotificationCenter& m_center;
    bool m_watching = false;
};
