/*
 * Keeps the table in which the line passes note joins as links to smaller line numbers, and turns
 * those links into one label per group before anything is merged.
 */
#include "ocr/lines/cjk/LineGroups.h"

#include <algorithm>

int32_t NumberLines(PageNode* block, int32_t first)
{
    int32_t n = first;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        line->measure = static_cast<uint32_t>(n++);
    // One past the last number given, which number uses as table size so that every line has an
    // entry.
    return n;
}

void LineGroups::number(PageNode* block, int32_t first)
{
    clear(NumberLines(block, first));
}

void LineGroups::clear(int32_t size)
{
    m_entries.assign(static_cast<size_t>(std::max(size, 0)), -1);
}

int32_t LineGroups::entry(int32_t line) const
{
    return line >= 0 && line < static_cast<int32_t>(m_entries.size()) ? m_entries[static_cast<size_t>(line)] : -1;
}

// Numbers outside the table are ignored here and read as -1 by entry.
void LineGroups::set(int32_t line, int32_t value)
{
    if (line >= 0 && line < static_cast<int32_t>(m_entries.size()))
        m_entries[static_cast<size_t>(line)] = value;
}

void LineGroups::join(int32_t a, int32_t b)
{
    set(std::max(a, b), std::min(a, b));
}

int32_t LineGroups::root(int32_t line) const
{
    const auto n = static_cast<int32_t>(m_entries.size());
    // Bounding the steps by the table size ends the walk even on a loop.
    for (int32_t steps = 0; steps < n; ++steps) {
        const int32_t next = entry(line);
        if (next < 0 || next >= n || next == line)
            return line;
        line = next;
    }
    return line;
}

// Linking roots keeps earlier joins: with 3 linked to 1, uniting 3 and 2 links 2 to 1 and leaves 3
// alone.
void LineGroups::unite(int32_t a, int32_t b)
{
    const int32_t ra = root(a), rb = root(b);
    if (ra != rb)
        join(ra, rb);
}

void LineGroups::label()
{
    // Entries point at smaller numbers or at roots, so one pass in increasing order suffices; the
    // walk is bounded in case a pass wrote a larger number.
    const int32_t n = static_cast<int32_t>(m_entries.size());
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = m_entries[static_cast<size_t>(i)];
        if (at == -1) {
            m_entries[static_cast<size_t>(i)] = i;
            continue;
        }
        for (int32_t steps = 0; steps < n && at >= 0 && at < n && m_entries[static_cast<size_t>(at)] != at
             && m_entries[static_cast<size_t>(at)] != -1;
             ++steps)
            at = m_entries[static_cast<size_t>(at)];
        m_entries[static_cast<size_t>(i)] = at;
    }
}
