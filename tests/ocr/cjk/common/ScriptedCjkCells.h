#pragma once

// A candidate source that answers the lists a test sets per box instead of reading the page, and
// the lines of boxes the tests of the CJK line recognisers build over it.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "tests/ocr/cjk/common/CjkDataFixture.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace scriptedcells {

// A reading of one or more codes (stored form), each at the distance given.
using cjkfixture::listOf;
inline CandidateList reading(std::initializer_list<std::pair<uint16_t, uint16_t>> codes)
{
    return listOf(codes);
}

class ScriptedCells final : public CjkCandidateSource {
public:
    // Boxes the test sets nothing for read as "?" far off.
    CandidateList unknown = reading({{'?', 3000}});

    void set(PageBox box, const CandidateList& list) { m_lists[key(box)] = list; }

    int read(
        PageBox box, int, const BitmapPTR&, const CjkCellImage&, const uint8_t* hints, CandidateList& list) override
    {
        ++reads;
        std::string hint;
        for (const uint8_t* h = hints; h != nullptr && *h != 0; h += 2)
            hint.append(reinterpret_cast<const char*>(h), 2);
        hintsSeen.emplace(key(box), hint); // the first read's hint
        const auto found = m_lists.find(key(box));
        if (found == m_lists.end() && failUnknown)
            return 0;
        list = found != m_lists.end() ? found->second : unknown;
        return 1;
    }

    using Key = std::tuple<int, int, int, int>;
    static Key key(PageBox box) { return {box.left, box.top, box.right, box.bottom}; }

    bool failUnknown = false;
    int reads = 0;
    std::map<Key, std::string> hintsSeen;

private:
    std::map<Key, CandidateList> m_lists;
};

// A line of boxes 30 high (rows 10 to 39) given by their left and right edges.
inline PageNode* lineOf(
    PageTreeFixture& tree, const std::vector<std::pair<int, int>>& spans, int top = 39, int bottom = 10)
{
    PageNode* line = tree.addLine(tree.addBlock());
    for (const auto& [left, right] : spans)
        tree.addChar(line, PageTreeFixture::box(left, top, right, bottom), 'q', 77);
    line->box = PageTreeFixture::box(spans.front().first, top, spans.back().second, bottom);
    return line;
}

// count boxes 30 wide with gaps of 4.
inline std::vector<std::pair<int, int>> evenSpans(int count, int width = 30, int gap = 4)
{
    std::vector<std::pair<int, int>> spans;
    for (int i = 0, left = 0; i < count; ++i, left += width + gap)
        spans.emplace_back(left, left + width - 1);
    return spans;
}

inline PageBox spanBox(std::pair<int, int> span, int top = 39, int bottom = 10)
{
    return PageTreeFixture::box(span.first, top, span.second, bottom);
}

} // namespace scriptedcells
