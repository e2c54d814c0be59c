/*
 * Relays the login manager's sleep signal from the system bus to a notification centre. The first
 * request for the workspace's centre that finds an application object queues the creation of one
 * watcher, which subscribes when built and unsubscribes when destroyed.
 */
#include "platform/power/WorkspaceSleep.h"

#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>

#include <mutex>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

} // namespace

namespace Workspace {

NotificationCenter& notificationCenter()
{
    static NotificationCenter center;
    static std::once_flag watching;
    // Tested outside call_once, so a call made before the application object exists does not use
    // up the only start.
    if (QCoreApplication::instance()) {
        std::call_once(watching, [] {
            // It watches for as long as the application object lives.
            MainQueue::async(
                [] { new SleepWakeWatcher(QDBusConnection::systemBus(), center, QCoreApplication::instance()); });
        });
    }
    return center;
}

} // namespace Workspace

SleepWakeWatcher::SleepWakeWatcher(QDBusConnection bus, NotificationCenter& center, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_center(center)
{
    m_watching
        = m_bus.isConnected() && m_bus.connect(kService, kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)));
}

SleepWakeWatcher::~SleepWakeWatcher()
{
    if (m_watching)
        m_bus.disconnect(kService, kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)));
}

void SleepWakeWatcher::prepareForSleep(bool start)
{
    // The signal comes twice per sleep, with true before it and false after waking.
    m_center.postNotificationName(start ? NSWorkspaceWillSleepNotification : NSWorkspaceDidWakeNotification);
}
