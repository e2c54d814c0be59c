#include "foundation/system/ApplicationIdle.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace ApplicationIdle {
namespace {

const QString kConnectionName = QStringLiteral("lorimel-idle-inhibitor");
// libdbus's own default, used when the environment names no system bus.
const QString kDefaultSystemBusAddress = QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
constexpr int kCallTimeoutMs = 5000;

// The open inhibitor locks by identifier; closing a lock's descriptor releases it.
struct Locks {
    QMutex mutex;
    std::map<quint32, QDBusUnixFileDescriptor> byIdentifier;
    quint32 lastIdentifier = 0;
};

Locks& locks()
{
    static Locks instance;
    return instance;
}

// The kept connection to the system bus, or a new one when it was lost or never made, so that a bus
// that appears or restarts later (or a test's own bus) is found. The address is read here rather
// than by libdbus, which reads it only once.
QDBusConnection systemBus()
{
    const QDBusConnection kept(kConnectionName);
    if (kept.isConnected())
        return kept;
    QDBusConnection::disconnectFromBus(kConnectionName);
    QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty())
        address = kDefaultSystemBusAddress;
    QDBusConnection bus = QDBusConnection::connectToBus(address, kConnectionName);
    if (!bus.isConnected())
        QDBusConnection::disconnectFromBus(kConnectionName);
    return bus;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("AI Lorimel") : name;
}

QDBusMessage inhibitIdle(const QString& reason)
{
    QDBusMessage inhibit = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("idle") << applicationName() << reason << QStringLiteral("block");
    // A kept connection may have lost a bus that restarted since; then one fresh connection tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDBusConnection bus = systemBus();
        if (!bus.isConnected())
            break;
        const QDBusMessage reply = bus.call(inhibit, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage || bus.isConnected())
            return reply;
        QDBusConnection::disconnectFromBus(kConnectionName);
    }
    return {};
}

} // namespace

quint32 pauseIdleMechanismWithReason(const QString& reason)
{
    const QDBusMessage reply = inhibitIdle(reason);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid())
        return 0;

    Locks& all = locks();
    QMutexLocker lock(&all.mutex);
    do {
        ++all.lastIdentifier;
    } while (all.lastIdentifier == 0 || all.byIdentifier.count(all.lastIdentifier) != 0);
    all.byIdentifier.emplace(all.lastIdentifier, descriptor);
    return all.lastIdentifier;
}

void resumeIdleMechanismWithID(quint32 identifier)
{
    if (identifier == 0)
        return;
    Locks& all = locks();
    QMutexLocker lock(&all.mutex);
    all.byIdentifier.erase(identifier);
}

} // namespace ApplicationIdle
