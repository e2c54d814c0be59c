/*
 * Translates the system's language and region into fixed numbers, language numbers back into
 * codes, and names the machine's hardware. The queries read the system through systemLocale() and
 * machineName(), which prefer the facts put in by setSystemFacts() and otherwise ask the real
 * system. languageWithLocale() and localeWithCountryCode() then work on their arguments alone and
 * look the codes up in the two tables. A code's position in its table is the number handed out, so
 * moving an entry changes the meaning of every number that was kept. One mutex guards the facts,
 * taken separately for each read.
 */
#include "foundation/system/CXSystemInfoController.h"

#include "platform/core/Bundle.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

namespace {

// Indexed by the language number.
constexpr std::array<std::string_view, CXSystemInfoController::kLanguageCount> kLanguageCodes {
    // 0
    "en",
    "zh-Hant",
    "ko",
    "ja",
    "es",
    "de",
    "pt",
    "it",
    "zh-Hans",
    "nl",
    // 10
    "fr",
    "da",
    "fi",
    "nb",
    "sv",
    "ru",
    "pl",
    "tr",
    "uk",
    "ar",
    // 20
    "hr",
    "cs",
    "el",
    "he",
    "ro",
    "sk",
    "th",
    "id",
    "ms",
    "ca",
    // 30
    "hu",
    "vi",
    "hi",
};

// Indexed by the region number; the order is the system's own and must not change.
constexpr std::array<std::string_view, CXSystemInfoController::kLocaleCount> kRegionCodes {
    // 0
    "BA",
    "CM",
    "RW",
    "SZ",
    "IL",
    "PN",
    "NF",
    "TZ",
    "TW",
    "LI",
    // 10
    "TH",
    "IN",
    "EA",
    "GF",
    "001",
    "TR",
    "CH",
    "TG",
    "NG",
    "SC",
    // 20
    "HN",
    "AG",
    "KZ",
    "ET",
    "MO",
    "BE",
    "KH",
    "MM",
    "MZ",
    "GH",
    // 30
    "EC",
    "GB",
    "ME",
    "MK",
    "MR",
    "BM",
    "AI",
    "ES",
    "PR",
    "ML",
    // 40
    "MG",
    "TL",
    "LC",
    "SG",
    "LV",
    "US",
    "PT",
    "LR",
    "NL",
    "CA",
    // 50
    "UG",
    "MH",
    "TO",
    "ZA",
    "MA",
    "KM",
    "AL",
    "BJ",
    "VU",
    "DE",
    // 60
    "CD",
    "RE",
    "KE",
    "GL",
    "TN",
    "PA",
    "PL",
    "NE",
    "GQ",
    "GN",
    // 70
    "PW",
    "NO",
    "RS",
    "FR",
    "ZW",
    "BO",
    "AF",
    "BS",
    "CX",
    "ZM",
    // 80
    "HT",
    "GP",
    "GR",
    "CY",
    "GT",
    "HK",
    "UY",
    "NR",
    "PE",
    "SN",
    // 90
    "CZ",
    "BT",
    "JO",
    "CF",
    "TD",
    "BW",
    "AS",
    "BN",
    "CN",
    "AM",
    // 100
    "CG",
    "MP",
    "SA",
    "FI",
    "LY",
    "AT",
    "NA",
    "NU",
    "PH",
    "KI",
    // 110
    "JE",
    "AU",
    "IR",
    "UZ",
    "PF",
    "IT",
    "BZ",
    "KW",
    "GW",
    "VC",
    // 120
    "DJ",
    "SV",
    "MS",
    "ST",
    "SD",
    "IQ",
    "MT",
    "GE",
    "SR",
    "DO",
    // 130
    "419",
    "MU",
    "EE",
    "IE",
    "CL",
    "CV",
    "CI",
    "NZ",
    "KG",
    "KN",
    // 140
    "SJ",
    "RU",
    "AX",
    "VG",
    "BF",
    "MW",
    "LS",
    "NC",
    "IS",
    "FO",
    // 150
    "LT",
    "QA",
    "CO",
    "AZ",
    "BI",
    "VI",
    "MY",
    "LU",
    "SY",
    "JM",
    // 160
    "PM",
    "MD",
    "IM",
    "NI",
    "SX",
    "TC",
    "EG",
    "MC",
    "CR",
    "EH",
    // 170
    "GD",
    "BL",
    "SB",
    "PK",
    "SO",
    "MF",
    "WS",
    "CU",
    "JP",
    "IO",
    // 180
    "GG",
    "AO",
    "RO",
    "UM",
    "SE",
    "KY",
    "GI",
    "BR",
    "TJ",
    "PY",
    // 190
    "SS",
    "TK",
    "LK",
    "DZ",
    "AD",
    "AR",
    "SK",
    "SH",
    "ER",
    "BQ",
    // 200
    "SI",
    "GM",
    "CW",
    "HR",
    "FJ",
    "BY",
    "FK",
    "SL",
    "BH",
    "LA",
    // 210
    "NP",
    "IC",
    "XK",
    "HU",
    "AE",
    "FM",
    "KP",
    "150",
    "MQ",
    "VE",
    // 220
    "WF",
    "UA",
    "TM",
    "MN",
    "KR",
    "DG",
    "CC",
    "SM",
    "TT",
    "OM",
    // 230
    "MX",
    "GU",
    "LB",
    "TV",
    "AW",
    "PS",
    "BB",
    "PG",
    "BD",
    "DK",
    // 240
    "YT",
    "YE",
    "ID",
    "GY",
    "DM",
    "GA",
    "VN",
    "CK",
    "BG",
};

// Spot checks of the order: an entry added or dropped ahead of one of these positions stops the
// build, while a swap between other positions does not. The check of the last entry also catches a
// list that is too short, since missing initializers would otherwise leave empty codes at the end.
static_assert(kRegionCodes[8] == "TW" && kRegionCodes[CXSystemInfoController::kDefaultLocale] == "US"
    && kRegionCodes[85] == "HK" && kRegionCodes[98] == "CN" && kRegionCodes[248] == "BG");

// These two must equal the positions of "zh-Hant" and "zh-Hans" in kLanguageCodes.
constexpr qint64 kLanguageTraditionalChinese = 1;
constexpr qint64 kLanguageSimplifiedChinese = 8;

// Facts that stand in for the system's own; while the optional is empty, the real system is asked.
struct FactsInPlace {
    std::mutex mutex; // guards facts
    std::optional<CXSystemInfoController::SystemFacts> facts;
};

FactsInPlace& factsInPlace()
{
    // Made at the first call, which C++ keeps thread-safe, so it is ready even for a caller that
    // runs during static initialization.
    static FactsInPlace instance;
    return instance;
}

QLocale systemLocale()
{
    FactsInPlace& inPlace = factsInPlace();
    std::lock_guard lock(inPlace.mutex);
    // The locale is copied into the result before the guard lets go, so a later replacement of the
    // facts cannot touch it.
    return inPlace.facts ? inPlace.facts->locale : QLocale::system();
}

QString machineName()
{
    {
        // The inner block ends the lock before uname is called, which needs none of the shared
        // facts.
        FactsInPlace& inPlace = factsInPlace();
        std::lock_guard lock(inPlace.mutex);
        if (inPlace.facts)
            return inPlace.facts->machine;
    }
    utsname name {};
    if (::uname(&name) != 0)
        return {};
    // The kernel's hardware name, such as x86_64 or aarch64.
    return QString::fromUtf8(name.machine);
}

// Linear search for an exact, case-sensitive match: "zh-Hans" gives 8 in the language table,
// "zh-hans" gives -1.
template <size_t N> qint64 indexOf(const std::array<std::string_view, N>& table, const QString& code)
{
    const QByteArray text = code.toUtf8();
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == std::string_view(text.constData(), static_cast<size_t>(text.size())))
            return static_cast<qint64>(i);
    }
    return -1;
}

} // namespace

// Chooses the text to look up. Chinese with a script joins the two, so "zh" and "Hant" give
// "zh-Hant" and 1. Without a script the language code is ignored and the running localization
// decides: "de" on a system running "fr" gives 10. Another language with a script is looked up by
// its code alone.
qint64 CXSystemInfoController::languageWithLocale(const QString& languageCode, const QString& scriptCode,
    const QString& countryCode, const QString& runningLocalization)
{
    QString text;
    if (!scriptCode.isEmpty() && languageCode == u"zh")
        text = languageCode + u'-' + scriptCode;
    else if (scriptCode.isEmpty())
        text = runningLocalization;
    else
        text = languageCode;

    // Only the running localization can bring a bare "zh" here. The region then settles the
    // script: CN gives 8, any other region or none gives 1.
    if (text == u"zh")
        return countryCode == u"CN" ? kLanguageSimplifiedChinese : kLanguageTraditionalChinese;
    // An unknown text comes back as -1 and is raised to 0, which is "en".
    return std::max<qint64>(indexOf(kLanguageCodes, text), 0);
}

qint64 CXSystemInfoController::localeWithCountryCode(const QString& countryCode)
{
    // An empty or unknown code ends as kDefaultLocale, the position of "US", so the result does
    // not tell these cases from a real US region; "TW" gives 8.
    const qint64 index = countryCode.isEmpty() ? -1 : indexOf(kRegionCodes, countryCode);
    return index < 0 ? kDefaultLocale : index;
}

qint64 CXSystemInfoController::language()
{
    const QLocale system = systemLocale();
    // A Chinese locale always has its script here (zh_TW is traditional, zh_CN simplified), as the
    // platform's Chinese interface languages name theirs; other locales name none, so the
    // application's running localization tells their interface language.
    const QString script = system.language() == QLocale::Chinese ? QLocale::scriptToCode(system.script()) : QString();
    return languageWithLocale(
        QLocale::languageToCode(system.language()), script, localeString(), Bundle::mainBundle().localization());
}

QString CXSystemInfoController::stringWithLanguage(qint64 language)
{
    // Has to come before the cast below, where a negative number would turn into a huge index.
    if (language < 0 || language >= kLanguageCount)
        return {};
    const std::string_view code = kLanguageCodes[static_cast<size_t>(language)];
    // Passes the length because a string_view promises no terminator; the codes are plain ASCII,
    // which Latin-1 reads unchanged.
    return QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
}

qint64 CXSystemInfoController::locale()
{
    return localeWithCountryCode(localeString());
}

QString CXSystemInfoController::localeString()
{
    // A locale without a region gives an empty string, which localeWithCountryCode() turns into
    // the default.
    const QLocale::Territory territory = systemLocale().territory();
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory);
}

bool CXSystemInfoController::isLocaleCountryCodeCN()
{
    // Compares the code itself, so a system that names no region answers false.
    return localeString() == u"CN";
}

QString CXSystemInfoController::cpuArchitectureName()
{
    return machineName();
}

void CXSystemInfoController::setSystemFacts(std::optional<SystemFacts> facts)
{
    FactsInPlace& inPlace = factsInPlace();
    std::lock_guard lock(inPlace.mutex);
    // Holds for the whole process from the next read on; nullopt goes back to the real system.
    inPlace.facts = std::move(facts);
}
