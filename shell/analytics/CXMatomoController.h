#pragma once

// The sender of usage analytics to the maker's analytics server, which speaks the Matomo HTTP tracking
// interface. Every event is one fire-and-forget GET whose "url" parameter is a path naming the event;
// nothing is stored, retried or shown, and replies are ignored. Two forms exist: "piwik.php" (first
// form, with the language) and "p.php" (second form, with custom dimensions).
//
// What leaves the machine is kept small and readable only by the server: the user id is a random
// install id made once and kept in the settings (never a hardware identifier), every value is
// percent-encoded, the server's scheme is the one its setting names (https unless the operator set an
// http origin), and the setting kKeyEnabled turns every request off.
//
// Requests run on the shared controller's task queue. The senders read the screen, so they are called
// on the main thread; the settings, the overrides and the install id may be used from any thread.

#include "platform/core/OperationQueue.h"

#include <QMap>
#include <QSizeF>
#include <QString>

#include <optional>

class CXMatomoController {
public:
    // The analytics server: an origin ("https://host[:port]"); a bare host means https.
    static inline const QString kKeyServer = QStringLiteral("SettingKey_AnalyticsServer");
    // A number (boolean); analytics are sent unless it holds NO.
    static inline const QString kKeyEnabled = QStringLiteral("SettingKey_AnalyticsEnabled");
    // The random install id sent as "uid"; made on first use.
    static inline const QString kKeyInstallID = QStringLiteral("SettingKey_AnalyticsInstallID");
    // The maker's analytics server; each installation may point the setting elsewhere.
    static inline const QString kDefaultServer = QStringLiteral("https://analytics.lorimel.example");
    static constexpr qint64 kDefaultIDSite = 15;
    // Seconds a tracking request may stay idle before it is dropped.
    static constexpr double kRequestTimeout = 15.0;

    using CustomDimensions = QMap<QString, QString>;

    CXMatomoController();
    virtual ~CXMatomoController();
    CXMatomoController(const CXMatomoController&) = delete;
    CXMatomoController& operator=(const CXMatomoController&) = delete;

    // Created on first use; lives until the process ends and is never destroyed.
    static CXMatomoController& sharedController();

    // The queue the requests run on, named "com.corvalis.orvantazed.matomo".
    OperationQueue& taskQueue() { return m_taskQueue; }

    static bool isEnabled();
    static void setEnabled(bool enabled);

    // Replaces the server for the whole process: an address (a host or an origin; empty clears it) and
    // a site number (0 means the caller's).
    static void setTestServerWithAddress(const QString& address, qint64 idSite);

    // The first form with record 1, API version 1, the install id, the deepest screen's size and the
    // first preferred language.
    static void sendMatomoRequestWithUrl(const QString& url, qint64 idSite = kDefaultIDSite);
    static void sendMatomoRequestWithIDSite(qint64 idSite, qint64 record, qint64 apiVersion, const QString& uid,
        const QSizeF& screenResolution, const QString& language, const QString& url);

    // The second form with record 1, API version 1, the install id and the deepest screen's size.
    static void sendMatomoV2RequestWithUrl(
        const QString& url, const CustomDimensions& customDimensions = {}, qint64 idSite = kDefaultIDSite);
    static void sendMatomoV2RequestWithIDSite(qint64 idSite, qint64 record, qint64 apiVersion, const QString& uid,
        const QSizeF& screenResolution, const QString& url, const CustomDimensions& customDimensions);

    // The install id: a random UUID kept in the settings, made on the first call.
    static QString systemUUID();
    // The kernel's value of a system-control name ("kernel.ostype", read from /proc/sys), trimmed;
    // null when the name has no readable value.
    static QString systemInfoString(const QString& name);
    // The machine's model as the firmware names it (this system has no "hw.model" control).
    static QString deviceModel();
    // The size in points of the screen with the most colour depth; empty without a screen.
    static QSizeF deepestScreenSize();

    // Test hook, for the whole process: the screen size the requests carry instead of the screen's;
    // none restores the screen's.
    static void setScreenSize(std::optional<QSizeF> size);

private:
    OperationQueue m_taskQueue;
};
