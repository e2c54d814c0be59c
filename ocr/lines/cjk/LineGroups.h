#pragma once

// The group table the line passes join lines in: one entry per line number, -1 for a line that is
// not joined, else the number of a line of its group. Labels follow the entries to the group's root.

#include "ocr/core/PageNode.h"

#include <cstdint>
#include <vector>

class LineGroups {
public:
    // Numbers the block's lines from first (their measure) and clears the table.
    void number(PageNode* block, int32_t first = 0);
    // Clears the table for line numbers below size.
    void clear(int32_t size);

    bool joined(int32_t line) const { return entry(line) != -1; }
    int32_t entry(int32_t line) const;
    void set(int32_t line, int32_t value);
    // Joins two lines: the larger number's entry takes the smaller number.
    void join(int32_t a, int32_t b);
    // Joins the groups of two lines: the larger root's entry takes the smaller root, so a pair
    // joined both ways never forms a loop that would split the group when labelled.
    void unite(int32_t a, int32_t b);

    // Every entry becomes its group's label: a line not joined labels itself.
    void label();
    int32_t labelOf(int32_t line) const { return entry(line); }

private:
    int32_t root(int32_t line) const;

    std::vector<int32_t> m_entries;
};

// Numbers a block's lines from first in their measure field; answers the count.
int32_t NumberLines(PageNode* block, int32_t first);
