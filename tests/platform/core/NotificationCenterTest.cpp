/*
 * Tests posting named notifications to registered handlers. Registering returns a handle, and the
 * handler stays registered until the handle is removed or destroyed, so the tests keep handles in
 * local variables even where they do not use them again. A post calls the matching handlers on the
 * posting thread, in order of registration, before it returns. The later tests remove handlers
 * during a post, let a handle outlive the centre and mix registering with posting on several
 * threads.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

TEST(NotificationCenter, DeliversToObserversOfTheNameInOrder)
{
    NotificationCenter centre;
    QStringList calls;
    std::optional<Notification> received;
    NotificationObserver first = centre.addObserverForName(QStringLiteral("Changed"), [&](const Notification& n) {
        calls << QStringLiteral("first");
        // Keeps a copy, so that the fields can be checked after the post has returned.
        received = n;
    });
    NotificationObserver second = centre.addObserverForName(
        QStringLiteral("Changed"), [&](const Notification&) { calls << QStringLiteral("second"); });
    NotificationObserver other = centre.addObserverForName(
        QStringLiteral("Other"), [&](const Notification&) { calls << QStringLiteral("other"); });
    // An empty name registers for notifications of any name.
    NotificationObserver every = centre.addObserverForName(
        QString(), [&](const Notification& n) { calls << QStringLiteral("every:") + n.name; });

    centre.postNotificationName(QStringLiteral("Changed"), QStringLiteral("sender"), {{QStringLiteral("k"), 5}});

    EXPECT_EQ(
        calls, (QStringList {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("every:Changed")}));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->name, QStringLiteral("Changed"));
    EXPECT_EQ(received->object.toString(), QStringLiteral("sender"));
    EXPECT_EQ(received->userInfo.value(QStringLiteral("k")).toInt(), 5);
}

TEST(NotificationCenter, CallsObserversOnThePostingThread)
{
    NotificationCenter centre;
    std::thread::id calledOn;
    NotificationObserver observer = centre.addObserverForName(
        QStringLiteral("N"), [&](const Notification&) { calledOn = std::this_thread::get_id(); });
    std::thread::id postedOn;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        centre.postNotificationName(QStringLiteral("N"));
    });
    poster.join();
    // The poster has been joined, so both ids can be read without a lock.
    EXPECT_EQ(calledOn, postedOn);
}

TEST(NotificationCenter, RemovedObserversAreNotCalledEvenDuringAPost)
{
    NotificationCenter centre;
    int laterCalls = 0;
    int droppedCalls = 0;
    // Declared ahead of remover, whose handler refers to it, but registered after it, so that its
    // turn in the post comes second and it is removed just before.
    NotificationObserver later;
    NotificationObserver dropped
        = centre.addObserverForName(QStringLiteral("N"), [&](const Notification&) { ++droppedCalls; });
    NotificationObserver remover = centre.addObserverForName(QStringLiteral("N"), [&](const Notification&) {
        later.remove();
        // A handler may also register and post without deadlocking.
        NotificationObserver nested = centre.addObserverForName(QStringLiteral("Nested"), [](const Notification&) {});
        centre.postNotificationName(QStringLiteral("Nested"));
    });
    later = centre.addObserverForName(QStringLiteral("N"), [&](const Notification&) { ++laterCalls; });
    dropped.remove();

    centre.postNotificationName(QStringLiteral("N"));

    EXPECT_EQ(droppedCalls, 0);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(later.isActive());
    EXPECT_TRUE(remover.isActive());
}

TEST(NotificationCenter, ObserverEndsWithItsHandleAndMayOutliveTheCentre)
{
    int calls = 0;
    NotificationObserver survivor;
    {
        NotificationCenter centre;
        {
            NotificationObserver scoped
                = centre.addObserverForName(QStringLiteral("N"), [&](const Notification&) { ++calls; });
            centre.postNotificationName(QStringLiteral("N"));
        }
        // The scoped handle is gone, so this post reaches nobody and calls stays at 1.
        centre.postNotificationName(QStringLiteral("N"));
        survivor = centre.addObserverForName(QStringLiteral("N"), [&](const Notification&) {});
    }
    EXPECT_EQ(calls, 1);
    // The handle still counts as active after its centre is gone; remove has to work then as well
    // and ends it.
    EXPECT_TRUE(survivor.isActive());
    survivor.remove();
    EXPECT_FALSE(survivor.isActive());
}

TEST(NotificationCenter, AddRemoveAndPostFromSeveralThreads)
{
    NotificationCenter centre;
    // Handlers run on the posting threads, so the counter has to be atomic.
    std::atomic<int> steadyCalls {0};
    NotificationObserver steady
        = centre.addObserverForName(QStringLiteral("N"), [&](const Notification&) { steadyCalls.fetch_add(1); });

    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                NotificationObserver passing
                    = centre.addObserverForName(QStringLiteral("N"), [](const Notification&) {});
                centre.postNotificationName(QStringLiteral("N"));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    // Each post must reach the steady observer however the short-lived ones come and go: 4 threads
    // times 500 rounds make 2000 calls.
    EXPECT_EQ(steadyCalls.load(), kThreads * kRounds);
}

} // namespace
