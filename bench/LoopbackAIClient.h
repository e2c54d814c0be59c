#pragma once

// The window benchmarks' AI client: online, pointed at a loopback service under its "/lorimel" path
// and signed in, before the first request is timed.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <QEventLoop>
#include <QUrl>

inline void pointAIClientAt(const LoopbackHttpPeer& peer)
{
    NetworkReachability::setFlagsProvider(
        [](const NetworkReachability&) { return std::optional<quint32>(NetworkReachabilityFlag::kReachable); });
    QUrl base = peer.origin();
    base.setPath(QStringLiteral("/lorimel"));
    CXAIAsistantPreferenceController::setConnectURLLink(base.toString());
    CXAIAsistantRestDataController& client = CXAIAsistantRestDataController::shareDataController();
    QEventLoop changed;
    client.changeURLAddress(base.toString(),
        [&changed](const ErrorPtr&) { QMetaObject::invokeMethod(&changed, &QEventLoop::quit, Qt::QueuedConnection); });
    changed.exec();
    client.setUserId(QStringLiteral("bench"));
}
