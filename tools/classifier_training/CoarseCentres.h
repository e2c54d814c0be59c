#pragma once

// The coarse step of a large classifier: a few hundred centres over the projected prototypes of
// every class, each with the list of classes near it, so that a reading measures the prototypes
// of a centre's classes only.

#include "tools/classifier_training/KMedians.h"

#include <cstdint>
#include <span>
#include <vector>

struct CoarseCentres {
    std::vector<std::vector<int16_t>> centres;
    std::vector<std::vector<uint16_t>> classes; // per centre: ascending, without repeats
};

// Up to count centres of the points (k-medians), each listing the class of every point whose
// nearest centre it is (the first of equals). points and classes run in parallel; a class with
// points is listed under at least one centre. Empty for no points.
CoarseCentres BuildCoarseCentres(
    std::span<const TrainingPoint> points, std::span<const uint16_t> classes, size_t count, Lcg& random);

// The centre nearest the point under the L1 distance (the first of equals); 0 without centres.
size_t NearestCentre(TrainingPoint point, const std::vector<std::vector<int16_t>>& centres);

// Lists classes also under the centres their samples lie nearest, so that a reading whose sample
// lands beside its class's prototypes still finds the class: round by round, each class in order
// gains the next of its centres by number of samples (the lower centre of equals), until the lists
// hold capacity entries in all or no class has a centre left. Lists stay ascending without repeats.
void WidenClassLists(
    CoarseCentres& coarse, std::span<const TrainingPoint> samples, std::span<const uint16_t> classes, size_t capacity);
