/*
 * Revises the candidates of a slanted line with a second classifier reading, and takes out narrow
 * spaces around digits and hyphens. For each doubtful cell the first pass picks a list of classes,
 * ranks them in the pair's slanted context and merges the results into the node's sorted
 * candidates. Both passes edit the node list while walking it, so they fetch the next node before
 * any removal. The digit and hyphen tests look only at a node's first candidate.
 */
#include "ocr/alpha/frame2/thai/ThaiReclassification.h"

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/ConfusableGroups.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"

#include <algorithm>
#include <vector>

namespace {

// The fallback for an empty node lies above the class range, so callers must check the range
// before using it as a table index.
uint16_t bestClass(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
}

bool readsAs(const LineNode* node, char16_t c)
{
    return node != nullptr && node->spaceFlag == 0 && bestClass(node) == ThaiUnicodeToClass(c);
}

bool isDigit(const LineNode* node)
{
    const uint16_t cls = bestClass(node);
    return node != nullptr && node->spaceFlag == 0 && cls < kThaiClassCount && ThaiClassKind()[cls] == kThaiKindDigit;
}

// The classes the second reading ranks: the node's own when its last candidate is clearly worse
// than its best, else every class the request allows; only those fitting its shape when it has one.
std::vector<uint16_t> classesToRank(const LineNode* node, uint32_t classValue)
{
    // The node needs at least one candidate here, because the last distance is read at count - 1.
    // With a best distance of 100, a last one of 121 keeps the node's own list (1200 < 1210),
    // while 120 opens the choice to every class the request allows. A single candidate is compared
    // with itself and so also opens it.
    std::vector<uint16_t> classes;
    const CellCandidateBlock& r = node->result;
    if (12 * r.distances[0] < 10 * r.distances[r.count - 1]) {
        classes.assign(r.candidates, r.candidates + r.count);
    } else {
        const std::array<uint16_t, kThaiClassCount>& masks = ThaiClassMasks();
        for (uint16_t k = 0; k < kThaiClassCount; ++k) {
            if ((masks[k] & classValue) != 0)
                classes.push_back(k);
        }
    }
    if (node->positionWeight >= 2) {
        const auto flags = static_cast<uint16_t>(node->positionFlags);
        std::erase_if(classes, [&](uint16_t k) { return ClassFitsShapeFlags(k, flags) == 0; });
    }
    return classes;
}

// The node's cell read over the listed classes with the slanted set into the context: the number of
// results, 0 when the cell cannot be normalised, negative when the classifier fails.
int rankSlanted(ThaiWorkPair& pair, const LineNode* node, const std::vector<uint16_t>& classes)
{
    NormalisedCharImage grid;
    if (node->cellBitmap == nullptr
        || !NormaliseCharImage(node->box.width(), node->box.height(), node->cellBitmap, grid))
        return 0;
    CharFeatureVector features;
    ComputeCharFeatures(grid, node->box.width(), node->box.height(), features);
    // The ranking is left in the slanted context, where the next cell overwrites it; the caller
    // must merge it before moving on.
    return MatchClasses(pair.slanted, features, classes.data(), static_cast<int32_t>(classes.size()));
}

} // namespace

void MergeReclassifiedCandidate(CellCandidateBlock& record, uint16_t cls, uint16_t distance)
{
    const int count = std::min<int>(record.count, kThaiCandidates);
    // An index equal to count means the class is not listed yet. Either way the entry then climbs
    // past strictly larger distances, so on a tie the earlier entry stays ahead.
    int at = count;
    for (int i = 0; i < count; ++i) {
        if (record.candidates[i] == cls)
            at = i;
    }
    // A class already listed at least as close keeps its place: placing it again would list it twice.
    if (at < count && distance >= record.distances[at])
        return;
    int place = at;
    while (place > 0 && distance < record.distances[place - 1])
        --place;
    if (place >= count)
        return;
    // For distances 50, 70, 90, a new class at 60 gets place 1: 70 moves down and 90 drops out,
    // giving 50, 60, 70. Had the class been the third entry itself, the same shift would overwrite
    // its old copy, so nothing else is lost.
    const int last = at < count ? at : count - 1;
    for (int i = last; i > place; --i) {
        record.candidates[i] = record.candidates[i - 1];
        record.distances[i] = record.distances[i - 1];
    }
    record.candidates[place] = cls;
    record.distances[place] = distance;
}

int ReclassifyAmbiguousNodes(const ThaiModule& module, ThaiWorkPair& pair, LineNode* textLine, LineWorkArea& area,
    bool slanted, uint32_t classValue)
{
    if (!slanted)
        return 0;
    int answer = 0;
    ThaiWordWalk word(textLine->firstChild);
    const ByteReader dictionary = module.dictionary().reader();
    for (LineNode* node = textLine->firstChild; node != nullptr;) {
        LineNode* next = node->next;
        // The word walk is advanced before the space and empty-node exits, so it is given every
        // node in order.
        word.reach(node, dictionary, slanted);
        if (node->spaceFlag != 0) {
            node = next;
            continue;
        }
        if (node->result.count == 0) {
            RemoveComponentNode(area, node);
            node = next;
            continue;
        }
        const uint16_t cls = bestClass(node);
        const bool sign = cls < kThaiClassCount && ThaiClassKind()[cls] == kThaiKindSign && cls != kThaiClassSlash;
        // The higher limit sends more nodes to the second reading: a ratio of 110 is read again
        // when the word status is negative or the class is a sign other than the slash, and left
        // alone otherwise.
        const uint16_t limit = word.status < 0 || sign ? 120 : 100;
        const std::vector<uint16_t> classes = classesToRank(node, classValue);
        if (CompetitorDistanceRatio(node->result, module.confusableGroups(), module.confusableCounts()) >= limit
            || classes.size() < 2) {
            node = next;
            continue;
        }
        const int found = rankSlanted(pair, node, classes);
        // A classifier failure ends the pass; merges already made on earlier nodes stay and are
        // reflected in the answer.
        if (found < 0)
            return answer;
        // When the second reading agrees on the first class, the record keeps its old distances
        // and order.
        if (found > 0 && pair.slanted.candidates[0].cls != cls) {
            for (int i = 0; i < found; ++i) {
                const ClassDistance& result = pair.slanted.candidates[static_cast<size_t>(i)];
                // Distances are capped before narrowing: 70000 becomes 65535 instead of wrapping
                // to 4464, which would rank a poor match as a close one.
                MergeReclassifiedCandidate(
                    node->result, result.cls, static_cast<uint16_t>(std::min<uint32_t>(result.distance, UINT16_MAX)));
            }
            answer = 1;
        }
        node = next;
    }
    return answer;
}

void RemoveSpacesInNumbers(LineWorkArea& area, LineNode* textLine, int32_t H)
{
    for (LineNode* p = textLine->firstChild; p != nullptr;) {
        LineNode* n = p->next;
        const LineNode* q = p->previous;
        if (p->spaceFlag == 0 || q == nullptr || n == nullptr) {
            p = n;
            continue;
        }
        const int32_t w = p->box.width();
        bool narrow = false;
        // With H = 40, a space beside a "1" goes at width 19 (38 < 40) but stays at 20; beside a
        // hyphen it goes up to width 39. The cases are exclusive, so a space matching a digit case
        // is never measured by the wider hyphen limit.
        if ((isDigit(q) && readsAs(n, u'1')) || (isDigit(n) && readsAs(q, u'1')))
            narrow = 2 * w < H;
        else if ((readsAs(q, u'.') && isDigit(q->previous) && readsAs(n, u'1'))
            || (readsAs(n, u'.') && isDigit(n->next) && readsAs(q, u'1')))
            narrow = 2 * w < H;
        else if (readsAs(q, u'-') || readsAs(n, u'-'))
            narrow = w < H;
        if (narrow)
            RemoveComponentNode(area, p);
        p = n;
    }
}
