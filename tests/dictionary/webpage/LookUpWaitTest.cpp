#include "dictionary/webpage/LookUpWait.h"

#include <gtest/gtest.h>

#include <thread>

// An answer that never comes ends the wait with -1001, and a late answer does not leak into the next
// look-up.
TEST(LookUpWait, BoundedAndOneAtATime)
{
    LookUpWait wait;
    ASSERT_TRUE(wait.begin());
    EXPECT_FALSE(wait.begin()) << "one look-up at a time";
    const LookUpWait::Answer silent = wait.wait(0.05, QStringLiteral("TestEngine"));
    ASSERT_TRUE(silent.error);
    EXPECT_EQ(silent.error->code(), -1001);
    EXPECT_EQ(silent.error->domain(), u"TestEngine");
    EXPECT_EQ(silent.error->localizedFailureReason(), u"wait result time out");

    wait.finish(QStringLiteral("late"), nullptr);
    ASSERT_TRUE(wait.begin());
    std::thread answering([&] { wait.finish(QStringLiteral("fresh"), nullptr); });
    const LookUpWait::Answer answer = wait.wait(10, QStringLiteral("TestEngine"));
    answering.join();
    EXPECT_EQ(answer.resultHTML, u"fresh");
    EXPECT_FALSE(answer.error);
}
