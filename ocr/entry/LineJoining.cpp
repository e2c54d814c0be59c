/*
 * Rewrites a list of recognised characters, in which a line record closes each line, so that line
 * ends are joined, spaced or broken according to their surroundings. Lines are located first, and
 * outside CJK the pieces of one row are merged; then the boxes are turned into a reading frame,
 * and character sizes, line gaps and a paragraph threshold are collected in one shared Pass.
 * ClassifyLineEnds works from that, and the lines are written back from a copy. The order is
 * fixed: merging renumbers the records, and the threshold needs both sizes and gaps.
 */
#include "ocr/entry/LineJoining.h"

#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/LetterClasses.h"
#include "ocr/entry/LineJoiningPass.h"
#include "ocr/entry/LineList.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

namespace LineJoin {

// Spaces count among the characters. An index outside the line gives null, so callers can probe
// before the first or past the last character; k itself is not checked.
const OcrCharResult* Pass::charAt(int32_t k, int32_t j) const
{
    if (j < 0 || j >= chars(k))
        return nullptr;
    return &list[lines[static_cast<size_t>(k)].first + j];
}

// Unlike charAt it checks nothing, so j must lie within the line. frame holds one box per record,
// hence the same index as in the list.
const Box& Pass::charBox(int32_t k, int32_t j) const
{
    return frame[static_cast<size_t>(lines[static_cast<size_t>(k)].first + j)];
}

uint16_t Pass::codeAt(int32_t k, int32_t j) const
{
    const OcrCharResult* record = charAt(k, j);
    return record != nullptr ? record->codes[0] : 0;
}

// Line k + 1 must exist, start strictly right of line k and share more than half the lesser
// height: rows 100-140 and 110-150 overlap by 30, and 60 > 40 holds.
bool Pass::sideBySide(int32_t k) const
{
    const Box &a = box(k), &b = box(k + 1);
    const int32_t overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return a.right < b.left && 2 * overlap > std::min(a.bottom - a.top, b.bottom - b.top);
}

// A gap passes up to the paragraph threshold or 0.6 of the larger character size, but not beyond
// three times that size. With size 20 and threshold 10, 12 passes and 13 fails; with threshold 70,
// 60 is still the limit.
bool Pass::smallGap(int32_t k) const
{
    const int32_t g = gapOf(k), larger = std::max(sizeOf(k), sizeOf(k + 1));
    return (g <= threshold || 10 * g <= 6 * larger) && g <= 3 * larger;
}

} // namespace LineJoin

namespace {

using namespace LineJoin;

// The lines of the list up to the one whose line record has count -2, or up to the capacity.
std::vector<Line> findLines(OcrCharResult* list, int32_t capacity)
{
    std::vector<Line> lines;
    // Records behind the last line record belong to no line and are left out. Two line records in
    // a row give a line without characters, which later steps must expect.
    int32_t first = 0;
    for (int32_t i = 0; i < capacity; ++i) {
        if (!isLineRecord(list[i]))
            continue;
        lines.push_back({first, i});
        const bool last = list[i].count == kLastLineRecordCount;
        first = i + 1;
        if (last)
            break;
    }
    return lines;
}

bool sideBySideRecords(const OcrCharResult* list, const Line& a, const Line& b)
{
    const OcrCharResult &x = list[a.record], &y = list[b.record];
    const int32_t overlap = std::min(x.bottom, y.bottom) - std::max(x.top, y.top);
    if (x.right >= y.left || 2 * overlap <= std::min(x.bottom - x.top, y.bottom - y.top))
        return false;
    if (a.chars() != 1)
        return true;
    // A single mark beside a line joins it only when the line's first character is as tall.
    const int32_t nextFirst = b.chars() > 0 ? list[b.first].bottom - list[b.first].top : -1;
    // Two thirds is enough: beside a mark whose line is 30 rows high the next line's first
    // character needs 20. The -1 for an empty next line turns into 0 and fails.
    return 3 * (nextFirst + 1) >= 2 * (x.bottom - x.top + 1);
}

// Puts the pieces of one alphabetic text row that layout analysis cut apart back into one line,
// with a space record between two pieces. The list never grows: a join trades a line record for a
// space record. False when memory runs out (the list is then untouched).
bool mergeSideBySidePieces(OcrCharResult* list, std::vector<Line>& lines)
{
    const auto n = static_cast<int32_t>(lines.size());
    int32_t from = -1;
    for (int32_t k = 0; k + 1 < n && from < 0; ++k)
        if (sideBySideRecords(list, lines[static_cast<size_t>(k)], lines[static_cast<size_t>(k + 1)]))
            from = k;
    if (from < 0)
        return true;
    std::vector<OcrCharResult> merged;
    try {
        merged.reserve(static_cast<size_t>(lines.back().record + 1));
        for (int32_t k = from; k < n;) {
            int32_t end = k;
            while (end + 1 < n
                && sideBySideRecords(list, lines[static_cast<size_t>(end)], lines[static_cast<size_t>(end + 1)]))
                ++end;
            // Taken from the last piece, so its right edge and its count are kept, including a
            // count that marks the end of the list.
            OcrCharResult record = list[lines[static_cast<size_t>(end)].record];
            record.left = list[lines[static_cast<size_t>(k)].record].left;
            for (int32_t p = k; p <= end; ++p) {
                const Line& piece = lines[static_cast<size_t>(p)];
                // An empty piece gets no space, since one side would have no character to take the
                // edges from.
                if (p > k && piece.chars() > 0 && lines[static_cast<size_t>(p - 1)].chars() > 0) {
                    const OcrCharResult& last = list[lines[static_cast<size_t>(p - 1)].record - 1];
                    const OcrCharResult& after = list[piece.first];
                    OcrCharResult space {};
                    space.left = last.right;
                    space.right = after.left;
                    space.top = std::min(last.top, after.top);
                    space.bottom = std::max(last.bottom, after.bottom);
                    space.count = kSeparatorCount;
                    space.codes[0] = u' ';
                    merged.push_back(space);
                }
                merged.insert(merged.end(), list + piece.first, list + piece.record);
                record.top = std::min(record.top, list[piece.record].top);
                record.bottom = std::max(record.bottom, list[piece.record].bottom);
            }
            merged.push_back(record);
            k = end + 1;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Copied back only when the whole result exists. Pieces of 3 and 4 characters take 9 records
    // before (3 + 1 + 4 + 1) and 9 after, with a space in place of the first line record.
    std::copy(merged.begin(), merged.end(), list + lines[static_cast<size_t>(from)].first);
    const int32_t end = lines[static_cast<size_t>(from)].first + static_cast<int32_t>(merged.size());
    // Bounded by the new end, as old records may still lie behind it.
    lines = findLines(list, end);
    return true;
}

Box readingFrame(const OcrCharResult& r, bool vertical)
{
    if (!vertical)
        return {r.left, r.top, r.right, r.bottom};
    // Turns columns read right to left into rows from top to bottom. A column at x 100-120 gets
    // rows -120 to -100, and its left neighbour at 60-80 gets -80 to -60: below it, with a gap of
    // 20. Negating swaps the edges, which keeps top less than bottom.
    return {r.top, -r.right, r.bottom, -r.left};
}

// More lines tall than wide, among CJK lines.
bool readsVertically(const OcrCharResult* list, const std::vector<Line>& lines)
{
    int32_t tall = 0, wide = 0;
    for (const Line& line : lines) {
        const OcrCharResult& r = list[line.record];
        const int32_t width = r.right - r.left + 1, height = r.bottom - r.top;
        // Lines that are nearly square vote for neither side, and a tie means horizontal.
        if (width >= 2 * height + 2)
            ++wide;
        else if (height + 1 >= 2 * width)
            ++tall;
    }
    return tall > wide;
}

int32_t heightOf(const OcrCharResult& r)
{
    return r.bottom - r.top + 1;
}

// The character size of each line (heights, in both directions), the smallest size of the lines
// with at least five measured characters, and the flags of horizontal CJK lines.
void measureSizes(Pass& pass)
{
    std::vector<const OcrCharResult*> measured;
    for (int32_t k = 0; k < pass.count(); ++k) {
        measured.clear();
        for (int32_t j = 0; j < pass.chars(k); ++j)
            if (pass.codeAt(k, j) != u' ')
                measured.push_back(pass.charAt(k, j));
        if (measured.empty())
            continue;
        const auto isWide = [](const OcrCharResult* r) { return r->right - r->left + 1 >= 2 * heightOf(*r); };
        int64_t sum = 0, counted = 0;
        // Characters at least twice as wide as high, such as dashes, would pull the mean down, so
        // they are left out unless the line has nothing else; that also keeps counted above 0.
        const bool allWide = std::ranges::all_of(measured, isWide);
        for (const OcrCharResult* r : measured)
            if (allWide || !isWide(r)) {
                sum += heightOf(*r);
                ++counted;
            }
        const auto firstMean = static_cast<int32_t>(sum / counted);
        int64_t fitSum = 0, fitCount = 0, cjkSum = 0, cjkCount = 0, capitals = 0;
        int32_t flags = 0;
        for (const OcrCharResult* r : measured) {
            const int32_t h = heightOf(*r);
            // Drops outliers against the first mean: for a mean of 20, heights 11 to 59 stay. If
            // none stay, the first mean serves as the size.
            if (isWide(r) || h >= 3 * firstMean || firstMean >= 2 * h)
                continue;
            fitSum += h;
            ++fitCount;
            const uint16_t code = r->codes[0];
            if (IsCjkOrKana(code)) {
                cjkSum += h;
                ++cjkCount;
                flags |= LineFlag::Cjk;
            } else if (code < 0x80 && ((code | 0x20) >= u'a' && (code | 0x20) <= u'z')) {
                flags |= LineFlag::Letter;
                capitals += code <= u'Z' ? 1 : 0;
            } else if (code >= u'0' && code <= u'9') {
                flags |= LineFlag::Digit;
            } else {
                flags |= LineFlag::Other;
            }
        }
        int32_t size = fitCount > 0 ? static_cast<int32_t>(fitSum / fitCount) : firstMean;
        // CJK characters can only raise the size, so low digits or letters on the line do not
        // shrink it.
        if (pass.cjk && cjkCount > 0)
            size = std::max(size, static_cast<int32_t>(cjkSum / cjkCount));
        pass.size[static_cast<size_t>(k)] = size;
        if (fitCount >= 5)
            pass.minimumSize = std::min(pass.minimumSize, size);
        if (pass.cjk && !pass.vertical) {
            // More than half of the line's records, spaces included: 6 capitals of 10 set the
            // flag, 5 do not.
            if (pass.chars(k) < 2 * capitals)
                flags |= LineFlag::MostlyCapitals;
            pass.flags[static_cast<size_t>(k)] = flags;
        }
    }
}

// The gap after each line: where two lines share columns, the mean over segments of about 128
// pixels of the space between the lower edge of the line's characters and the upper edge of the
// next line's; else the space between their boxes; -1 for lines side by side on one row.
void measureGaps(Pass& pass)
{
    std::vector<int32_t> lowest, highest;
    for (int32_t k = 0; k + 1 < pass.count(); ++k) {
        const Box &a = pass.box(k), &b = pass.box(k + 1);
        int32_t& gap = pass.gap[static_cast<size_t>(k)];
        if (a.right < b.left || b.right < a.left) {
            // The lower bound means that -1 also stands for rows that overlap without being side
            // by side.
            gap = pass.sideBySide(k) ? -1 : std::max(b.top - a.bottom, -1);
            continue;
        }
        const int32_t from = std::max(a.left, b.left), to = std::min(a.right, b.right);
        const int32_t span = to - from + 1, segments = std::max(span / 128, 1);
        lowest.assign(static_cast<size_t>(segments), INT32_MIN);
        highest.assign(static_cast<size_t>(segments), INT32_MAX);
        // Stays within 0 to segments - 1 because callers clamp x to the shared span. With 300
        // pixels and two segments, offset 149 falls in segment 0 and offset 150 in segment 1.
        const auto segmentOf = [&](int32_t x) { return static_cast<size_t>((x - from) * int64_t {segments} / span); };
        const auto spread = [&](int32_t k2, auto update) {
            for (int32_t j = 0; j < pass.chars(k2); ++j) {
                const Box& c = pass.charBox(k2, j);
                if (pass.codeAt(k2, j) == u' ' || c.right < from || c.left > to)
                    continue;
                for (size_t s = segmentOf(std::max(c.left, from)); s <= segmentOf(std::min(c.right, to)); ++s)
                    update(s, c);
            }
        };
        spread(k, [&](size_t s, const Box& c) { lowest[s] = std::max(lowest[s], c.bottom); });
        spread(k + 1, [&](size_t s, const Box& c) { highest[s] = std::min(highest[s], c.top); });
        int64_t sum = 0, counted = 0;
        // A segment counts only if both lines have a character in it; without such a segment the
        // boxes decide.
        for (size_t s = 0; s < lowest.size(); ++s)
            if (lowest[s] != INT32_MIN && highest[s] != INT32_MAX) {
                sum += highest[s] - lowest[s];
                ++counted;
            }
        gap = counted > 0 ? std::max(static_cast<int32_t>(sum / counted), 0) : b.top - a.bottom;
    }
}

// The gap above which a new paragraph starts, from the distribution of the line gaps and the
// smallest character size.
int32_t paragraphThreshold(const Pass& pass)
{
    const auto gaps = std::span(pass.gap).first(static_cast<size_t>(std::max(pass.count() - 1, 0)));
    int64_t positiveSum = 0, positive = 0;
    for (const int32_t g : gaps)
        if (g > 0) {
            positiveSum += g;
            ++positive;
        }
    const auto m = static_cast<int32_t>(positive > 0 ? positiveSum / positive : 0);
    // Gaps up to 1.3 times the mean count as ordinary spacing, those up to three times that as
    // wide spacing; larger ones are ignored so that a far-off line does not shift the result.
    const int32_t near = m * 13 / 10;
    int64_t lowSum = 0, low = 0, highSum = 0, high = 0;
    for (const int32_t g : gaps) {
        if (g == -1)
            continue;
        if (g <= near) {
            lowSum += g;
            ++low;
        } else if (g <= 3 * near) {
            highSum += g;
            ++high;
        }
    }
    const auto a = static_cast<int32_t>(low > 0 ? lowSum / low + 1 : 0);
    const auto b = static_cast<int32_t>(high > 0 ? highSum / high : 0);
    if (a <= 0 || b <= 0)
        return m * 15 / 10;
    // Gaps 10, 10, 10, 30 have mean 15 and near 19, so a is 11 and b is 30. Then w is 33 and h is
    // 20, w drops to 20, and as that is under 2 * a the answer is 22, between the two kinds,
    // unless the smallest size exceeds 40.
    int32_t w = 3 * a, h = (a + b) / 2;
    if (w >= h) {
        h = std::max(h, a + 3);
        w = std::max(h, w / 2);
    }
    // Keeps the threshold from falling below half the text size: w 20 with a smallest size of 50
    // gives 25.
    if (pass.minimumSize != kNoMinimumSize && 2 * w < pass.minimumSize)
        return pass.minimumSize / 2;
    return w >= 2 * a ? std::min(4 * a, w) : 2 * a;
}

// Writes the lines into the list with their separators; a line whose records would pass the
// capacity keeps what leaves room for its line record, which ends the list.
void writeOut(const Pass& pass, const std::vector<OcrCharResult>& copy, OcrCharResult* list, int32_t capacity)
{
    int32_t written = 0;
    for (int32_t k = 0; k < pass.count(); ++k) {
        const Line& line = pass.lines[static_cast<size_t>(k)];
        const uint8_t lineClass = pass.lineClass[static_cast<size_t>(k)];
        const int32_t chars = line.chars() - (lineClass == Hyphenated && line.chars() > 0 ? 1 : 0);
        // Relies on the order of the class values: those from Space up get a separator, and of
        // these only Space does not become a line break.
        const bool separated = lineClass >= Space;
        OcrCharResult record = copy[static_cast<size_t>(line.record)];
        record.codes[0] = 0;
        if (written + chars + (separated ? 1 : 0) + 1 > capacity) {
            const int32_t kept = std::clamp(capacity - written - 1, 0, chars);
            std::copy_n(copy.begin() + line.first, kept, list + written);
            written += kept;
            record.count = kLastLineRecordCount;
            list[written] = record;
            return;
        }
        std::copy_n(copy.begin() + line.first, chars, list + written);
        written += chars;
        if (separated) {
            OcrCharResult separator {};
            separator.left = separator.right = record.right;
            separator.top = separator.bottom = record.bottom;
            separator.count = kSeparatorCount;
            separator.codes[0] = lineClass == Space ? u' ' : u'\n';
            list[written++] = separator;
        }
        list[written++] = record;
    }
}

} // namespace

int JoinRecognizedLines(OcrModeMask mask, OcrCharResult* list, int32_t capacity)
{
    if (list == nullptr || capacity < 1)
        return -1;
    Pass pass;
    pass.list = list;
    pass.language = languageOfMask(mask);
    pass.cjk = pass.language >= OcrChineseBig5 && pass.language <= OcrKorean;
    try {
        pass.lines = findLines(list, capacity);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Characters without a line record are left untouched, and that is no error.
    if (pass.lines.empty())
        return 0;
    for (const Line& line : pass.lines)
        list[line.record].codes[0] = 0;
    if (!pass.cjk && pass.lines.size() >= 2 && !mergeSideBySidePieces(list, pass.lines))
        return -1;
    pass.vertical = pass.cjk && readsVertically(list, pass.lines);

    const auto n = static_cast<size_t>(pass.count());
    const size_t records = static_cast<size_t>(pass.lines.back().record) + 1;
    std::vector<OcrCharResult> copy;
    try {
        pass.frame.resize(records);
        pass.size.assign(n, 0);
        pass.gap.assign(n, 0);
        pass.flags.assign(n, 0);
        pass.lineClass.assign(n, Paragraph);
        // Reserved now so that the assign below needs no further memory.
        copy.reserve(records);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (size_t i = 0; i < records; ++i)
        pass.frame[i] = readingFrame(list[i], pass.vertical);
    // Taken in the reading frame, so for vertical text this is the lowest bottom edge on the
    // picture.
    for (int32_t k = 0; k < pass.count(); ++k)
        pass.farthestEnd = std::max(pass.farthestEnd, pass.box(k).right);
    measureSizes(pass);
    measureGaps(pass);
    pass.threshold = paragraphThreshold(pass);
    ClassifyLineEnds(pass);
    for (size_t k = 0; k < n; ++k)
        list[pass.lines[k].record].codes[0] = pass.lineClass[k];

    // writeOut inserts separators, so writing straight from the list would overwrite lines not yet
    // read.
    copy.assign(list, list + records);
    writeOut(pass, copy, list, capacity);
    return 0;
}
