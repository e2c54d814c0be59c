/*
 * Checks how a status code is read from an error wrapped inside another one. The nested error is
 * taken from the outer error's attached object, and its description is then searched for the
 * gateway failure; everything else, a null error included, ends in the not-found code.
 */
#include "foundation/errors/ErrorCustomAIAsistant.h"
#include "foundation/errors/ErrorCustom.h"

#include <gtest/gtest.h>

namespace {

using namespace ErrorCustom;

ErrorPtr described(const QString& text)
{
    return std::make_shared<const Error>(NSURLErrorDomain, -1011, QVariantMap {{NSLocalizedDescriptionKey, text}});
}

TEST(ErrorCustomAIAsistant, NestedErrorIsTheAttachedErrorOnly)
{
    const ErrorPtr inner = described(QStringLiteral("inner"));
    // The very same shared pointer has to come back, not an equal copy.
    EXPECT_EQ(nestedErrorForAIAsistant(errorWithDomain(QStringLiteral("D"), 1, 1, QString(), object(inner))), inner);
    EXPECT_FALSE(
        nestedErrorForAIAsistant(errorWithDomain(QStringLiteral("D"), 1, 1, QString(), QStringLiteral("text"))));
    EXPECT_FALSE(nestedErrorForAIAsistant(nullptr));
}

TEST(ErrorCustomAIAsistant, StatusCodeIs502OnlyForANestedGatewayFailure)
{
    const auto wrapping
        = [](const ErrorPtr& inner) { return errorWithDomain(QStringLiteral("D"), 1, 1, QString(), object(inner)); };
    // The number in the text decides: the same sentence ending in 503 is not recognised.
    EXPECT_EQ(
        statusCodeForAIAsistant(wrapping(described(QStringLiteral("Expected status code in (200-299), got 502")))),
        502);
    EXPECT_EQ(
        statusCodeForAIAsistant(wrapping(described(QStringLiteral("Expected status code in (200-299), got 503")))),
        kStatusCodeNotFound);
    // The outer error's own text does not count.
    EXPECT_EQ(statusCodeForAIAsistant(described(QStringLiteral("got 502"))), kStatusCodeNotFound);
    EXPECT_EQ(statusCodeForAIAsistant(nullptr), kStatusCodeNotFound);
}

} // namespace
