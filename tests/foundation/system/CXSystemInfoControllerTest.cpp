#include "foundation/system/CXSystemInfoController.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ostream>
#include <sys/utsname.h>

namespace {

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

class LanguageRule : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageRule, MapsTheLocaleToItsNumber)
{
    const LanguageCase& c = GetParam();
    EXPECT_EQ(CXSystemInfoController::languageWithLocale(QString::fromUtf8(c.language), QString::fromUtf8(c.script),
                                                         QString::fromUtf8(c.country), QString::fromUtf8(c.running)),
              c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageRule,
    ::testing::Values(LanguageCase{"zh", "Hans", "TW", "en", 8}, LanguageCase{"zh", "Hant", "CN", "en", 1},
                      LanguageCase{"zh", "", "TW", "zh-Hant", 1}, LanguageCase{"zh", "", "SG", "zh", 1},
                      LanguageCase{"zh", "", "CN", "zh", 8}, LanguageCase{"zh", "", "HK", "zh", 1},
                      LanguageCase{"en", "", "US", "en", 0}, LanguageCase{"de", "", "DE", "de", 5},
                      LanguageCase{"de", "", "DE", "fr", 10}, LanguageCase{"sr", "Latn", "RS", "en", 0},
                      LanguageCase{"uk", "Cyrl", "UA", "en", 18}, LanguageCase{"hi", "", "IN", "hi", 32},
                      LanguageCase{"xx", "", "", "", 0}, LanguageCase{"pt", "", "BR", "pt-BR", 0}));

TEST(CXSystemInfoController, LanguageCodesByNumber)
{
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(0), QStringLiteral("en"));
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(1), QStringLiteral("zh-Hant"));
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(8), QStringLiteral("zh-Hans"));
    EXPECT_EQ(CXSystemInfoController::stringWithLanguage(32), QStringLiteral("hi"));
    EXPECT_TRUE(CXSystemInfoController::stringWithLanguage(33).isNull());
    EXPECT_TRUE(CXSystemInfoController::stringWithLanguage(-1).isNull());
    // Every code maps back to its own number.
    for (qint64 number = 0; number < CXSystemInfoController::kLanguageCount; ++number) {
        const QString code = CXSystemInfoController::stringWithLanguage(number);
        EXPECT_EQ(CXSystemInfoController::languageWithLocale(code, {}, {}, code), number) << code.toStdString();
    }
}

TEST(CXSystemInfoController, RegionNumbersByCountryCode)
{
    const std::pair<const char*, qint64> cases[] = {{"HK", 85}, {"CN", 98},  {"US", 45}, {"001", 14}, {"TW", 8},
                                                    {"BA", 0},  {"BG", 248}, {"QQ", 45}, {"hk", 45},  {"", 45}};
    for (const auto& [code, number] : cases)
        EXPECT_EQ(CXSystemInfoController::localeWithCountryCode(QString::fromLatin1(code)), number) << code;
}

TEST(CXSystemInfoController, CurrentLocaleFacts)
{
    const QLocale::Territory territory = QLocale::system().territory();
    const QString expected = territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory);
    EXPECT_EQ(CXSystemInfoController::localeString(), expected);
    EXPECT_EQ(CXSystemInfoController::locale(), CXSystemInfoController::localeWithCountryCode(expected));
    EXPECT_EQ(CXSystemInfoController::isLocaleCountryCodeCN(), expected == u"CN");
    const qint64 language = CXSystemInfoController::language();
    EXPECT_GE(language, 0);
    EXPECT_LT(language, CXSystemInfoController::kLanguageCount);

    utsname name{};
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_EQ(CXSystemInfoController::cpuArchitectureName(), QString::fromUtf8(name.machine));
}

}  // namespace
