/*
 * Tests a cache of bounded size that keeps objects in a dictionary and their keys in a list
 * ordered from most to least recently used. Storing and reading both move a key to the front, and
 * storing a new key in a full cache drops the one at the back. The tests look at both structures
 * to check that they stay in step.
 */
#include "foundation/storage/CXDataCacheController.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using Cache = CXDataCacheController<QString, int>;

QStringList keysOf(const Cache& cache)
{
    return cache.cacheAge();
}

TEST(CXDataCacheController, EvictsTheLeastRecentlyUsedKey)
{
    Cache cache(2);
    cache.setObject(1, QStringLiteral("a"));
    cache.setObject(2, QStringLiteral("b"));
    // Reading a moves it ahead of b, so storing c evicts b although a was stored first.
    EXPECT_EQ(cache.objectForKey(QStringLiteral("a")), 1);
    cache.setObject(3, QStringLiteral("c"));

    EXPECT_EQ(cache.objectForKey(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("a")), 1);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("c")), 3);
    EXPECT_EQ(keysOf(cache), QStringList({"c", "a"}));
    EXPECT_EQ(cache.cacheDictionary().size(), 2);
}

TEST(CXDataCacheController, StoringAKnownKeyReplacesItsObjectWithoutEviction)
{
    Cache cache(2);
    cache.setObject(1, QStringLiteral("a"));
    cache.setObject(2, QStringLiteral("b"));
    cache.setObject(20, QStringLiteral("b")); // already first
    EXPECT_EQ(keysOf(cache), QStringList({"b", "a"}));
    cache.setObject(10, QStringLiteral("a")); // further back: moves to the front
    EXPECT_EQ(keysOf(cache), QStringList({"a", "b"}));
    EXPECT_EQ(cache.objectForKey(QStringLiteral("a")), 10);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("b")), 20);
}

TEST(CXDataCacheController, RemoveAllObjectsEmptiesBoth)
{
    Cache cache(3);
    cache.setObject(1, QStringLiteral("a"));
    cache.removeAllObjects();
    EXPECT_TRUE(cache.cacheAge().isEmpty());
    EXPECT_TRUE(cache.cacheDictionary().isEmpty());
    EXPECT_EQ(cache.objectForKey(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(cache.cacheCapacity(), 3);
}

TEST(CXDataCacheController, ACacheWithoutCapacityKeepsNothing)
{
    // Zero and negative capacities act alike: neither structure holds anything once setObject
    // returns.
    for (const qint64 capacity : {0, -1}) {
        Cache cache(capacity);
        cache.setObject(1, QStringLiteral("a"));
        EXPECT_TRUE(cache.cacheAge().isEmpty());
        EXPECT_TRUE(cache.cacheDictionary().isEmpty());
    }
}

} // namespace
