#include "ocr/lines/ComponentLabelling.h"

#include <algorithm>
#include <array>

namespace {

// Direction codes, rows counted downward: the step of each, and the first neighbour to probe after
// a move in it (so a border is followed with the background on the same side throughout).
constexpr std::array<int32_t, 8> kStepX = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr std::array<int32_t, 8> kStepY = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr std::array<int32_t, 8> kFirstProbe = {7, 7, 1, 1, 3, 3, 5, 5};
// Probes tried around one pixel: all neighbours but the one the trace came from.
constexpr int32_t kProbes = 7;

constexpr int32_t kOuterStart = 7;
constexpr int32_t kHoleStart = 3;
// A border shorter than this marks a speck; only a speck of at most kSpeck pixels each way is
// refused for it, so that the thin letters of small print (an i of 1 x 5 pixels) stay.
constexpr int32_t kFewestSteps = 10;
constexpr int32_t kSpeck = 2;
constexpr int32_t kPageFraction = 450;
constexpr int32_t kLongestRatio = 10;
// Pages at least this wide refuse a component that covers a 3.5th of the page both ways.
constexpr int32_t kWidePage = 1000;

bool isInk(uint8_t label)
{
    return label < kLabelBackground;
}

bool accepted(const ComponentTable& table, const BorderTrace& trace)
{
    const int32_t w = trace.box.width(), h = trace.box.height();
    if (trace.steps < kFewestSteps && w <= kSpeck && h <= kSpeck)
        return false;
    if (w < table.width / kPageFraction && h < table.height / kPageFraction)
        return false;
    if (table.resegment)
        return h <= kLongestRatio * w;
    if (std::max(w, h) > kLongestRatio * std::min(w, h))
        return false;
    const auto widthPart = static_cast<int16_t>(static_cast<int32_t>(table.width / 3.5));
    const auto heightPart = static_cast<int16_t>(static_cast<int32_t>(table.height / 3.5));
    return w <= widthPart || table.width < kWidePage || h <= heightPart;
}

} // namespace

int32_t TraceComponentBorder(ComponentTable& table, BorderTrace& trace, uint8_t label)
{
    const int32_t width = table.width, height = table.height;
    const auto at = [&](int32_t x, int32_t y) -> uint8_t& {
        return table.labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    int32_t x = trace.x, y = trace.y;
    at(x, y) = label;
    trace.steps = 1;
    trace.box = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y)};
    // The start pixel keeps its own probe list: a return to it replaces the probe it was left by
    // with the way back and goes on with the next one, so each branch meeting there is followed.
    std::array<int32_t, kProbes> startProbes {};
    for (int32_t k = 0; k < kProbes; ++k)
        startProbes[static_cast<size_t>(k)] = (kFirstProbe[static_cast<size_t>(trace.code)] + k) % 8;
    int32_t startSlot = 0, from = 0, code = trace.code;
    // Followed from the start's later probes, the walk can circle a few pixels inside the component
    // for ever without meeting the start again (a cup of two pixels' thickness does). Each round
    // from the start is watched for a repeated state, the compared state moving on at every power
    // of two steps, so such a circle ends the trace within twice its length.
    int32_t seenX = -1, seenY = -1, seenCode = -1, window = 1, sinceSeen = 0;
    // A border passes each pixel a few times at most; the bound only guards the loop.
    const int64_t mostSteps = 8 * static_cast<int64_t>(width) * height + 8;
    while (trace.steps < mostSteps) {
        const bool atStart = x == trace.x && y == trace.y;
        int32_t found = -1, nx = 0, ny = 0, taken = 0;
        for (int32_t k = from; k < kProbes; ++k) {
            const int32_t c
                = atStart ? startProbes[static_cast<size_t>(k)] : (kFirstProbe[static_cast<size_t>(code)] + k) % 8;
            nx = x + kStepX[static_cast<size_t>(c)];
            ny = y + kStepY[static_cast<size_t>(c)];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            uint8_t& neighbour = at(nx, ny);
            if (isInk(neighbour)) {
                found = k;
                taken = c;
                break;
            }
            neighbour = kLabelProbed;
        }
        if (found < 0)
            break;
        at(nx, ny) = label;
        ++trace.steps;
        trace.box.left = std::min(trace.box.left, static_cast<int16_t>(nx));
        trace.box.right = std::max(trace.box.right, static_cast<int16_t>(nx));
        trace.box.top = std::min(trace.box.top, static_cast<int16_t>(ny));
        trace.box.bottom = std::max(trace.box.bottom, static_cast<int16_t>(ny));
        int32_t next = 0;
        if (atStart) {
            startSlot = found;
        } else if (nx == trace.x && ny == trace.y) {
            startProbes[static_cast<size_t>(startSlot)] = (taken + 4) % 8;
            next = ++startSlot;
        }
        x = nx;
        y = ny;
        code = taken;
        if (atStart) {
            seenX = x;
            seenY = y;
            seenCode = code;
            window = 1;
            sinceSeen = 0;
        } else if (x != trace.x || y != trace.y) {
            if (x == seenX && y == seenY && code == seenCode)
                break;
            if (++sinceSeen == window) {
                seenX = x;
                seenY = y;
                seenCode = code;
                window *= 2;
                sinceSeen = 0;
            }
        }
        if (next >= kProbes)
            break;
        from = next;
    }
    return trace.steps;
}

int LabelComponents(ComponentTable& table)
{
    const int32_t width = table.width, height = table.height;
    const auto at = [&](int32_t x, int32_t y) -> uint8_t& {
        return table.labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    // Column 0 is the border mark: nothing starts there.
    for (int32_t y = 0; y + 1 < height; ++y)
        at(0, y) = kLabelBackground;
    if (height < 3)
        return 1;
    for (int32_t y = 1; y + 1 < height; ++y) {
        at(0, y) = kLabelBackground;
        for (int32_t x = 0; x + 1 < width; ++x) {
            const uint8_t current = at(x, y), next = at(x + 1, y);
            if (!isInk(current)) {
                if (next != kLabelInk)
                    continue;
                BorderTrace trace {x + 1, y, kOuterStart, 0, {}};
                TraceComponentBorder(table, trace, kLabelAccepted);
                if (!accepted(table, trace)) {
                    BorderTrace again {x + 1, y, kOuterStart, 0, {}};
                    TraceComponentBorder(table, again, kLabelRefused);
                    continue;
                }
                if (AddRecordFromTrace(table, trace) == nullptr)
                    return -2;
                table.maxHeight = std::max(table.maxHeight, trace.box.height());
            } else if (next == kLabelBackground) {
                // The left edge of a hole: its border belongs to the component around it.
                const bool refused = current == kLabelRefused || (x >= 1 && at(x - 1, y) == kLabelRefused);
                BorderTrace trace {x, y, kHoleStart, 0, {}};
                TraceComponentBorder(table, trace, refused ? kLabelRefused : kLabelAccepted);
            } else if (current == kLabelInk && x >= 1 && isInk(at(x - 1, y))) {
                at(x, y) = at(x - 1, y);
            }
        }
    }
    return 1;
}

int32_t DropSmallComponents(ComponentTable& table, int32_t limit)
{
    int32_t left = 0;
    for (ComponentRecord& record : table.records) {
        if (record.direction == kRecordDropped)
            continue;
        if (record.box.width() < limit && record.box.height() < limit)
            record.direction = kRecordDropped;
        else
            ++left;
    }
    return left;
}

void ThinComponents(ComponentTable& table, size_t maxKept)
{
    if (table.records.size() <= maxKept)
        return;
    int32_t limit = std::max(table.width / kPageFraction, table.height / kPageFraction);
    limit -= limit & 1;
    // Pages under 900 pixels both ways give 0 here, which doubling would never raise.
    limit = std::max(limit, 1);
    do
        limit *= 2;
    while (static_cast<size_t>(DropSmallComponents(table, limit)) > maxKept);
    std::erase_if(table.records, [](const ComponentRecord& r) { return r.direction == kRecordDropped; });
}

bool EstimatePageCharSize(ComponentTable& table, SizeEstimateCounts* counts)
{
    constexpr int32_t kLimit = 300, kBin = 3, kBins = kLimit / kBin;
    std::array<int32_t, kBins> widthCount {}, widthSum {}, heightCount {}, heightSum {};
    *counts = {};
    for (const ComponentRecord& record : table.records) {
        ++counts->components;
        const int32_t w = record.box.width(), h = record.box.height();
        if (w * kPageFraction < table.width || h * kPageFraction < table.height)
            continue;
        if (w < kLimit || h < kLimit)
            ++counts->qualifying;
        if (w < kLimit) {
            ++widthCount[static_cast<size_t>(w / kBin)];
            widthSum[static_cast<size_t>(w / kBin)] += w;
        }
        if (h < kLimit) {
            ++heightCount[static_cast<size_t>(h / kBin)];
            heightSum[static_cast<size_t>(h / kBin)] += h;
        }
    }
    if (counts->components == 1) {
        table.charWidth = static_cast<int16_t>(table.records.front().box.width());
        table.charHeight = static_cast<int16_t>(table.records.front().box.height());
        return true;
    }
    if (counts->qualifying == 0) {
        table.charWidth = static_cast<int16_t>(table.width / kPageFraction);
        table.charHeight = static_cast<int16_t>(table.height / kPageFraction);
        return true;
    }
    // Ties go to the larger size.
    const auto mode = [](const std::array<int32_t, kBins>& bins) {
        size_t best = kBins - 1;
        for (size_t bin = kBins - 1; bin-- > 0;)
            if (bins[bin] > bins[best])
                best = bin;
        return best;
    };
    const size_t widthBin = mode(widthCount), heightBin = mode(heightCount);
    if (widthCount[widthBin] == 0)
        return table.resegment;
    if (heightCount[heightBin] == 0)
        return false;
    table.charWidth = static_cast<int16_t>(widthSum[widthBin] / widthCount[widthBin]);
    table.charHeight = static_cast<int16_t>(heightSum[heightBin] / heightCount[heightBin]);
    counts->widthMode = widthCount[widthBin];
    counts->heightMode = heightCount[heightBin];
    return true;
}

ComponentRecord* AddRecordFromTrace(ComponentTable& table, const BorderTrace& trace)
{
    ComponentRecord* record = AddComponentRecord(table);
    if (record == nullptr)
        return nullptr;
    const CompRect& box = trace.box;
    record->box = box;
    record->centreX = box.centreColumn();
    record->bandBottom = box.bottom;
    record->bandTop = box.top;
    return record;
}

void RaiseCharSizeFromRows(ComponentTable& table)
{
    constexpr int32_t kLimit = 300, kBin = 3, kBins = kLimit / kBin;
    std::array<int32_t, kBins> widths {}, heights {};
    for (const ComponentRow& row : table.rows) {
        if (row.direction == 1 && row.rect.width() < kLimit)
            ++widths[static_cast<size_t>(row.rect.width() / kBin)];
        else if (row.direction == 0 && row.rect.height() < kLimit)
            ++heights[static_cast<size_t>(row.rect.height() / kBin)];
    }
    const auto peak = [](const std::array<int32_t, kBins>& bins) {
        size_t best = 0;
        for (size_t bin = 1; bin < bins.size(); ++bin)
            if (bins[bin] > bins[best])
                best = bin;
        return bins[best] > 0 ? static_cast<int32_t>(best) * kBin : 0;
    };
    table.charWidth = static_cast<int16_t>(std::max<int32_t>(table.charWidth, peak(widths)));
    table.charHeight = static_cast<int16_t>(std::max<int32_t>(table.charHeight, peak(heights)));
}
