/*
 * Checks how CXSystemInfoController turns a locale into its numbers for language and region, and
 * how language numbers turn back into codes. Tables drive the mapping functions directly with
 * plain strings. The session tests instead put a locale and a machine name in place of the
 * system's, and choose the running localization through LORIMEL_RESOURCES_DIR, before reading the
 * methods that take no arguments. Both settings are shared by the whole process, so they are set
 * and undone around each case. The last test reads the real system and can therefore check only
 * ranges.
 */
#include "foundation/system/CXSystemInfoController.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>

#include <optional>
#include <ostream>
#include <string>

namespace {

// The first three fields are the parts of the locale, the fourth is the localization the
// application runs in, and the last is the number expected for them.
struct LanguageCase {
    const char* language;
    const char* script;
    const char* country;
    const char* running;
    qint64 number;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.language << '/' << c.script << '/' << c.country << '/' << c.running;
}

class LanguageRule : public ::testing::TestWithParam<LanguageCase> { };

TEST_P(LanguageRule, MapsTheLocaleToItsNumber)
{
    const LanguageCase& c = GetParam();
    EXPECT_EQ(CXSystemInfoController::languageWithLocale(QString::fromUtf8(c.language), QString::fromUtf8(c.script),
                  QString::fromUtf8(c.country), QString::fromUtf8(c.running)),
        c.number);
}

// For Chinese the script decides before the country: Hans with TW gives 8, Hant with CN gives 1.
// With no script and plain "zh" running, CN gives 8 while SG and HK give 1. For German the running
// localization counts: "de" gives 5, but the same locale running in "fr" gives 10. An empty
// running localization gives 0 here, and so does "pt-BR".
INSTANTIATE_TEST_SUITE_P(Locales, LanguageRule,
    ::testing::Values(LanguageCase {"zh", "Hans", "TW", "en", 8}, LanguageCase {"zh", "Hant", "CN", "en", 1},
        LanguageCase {"zh", "", "TW", "zh-Hant", 1}, LanguageCase {"zh", "", "SG", "zh", 1},
        LanguageCase {"zh", "", "CN", "zh", 8}, LanguageCase {"zh", "", "HK", "zh", 1},
        LanguageCase {"en", "", "US", "en", 0}, LanguageCase {"de", "", "DE", "de", 5},
        LanguageCase {"de", "", "DE", "fr", 10}, LanguageCase {"sr", "Latn", "RS", "en", 0},
        LanguageCase {"uk", "Cyrl", "UA", "en", 18}, LanguageCase {"hi", "", "IN", "hi", 32},
        LanguageCase {"xx", "", "", "", 0}, LanguageCase {"pt", "", "BR", "pt-BR", 0}));

TEST(CXSystemInfoController, LanguageCodesByNumber)
{
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(0), QStringLiteral("en"));
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(1), QStringLiteral("zh-Hant"));
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(8), QStringLiteral("zh-Hans"));
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(32), QStringLiteral("hi"));
    // Numbers on either side of the table give a null string rather than a default code.
    EXPECT_TRUE(CXSystemInfoController::stringWithLanguage(33).isNull());
    EXPECT_TRUE(CXSystemInfoController::stringWithLanguage(-1).isNull());
    // Every code maps back to its own number.
    for (qint64 number = 0; number < CXSystemInfoController::kLanguageCount; ++number) {
        const QString code = CXSystemInfoController::stringWithLanguage(number);
        // The whole code, such as "zh-Hant", goes in both as the language and as the running
        // localization, with no script or country to help.
        EXPECT_EQ(CXSystemInfoController::languageWithLocale(code, {}, {}, code), number) << code.toStdString();
    }
}

TEST(CXSystemInfoController, RegionNumbersByCountryCode)
{
    // An unknown code, a lower-case one and an empty one all give 45, the number of US, so the
    // look-up minds case. Zero is not a fallback: it is the number of BA.
    const std::pair<const char*, qint64> cases[] = {{"HK", 85}, {"CN", 98}, {"US", 45}, {"001", 14}, {"TW", 8},
        {"BA", 0}, {"BG", 248}, {"QQ", 45}, {"hk", 45}, {"", 45}};
    for (const auto& [code, number] : cases)
        EXPECT_EQ(CXSystemInfoController::localeWithCountryCode(QString::fromLatin1(code)), number) << code;
}

// A session as the controller sees it: its locale, the application's running localization (a resources
// folder of fixtures/ with that one language) and the machine; then what the controller answers.
struct SessionCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* locale;
    const char* running;
    const char* machine;
    qint64 language;
    const char* languageCode;
    qint64 region;
    // Empty when the locale names no country; the controller's string must then be null.
    const char* country;
};

class SessionFacts : public ::testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override
    {
        const SessionCase& c = GetParam();
        m_savedResources = qgetenv("LORIMEL_RESOURCES_DIR");
        // The macro is a string literal joined to the text after it, so running "en" selects the
        // fixture folder "running-en".
        qputenv("LORIMEL_RESOURCES_DIR", QByteArray(LORIMEL_SYSTEM_FIXTURES "/running-") + c.running);
        CXSystemInfoController::setSystemFacts(CXSystemInfoController::SystemFacts {
            QLocale(QString::fromLatin1(c.locale)), QString::fromLatin1(c.machine)});
    }
    void TearDown() override
    {
        // Drops the replaced facts, so that later tests see the real system again.
        CXSystemInfoController::setSystemFacts(std::nullopt);
        qputenv("LORIMEL_RESOURCES_DIR", m_savedResources);
    }

private:
    QByteArray m_savedResources;
};

TEST_P(SessionFacts, GiveTheirNumbers)
{
    const SessionCase& c = GetParam();
    EXPECT_EQ(CXSystemInfoController::language(), c.language);
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(CXSystemInfoController::language()),
        QString::fromLatin1(c.languageCode));
    EXPECT_EQ(CXSystemInfoController::locale(), c.region);
    EXPECT_EQ(CXSystemInfoController::localeString(), QString::fromLatin1(c.country));
    // QString treats null and empty as equal, so the comparison above cannot tell them apart; this
    // line checks that a missing country is null.
    EXPECT_EQ(CXSystemInfoController::localeString().isNull(), *c.country == '\0');
    EXPECT_EQ(CXSystemInfoController::isLocaleCountryCodeCN(), QByteArray(c.country) == "CN");
    EXPECT_EQ(CXSystemInfoController::cpuArchitectureName(), QString::fromLatin1(c.machine));
}

// Running in zh-Hant leaves zh_CN at 8 but gives de_DE the number 1. The region follows the locale
// alone, so de_DE is 59 in both of its rows. The C locale ends at 45, the same number as an empty
// country code.
INSTANTIATE_TEST_SUITE_P(Sessions, SessionFacts,
    ::testing::Values(
        // Chinese locales carry their script, which wins over the running localization.
        SessionCase {"HongKong", "zh_HK", "en", "aarch64", 1, "zh-Hant", 85, "HK"},
        SessionCase {"MainlandChina", "zh_CN", "zh-Hant", "x86_64", 8, "zh-Hans", 98, "CN"},
        SessionCase {"Taiwan", "zh_TW", "en", "x86_64", 1, "zh-Hant", 8, "TW"},
        // Other locales take the language the application runs in.
        SessionCase {"GermanyInEnglish", "de_DE", "en", "riscv64", 0, "en", 59, "DE"},
        SessionCase {"GermanyInTraditionalChinese", "de_DE", "zh-Hant", "x86_64", 1, "zh-Hant", 59, "DE"},
        SessionCase {"SerbianLatin", "sr_Latn_RS", "en", "x86_64", 0, "en", 72, "RS"},
        // The C locale names no country.
        SessionCase {"CLocale", "C", "en", "x86_64", 0, "en", 45, ""}),
    [](const ::testing::TestParamInfo<SessionCase>& param) { return std::string(param.param.name); });

TEST(CXSystemInfoController, TheSystemsOwnFactsAreInRange)
{
    // The values depend on the machine running the test, so only the bounds are fixed: from 0 up
    // to, but not including, each count.
    const qint64 language = CXSystemInfoController::language();
    EXPECT_GE(language, 0);
    EXPECT_LT(language, CXSystemInfoController::kLanguageCount);
    const qint64 region = CXSystemInfoController::locale();
    EXPECT_GE(region, 0);
    EXPECT_LT(region, CXSystemInfoController::kLocaleCount);
    EXPECT_FALSE(CXSystemInfoController::cpuArchitectureName().isEmpty());
}

} // namespace
