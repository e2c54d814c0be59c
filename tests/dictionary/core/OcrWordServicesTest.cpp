/*
 * Checks that the installed service is null at first, is the very pointer handed over while
 * installed, and is null again after install(nullptr).
 */
#include "dictionary/core/OcrWordServices.h"

#include "FakeOcrWordServices.h"

#include <gtest/gtest.h>

namespace {

TEST(OcrWordServices, AreReachedOnlyWhileInstalled)
{
    EXPECT_EQ(OcrWordServices::installed(), nullptr);
    FakeOcrWordServices fake;
    fake.baseForms.insert(QStringLiteral("went"), QStringLiteral("go"));
    OcrWordServices::install(&fake);
    ASSERT_EQ(OcrWordServices::installed(), &fake);
    EXPECT_EQ(OcrWordServices::installed()->prototypeWordFromString(QStringLiteral("went"), 1), QStringLiteral("go"));
    EXPECT_FALSE(OcrWordServices::installed()->prototypeWordFromString(QStringLiteral("go"), 1).has_value());
    // Cleared before the local fake goes out of scope, so no later test finds a dangling pointer.
    OcrWordServices::install(nullptr);
    EXPECT_EQ(OcrWordServices::installed(), nullptr);
}

} // namespace
