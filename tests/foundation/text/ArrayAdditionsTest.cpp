/*
 * Checks that the string look-up gives the index of the first match, minds case, and answers
 * kNotFound for a missing string or an empty list.
 */
#include "foundation/text/ArrayAdditions.h"

#include <gtest/gtest.h>

namespace {

TEST(ArrayAdditions, FindsTheFirstEqualString)
{
    const QStringList list {QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("ko")};
    EXPECT_EQ(ArrayAdditions::indexOfString(list, QStringLiteral("ko")), 1);
    EXPECT_EQ(ArrayAdditions::indexOfString(list, QStringLiteral("KO")), kNotFound);
    EXPECT_EQ(ArrayAdditions::indexOfString(QStringList(), QStringLiteral("en")), kNotFound);
}

} // namespace
