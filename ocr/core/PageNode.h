#pragma once

// One node of a page tree: blocks (kind 8; groups in the pen-camera tree) hold lines (kind 4),
// lines hold characters (kind 1) and spaces inserted by post-processing (kind 2). Nodes come from
// a PageNodePool; the operations on them live in ocr/image/PageTree.h and GroupTree.h.
//
// Which stage keeps which working value in mark, attr, tag, status, measure, flags, candCount and
// candCodes belongs to the stage that owns the tree while it owns it.

#include "ocr/core/CandidateList.h"
#include "ocr/core/PageBox.h"

#include <cstddef>
#include <cstdint>

namespace PageNodeKind {
inline constexpr uint32_t None = 0; // does not widen its parent's box when moved
inline constexpr uint32_t Char = 1;
inline constexpr uint32_t Space = 2;
inline constexpr uint32_t Line = 4;
inline constexpr uint32_t Block = 8;
} // namespace PageNodeKind

// Line attributes set by the dispatch.
namespace PageLineAttr {
inline constexpr uint16_t Alphabetic = 64;
inline constexpr uint16_t Cjk = 128;
} // namespace PageLineAttr

struct PageNode {
    uint8_t mark;
    uint16_t attr;
    PageBox box;
    uint16_t code; // stored with the box; the recognised code lives in candCodes
    uint32_t kind;
    uint16_t resultCount;
    uint8_t reserved[10]; // kept as they are by every pool operation
    uint16_t candCount; // valid entries of the three candidate arrays, 0 to 10
    uint16_t candCodes[10];
    uint16_t candAux[10];
    uint16_t candDist[10];
    int32_t status; // not cleared when taken
    uint32_t measure;
    uint32_t flags; // low half: tag, high half: direction (0 horizontal, 1 vertical)
    PageNode* prev;
    PageNode* next; // also links a free node into its pool's free list
    PageNode* parent;
    PageNode* firstChild;

    uint16_t tag() const { return static_cast<uint16_t>(flags & 0xFFFF); }
    uint16_t direction() const { return static_cast<uint16_t>(flags >> 16); }
    void setTag(uint16_t value) { flags = (flags & 0xFFFF0000u) | value; }
    void setDirection(uint16_t value) { flags = (flags & 0xFFFFu) | (static_cast<uint32_t>(value) << 16); }
};

// The candidate fields and the status word take a CandidateList as it stands.
static_assert(offsetof(PageNode, candCodes) - offsetof(PageNode, candCount) == offsetof(CandidateList, codes));
static_assert(offsetof(PageNode, candAux) - offsetof(PageNode, candCount) == offsetof(CandidateList, aux));
static_assert(offsetof(PageNode, candDist) - offsetof(PageNode, candCount) == offsetof(CandidateList, dist));
static_assert(offsetof(PageNode, status) - offsetof(PageNode, candCount) == offsetof(CandidateList, reject));
