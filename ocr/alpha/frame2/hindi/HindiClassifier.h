#pragma once

// The Hindi module's classifier: the frame's nearest-prototype design over its own data (2,527
// classes, at most 9 prototypes each, shift 7), with a staged search that measures every prototype
// on the first eighth of the projected vector and keeps measuring only the nearest few hundred;
// and the look-alike groups of the single-code classes.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/ConfusableGroups.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One prototype under consideration: its class, its place among the class's prototypes and its
// distance over the positions measured so far.
struct HindiWorkEntry {
    uint16_t cls;
    uint16_t prototype;
    uint32_t distance;
};

// The stage limits: the entry count each pruning stage aims at.
inline constexpr std::array<int32_t, 8> kHindiStageLimits = {512, 256, 128, 128, 128, 128, 128, 128};

// The smallest L1 distance over the count prototypes on their first length values; the largest
// value for a count of 0.
uint32_t HindiClassDistance(const ClassifierContext& context, const int16_t* projected, const uint8_t* prototypes,
    int32_t count, int32_t length);

// Fills the context's candidates with up to its limit of distinct classes in ascending distance
// (the L1 distance shifted right by 6, calibrated for the passes) and answers their number; -1 when the projection, 0
// when the work list cannot be had.
int MatchHindiCandidateClasses(
    ClassifierContext& context, const CharFeatureVector& features, const uint16_t* classes, int32_t count);

// The staged search on an already projected vector (64 values).
int MatchHindiProjected(ClassifierContext& context, const int16_t* projected, const uint16_t* classes, int32_t count);

// Whether a candidate's distance lies within a ratio of the best one's, the ratio being one between
// the classifier's raw distances: the calibration's power map widens it as it widens the distances.
bool WithinHindiDistanceRatio(uint32_t distance, uint32_t best, double ratio);

// The simpler matching forms, which nothing calls: every class ranked by its unshifted distance;
// a given list ranked by its full calibrated distance (shifted by 6) without the staged search; and a
// two-stage search that keeps the 40 classes nearest on the first 32 values and ranks them on all
// 64. Each answers the found count, -1 without memory for the projection.
int RankAllHindiClasses(ClassifierContext& context, const CharFeatureVector& features);
int MatchHindiClassListWhole(
    ClassifierContext& context, const CharFeatureVector& features, const uint16_t* classes, int32_t count);
int MatchHindiTwoStage(ClassifierContext& context, const CharFeatureVector& features);

// Ranks a class into a buffer kept in ascending distance, one entry per class.
void InsertRankedDistinctCandidate(
    uint8_t& count, ClassDistance* buffer, uint16_t cls, uint32_t distance, int32_t limit);

// Keeps the entries of the list below a distance found from a 256-bin histogram around the mean so
// that about the target stay; answers the new length (0 when the bins cannot be had).
int32_t PruneCandidatesByHistogram(
    HindiWorkEntry* list, int32_t length, uint32_t lowest, uint32_t highest, uint32_t mean, int32_t target);

// The look-alike groups of the classes 0-161: for each, up to ten partner classes and their count.
using HindiConfusableGroups = std::array<ConfusableList, 162>;
void BuildHindiConfusableGroups(HindiConfusableGroups& groups, std::span<uint8_t> counts);
// True when both classes are single-code classes and b is among a's look-alikes.
bool IsHindiLookAlike(const HindiConfusableGroups& groups, std::span<const uint8_t> counts, uint16_t a, uint16_t b);
