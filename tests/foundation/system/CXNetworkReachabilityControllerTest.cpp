/*
 * Tests CXNetworkReachabilityController without a real network by replacing the function that
 * NetworkReachability asks for its flags. The fixture's replacement counts each question and
 * passes it to a function that a test can swap at any time. A table fixes the rule from flags to
 * status, where 1 is reachable and 0 is not. The other tests check which targets are asked about,
 * what happens without a target or a reading, and when changes are posted to the
 * NotificationCenter. Changes are delivered by the event loop, so those tests run it by hand after
 * announcing one.
 */
#include "foundation/system/CXNetworkReachabilityController.h"

#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <ostream>

namespace {

using namespace NetworkReachabilityFlag;

class ReachabilityControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NetworkReachability::setFlagsProvider([this](const NetworkReachability& target) {
            ++asked;
            // Looked up anew at each question, so a test may assign another function after SetUp.
            return answer(target);
        });
    }
    // The provider captured this fixture's address, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { NetworkReachability::setFlagsProvider({}); }

    // Answers reachable unless a test replaces it; an empty optional stands for flags that could
    // not be read.
    std::function<std::optional<quint32>(const NetworkReachability&)> answer
        = [](const NetworkReachability&) { return std::optional<quint32>(kReachable); };
    // Lets a test prove that a call was turned down before any flags were asked for.
    std::atomic<int> asked {0};
};

struct FlagsCase {
    quint32 flags;
    qint64 status;
};

// GoogleTest finds this by argument type and uses it to describe a failing case, in place of a
// dump of the struct's bytes.
void PrintTo(const FlagsCase& c, std::ostream* os)
{
    *os << "flags 0x" << std::hex << c.flags;
}

class StatusRule : public ::testing::TestWithParam<FlagsCase> { };

TEST_P(StatusRule, FollowsTheFlags)
{
    EXPECT_EQ(CXNetworkReachabilityController::statusForFlags(GetParam().flags), GetParam().status);
}

// Without kReachable the status is 0 whatever else is set. With it, kConnectionRequired turns the
// status to 0 unless the connection comes up on traffic or on demand and needs no intervention. So
// reachable, required and on traffic gives 1, and adding kInterventionRequired gives 0.
// Intervention without a required connection stays at 1.
INSTANTIATE_TEST_SUITE_P(Flags, StatusRule,
    ::testing::Values(FlagsCase {kReachable, 1}, FlagsCase {kReachable | kConnectionRequired, 0},
        FlagsCase {kReachable | kConnectionRequired | kConnectionOnTraffic, 1},
        FlagsCase {kReachable | kConnectionRequired | kConnectionOnDemand, 1},
        FlagsCase {kReachable | kConnectionRequired | kConnectionOnTraffic | kInterventionRequired, 0},
        FlagsCase {kReachable | kInterventionRequired, 1}, FlagsCase {0, 0},
        FlagsCase {kConnectionOnTraffic | kConnectionOnDemand, 0},
        FlagsCase {kConnectionRequired | kConnectionOnTraffic, 0}));

QString addressText(const NetworkReachability& target)
{
    // Targets known by host name or by another address family give an empty text, so they would
    // show up as a mismatch in the list.
    if (!target.address() || target.address()->ss_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(*target.address()).sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

TEST_F(ReachabilityControllerTest, FixedTargetsAskForTheirAddresses)
{
    QStringList targets;
    answer = [&targets](const NetworkReachability& target) {
        targets << addressText(target);
        return std::optional<quint32>(kReachable);
    };
    EXPECT_TRUE(CXNetworkReachabilityController::checkForInternetConnection());
    EXPECT_TRUE(CXNetworkReachabilityController::checkForLocalWiFi());
    // The list is in call order, and its length also shows that each check asked exactly once. The
    // second address is the IPv4 link-local network.
    EXPECT_EQ(targets, (QStringList {QStringLiteral("0.0.0.0"), QStringLiteral("169.254.0.0")}));
}

TEST_F(ReachabilityControllerTest, ChecksFollowTheStatus)
{
    answer = [](const NetworkReachability& target) {
        return std::optional<quint32>(
            target.hostName() == "up.example" ? kReachable : kReachable | kConnectionRequired);
    };
    EXPECT_TRUE(CXNetworkReachabilityController::checkWithHostName(QStringLiteral("up.example")));
    EXPECT_FALSE(CXNetworkReachabilityController::checkWithHostName(QStringLiteral("down.example")));
    // This target does not carry the name "up.example", so it gets the flags with a required
    // connection and answers no.
    EXPECT_FALSE(CXNetworkReachabilityController::checkForInternetConnection());

    const auto controller
        = CXNetworkReachabilityController::networkReachabilityControllerWithHostName(QStringLiteral("down.example"));
    ASSERT_TRUE(controller);
    // This reports the flag by itself, so it is true here although the status is 0.
    EXPECT_TRUE(controller->connectionRequired());
    EXPECT_EQ(controller->status(), 0);
}

TEST_F(ReachabilityControllerTest, EmptyHostNameAnswersNoWithoutAsking)
{
    EXPECT_EQ(CXNetworkReachabilityController::networkReachabilityControllerWithHostName(QString()), nullptr);
    EXPECT_FALSE(CXNetworkReachabilityController::checkWithHostName(QString()));
    EXPECT_FALSE(CXNetworkReachabilityController::checkWithHostName(QStringLiteral("")));
    EXPECT_FALSE(CXNetworkReachabilityController::checkWithAddress(nullptr));
    // Null and empty names and a null address must all be rejected before the provider is reached.
    EXPECT_EQ(asked.load(), 0);
}

TEST_F(ReachabilityControllerTest, UnreadableFlagsOrNoTargetAnswerNotReachable)
{
    answer = [](const NetworkReachability&) { return std::optional<quint32>(); };
    const auto controller = CXNetworkReachabilityController::networkReachabilityControllerForInternetConnection();
    // The controller is still created when its flags cannot be read; only its answers fall back to
    // "not reachable".
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->status(), 0);
    EXPECT_FALSE(controller->connectionRequired());

    // A default-constructed controller has no target, so it must answer without a reference to
    // ask.
    CXNetworkReachabilityController empty;
    EXPECT_EQ(empty.networkReachabilityRef(), nullptr);
    EXPECT_EQ(empty.status(), 0);
    EXPECT_FALSE(empty.connectionRequired());
}

TEST_F(ReachabilityControllerTest, StartedControllerPostsEveryChangeUntilStopped)
{
    quint32 current = kReachable;
    // Captured by reference, so assigning to the variable changes the next reading.
    answer = [&current](const NetworkReachability&) { return std::optional<quint32>(current); };
    const auto controller = CXNetworkReachabilityController::networkReachabilityControllerForInternetConnection();
    ASSERT_TRUE(controller);
    QList<qint64> statuses;
    NotificationObserver observer = NotificationCenter::defaultCenter().addObserverForName(
        kCXNetworkReachabilityControllerChangedNotification, [&](const Notification& notification) {
            auto* sender = notification.object.value<CXNetworkReachabilityController*>();
            EXPECT_EQ(sender, controller.get());
            EXPECT_TRUE(notification.userInfo.isEmpty());
            statuses << sender->status();
        });
    ASSERT_TRUE(controller->startNotifier());

    // The reading starts at kReachable. The first 0 posts status 0 and the second posts nothing.
    // The combined flags then post 1, and plain kReachable posts 1 again because the flags differ
    // though the status does not.
    for (quint32 flags : {0u, 0u, kReachable | kConnectionRequired | kConnectionOnTraffic, kReachable}) {
        current = flags;
        NetworkReachability::announceChange();
        // Delivers each change before the next value replaces the reading; without this the steps
        // could not be told apart.
        QCoreApplication::processEvents();
    }
    // The unchanged reading posts nothing; a change that keeps the status still posts.
    EXPECT_EQ(statuses, (QList<qint64> {0, 1, 1}));

    controller->stopNotifier();
    // Differs from the last reading, so a notifier that was still running would post a fourth
    // status.
    current = 0;
    NetworkReachability::announceChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(statuses.size(), 3);

    CXNetworkReachabilityController empty;
    // With no target there is nothing to watch, so starting must fail.
    EXPECT_FALSE(empty.startNotifier());
}

TEST_F(ReachabilityControllerTest, DestroyedWhileStartedPostsNothingMore)
{
    quint32 current = kReachable;
    answer = [&current](const NetworkReachability&) { return std::optional<quint32>(current); };
    auto controller = CXNetworkReachabilityController::networkReachabilityControllerWithHostName(QStringLiteral("h"));
    int posted = 0;
    NotificationObserver observer = NotificationCenter::defaultCenter().addObserverForName(
        kCXNetworkReachabilityControllerChangedNotification, [&posted](const Notification&) { ++posted; });
    ASSERT_TRUE(controller->startNotifier());
    current = 0;
    NetworkReachability::announceChange();
    // The change has been announced but not yet delivered. Destroying the controller at this point
    // must cancel the delivery, or the event loop would post for an object that is gone.
    controller.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 0);
}

} // namespace
