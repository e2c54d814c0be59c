#pragma once

// A relay peer with the pen link pointed at it, and a record of the relay client's notifications.

#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQCommHostController.h"
#include "penlink/TQSocketPackageHelper.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/RelayPeer.h"

#include <gtest/gtest.h>

#include <QList>
#include <QVariantMap>

#include <chrono>
#include <memory>

class RelayLinkFixture : public ::testing::Test {
protected:
    // Short time-outs keep the waits of the tests short; the order of events is what they check. The
    // response time-out leaves room for a machine busy with other tests under the sanitizers.
    static constexpr TQCommHostController::Timing kTiming {
        std::chrono::milliseconds(4000), std::chrono::milliseconds(300)};

    void SetUp() override
    {
        m_peer = std::make_unique<RelayPeer>(TQSocketPackageHelper::kDefaultAccessText);
        settings().setStringValue(m_peer->url().toString(), TQSocketPackageHelper::kKeyServerURL);
        m_observer = NotificationCenter::defaultCenter().addObserverForName(TQCommHostController::kNotificationName,
            [this](const Notification& notification) { m_events.append(notification.userInfo); });
    }

    // The relay client's events still queued on the main loop are handed out here, so that none
    // reaches the next test.
    void TearDown() override
    {
        EXPECT_TRUE(runQueuedWork());
        m_observer.remove();
        settings().removeValueWithKey(TQSocketPackageHelper::kKeyServerURL);
        settings().removeValueWithKey(TQSocketPackageHelper::kKeyAccessText);
    }

    static CXSettingsController& settings() { return CXSettingsController::sharedInstance(); }

    // The relay client's events so far with this key, in order.
    QList<QVariant> events(const QString& key) const
    {
        QList<QVariant> values;
        for (const QVariantMap& event : m_events) {
            if (event.contains(key))
                values.append(event.value(key));
        }
        return values;
    }

    // For a test whose events are too many to keep.
    void stopRecordingEvents() { m_observer.remove(); }

    std::unique_ptr<RelayPeer> m_peer;
    QList<QVariantMap> m_events;

private:
    NotificationObserver m_observer;
};
