#pragma once

// The support mail: a message to the maker's technical support, opened in the user's mail program with
// a dated title and a body that leaves room for the question and lists the facts of the system, the
// application and the pen. Class operations only; main thread.

#include <QString>
#include <QStringList>
#include <QVariantMap>

class CXSupportController {
public:
    static inline const QString kPrevMessageKey = QStringLiteral("CXSupportControllerAdditionalInfoKey_PrevMessage");
    static inline const QString kPostMessageKey = QStringLiteral("CXSupportControllerAdditionalInfoKey_PostMessage");
    static inline const QString kKeyOldAppVersion = QStringLiteral("CXOldAppVersion");
    static inline const QString kDefaultTitleFormat = QStringLiteral("Corvalis Technical Support Request(%@)");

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
    static bool reportMailWithRecipients(
        const QStringList& recipients, const QStringList& attachmentFilePaths, const QVariantMap& additionalInfos);

    // Test hook: the machine identifier file read by systemUUID ("/etc/machine-id" when empty).
    static void setMachineIDPath(const QString& path);
};
