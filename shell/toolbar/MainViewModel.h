#pragma once

// The tool bar's texts and links: the title of the pen's recognition language, the "more" menu's
// titles, the tutorial page, the support address by locale and the contact-us mail; and typing a word
// into the window with the keyboard focus. Class operations only; main thread.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class MainViewModel {
public:
    static inline const QUrl kTutorialURL = QUrl(QStringLiteral("https://support.lorimel.example/tutorial"));
    // Where a newer version of the application is downloaded.
    static inline const QUrl kDownloadPageURL
        = QUrl(QStringLiteral("https://download.lorimel.example/ailorimel/linux"));
    static inline const QString kSupportChina = QStringLiteral("support-cn@lorimel.example");
    static inline const QString kSupportTaiwan = QStringLiteral("support-tw@lorimel.example");
    static inline const QString kSupportHongKong = QStringLiteral("support-hk@lorimel.example");
    static inline const QString kSupportSingapore = QStringLiteral("support-sg@lorimel.example");
    static inline const QString kSupportInternational = QStringLiteral("support@lorimel.example");

    // The localised name of the pen's recognition language ("_Abbr" form where the table says so);
    // "MLS_English" when the table has no entry for it.
    static QString localizedTitleForRecogLang();
    // The key of an entry of the pen service's recognition-language table: its "name", with "_Abbr"
    // when its "hasAbbr" says the title has a short form.
    static QString titleKeyForRecogLangEntry(const QVariantMap& entry);
    static QStringList infoTitles();
    static void openTutorialLink();
    // The support address for the current locale.
    static QString emailAddress();
    // By the last two characters of a locale name ("zh-Hant_HK" is Hong Kong).
    static QString emailAddressForLocaleIdentifier(const QString& identifier);
    // The device identifier the pairing uses: the stored one, else a new random one (twelve hexadecimal
    // digits), stored from then on.
    static QString deviceIdentifier();
    // Opens the support mail with the pen's hardware report.
    static bool contactUS();
    // Presses the paste chord (Control-V) in the window with the keyboard focus; false when no key
    // could be pressed.
    static bool pressCommandV();
    // Puts the text alone on the clipboard and pastes it with pressCommandV.
    static bool sendWord(const QString& text);
};
