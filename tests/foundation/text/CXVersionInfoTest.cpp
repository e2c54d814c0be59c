/*
 * Checks that version texts are read into three numbers, compared part by part and written back as
 * text. The starting value is 1.0.0, and parsing replaces only what the text supplies, with
 * missing later parts counting as zero.
 */
#include "foundation/text/CXVersionInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(CXVersionInfo, ParsesVersionTexts)
{
    const struct {
        QString text;
        qint64 major, minor, patch;
    } cases[] = {
        {"", 1, 0, 0},
        {"v2.5", 2, 5, 0},
        {"0.9.1", 0, 9, 1}, // an explicit zero major is kept
        {"00.1", 0, 1, 0},
        {".5", 1, 5, 0}, // no major part: the starting 1 stays
        {"3", 3, 0, 0},
        {"1.2.3.4", 1, 2, 3},
        {"1..3", 1, 0, 3},
        {"Version 10.20.30 (build)", 10, 20, 30},
    };
    for (const auto& c : cases) {
        const CXVersionInfo version = CXVersionInfo::versionInfoWithVersionString(c.text);
        EXPECT_EQ(version.majorVersion(), c.major) << c.text.toStdString();
        EXPECT_EQ(version.minorVersion(), c.minor) << c.text.toStdString();
        EXPECT_EQ(version.patchVersion(), c.patch) << c.text.toStdString();
    }
    EXPECT_EQ(CXVersionInfo().versionString(), QStringLiteral("1.0.0"));
}

TEST(CXVersionInfo, ComparesPartByPartAsNumbers)
{
    const CXVersionInfo v1_10(QStringLiteral("1.10.0"));
    const CXVersionInfo v1_9(QStringLiteral("1.9.0"));
    // As numbers 10 is above 9, while a plain text comparison would put "1.10.0" before "1.9.0".
    EXPECT_EQ(v1_10.compare(v1_9), 1);
    EXPECT_EQ(v1_9.compare(v1_10), -1);
    EXPECT_EQ(v1_9.compare(CXVersionInfo(QStringLiteral("1.9"))), 0);
    EXPECT_EQ(CXVersionInfo(QStringLiteral("1.9.1")).compare(v1_9), 1);
    EXPECT_EQ(CXVersionInfo(QStringLiteral("0.9.1")).compare(CXVersionInfo(QStringLiteral("1.0.0"))), -1);
    EXPECT_EQ(CXVersionInfo(QStringLiteral("2")).compare(v1_10), 1);
}

TEST(CXVersionInfo, TextEqualityAndCopies)
{
    CXVersionInfo version(QStringLiteral("4.5.6"));
    EXPECT_EQ(version.versionString(), QStringLiteral("4.5.6"));
    const CXVersionInfo copy = version;
    EXPECT_EQ(copy, version);
    // The copy must keep patch 6, and the text must follow the changed part.
    version.setPatchVersion(7);
    EXPECT_NE(copy, version);
    EXPECT_EQ(version.versionString(), QStringLiteral("4.5.7"));
    EXPECT_EQ(CXVersionInfo(version.versionString()), version);
}

} // namespace
