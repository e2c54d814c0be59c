#pragma once

// Samples that lie among another class's: centres drawn from them reach into that class's region,
// where a drawing of the other class in an unseen face then finds them. Such samples are left out
// of a second choice of centres, so that each class's centres stand apart from the others'.
// Deterministic: the same points and centres give the same answer.

#include "tools/classifier_training/KMedians.h"

#include <cstdint>
#include <span>
#include <vector>

// Which points to keep: a point is left out when a centre of another class lies clearly nearer to it
// than the nearest of its own class's, at less than nine tenths of that distance (the classes of a
// letter with and without a small mark lie close by nature, and their drawings near the boundary are
// what tells them apart). A class that would keep fewer than half its points keeps them all: it is
// drawn so variously that its outliers are its drawings.
std::vector<bool> PointsNearTheirOwnCentres(std::span<const TrainingPoint> points,
    std::span<const uint16_t> pointClasses, std::span<const Centre> centres, std::span<const uint16_t> centreClasses,
    int32_t classCount);
