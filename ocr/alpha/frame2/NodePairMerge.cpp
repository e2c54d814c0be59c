/*
 * Tries two neighbouring cells as one character, using the classifier, shape rules and thresholds
 * the caller supplies. The joined bitmap and its record stay local until the reading is accepted;
 * only then does the first node take them over and the second disappear.
 */
#include "ocr/alpha/frame2/NodePairMerge.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"

#include <algorithm>
#include <memory>

namespace {

bool listed(std::span<const uint16_t> classes, uint16_t cls)
{
    return std::find(classes.begin(), classes.end(), cls) != classes.end();
}

// Each preferred class behind the first, until as many as the list holds were met, takes the
// shortened distance and moves before the first candidate that lies further.
void bringPreferredCloser(CellCandidateBlock& record, std::span<const uint16_t> preferred, int32_t tenths)
{
    if (preferred.empty() || record.count == 0 || listed(preferred, record.candidates[0]))
        return;
    size_t seen = 0;
    // The search stops once it has met as many preferred classes as the list holds.
    for (int k = 1; k < record.count && seen < preferred.size(); ++k) {
        if (!listed(preferred, record.candidates[k]))
            continue;
        ++seen;
        const uint16_t cls = record.candidates[k];
        const auto distance = static_cast<uint16_t>(record.distances[k] * tenths / 10);
        int j = 0;
        // Candidates at an equal distance stay ahead. With nine tenths, a preferred third class in
        // 1000, 1100, 1150 drops to 1035 and lands in slot 1, moving the 1100 back.
        while (j < k && record.distances[j] <= distance)
            ++j;
        for (int i = k; i > j; --i) {
            record.candidates[i] = record.candidates[i - 1];
            record.distances[i] = record.distances[i - 1];
        }
        record.candidates[j] = cls;
        record.distances[j] = distance;
    }
}

} // namespace

int ClassifyMergedNodePair(LineWorkArea& area, LineNode* a, LineNode* b, const NodePairReading& reading,
    std::span<const uint16_t> preferred, bool force)
{
    if (a == nullptr || b == nullptr || a->cellBitmap == nullptr || b->cellBitmap == nullptr)
        return 0;
    LineBox box {};
    std::unique_ptr<uint8_t[]> joined(BuildMergedCellBitmap(box, a, b));
    CellCandidateBlock record;
    // An empty record is refused here because its first distance is read below; forcing does not
    // override this.
    if (joined == nullptr || !reading.classify(joined.get(), box, record) || record.count == 0)
        return 0;
    const uint16_t flags = reading.shapeFlags(box, a->previous, b->next);
    // Overlapping cells have a negative gap and so count as close.
    const bool close = record.distances[0] < reading.closeBelow && b->box.left - a->box.right <= reading.closeGap;
    if (!(reading.fittingDistance(record, flags) < reading.fittingBelow || force || close))
        return 0;
    bringPreferredCloser(record, preferred, reading.preferredTenths);
    FreeCellBitmap(a);
    a->cellBitmap = joined.release();
    a->box = box;
    a->result = record;
    // The callback has no default, so the caller must set it before a pair can be accepted.
    reading.keepShape(a, flags, flags != 0 ? uint8_t {128} : uint8_t {0});
    // The second node's mark is taken over while that node still exists.
    a->mergeMark = static_cast<uint8_t>(a->mergeMark | b->mergeMark);
    a->finalFlag = 1;
    a->pixelCount = CountBlackPixels(a->cellBitmap, box);
    RemoveComponentNode(area, b);
    return 1;
}
