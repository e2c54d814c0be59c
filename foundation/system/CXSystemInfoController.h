#pragma once

// Small numbers for the system's interface language (0-32) and region (0-248) that other parts
// switch on, and a few machine facts. They are read from the session's locale, the application's
// running localization (the main bundle's) and the kernel. Keeps no state but the facts a test puts in
// place of the system's; every operation may be called from any thread.

#include <QLocale>
#include <QString>

#include <optional>

class CXSystemInfoController {
public:
    // The number of "US", given for a country code that is missing or not in the region list.
    static constexpr qint64 kDefaultLocale = 45;
    static constexpr qint64 kLanguageCount = 33;
    static constexpr qint64 kLocaleCount = 249;

    // The interface language number of the current locale and the application's running
    // localization (see languageWithLocale).
    static qint64 language();
    // The code of a language number ("en", "zh-Hant" ...); empty above 32 or below 0.
    static QString stringWithLanguage(qint64 language);

    // The region number of the current locale's country code; 45 when it is missing or unknown.
    static qint64 locale();
    // The current locale's country code ("TW", "419"); empty when the locale names none.
    static QString localeString();
    static bool isLocaleCountryCodeCN();

    // The machine's architecture name as the kernel reports it ("x86_64", "aarch64").
    static QString cpuArchitectureName();

    // The rule behind language(): Chinese with a script gives "zh-" and the script; without a
    // script the running localization stands for the language; a language with a script of its
    // own stands as its code. Bare "zh" is told by the country (CN simplified, else traditional);
    // a text outside the table gives 0.
    static qint64 languageWithLocale(const QString& languageCode, const QString& scriptCode, const QString& countryCode,
        const QString& runningLocalization);
    // The rule behind locale(): exact, case-sensitive look-up in the region list.
    static qint64 localeWithCountryCode(const QString& countryCode);

    // What the operations read from the system besides the main bundle.
    struct SystemFacts {
        QLocale locale; // the session's locale
        QString machine; // the kernel's name of the machine's architecture
    };
    // Test hook, for the whole process: the operations read these facts instead of the system's; none
    // restores the system's.
    static void setSystemFacts(std::optional<SystemFacts> facts);
};
