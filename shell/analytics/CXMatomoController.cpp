/*
 * Builds analytics requests and sends them in the background, without reporting the outcome to the
 * caller. The public send methods fill in the install id, screen size and, in the first form, the
 * language, then format an encoded query and hand it to send(), which adds the server and user
 * agent and queues the transfer on the shared controller's queue. Server, site and screen size can
 * be overridden for the whole process; those values sit behind one mutex, while the on/off switch,
 * server setting and install id live in the settings.
 */
#include "shell/analytics/CXMatomoController.h"

#include "foundation/rest/HttpTransport.h"
#include "foundation/storage/CXSettingsController.h"
#include "penlink/CPSystemInformation.h"
#include "platform/core/PreferredLanguages.h"
#include "platform/core/StringFormat.h"

#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QUuid>

#include <cmath>

namespace {

// Process-wide values, each replaced whole and read once per request.
struct Overrides {
    // Guards the three fields below; every read and write of them takes it.
    QMutex mutex;
    // Empty means no override, and the stored setting or the default server applies.
    QString server;
    // Zero means no override, so 0 cannot be forced as a site number.
    qint64 idSite = 0;
    std::optional<QSizeF> screenSize;
};

Overrides& overrides()
{
    static Overrides values;
    return values;
}

CXSettingsController& settings()
{
    return CXSettingsController::sharedInstance();
}

// Letters, digits and "-._~!$'()*,;" stay; everything else, the query's own delimiters "&", "=" and
// "+" included, becomes %XX of its UTF-8 bytes, so a value can never split or change the query.
QString encoded(const QString& value)
{
    // "a&b=c" becomes "a%26b%3Dc" and "第" becomes "%E7%AC%AC". The result is pure ASCII, which is
    // why reading it back as Latin-1 loses nothing.
    return QString::fromLatin1(value.toUtf8().toPercentEncoding("!$'()*,;"));
}

// The server origin without a trailing slash; a bare host or host:port gets https.
QString serverOrigin()
{
    QString server;
    {
        // The lock covers only the copy, so the settings are not read while the overrides are
        // held.
        Overrides& values = overrides();
        QMutexLocker lock(&values.mutex);
        server = values.server;
    }
    // The order of preference is override, then stored setting, then built-in default; each step
    // runs only if the one before left the text empty.
    if (server.isEmpty())
        server = settings().stringValueWithKey(CXMatomoController::kKeyServer);
    if (server.isEmpty())
        server = CXMatomoController::kDefaultServer;
    if (!server.contains(QStringLiteral("://")))
        server.prepend(QStringLiteral("https://"));
    while (server.endsWith(u'/'))
        server.chop(1);
    return server;
}

qint64 siteOr(qint64 idSite)
{
    Overrides& values = overrides();
    QMutexLocker lock(&values.mutex);
    // An override beats whatever the caller passes: with 7 set, a request for site 15 goes to 7.
    return values.idSite != 0 ? values.idSite : idSite;
}

// "major.minor.patch" of the running kernel.
QString systemVersion()
{
    // The second and third numbers are optional, and a missing one converts to 0.
    // "6.5.0-14-generic" gives "6.5.0", "6.5" also gives "6.5.0", and a text that does not start
    // with a digit gives "0.0.0".
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(QSysInfo::kernelVersion());
    return StringFormat::format(QStringLiteral("%td.%td.%td"), match.captured(1).toLongLong(),
        match.captured(2).toLongLong(), match.captured(3).toLongLong());
}

QString resolution(const QSizeF& size)
{
    // Fractions are cut, not rounded, so 1440.5 by 900 gives "1440x900".
    return encoded(StringFormat::format(QStringLiteral("%ld"), static_cast<qint64>(std::trunc(size.width()))) + u'x'
        + StringFormat::format(QStringLiteral("%ld"), static_cast<qint64>(std::trunc(size.height()))));
}

void send(const QString& script, const QString& query, const QString& system)
{
    // Both request forms pass through here, so this one test is enough to switch off all sending.
    if (!CXMatomoController::isEnabled())
        return;
    HttpRequest request;
    // The query is already percent-encoded, so it is parsed as encoded text. Strict mode rejects a
    // malformed address, for instance from a bad server setting, and the request is then dropped
    // silently.
    request.url = QUrl::fromEncoded((serverOrigin() + u'/' + script + u'?' + query).toUtf8(), QUrl::StrictMode);
    if (!request.url.isValid())
        return;
    request.timeoutInterval = CXMatomoController::kRequestTimeout;
    const QString agent = StringFormat::format(
        QStringLiteral("Mozilla/5.0 (%@; %@ %@)"), system, QStringLiteral("MAC"), systemVersion());
    request.headers.append({"User-Agent", agent.toUtf8()});
    // The block holds its own copy of the request, since the local one is gone by the time a
    // worker runs it. Server, site and agent are settled before queuing, so later changes do not
    // affect requests already waiting. The response and error are discarded and nothing is
    // retried.
    CXMatomoController::sharedController().taskQueue().addOperationWithBlock([request] {
        HttpResponse response;
        ErrorPtr error;
        HttpTransport::perform(request, &response, &error);
    });
}

} // namespace

CXMatomoController::CXMatomoController()
{
    // Each instance names its own queue, derived controllers included, but send() uses only the
    // shared controller's.
    m_taskQueue.setName(QStringLiteral("com.corvalis.orvantazed.matomo"));
}

CXMatomoController::~CXMatomoController() = default;

CXMatomoController& CXMatomoController::sharedController()
{
    // Never destroyed: quitting does not wait for requests still in flight, whose worker threads end
    // with the process.
    static CXMatomoController* const instance = new CXMatomoController;
    return *instance;
}

bool CXMatomoController::isEnabled()
{
    const QVariant enabled = settings().numberValueWithKey(kKeyEnabled);
    // A setting that was never stored reads as an invalid QVariant and counts as enabled; only a
    // stored false value turns sending off.
    return !enabled.isValid() || enabled.toBool();
}

void CXMatomoController::setEnabled(bool enabled)
{
    settings().setNumberValue(QVariant(enabled), kKeyEnabled);
}

void CXMatomoController::setTestServerWithAddress(const QString& address, qint64 idSite)
{
    // Both values change under one lock. An empty address with site 0 takes the overrides away
    // again.
    Overrides& values = overrides();
    QMutexLocker lock(&values.mutex);
    values.idSite = idSite;
    values.server = address;
}

void CXMatomoController::sendMatomoRequestWithUrl(const QString& url, qint64 idSite)
{
    // value(0) gives an empty language when the list has no entries, where indexing would be out
    // of range.
    sendMatomoRequestWithIDSite(
        idSite, 1, 1, systemUUID(), deepestScreenSize(), PreferredLanguages::forApplication().value(0), url);
}

void CXMatomoController::sendMatomoRequestWithIDSite(qint64 idSite, qint64 record, qint64 apiVersion,
    const QString& uid, const QSizeF& screenResolution, const QString& language, const QString& url)
{
    // The free-text values are encoded one by one before they are inserted, which keeps the
    // separators in the template intact. They are arguments and not part of the template, so their
    // percent signs are not taken for placeholders.
    const QString query = StringFormat::format(
        QStringLiteral("idsite=%ld&rec=%ld&apiv=%ld&uid=%@&res=%@&lang=%@&url=%@"), siteOr(idSite), record, apiVersion,
        encoded(uid), resolution(screenResolution), encoded(language), encoded(url));
    send(QStringLiteral("piwik.php"), query, QStringLiteral("Macintosh"));
}

void CXMatomoController::sendMatomoV2RequestWithUrl(
    const QString& url, const CustomDimensions& customDimensions, qint64 idSite)
{
    sendMatomoV2RequestWithIDSite(idSite, 1, 1, systemUUID(), deepestScreenSize(), url, customDimensions);
}

void CXMatomoController::sendMatomoV2RequestWithIDSite(qint64 idSite, qint64 record, qint64 apiVersion,
    const QString& uid, const QSizeF& screenResolution, const QString& url, const CustomDimensions& customDimensions)
{
    // This form has no language field; the caller's custom dimensions follow the fixed fields
    // instead.
    QString query = StringFormat::format(QStringLiteral("idsite=%ld&rec=%ld&apiv=%ld&uid=%@&res=%@&url=%@"),
        siteOr(idSite), record, apiVersion, encoded(uid), resolution(screenResolution), encoded(url));
    // The pairs are appended after formatting, because their encoded percent signs would be
    // misread as placeholders inside the template. A null value drops the pair, while an empty but
    // non-null one is still sent as "key=".
    for (auto it = customDimensions.constBegin(); it != customDimensions.constEnd(); ++it) {
        if (!it.value().isNull())
            query += u'&' + encoded(it.key()) + u'=' + encoded(it.value());
    }
    send(QStringLiteral("p.php"), query, QStringLiteral("macintosh"));
}

// The id is random and not derived from the hardware. It is made on the first call and stored, so
// later calls and later runs return the same one until the setting is cleared.
QString CXMatomoController::systemUUID()
{
    // One lock for the read and the first write, so two first callers cannot make two ids.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QString id = settings().stringValueWithKey(kKeyInstallID);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        settings().setStringValue(id, kKeyInstallID);
    }
    return id;
}

QString CXMatomoController::systemInfoString(const QString& name)
{
    // Control names are dot-separated words; anything else could point outside /proc/sys.
    static const QRegularExpression kControlName(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
    if (!kControlName.match(name).hasMatch())
        return QString();
    // replace() changes its string in place, hence the copy of name. "kernel.ostype" becomes
    // "/proc/sys/kernel/ostype".
    QFile file(QStringLiteral("/proc/sys/") + QString(name).replace(u'.', u'/'));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // At most 4096 bytes are read, so a longer value is cut; trimming below removes the line end
    // the kernel adds.
    const QByteArray value = file.read(4096);
    if (value.isNull())
        return QString();
    return QString::fromUtf8(value).trimmed();
}

QString CXMatomoController::deviceModel()
{
    return CPSystemInformation::machineType();
}

QSizeF CXMatomoController::deepestScreenSize()
{
    {
        // An override wins before any screen is looked at, so it also works without a graphical
        // application.
        Overrides& values = overrides();
        QMutexLocker lock(&values.mutex);
        if (values.screenSize)
            return *values.screenSize;
    }
    // Screens exist only under a QGuiApplication. In a console program, or before the application
    // object is made, the result is a default QSizeF, which is -1 by -1 and not zero.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QScreen* deepest = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        // The strict comparison keeps the first screen in the list when several have the same
        // depth.
        if (!deepest || screen->depth() > deepest->depth())
            deepest = screen;
    }
    return deepest ? QSizeF(deepest->size()) : QSizeF();
}

void CXMatomoController::setScreenSize(std::optional<QSizeF> size)
{
    Overrides& values = overrides();
    QMutexLocker lock(&values.mutex);
    // An empty optional removes the override, and the real screens are measured again.
    values.screenSize = size;
}
