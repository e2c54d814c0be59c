#include "shell/startup/WebEngineEnvironment.h"
#include "shell/startup/WebEngineSandbox.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QWebEnginePage>

#include <string>
#include <vector>

extern char** environ;

namespace {

// The environment's list (where it lies) and its entries.
struct EnvironmentSnapshot {
    char** list = nullptr;
    std::vector<std::string> entries;
};

EnvironmentSnapshot environmentNow()
{
    EnvironmentSnapshot snapshot {environ, {}};
    for (char** entry = environ; entry && *entry; ++entry)
        snapshot.entries.emplace_back(*entry);
    return snapshot;
}

// Worker threads read the environment while the first page starts the web engine: once prepared, the
// engine's start must leave the list where it lies with the same entries. This program starts the
// engine here for the first time (no other test of it makes a page).
TEST(WebEngineEnvironmentTest, TheEnginesStartLeavesThePreparedEnvironmentInPlace)
{
    WebEngineEnvironment::prepare(WebEngineSandbox::runningAsRoot());
    for (const auto& [name, value] : WebEngineEnvironment::kEngineVariables)
        EXPECT_EQ(qgetenv(name), value) << name;
    const EnvironmentSnapshot before = environmentNow();

    QWebEnginePage page;
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page.setHtml(QStringLiteral("<p>ready</p>"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return loaded; })) << "the page did not load";

    const EnvironmentSnapshot after = environmentNow();
    EXPECT_EQ(after.list, before.list) << "the web engine's start moved the environment";
    EXPECT_EQ(after.entries, before.entries) << "the web engine's start changed the environment";
}

} // namespace
