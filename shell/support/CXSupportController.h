#pragma once

// The support mail: a message to the maker's technical support, opened in the user's mail program with
// a dated title and a body that leaves room for the question and lists the facts of the system, the
// application and the pen. Also the store's answer to whether a newer version is out, and the query
// of the maker's page of further applications. Class operations only; main thread, except where noted.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class CXSupportController {
public:
    static inline const QString kPrevMessageKey = QStringLiteral("CXSupportControllerAdditionalInfoKey_PrevMessage");
    static inline const QString kPostMessageKey = QStringLiteral("CXSupportControllerAdditionalInfoKey_PostMessage");
    static inline const QString kKeyOldAppVersion = QStringLiteral("CXOldAppVersion");
    static inline const QString kDefaultTitleFormat = QStringLiteral("Corvalis Technical Support Request(%@)");
    // The store's origin, a setting; its look-up service answers at "/lookup".
    static inline const QString kKeyStoreOrigin = QStringLiteral("SettingKey_AppStoreOrigin");
    static inline const QString kDefaultStoreOrigin = QStringLiteral("https://store.lorimel.example");
    // The name the store knows this application by.
    static inline const QString kStoreBundleIdentifier = QStringLiteral("com.corvalis.ailorimel");

    static QString osType();
    // The firmware's name of the machine.
    static QString deviceModel();
    // The distribution's version as "major.minor.patch".
    static QString systemVersion();
    // The machine's identifier (/etc/machine-id); empty when there is none.
    static QString systemUUID();

    static QString mailTitle();
    // additionalInfos: the maps under kPrevMessageKey and kPostMessageKey, label to value.
    static QString mailBodyWithAdditionalInfos(const QVariantMap& additionalInfos);
    static QVariantMap additionalInfosDictionaryWithPrevDictionary(const QVariantMap& prev, const QVariantMap& post);

    // Opens the message; false when mail cannot be composed. No recipients fall back to none: the
    // application carries no built-in support list.
    static bool reportMailWithRecipients(const QStringList& recipients, const QStringList& attachmentFilePaths = {},
        const QVariantMap& additionalInfos = {});
    // The message without recipients, attachments or additional information.
    static bool reportMail();

    // Asks the store whether it offers a newer version than this one; the handler (when given)
    // receives the answer on a worker thread. A failed request or a reply that is not the store's
    // JSON answers false.
    static void checkForUpdateWithHandler(const std::function<void(bool newer)>& handler);
    // Whether the store's reply offers exactly one result whose version is greater than the current
    // one; false for anything else.
    static bool storeOffersNewerVersion(const QByteArray& reply, const QString& currentVersion);
    // "WebVer=2&OSType=iOS&OSV=...&OSLang=...&Product=...&SWV=...&AppLang=...&Regional=...&HWV=...", the
    // values as they stand (the maker's page reads them unescaped); the first form names this
    // application.
    static QString moreAppsURLParams();
    static QString moreAppsURLParamsWithProductName(const QString& productName);

    // Test hook: the machine identifier file read by systemUUID ("/etc/machine-id" when empty).
    static void setMachineIDPath(const QString& path);
};
