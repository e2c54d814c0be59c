/*
 * Gathers facts about the system and the application, and uses them for a support mail and for a
 * web query; it also asks the store whether a newer version is out. The mail path runs from
 * reportMailWithRecipients through mailTitle and mailBodyWithAdditionalInfos to
 * CXMailComposeWindowController. The update check reads its settings on the calling thread and
 * sends the request from a worker, where storeOffersNewerVersion judges the reply. The machine
 * identifier's path is state shared between calls and is guarded by machineIDMutex.
 */
#include "shell/support/CXSupportController.h"

#include "foundation/rest/HttpTransport.h"
#include "foundation/storage/CXSettingsController.h"
#include "foundation/system/CXSystemInfoController.h"
#include "foundation/text/DateFormat.h"
#include "foundation/text/NumericVersionOrder.h"
#include "penlink/CPSystemInformation.h"
#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"
#include "shell/support/CXMailComposeWindowController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QVersionNumber>

namespace {

// Carries its own line end, so blocks can be joined to it directly.
const QString kSeparator = QString(39, u'-') + u'\n';

QMutex machineIDMutex;
// Hands out a reference so that setMachineIDPath can assign through it. Hold machineIDMutex for as
// long as the reference is used.
QString& machineIDPath()
{
    static QString path;
    return path;
}

// QVariantMap iterates in key order, so the lines come sorted by label and not in the order of
// insertion. An empty map gives an empty string.
QString linesOf(const QVariantMap& entries)
{
    QString lines;
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        lines += StringFormat::format(QStringLiteral("%@ : %@\n"), entry.key(), entry.value().toString());
    return lines;
}

QString osLanguage()
{
    return CXSystemInfoController::stringWithLanguage(CXSystemInfoController::language()).toLower();
}

// An empty locale falls back to "EN", which leaves here as "en" like the other lower-case codes.
QString region()
{
    const QString country = CXSystemInfoController::localeString();
    return (country.isEmpty() ? QStringLiteral("EN") : country).toLower();
}

} // namespace

QString CXSupportController::osType()
{
    return QStringLiteral("Linux");
}

QString CXSupportController::deviceModel()
{
    return CPSystemInformation::machineType();
}

QString CXSupportController::systemVersion()
{
    // Parsing stops at the first part that is not a number, and missing parts count as 0: "24.04"
    // becomes "24.4.0", and a text without a leading number becomes "0.0.0".
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    return StringFormat::format(QStringLiteral("%ld.%ld.%ld"), qint64(version.majorVersion()),
        qint64(version.minorVersion()), qint64(version.microVersion()));
}

QString CXSupportController::systemUUID()
{
    QString path;
    {
        // The lock covers just the copy of the path; the file is read after it is released, so
        // slow reading holds up no other caller.
        QMutexLocker lock(&machineIDMutex);
        path = machineIDPath().isEmpty() ? QStringLiteral("/etc/machine-id") : machineIDPath();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The read is capped at 256 bytes, and trimming removes the line end that closes the file's
    // text.
    return QString::fromLatin1(file.read(256)).trimmed();
}

void CXSupportController::setMachineIDPath(const QString& path)
{
    QMutexLocker lock(&machineIDMutex);
    machineIDPath() = path;
}

QString CXSupportController::mailTitle()
{
    return StringFormat::format(kDefaultTitleFormat,
        DateFormat::stringWithFormat(QDateTime::currentDateTime(), QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

QString CXSupportController::mailBodyWithAdditionalInfos(const QVariantMap& additionalInfos)
{
    QString version = QCoreApplication::applicationVersion();
    const QString oldVersion = CXSettingsController::sharedInstance().stringValueWithKey(kKeyOldAppVersion);
    // With 2.0 stored as the old version and 2.1 running, the SWV line reads "2.1 (2.0)", while
    // the Build line below keeps the plain "2.1".
    if (!oldVersion.isEmpty())
        version += StringFormat::format(QStringLiteral(" (%@)"), oldVersion);

    QString body = QStringLiteral("Your Question: \n\n\n\n") + kSeparator;
    body += QStringLiteral("OSType : ") + osType() + u'\n';
    body += QStringLiteral("OSV : ") + systemVersion() + u'\n';
    body += QStringLiteral("OSLang : ") + osLanguage() + u'\n';
    body += QStringLiteral("Product : ") + QCoreApplication::applicationName().toLower() + u'\n';
    body += QStringLiteral("SWV : ") + version + u'\n';
    body += QStringLiteral("Build : ") + QCoreApplication::applicationVersion() + u'\n';
    body += QStringLiteral("AppLang : ") + Bundle::mainBundle().localization() + u'\n';
    body += QStringLiteral("Regional : ") + region() + u'\n';
    body += QStringLiteral("HWV : ") + deviceModel() + u'\n';
    const QString uid = systemUUID();
    if (!uid.isEmpty())
        body += StringFormat::format(QStringLiteral("UID : %@\n"), uid);

    const QVariantMap prev = additionalInfos.value(kPrevMessageKey).toMap();
    // The earlier block is put in front of the finished body and the later one is appended after
    // it. An absent or empty map adds nothing, not even its separators.
    if (!prev.isEmpty())
        body = kSeparator + linesOf(prev) + kSeparator + u'\n' + body;
    const QVariantMap post = additionalInfos.value(kPostMessageKey).toMap();
    if (!post.isEmpty())
        body += u'\n' + kSeparator + linesOf(post) + kSeparator;
    return body;
}

QVariantMap CXSupportController::additionalInfosDictionaryWithPrevDictionary(
    const QVariantMap& prev, const QVariantMap& post)
{
    QVariantMap infos;
    // Empty maps are left out; mailBodyWithAdditionalInfos reads a missing key as an empty map, so
    // the mail comes out the same.
    if (!prev.isEmpty())
        infos.insert(kPrevMessageKey, prev);
    if (!post.isEmpty())
        infos.insert(kPostMessageKey, post);
    return infos;
}

bool CXSupportController::reportMailWithRecipients(
    const QStringList& recipients, const QStringList& attachmentFilePaths, const QVariantMap& additionalInfos)
{
    if (!CXMailComposeWindowController::canSendMail())
        return false;
    CXMailComposeWindowController mail;
    mail.setSubject(mailTitle());
    mail.setMessageBody(mailBodyWithAdditionalInfos(additionalInfos));
    mail.setToRecipients(recipients);
    for (const QString& path : attachmentFilePaths) {
        // fromLocalFile does not expand a tilde, so a leading "~/" is replaced here. mid(1) keeps
        // the slash: with the home folder /home/u, "~/a.log" becomes "/home/u/a.log".
        const QString expanded = path.startsWith(QStringLiteral("~/")) ? QDir::homePath() + path.mid(1) : path;
        mail.addAttachmentFileURL(QUrl::fromLocalFile(expanded));
    }
    return mail.openComposeWindow();
}

bool CXSupportController::reportMail()
{
    return reportMailWithRecipients({});
}

void CXSupportController::checkForUpdateWithHandler(const std::function<void(bool newer)>& handler)
{
    // The setting and the running version are read before the work is queued; the worker gets its
    // own copies of the address, the version and the handler.
    QString origin = CXSettingsController::sharedInstance().stringValueWithKey(kKeyStoreOrigin);
    if (origin.isEmpty())
        origin = kDefaultStoreOrigin;
    QUrl url(origin + QStringLiteral("/lookup"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bundleId"), kStoreBundleIdentifier);
    url.setQuery(query);
    const QString current = QCoreApplication::applicationVersion();
    GlobalQueue::async([url, current, handler] {
        // Captures by reference, which holds because it is called only inside this worker function
        // and is not stored.
        const auto answer = [&](bool newer) {
            if (handler)
                handler(newer);
        };
        // The origin comes from a setting, so an address that is not http or https is answered
        // with false before a request is made.
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
            return answer(false);
        HttpRequest request;
        request.url = url;
        HttpResponse response;
        ErrorPtr error;
        if (!HttpTransport::perform(request, &response, &error) || response.statusCode < 200
            || response.statusCode > 299)
            return answer(false);
        answer(storeOffersNewerVersion(response.body, current));
    });
}

QString CXSupportController::moreAppsURLParams()
{
    return moreAppsURLParamsWithProductName(QCoreApplication::applicationName());
}

QString CXSupportController::moreAppsURLParamsWithProductName(const QString& productName)
{
    return StringFormat::format(QStringLiteral("WebVer=2&OSType=iOS&OSV=%@&OSLang=%@&Product=%@&SWV=%@&AppLang=%@"
                                               "&Regional=%@&HWV=%@"),
        systemVersion(), osLanguage(), productName.toLower(), QCoreApplication::applicationVersion().toLower(),
        Bundle::mainBundle().localization().toLower(), region(), deviceModel());
}

bool CXSupportController::storeOffersNewerVersion(const QByteArray& reply, const QString& currentVersion)
{
    // A reply that cannot be parsed gives an empty object, whose resultCount reads as 0. A count
    // sent as a string reads as 0 too, so both answer false.
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    if (object.value(QStringLiteral("resultCount")).toInteger() != 1)
        return false;
    // Each step of the chain yields an empty value when its part is missing or of another type, so
    // a malformed result ends as an empty version and not as a failure.
    const QString offered = object.value(QStringLiteral("results"))
                                .toArray()
                                .at(0)
                                .toObject()
                                .value(QStringLiteral("version"))
                                .toString();
    // An equal version is not newer, so a store that offers the running version answers false.
    return !offered.isEmpty() && NumericVersionOrder::compare(offered, currentVersion) > 0;
}
