#pragma once

// The character objects of the pen-camera list forms and the list that holds them: a doubly
// linked list whose nodes come from blocks of blockSize nodes threaded onto a free list, so that
// a long list costs few allocations. The list owns its nodes; DeleteAll also deletes the elements.
// One recognition call owns a list; nothing here is shared between threads.

#include <array>
#include <cstdint>
#include <memory>
#include <new>

// One recognised character: its candidates (the first count filled, the rest 0), its box (rows
// from the top) and its first candidate again as its code.
class COCRChar {
public:
    static constexpr int32_t kCandidateSlots = 30;

    COCRChar() = default;
    virtual ~COCRChar() = default;

    int32_t kind = 1;
    uint16_t candidateCount = 0;
    std::array<uint16_t, kCandidateSlots> candidates {};
    uint16_t state = 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint16_t code = 0;
    uint16_t reserved = 0;
    uint16_t fontSize = 12;
};

template <typename Element, typename Argument> class CSDKList {
public:
    struct Node {
        Node* next;
        Node* previous;
        Element element;
    };

    explicit CSDKList(int32_t blockSize = 10)
        : m_blockSize(blockSize > 0 ? blockSize : 10)
    {
    }
    virtual ~CSDKList() { RemoveAll(); }

    CSDKList(const CSDKList&) = delete;
    CSDKList& operator=(const CSDKList&) = delete;

    // A node from the free list (a new block when it is empty) linked after the last; none when
    // memory runs out, the list unchanged.
    Node* AddTail(Argument element)
    {
        if (m_free == nullptr && !addBlock())
            return nullptr;
        Node* node = m_free;
        m_free = node->next;
        node->element = element;
        node->next = nullptr;
        node->previous = m_last;
        (m_last != nullptr ? m_last->next : m_first) = node;
        m_last = node;
        ++m_count;
        return node;
    }

    // Frees every node block; the elements are not touched.
    void RemoveAll()
    {
        while (m_blocks != nullptr) {
            Block* block = m_blocks;
            m_blocks = block->next;
            ::operator delete(block);
        }
        m_first = m_last = m_free = nullptr;
        m_count = 0;
    }

    // Deletes every element, then RemoveAll.
    void DeleteAll()
    {
        if (m_count == 0)
            return;
        for (Node* node = m_first; node != nullptr; node = node->next)
            delete node->element;
        RemoveAll();
    }

    Node* first() const { return m_first; }
    Node* last() const { return m_last; }
    int32_t count() const { return m_count; }
    int32_t blockSize() const { return m_blockSize; }

private:
    // A block: its chain link, then blockSize nodes.
    struct Block {
        Block* next;
    };

    bool addBlock()
    {
        const size_t bytes = sizeof(Block) + sizeof(Node) * static_cast<size_t>(m_blockSize);
        auto* block = static_cast<Block*>(::operator new(bytes, std::nothrow));
        if (block == nullptr)
            return false;
        block->next = m_blocks;
        m_blocks = block;
        auto* nodes = reinterpret_cast<Node*>(block + 1);
        for (int32_t i = m_blockSize - 1; i >= 0; --i) {
            nodes[i].next = m_free;
            m_free = &nodes[i];
        }
        return true;
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    int32_t m_count = 0;
    Node* m_free = nullptr;
    Block* m_blocks = nullptr;
    int32_t m_blockSize;
};
