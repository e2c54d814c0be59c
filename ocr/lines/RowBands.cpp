#include "ocr/lines/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265;
// An angle within this many degrees either way is a level line.
constexpr int32_t kLevel = 10;
constexpr int32_t kBins = 100;
constexpr int32_t kBin = 3;
// Components at least this tall count as tall in a row's band histogram.
constexpr int32_t kTallComponent = 101;

int32_t degrees(int32_t dy, int32_t dx)
{
    return static_cast<int32_t>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kDegreesPerRadian);
}

bool level(int32_t angle)
{
    return angle >= -kLevel && angle <= kLevel;
}

int16_t i16(int32_t value)
{
    return static_cast<int16_t>(value);
}

// Adjusts q against its neighbour p with the angles of the pair read from left to right.
void adjust(ComponentRecord& q, const ComponentRecord& p, int32_t t, int32_t limit, int32_t hi, int32_t lo)
{
    int32_t topAngle = 0, bottomAngle = 0;
    if (q.centreX <= p.centreX)
        RecordBandAngles(q, p, &topAngle, &bottomAngle);
    else
        RecordBandAngles(p, q, &topAngle, &bottomAngle);
    AdjustBandByAngle(q, p, t, std::abs(q.centreX - p.centreX), limit, hi, lo, topAngle, bottomAngle);
}

// The fullest bin (h, of kBin rows) of the chain's band heights and its count (e), moved to the next
// filled bin above when that stands well clear of a first peak it nearly matches; with the tallest
// component's height less one and the count of tall components.
struct BandPeak {
    int32_t h = 0;
    int32_t e = 0;
    int32_t tallest = 0;
    int32_t tall = 0;
};

BandPeak peakOfBands(std::span<ComponentRecord* const> chain, int32_t rowHeight, int32_t last)
{
    std::array<int32_t, kBins> bands {};
    int32_t tallest = 0, tall = 0;
    for (const ComponentRecord* c : chain) {
        const int32_t band = c->bandBottom - c->bandTop;
        if (band >= -2 && band < kBins * kBin)
            ++bands[static_cast<size_t>(band / kBin)];
        tallest = std::max(tallest, c->box.height() - 1);
        tall += c->box.height() >= kTallComponent ? 1 : 0;
    }
    int32_t h = 0, e = 0, f = -1, g = 0;
    for (int32_t bin = 0; bin <= last && bin < kBins; ++bin) {
        const int32_t count = bands[static_cast<size_t>(bin)];
        if (count >= e) {
            if (e > 0) {
                f = h;
                g = e;
            }
            h = bin;
            e = count;
        } else if (count > 0) {
            f = bin;
            g = count;
        }
    }
    const auto count = static_cast<int32_t>(chain.size());
    if (f - h > 5 && e - g < (count <= 19 ? 3 : count / 5)) {
        const int32_t mid = kBin * h + (rowHeight - kBin * h) / 2;
        if (mid * 10 >= f * 36 || mid * 12 < f * 30)
            h = f;
    }
    return {h, e, tallest, tall};
}

// The first component after the chain's first that shares none of the first's columns and is the
// text height t high or up to two rows more; 0 when none is.
size_t anchorOf(std::span<ComponentRecord* const> chain, int32_t t)
{
    size_t anchor = 0;
    for (size_t i = 1; i < chain.size() && anchor == 0; ++i) {
        const ComponentRecord& c = *chain[i];
        if (!CompRectsOverlapX(c.box, chain[0]->box) && c.box.height() >= t && c.box.height() <= t + 2)
            anchor = i;
    }
    return anchor;
}

// How many components reach each number of rows above (above) and below (below) their bands.
struct BandReach {
    std::array<int32_t, kBins> above {};
    std::array<int32_t, kBins> below {};
};

// Walks the chain outwards from the anchor a (the chain's component at anchor), adjusting each band
// to its neighbour's first when follow is set, and counts how far the components reach past their
// bands.
BandReach walkFromAnchor(
    std::span<ComponentRecord* const> chain, size_t anchor, bool follow, int32_t t, int32_t limit, int32_t h)
{
    ComponentRecord& a = *chain[anchor];
    BandReach reach;
    auto& above = reach.above;
    auto& below = reach.below;
    const int32_t hi = kBin * h + 4, lo = kBin * h + 2;
    const auto walk = [&](ComponentRecord& c, const ComponentRecord& reference) {
        if (follow)
            adjust(c, reference, t, limit, hi, lo);
        const int32_t up = c.bandTop - c.box.top, down = c.box.bottom - c.bandBottom;
        if (up >= 0 && up < kBins)
            ++above[static_cast<size_t>(up)];
        if (down >= 0 && down < kBins)
            ++below[static_cast<size_t>(down)];
    };
    if (anchor != 1) {
        for (size_t i = anchor; i-- > 0;)
            walk(*chain[i], *chain[i + 1]);
        for (size_t i = anchor + 1; i < chain.size(); ++i)
            walk(*chain[i], *chain[i - 1]);
    } else {
        walk(*chain[0], a);
        for (size_t i = 1; i < chain.size(); ++i)
            walk(*chain[i], *chain[i - 1]);
    }
    return reach;
}

// The ascent (up) and descent (down) of a row of text height t: the furthest reach above and below
// the bands within t rows, evened out when one is less than half the other, each standing in for a
// missing other (a quarter of t when both miss), and cut to what fits the row's side across its
// text.
std::pair<int32_t, int32_t> extentsOf(const BandReach& bands, int32_t t, int32_t rowHeight, int32_t side)
{
    const auto& above = bands.above;
    const auto& below = bands.below;
    const int32_t reach = std::min(t, rowHeight);
    int32_t up = -1, down = -1;
    if (reach >= 1) {
        for (int32_t i = std::min(reach, kBins - 1); i >= 1; --i) {
            if (up < 0 && above[static_cast<size_t>(i)] > 0)
                up = i;
            if (down < 0 && below[static_cast<size_t>(i)] > 0)
                down = i;
        }
    }
    if (up > 0 && down > 0 && 2 * std::min(up, down) < std::max(up, down))
        up = down = (up + down) / 2;
    if (up <= 0)
        up = down > 0 ? down : t / 4;
    if (down <= 0)
        down = up > 0 ? up : t / 4;
    if (15 * side < 10 * (t + up + down) && 10 * t < 15 * side) {
        int32_t extent = t / 4;
        while (extent > 0 && 15 * side < 10 * (t + 2 * extent))
            extent /= 2;
        up = down = extent;
    }
    return {up, down};
}

} // namespace

int32_t BandAngles(int32_t x1, int32_t top1, int32_t bottom1, int32_t x2, int32_t top2, int32_t bottom2,
    int32_t* topAngle, int32_t* bottomAngle)
{
    const int32_t dx = std::abs(x2 - x1);
    *topAngle = degrees(top1 - top2, dx);
    *bottomAngle = degrees(bottom1 - bottom2, dx);
    return *bottomAngle;
}

int32_t RecordBandAngles(const ComponentRecord& a, const ComponentRecord& b, int32_t* topAngle, int32_t* bottomAngle)
{
    return BandAngles(a.centreX, a.bandTop, a.bandBottom, b.centreX, b.bandTop, b.bandBottom, topAngle, bottomAngle);
}

void AdjustBandByAngle(ComponentRecord& q, const ComponentRecord& p, int32_t t, int32_t dx, int32_t limit, int32_t hi,
    int32_t lo, int32_t topAngle, int32_t bottomAngle)
{
    const int32_t b = q.bandBottom - q.bandTop;
    if (std::abs(bottomAngle) > kLevel - 1 && b >= lo && b <= hi) {
        const double radians = (std::abs(bottomAngle) - 5) / kDegreesPerRadian;
        const auto shift = static_cast<int32_t>(dx * std::tan(radians) + 0.5);
        // Towards the neighbour's band: the amount comes from the angle's size alone.
        const int32_t towards = p.bandBottom > q.bandBottom ? shift : (p.bandBottom < q.bandBottom ? -shift : 0);
        const int32_t bottom = std::clamp(q.bandBottom + towards, 0, limit);
        q.bandBottom = i16(bottom);
        q.bandTop = i16(std::max(bottom - b, 0));
        return;
    }
    if (b <= hi && b >= lo)
        return;
    if (level(bottomAngle) || !level(topAngle)) {
        if (!level(bottomAngle) && !level(topAngle)) {
            q.bandTop = p.bandTop;
            q.bandBottom = p.bandBottom;
            return;
        }
        q.bandTop = i16(std::max(q.bandBottom - t, 0));
        return;
    }
    q.bandBottom = i16(std::min(q.bandTop + t, limit));
}

int EstimateRowBand(std::span<ComponentRecord* const> chain, const CompRect& rowBox, bool vertical, int32_t limit,
    bool follow, RowMeasure* row)
{
    *row = {};
    const int32_t rowHeight = rowBox.height();
    const auto finish = [&](int result) {
        if (rowHeight < row->textHeight) {
            row->textHeight = i16(rowHeight - 2);
            row->ascent = row->descent = 2;
        }
        return result;
    };
    const int32_t last = rowHeight < kBins ? rowHeight : kBins - 1;
    const BandPeak peak = peakOfBands(chain, rowHeight, last);
    if (peak.tall >= peak.e || peak.h == last) {
        row->textHeight = i16(rowHeight - 1);
        row->ascent = row->descent = 2;
        return finish(2);
    }
    const int32_t t = kBin * peak.h + 3;
    const auto plain = [&]() {
        row->textHeight = i16(t);
        row->ascent = row->descent = i16(t / 5);
        return finish(2);
    };
    if (t > 30 && 2 * t < peak.tallest) {
        row->state = -1;
        return plain();
    }
    const size_t anchor = anchorOf(chain, t);
    if (anchor == 0)
        return plain();
    ComponentRecord& a = *chain[anchor];
    if (a.box.height() <= t + 1) {
        a.bandTop = a.box.top;
        a.bandBottom = a.box.bottom;
    }
    const BandReach reach = walkFromAnchor(chain, anchor, follow, t, limit, peak.h);
    const auto [up, down] = extentsOf(reach, t, rowHeight, vertical ? rowBox.width() : rowHeight);
    row->textHeight = i16(t);
    row->ascent = i16(up);
    row->descent = i16(down);
    return finish(1);
}
