/*
 * Supplies the tool bar's texts and support links, and types a word into the focused window by way
 * of the clipboard. The functions keep no state of their own: the language comes from the pen
 * service, the region from the current locale and the device identifier from the stored
 * preferences. Contacting support joins the locale's address with the pen's hardware report in one
 * mail.
 */
#include "shell/toolbar/MainViewModel.h"

#include "foundation/storage/CXPathController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVHardwareInfoService.h"
#include "penlink/ORVPenService.h"
#include "platform/input/KeyInjection.h"
#include "shell/delivery/GeneralPasteboard.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/support/CXSupportController.h"
#include "shell/support/DesktopLinks.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>

using StringAdditions::localized;

QString MainViewModel::localizedTitleForRecogLang()
{
    const std::optional<TQDeviceInfoModel> info = ORVPenService::sharedInstance().infoModel();
    // No device info and an info without a scan language both give 0, which is then looked up like
    // any other number.
    const qint64 language = info ? info->scanLang.value_or(0) : 0;
    const QVariantMap languages = ORVPenService::speechRecognitionLanguages();
    for (const QVariant& value : languages) {
        const QVariantMap entry = value.toMap();
        // The map is walked in key order, so the first entry with a matching langID wins.
        if (entry.value(QStringLiteral("langID")).toLongLong() != language)
            continue;
        return localized(titleKeyForRecogLangEntry(entry));
    }
    return localized(QStringLiteral("MLS_English"));
}

QString MainViewModel::titleKeyForRecogLangEntry(const QVariantMap& entry)
{
    const QString name = entry.value(QStringLiteral("name")).toString();
    // A name "X" becomes "X_Abbr" when the flag is set; a missing flag reads as false and leaves
    // "X".
    return entry.value(QStringLiteral("hasAbbr")).toBool() ? name + QStringLiteral("_Abbr") : name;
}

QStringList MainViewModel::infoTitles()
{
    return {localized(QStringLiteral("MLS_TitleSettingWindow")), localized(QStringLiteral("MLS_BtnTutorialLink")),
        localized(QStringLiteral("MLS_CancelConnection")), localized(QStringLiteral("MLS_BtnSendMail")),
        localized(QStringLiteral("MLS_TitleAboutWindow"))};
}

void MainViewModel::openTutorialLink()
{
    DesktopLinks::openURL(kTutorialURL);
}

QString MainViewModel::emailAddress()
{
    return emailAddressForLocaleIdentifier(QLocale().name());
}

QString MainViewModel::emailAddressForLocaleIdentifier(const QString& identifier)
{
    // "ja_JP" gives "JP". A text shorter than two characters comes back whole, so the "C" locale
    // ends at the international address. The comparison is case-sensitive.
    const QString region = identifier.right(2);
    if (region == QStringLiteral("CN"))
        return kSupportChina;
    if (region == QStringLiteral("TW") || region == QStringLiteral("JP") || region == QStringLiteral("KR"))
        return kSupportTaiwan;
    if (region == QStringLiteral("HK"))
        return kSupportHongKong;
    if (region == QStringLiteral("SG"))
        return kSupportSingapore;
    return kSupportInternational;
}

QString MainViewModel::deviceIdentifier()
{
    QString identifier = PreferenceController::currentDeviceID();
    if (identifier.isEmpty()) {
        // The mask keeps the low 48 bits, which fit twelve hexadecimal digits; padding holds the
        // length fixed, so 0xAB becomes "0000000000AB".
        const quint64 value = QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull;
        identifier = QStringLiteral("%1").arg(value, 12, 16, QLatin1Char('0')).toUpper();
        PreferenceController::setCurrentDeviceID(identifier);
    }
    return identifier;
}

bool MainViewModel::contactUS()
{
    const QString address = emailAddress();
    if (address.isEmpty())
        return false;
    const QVariantMap infos = CXSupportController::additionalInfosDictionaryWithPrevDictionary(
        {}, ORVHardwareInfoService::sharedInstance().scannerInfo());
    // The mail names an archive in the caches folder; nothing fills it, so an old one must not linger.
    const QString attachment = CXPathController::cachesDirectory() + QStringLiteral("/orv.zip");
    // With no such file, remove just returns false, which is ignored.
    QFile::remove(attachment);
    return CXSupportController::reportMailWithRecipients({address}, {attachment}, infos);
}

bool MainViewModel::pressCommandV()
{
    return KeyInjection::create()->press({KeyChord::Control, QStringLiteral("v")});
}

bool MainViewModel::sendWord(const QString& text)
{
    // The clipboard must hold the text before the chord is pressed. The text stays there
    // afterwards, even when the key press fails.
    GeneralPasteboard::setString(text);
    return pressCommandV();
}
