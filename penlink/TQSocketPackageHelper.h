/*
 * Supplies the live and test addresses of the pen relay by handing a key and a built-in default to
 * the inherited endpoint().
 */
#pragma once

// The pen relay's requests: those of the general relay, with the pen relay's own endpoints.

#include "penlink/QVSocketPackageHelper.h"

class TQSocketPackageHelper : public QVSocketPackageHelper {
public:
    // Each address has a key of its own, so the two are looked up independently.
    static inline const QString kKeyServerURL = QStringLiteral("TQSocketPackageHelper_ServerURL");
    static inline const QString kKeyTestServerURL = QStringLiteral("TQSocketPackageHelper_TestServerURL");
    static inline const QString kDefaultServerURL = QStringLiteral("wss://pen-relay.lorimel.example/ExchangeHub");
    static inline const QString kDefaultTestServerURL
        = QStringLiteral("wss://pen-relay-test.lorimel.example/ExchangeHub");

    // Looked up again on each call; nothing is cached here.
    static QUrl serverURL() { return endpoint(kKeyServerURL, kDefaultServerURL); }
    static QUrl testServerURL() { return endpoint(kKeyTestServerURL, kDefaultTestServerURL); }
};
