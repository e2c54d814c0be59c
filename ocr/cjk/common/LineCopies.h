#pragma once

// The working copies of lines that a CJK reading tries (both orientations, both turns, a second
// alphabetic reading), each the only line of a top-level block of its own, so that the page's own
// line keeps its characters whichever reading wins. The holder owns the copies it keeps and frees
// them with their blocks when it goes out of scope; the pool must outlive it.

#include "ocr/core/PageNodePool.h"

#include <vector>

class LineCopies {
public:
    explicit LineCopies(PageNodePool& pool);
    ~LineCopies();
    LineCopies(const LineCopies&) = delete;
    LineCopies& operator=(const LineCopies&) = delete;

    // Takes the copy (a line of the pool whose block holds nothing else) into the holder's care and
    // answers it; none is answered as none.
    PageNode* keep(PageNode* copy);

private:
    PageNodePool& m_pool;
    std::vector<PageNode*> m_copies;
};
