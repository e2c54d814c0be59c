#pragma once

// The two matchings of the frame's classifier that no stage calls: every class of a data set ranked
// by its unshifted distance, and a two-stage ranking of a long class list (a first cut on half the
// projected values, then the best 40 on all of them).

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/CharFeatures.h"

#include <cstdint>

// Ranks every class of the context's data set (0 .. class count - 1) into its candidate buffer;
// the count, or -1 without memory.
int MatchAllClasses(ClassifierContext& context, const CharFeatureVector& features);
// Ranks the listed classes into the buffer (the context's capacity) by their unshifted distances
// over the projected values: up to 80 classes directly, more through the best 40 on the first 32
// values; the count, or -1 when the buffer of 40 cannot be had.
int MatchClassesTwoStage(const ClassifierContext& context, const int16_t* projected, const uint16_t* classes,
    int32_t count, ClassDistance* buffer);
