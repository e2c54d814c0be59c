#pragma once

// The training samples of the Arabic module: words of random letters, shaped by HarfBuzz in the
// Arabic training faces and cut by the module's own segmentation stages, each piece's cell labelled
// with the form of the letter whose cluster is centred in it and makes up half of it (the shaper's
// clusters say which), when its dots are the letter's; the digits, signs and harakat drawn alone,
// and the Latin classes on the Latin training faces. And the samples of its ligature set: each two-
// or three-letter ligature drawn in its form in the same faces, the cell of the pieces holding its
// letters, side by side. Deterministic.

#include "tools/classifier_training/SampleSet.h"

#include <span>

SampleSet RenderArabicSamples(std::span<const int> sizes);
SampleSet RenderArabicLigatureSamples(std::span<const int> sizes);
