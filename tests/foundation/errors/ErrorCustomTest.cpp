/*
 * Covers the building, searching and printing of errors, and the mapping of curl failures onto
 * platform codes. An error carries a domain, a code and a map of entries, and one entry may hold
 * another error, which forms the chain that the search functions and descriptions follow. The
 * mapping belongs here because its results must be recognised by the network search.
 */
#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

namespace {

using namespace ErrorCustom;

TEST(ErrorCustom, ErrorWithoutReasonOrObjectHasTwoEntries)
{
    const ErrorPtr error = errorWithDomain(QStringLiteral("CXTest"), 1, 0, QString());
    EXPECT_EQ(error->domain(), QStringLiteral("CXTest"));
    EXPECT_EQ(error->code(), 1);
    ASSERT_EQ(error->userInfo().size(), 2);
    // The reason entry exists even when no reason was given: its text is empty, but the variant is
    // valid. Code that tests only for the key would take it for a real reason.
    EXPECT_EQ(error->userInfo().value(NSLocalizedFailureReasonErrorKey).toString(), QString());
    EXPECT_TRUE(error->userInfo().value(NSLocalizedFailureReasonErrorKey).isValid());
    // The line number is stored as text, also when it is zero.
    EXPECT_EQ(error->userInfo().value(kKeyLineNumber).toString(), QStringLiteral("0"));
}

TEST(ErrorCustom, ObjectNestsTextOrError)
{
    const ErrorPtr inner = errorWithDomain(QStringLiteral("Inner"), 5, 10, QStringLiteral("inner"));
    const ErrorPtr withText
        = errorWithDomain(QStringLiteral("Outer"), 1, 20, kReasonOperationFailed, QStringLiteral("detail"));
    // An error has to go through object() to fit into the map, while plain text is passed as it
    // is. Reason, line and object make three entries.
    const ErrorPtr withError = errorWithDomain(QStringLiteral("Outer"), 1, 20, kReasonOperationFailed, object(inner));
    EXPECT_EQ(withText->userInfo().value(kKeyObject).toString(), QStringLiteral("detail"));
    EXPECT_EQ(errorFromVariant(withError->userInfo().value(kKeyObject)), inner);
    EXPECT_EQ(withError->userInfo().size(), 3);
    EXPECT_EQ(withError->userInfo().value(kKeyLineNumber).toString(), QStringLiteral("20"));
}

TEST(ErrorCustom, MakeErrorHonoursTheSlotAndCheckFlag)
{
    // Without a slot there is nowhere to put an error, so the call reports false.
    EXPECT_FALSE(makeError(nullptr, QStringLiteral("D"), 1, 1, {}, false, false, QStringLiteral("x")));

    ErrorPtr slot;
    // The placeholders are filled in order, the first with the text and the second with the 64-bit
    // number.
    EXPECT_TRUE(makeError(&slot, QStringLiteral("D"), 7, 42, {}, false, false, QStringLiteral("%@ failed with %ld"),
        QStringLiteral("open"), qint64(13)));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->localizedFailureReason(), QStringLiteral("open failed with 13"));
    const ErrorPtr first = slot;

    // With the first flag set, a slot that is already filled keeps its error and the call reports
    // false, so the earliest cause survives.
    EXPECT_FALSE(makeError(&slot, QStringLiteral("D"), 8, 43, {}, true, false, QStringLiteral("second")));
    EXPECT_EQ(slot, first);

    // With the flag off, the same filled slot is overwritten.
    EXPECT_TRUE(makeError(&slot, QStringLiteral("D"), 9, 44, {}, false, false, QStringLiteral("third")));
    EXPECT_EQ(slot->code(), 9);
}

TEST(ErrorCustom, AlertMessageFallsBackToDescription)
{
    const ErrorPtr withReason = errorWithDomain(QStringLiteral("D"), 1, 1, kReasonOperationFailed);
    EXPECT_EQ(alertMessage(withReason), kReasonOperationFailed);

    const ErrorPtr described = std::make_shared<const Error>(
        QStringLiteral("D"), 3, QVariantMap {{NSLocalizedDescriptionKey, QStringLiteral("Shown text")}});
    EXPECT_EQ(alertMessage(described), QStringLiteral("Shown text"));

    // Neither a reason nor a description is given here, so the message comes from the error's
    // default description, which must not be empty.
    const ErrorPtr bare = errorWithDomain(QStringLiteral("D"), 4, 1, QString());
    EXPECT_EQ(alertMessage(bare), bare->localizedDescription());
    EXPECT_FALSE(alertMessage(bare).isEmpty());
    EXPECT_EQ(alertMessage(nullptr), QString());
}

TEST(ErrorCustom, FindNetworkErrorSearchesNestedErrors)
{
    const ErrorPtr timedOut = std::make_shared<const Error>(NSURLErrorDomain, -1001);
    const ErrorPtr middle = errorWithDomain(QStringLiteral("Middle"), 1, 2, QString(), object(timedOut));
    const ErrorPtr outer = errorWithDomain(QStringLiteral("Outer"), 1, 3, QString(), object(middle));
    // The search goes down two levels and returns the innermost error itself, not the wrapper that
    // was passed in.
    EXPECT_EQ(findNetworkError(outer), timedOut);

    // Domain and code count together: -1200 is a network error in the URL domain but not in the
    // CFNetwork domain, which does accept -1009. A matching code such as -1001 under a foreign
    // domain is not enough.
    EXPECT_TRUE(findNetworkError(std::make_shared<const Error>(NSURLErrorDomain, -1200)));
    EXPECT_FALSE(findNetworkError(std::make_shared<const Error>(kCFNetworkErrorDomain, -1200)));
    EXPECT_TRUE(findNetworkError(std::make_shared<const Error>(kCFNetworkErrorDomain, -1009)));
    EXPECT_FALSE(findNetworkError(errorWithDomain(QStringLiteral("Outer"), -1001, 1, QString())));
    EXPECT_FALSE(findNetworkError(nullptr));
}

TEST(ErrorCustom, FindStorageErrorMatchesItsDomains)
{
    // The domain alone does not make a storage error; 8001 is on the list for it and 13 is not.
    EXPECT_TRUE(findStorageError(std::make_shared<const Error>(QStringLiteral("KJDataController"), 8001)));
    EXPECT_FALSE(findStorageError(std::make_shared<const Error>(QStringLiteral("KJDataController"), 13)));
}

TEST(ErrorCustom, DetailDescriptionNamesTheEntries)
{
    const ErrorPtr error = errorWithDomain(QStringLiteral("CXSQLiteController"), 1, 75, kReasonOperationFailed);
    // The order of the map's entries is left open: only the start and the end are compared
    // exactly, the rest by search.
    const QString text = detailDescription(error);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("{Error Domain=CXSQLiteController Code=1 \"Operation Failed\" UserInfo={")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Reason=Operation Failed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Line=75"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("}}")));

    // With no entries the UserInfo part is left out altogether, and the missing reason shows as an
    // empty pair of quotes.
    const ErrorPtr bare = std::make_shared<const Error>(QStringLiteral("D"), 2);
    EXPECT_EQ(detailDescription(bare), QStringLiteral("{Error Domain=D Code=2 \"\"}"));

    const ErrorPtr nested = errorWithDomain(QStringLiteral("Outer"), 1, 1, QString(), object(bare));
    EXPECT_TRUE(detailDescription(nested).contains(QStringLiteral("SubError=Error Domain=D Code=2")));
}

TEST(ErrorCustom, GoogleDescriptionShowsHttpStatusData)
{
    const ErrorPtr error = std::make_shared<const Error>(
        kHTTPStatusErrorDomain, 404, QVariantMap {{QStringLiteral("data"), QByteArray("not here")}});
    // The bytes under "data" are shown as quoted text in place of the list of entries.
    EXPECT_EQ(googleDescription(error), QStringLiteral("Error Domain=HTTPStatus Code=404 UserInfo=\"not here\""));
}

TEST(UrlError, MapsCurlFailuresOntoPlatformCodes)
{
    // Several curl codes may share one platform code, as the two TLS failures share -1200. Running
    // out of memory has no network code and ends as -1.
    const std::pair<CURLcode, qint64> cases[] = {
        {CURLE_OPERATION_TIMEDOUT, -1001},
        {CURLE_COULDNT_CONNECT, -1004},
        {CURLE_RECV_ERROR, -1005},
        {CURLE_COULDNT_RESOLVE_HOST, -1009},
        {CURLE_PEER_FAILED_VERIFICATION, -1200},
        {CURLE_SSL_CONNECT_ERROR, -1200},
        {CURLE_URL_MALFORMAT, -1000},
        {CURLE_ABORTED_BY_CALLBACK, -999},
        {CURLE_OUT_OF_MEMORY, -1},
    };
    for (const auto& [curl, code] : cases) {
        const ErrorPtr error = UrlError::errorFromCurlCode(curl, QStringLiteral("https://example.invalid/x"));
        EXPECT_EQ(error->domain(), NSURLErrorDomain);
        EXPECT_EQ(error->code(), code) << curl;
        EXPECT_FALSE(error->localizedDescription().isEmpty());
        // The address that failed travels in the error, so a caller can report it without keeping
        // it separately.
        EXPECT_EQ(error->userInfo().value(UrlError::kFailingURLStringKey).toString(),
            QStringLiteral("https://example.invalid/x"));
    }
    // Ties both halves together: the -1004 produced here lies in the range that findNetworkError
    // accepts.
    EXPECT_TRUE(findNetworkError(UrlError::errorFromCurlCode(CURLE_COULDNT_CONNECT, QString())));
}

} // namespace
