/*
 * Tests reading and watching the reachability flags of a network target, made from a socket
 * address or a host name. Some tests ask the real system and compare with loopback or the kernel's
 * route tables; others install a provider through FlagsOverride, so that the test decides the
 * flags. A watching test schedules a callback, changes the flags, calls announceChange and then
 * runs the event loop, which is where the callback arrives.
 */
#include "platform/system/NetworkReachability.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/un.h>

#include <vector>

namespace {

using namespace NetworkReachabilityFlag;

sockaddr_in ipv4(const char* text)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

std::unique_ptr<NetworkReachability> targetFor(const char* text)
{
    // The address lives only until this function returns, so the pointer is good just for the
    // call.
    const sockaddr_in address = ipv4(text);
    return NetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&address));
}

// The kernel's own tables, read through /proc, as a second opinion on the default route.
bool procListsDefaultRoute()
{
    QFile ipv4Routes(QStringLiteral("/proc/net/route"));
    if (ipv4Routes.open(QIODevice::ReadOnly)) {
        ipv4Routes.readLine(); // column titles
        while (!ipv4Routes.atEnd()) {
            const QList<QByteArray> fields = ipv4Routes.readLine().simplified().split(' ');
            // Field 3 holds the flags in hex, where 0x1 means up: 0003 passes. The size check
            // covers field 7, the highest index read.
            const bool up = fields.size() > 7 && (fields[3].toUInt(nullptr, 16) & 0x1);
            // A default route has both destination (1) and mask (7) zero; a zero destination alone
            // is not enough.
            if (up && fields[1] == "00000000" && fields[7] == "00000000")
                return true;
        }
    }
    QFile ipv6Routes(QStringLiteral("/proc/net/ipv6_route"));
    if (ipv6Routes.open(QIODevice::ReadOnly)) {
        while (!ipv6Routes.atEnd()) {
            const QList<QByteArray> fields = ipv6Routes.readLine().simplified().split(' ');
            if (fields.size() < 10)
                continue;
            const uint flags = fields[8].toUInt(nullptr, 16);
            // 0x0200 marks a reject route, which turns packets away. The kernel can list a default
            // entry of this kind on lo without any network, so both are ruled out below.
            const bool reject = flags & 0x0200;
            // 32 hex zeros are the 128-bit address ::, and 00 is its prefix length.
            if (fields[0] == QByteArray(32, '0') && fields[1] == "00" && (flags & 0x1) && !reject && fields[9] != "lo")
                return true;
        }
    }
    return false;
}

// Installs a flags provider for one scope. The provider is shared by all targets, so the
// destructor clears it even when a failed ASSERT leaves the test early, and later tests read the
// system again.
class FlagsOverride {
public:
    explicit FlagsOverride(NetworkReachability::FlagsProvider provider)
    {
        NetworkReachability::setFlagsProvider(std::move(provider));
    }
    ~FlagsOverride() { NetworkReachability::setFlagsProvider({}); }
};

TEST(NetworkReachability, RefusesTargetsItCannotWatch)
{
    EXPECT_EQ(NetworkReachability::createWithAddress(nullptr), nullptr);
    // A valid socket address, but of a local socket, which no network route leads to.
    sockaddr_un local {};
    local.sun_family = AF_UNIX;
    EXPECT_EQ(NetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&local)), nullptr);
    EXPECT_EQ(NetworkReachability::createWithName(QByteArray()), nullptr);
    // The explicit length keeps the zero byte in the name; read as a C string it would end there
    // and mean the host "a".
    EXPECT_EQ(NetworkReachability::createWithName(QByteArray("a\0b", 3)), nullptr);
}

TEST(NetworkReachability, LoopbackAddressAndLocalhostAreReachable)
{
    const auto address = targetFor("127.0.0.1");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->flags(), std::optional<quint32>(kReachable));

    sockaddr_in6 loopback6 {};
    loopback6.sin6_family = AF_INET6;
    loopback6.sin6_addr = in6addr_loopback;
    const auto address6 = NetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&loopback6));
    ASSERT_TRUE(address6);
    EXPECT_TRUE(address6->flags());

    const auto name = NetworkReachability::createWithName("localhost");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->flags(), std::optional<quint32>(kReachable));
}

TEST(NetworkReachability, DefaultRouteAgreesWithTheKernelsTables)
{
    const auto target = targetFor("0.0.0.0");
    ASSERT_TRUE(target);
    const std::optional<quint32> flags = target->flags();
    ASSERT_TRUE(flags);
    // Compares yes with yes or no with no, so the test holds on machines with and without a
    // network.
    EXPECT_EQ((*flags & kReachable) != 0, procListsDefaultRoute());
}

TEST(NetworkReachability, ProviderReplacesTheSystemUntilCleared)
{
    const auto target = targetFor("0.0.0.0");
    {
        FlagsOverride override([](const NetworkReachability& t) -> std::optional<quint32> {
            // A target made from a name has no address, which lets the provider tell the two
            // targets apart.
            return t.address() ? kConnectionRequired : kReachable;
        });
        EXPECT_EQ(target->flags(), std::optional<quint32>(kConnectionRequired));
        EXPECT_EQ(NetworkReachability::createWithName("example.org")->flags(), std::optional<quint32>(kReachable));
    }
    // With the system back in charge the flags depend on the machine, so only their presence is
    // checked; loopback has a known answer.
    EXPECT_EQ(target->flags().has_value(), true);
    EXPECT_EQ(targetFor("127.0.0.1")->flags(), std::optional<quint32>(kReachable));
}

class ScheduledTarget : public ::testing::Test {
protected:
    // The order of the members matters: the provider reads current, and it is in place before
    // target is made. On destruction target goes first, while the provider is still installed.
    quint32 current = kReachable;
    FlagsOverride override {[this](const NetworkReachability&) -> std::optional<quint32> { return current; }};
    std::unique_ptr<NetworkReachability> target = targetFor("0.0.0.0");
    std::vector<quint32> seen;
};

TEST_F(ScheduledTarget, CallsBackOnlyWhenTheFlagsChange)
{
    ASSERT_TRUE(target->schedule([this](quint32 flags) { seen.push_back(flags); }));
    // A target takes one callback at a time; the second is refused and the first stays.
    EXPECT_FALSE(target->schedule([](quint32) {}));

    // The flags are still those from the time of scheduling, so an announcement alone calls
    // nobody.
    NetworkReachability::announceChange();
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());

    current = 0;
    NetworkReachability::announceChange();
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0u);

    target->unschedule();
    // The flags do change here, so the silence is due to unschedule and not to equal flags.
    current = kReachable;
    NetworkReachability::announceChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ScheduledTarget, CallbackMayDestroyItsOwnTarget)
{
    ASSERT_TRUE(target->schedule([this](quint32 flags) {
        seen.push_back(flags);
        // Destroys the target in the middle of its own call, so nothing may touch it once the
        // callback returns.
        target.reset();
    }));
    current = 0;
    NetworkReachability::announceChange();
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    // A second change, to show that nothing of the destroyed target is still listening.
    current = kReachable;
    NetworkReachability::announceChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ScheduledTarget, DestroyedWhileScheduledIsNeverCalledAgain)
{
    ASSERT_TRUE(target->schedule([this](quint32 flags) { seen.push_back(flags); }));
    current = 0;
    NetworkReachability::announceChange(); // queued before the target goes
    target.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());
}

} // namespace
