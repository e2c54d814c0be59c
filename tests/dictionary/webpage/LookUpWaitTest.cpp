#include "dictionary/webpage/LookUpWait.h"

#include <gtest/gtest.h>

#include <thread>

// An answer that never comes ends the wait with -1001, and a late answer does not leak into the next
// look-up.
TEST(LookUpWait, BoundedAndOneAtATime)
{
    LookUpWait wait;
    const std::optional<uint64_t> first = wait.begin();
    ASSERT_TRUE(first);
    EXPECT_FALSE(wait.begin()) << "one look-up at a time";
    const LookUpWait::Answer silent = wait.wait(0.05, QStringLiteral("TestEngine"));
    ASSERT_TRUE(silent.error);
    EXPECT_EQ(silent.error->code(), -1001);
    EXPECT_EQ(silent.error->domain(), u"TestEngine");
    EXPECT_EQ(silent.error->localizedFailureReason(), u"wait result time out");

    wait.finish(*first, QStringLiteral("late"), nullptr);
    const std::optional<uint64_t> second = wait.begin();
    ASSERT_TRUE(second);
    std::thread answering([&] { wait.finish(*second, QStringLiteral("fresh"), nullptr); });
    const LookUpWait::Answer answer = wait.wait(10, QStringLiteral("TestEngine"));
    answering.join();
    EXPECT_EQ(answer.resultHTML, u"fresh");
    EXPECT_FALSE(answer.error);
}

// An answer that outlived its wait arrives after the next look-up has begun: it must not be taken for
// the next word's answer.
TEST(LookUpWait, LateAnswerIsNotTheNextWordsAnswer)
{
    LookUpWait wait;
    const std::optional<uint64_t> first = wait.begin();
    ASSERT_TRUE(first);
    ASSERT_TRUE(wait.wait(0.01, QStringLiteral("TestEngine")).error);
    const std::optional<uint64_t> second = wait.begin();
    ASSERT_TRUE(second);
    wait.finish(*first, QStringLiteral("first word"), nullptr);
    std::thread answering([&] { wait.finish(*second, QStringLiteral("second word"), nullptr); });
    const LookUpWait::Answer answer = wait.wait(10, QStringLiteral("TestEngine"));
    answering.join();
    EXPECT_EQ(answer.resultHTML, u"second word");
}
