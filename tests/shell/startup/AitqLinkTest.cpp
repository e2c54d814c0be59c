/*
 * Tests how a start with an aitq link is handled: the link is parsed into a room and a test flag,
 * the flag's text is read as a boolean, and a second start passes its link to the program already
 * running. The first two are plain tables of input and result. The last uses two SingleInstance
 * objects with one name in this process, so the event loop has to run for the message to arrive.
 */
#include "shell/startup/AitqLink.h"
#include "shell/startup/SingleInstance.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// One row of the parser's table; a link of std::nullopt means that the text must be refused.
struct LinkCase {
    const char* name;
    const char* text;
    std::optional<AitqLink> link;
};

class AitqLinkTest : public ::testing::TestWithParam<LinkCase> { };

TEST_P(AitqLinkTest, Parses)
{
    EXPECT_EQ(AitqLinks::parse(QString::fromUtf8(GetParam().text)), GetParam().link);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits or underscores. The room texts are percent-encoded: "..%2Fadmin"
// stands for "../admin".
INSTANTIATE_TEST_SUITE_P(Cases, AitqLinkTest,
    ::testing::Values(LinkCase {"TestRoom", "aitq://?roomId=ABC&testapi=1", AitqLink {QStringLiteral("ABC"), true}},
        LinkCase {"RegularRoom", "aitq://?roomId=ABC&testapi=0", AitqLink {QStringLiteral("ABC"), false}},
        LinkCase {"NoWord", "aitq://?roomId=ABC&testapi=no", AitqLink {QStringLiteral("ABC"), false}},
        LinkCase {"OrderDoesNotMatter", "aitq:?testapi=yes&roomId=a-1", AitqLink {QStringLiteral("a-1"), true}},
        LinkCase {"UpperCaseScheme", "AITQ://?roomId=r9&testapi=true", AitqLink {QStringLiteral("r9"), true}},
        LinkCase {"OtherScheme", "https://?roomId=ABC&testapi=1", std::nullopt},
        LinkCase {"NoRoom", "aitq://?testapi=1", std::nullopt}, LinkCase {"NoFlag", "aitq://?roomId=ABC", std::nullopt},
        LinkCase {"EmptyRoom", "aitq://?roomId=&testapi=1", std::nullopt},
        // A room identifier must not be able to change the room page's address.
        LinkCase {"PathInRoom", "aitq://?roomId=..%2Fadmin&testapi=1", std::nullopt},
        LinkCase {"QueryInRoom", "aitq://?roomId=A%3Ftoken%3Dx&testapi=1", std::nullopt},
        LinkCase {"SpaceInRoom", "aitq://?roomId=A%20B&testapi=1", std::nullopt},
        LinkCase {"NotAUrl", "aitq:// roomId", std::nullopt}, LinkCase {"Empty", "", std::nullopt}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST(AitqFlagTest, ReadsFlagsAsThePlatformDoes)
{
    // Leading spaces, a sign and zeros do not decide: "  +007" is true through its 7, while "-0"
    // and "000" never reach another digit. "x1" is false because of its first letter.
    const std::pair<const char*, bool> cases[]
        = {{"1", true}, {"0", false}, {"  +007", true}, {"-0", false}, {"YES", true}, {"y", true}, {"true", true},
            {"T", true}, {"no", false}, {"false", false}, {"", false}, {"000", false}, {"x1", false}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(AitqLinks::boolValue(QString::fromLatin1(text)), value) << text;
}

TEST(SingleInstanceTest, ALaterStartHandsItsLinkToTheRunningProgram)
{
    // The process number keeps test runs at the same time from reaching each other's instance.
    const QString name = QStringLiteral("ailorimel-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    EXPECT_FALSE(running.sendToRunningInstance(QStringLiteral("nobody listens"))); // first start
    QStringList received;
    ASSERT_TRUE(running.listen([&](const QString& message) { received << message; }));

    SingleInstance later(name);
    // The sender waits for the connection, which the running program's event loop accepts meanwhile.
    bool sent = false;
    // Queued, so that the send starts inside the event loop turned below, which also has to accept
    // its connection.
    QMetaObject::invokeMethod(
        qApp, [&] { sent = later.sendToRunningInstance(QStringLiteral("aitq://?roomId=R&testapi=0")); },
        Qt::QueuedConnection);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !received.isEmpty(); }));
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, QStringList {QStringLiteral("aitq://?roomId=R&testapi=0")});
}

} // namespace
