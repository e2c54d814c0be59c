#pragma once

// A bounded least-recently-used cache of objects by key. The age list and the dictionary always
// hold the same keys, at most cacheCapacity() of them; a cache of capacity 0 or less keeps nothing.
// Every operation holds the cache's own lock, so one cache may be shared between threads.
// Key needs == and qHash.

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

template <class Key, class Object> class CXDataCacheController {
public:
    explicit CXDataCacheController(qint64 capacity)
        : m_cacheCapacity(capacity)
    {
    }

    // The object for the key, which becomes the most recently used; nothing when it is not cached.
    std::optional<Object> objectForKey(const Key& key)
    {
        const QMutexLocker locker(&m_lock);
        const qsizetype position = m_cacheAge.indexOf(key);
        if (position < 0)
            return std::nullopt;
        m_cacheAge.move(position, 0);
        return m_cacheDictionary.value(key);
    }

    // Stores the object as the most recently used; a new key beyond the capacity evicts the least
    // recently used key with its object.
    void setObject(const Object& object, const Key& key)
    {
        const QMutexLocker locker(&m_lock);
        if (m_cacheCapacity <= 0)
            return;
        const qsizetype position = m_cacheAge.indexOf(key);
        if (position > 0) {
            m_cacheAge.move(position, 0);
        } else if (position < 0) {
            m_cacheAge.prepend(key);
            if (m_cacheAge.size() > m_cacheCapacity)
                m_cacheDictionary.remove(m_cacheAge.takeLast());
        }
        m_cacheDictionary.insert(key, object);
    }

    void removeAllObjects()
    {
        const QMutexLocker locker(&m_lock);
        m_cacheAge.clear();
        m_cacheDictionary.clear();
    }

    qint64 cacheCapacity() const { return m_cacheCapacity; }

    // Copies: the keys, most recently used first, and the stored objects.
    QList<Key> cacheAge() const
    {
        const QMutexLocker locker(&m_lock);
        return m_cacheAge;
    }
    QHash<Key, Object> cacheDictionary() const
    {
        const QMutexLocker locker(&m_lock);
        return m_cacheDictionary;
    }

private:
    const qint64 m_cacheCapacity;
    mutable QMutex m_lock; // guards the two members below
    QList<Key> m_cacheAge;
    QHash<Key, Object> m_cacheDictionary;
};
