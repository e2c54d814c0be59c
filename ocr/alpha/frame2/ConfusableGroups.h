#pragma once

// The look-alike lists of a module's single-code classes, built from its fixed groups: each member
// of a group lists the other members (at most ten), and a class that stands in two groups keeps the
// list of the later one, while the earlier group's members keep it in theirs.

#include "ocr/alpha/common/LineWorkArea.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

inline constexpr size_t kConfusableSlots = 10;
using ConfusableList = std::array<uint16_t, kConfusableSlots>;

// Clears the counts, then fills lists and counts from the groups in order; members outside the lists
// are passed over.
void BuildConfusableGroups(std::initializer_list<std::initializer_list<uint16_t>> groups,
    std::span<ConfusableList> lists, std::span<uint8_t> counts);

// True when both classes have lists and b is among a's.
bool IsConfusable(std::span<const ConfusableList> lists, std::span<const uint8_t> counts, uint16_t a, uint16_t b);

// The competitor ratio (CompetitorDistanceRatio) over a module's look-alike lists: a best class
// without a list has no look-alikes, so its second candidate is its competitor.
uint16_t CompetitorDistanceRatio(
    const CellCandidateBlock& record, std::span<const ConfusableList> lists, std::span<const uint8_t> counts);
