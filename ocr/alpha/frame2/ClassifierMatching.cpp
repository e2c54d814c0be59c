/*
 * Ranks character classes by the distance between projected features and class prototypes.
 * MatchAllClasses projects the features itself and stores its ranking in the context, while
 * MatchClassesTwoStage takes values already projected, writes to the caller's buffer and leaves
 * the context as it is. Both rely on one ranking helper and vary only the number of values
 * compared and of candidates kept.
 */
#include "ocr/alpha/frame2/ClassifierMatching.h"

#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int32_t kDirectClasses = 80;
constexpr int32_t kFirstCut = 40;
constexpr int32_t kFirstCutValues = 32;

// Ranks the classes over the first `values` projected values into the buffer; the count.
uint8_t rank(const ClassifierContext& context, const int16_t* projected, const uint16_t* classes, int32_t count,
    int32_t values, ClassDistance* buffer, int32_t capacity)
{
    uint8_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t cls = classes[i];
        const uint32_t d = PrototypeDistance(
            context, projected, context.data->prototypesOf(cls), context.data->prototypeCounts[cls], values);
        InsertCandidate(kept, buffer, cls, d, capacity);
    }
    return kept;
}

} // namespace

int MatchAllClasses(ClassifierContext& context, const CharFeatureVector& features)
{
    // Without projected values the function leaves before it touches the context's candidates and
    // their count.
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    if (projected == nullptr)
        return -1;
    std::vector<uint16_t> all(static_cast<size_t>(context.classCount));
    for (size_t cls = 0; cls < all.size(); ++cls)
        all[cls] = static_cast<uint16_t>(cls);
    context.candidateCount = rank(context, projected.get(), all.data(), context.classCount, context.projectedLength,
        context.candidates.get(), context.candidateCapacity);
    return context.candidateCount;
}

int MatchClassesTwoStage(const ClassifierContext& context, const int16_t* projected, const uint16_t* classes,
    int32_t count, ClassDistance* buffer)
{
    if (count <= kDirectClasses)
        return rank(context, projected, classes, count, context.projectedLength, buffer, context.candidateCapacity);
    std::unique_ptr<ClassDistance[]> cut(new (std::nothrow) ClassDistance[kFirstCut]);
    if (cut == nullptr)
        return -1;
    // Of 81 classes at most 40 reach the second ranking; one that falls out here cannot return,
    // however near it would be on the full length.
    const uint8_t kept = rank(context, projected, classes, count, kFirstCutValues, cut.get(), kFirstCut);
    std::vector<uint16_t> best(kept);
    for (size_t i = 0; i < best.size(); ++i)
        best[i] = cut[i].cls;
    return rank(context, projected, best.data(), kept, context.projectedLength, buffer, context.candidateCapacity);
}
