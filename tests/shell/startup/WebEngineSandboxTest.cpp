#include "shell/startup/WebEngineSandbox.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>

namespace {

// Runs each case with the switch as the case sets it and puts back what the test run had.
class WebEngineSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(WebEngineSandbox::kSwitch))
            m_saved = qgetenv(WebEngineSandbox::kSwitch);
        qunsetenv(WebEngineSandbox::kSwitch);
    }
    void TearDown() override
    {
        if (m_saved)
            qputenv(WebEngineSandbox::kSwitch, *m_saved);
        else
            qunsetenv(WebEngineSandbox::kSwitch);
    }

    std::optional<QByteArray> m_saved;
};

TEST_F(WebEngineSandboxTest, RootTurnsTheSandboxOff)
{
    EXPECT_TRUE(WebEngineSandbox::disableForRoot(true));
    EXPECT_EQ(qgetenv(WebEngineSandbox::kSwitch), "1");
    // Once is enough: a second call changes nothing.
    EXPECT_FALSE(WebEngineSandbox::disableForRoot(true));
}

TEST_F(WebEngineSandboxTest, AnOrdinaryUserKeepsTheSandbox)
{
    EXPECT_FALSE(WebEngineSandbox::disableForRoot(false));
    EXPECT_FALSE(qEnvironmentVariableIsSet(WebEngineSandbox::kSwitch));
}

TEST_F(WebEngineSandboxTest, TheUsersOwnSwitchStays)
{
    qputenv(WebEngineSandbox::kSwitch, "0");
    EXPECT_FALSE(WebEngineSandbox::disableForRoot(true));
    EXPECT_EQ(qgetenv(WebEngineSandbox::kSwitch), "0");
}

} // namespace
