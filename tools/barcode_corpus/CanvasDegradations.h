#pragma once

// What happens to a printed barcode between the printer and the camera, applied to a grey canvas
// for the barcode reader's degraded corpus: defocus, speckle, a skewed hold, lossy compression and
// uneven light. Every random choice comes from the caller's seed, so a picture is the same on
// every run.

#include "tools/barcode_corpus/GreyCanvas.h"

#include <cstdint>

// A Gaussian blur of the given standard deviation in pixels, edges repeated.
void gaussianBlurCanvas(GreyCanvas& canvas, double sigma);

// Sets the share of pixels (0 to 1) to black or white, half each.
void addSaltAndPepper(GreyCanvas& canvas, double share, uint32_t seed);

// The canvas turned by the angle (degrees, counter-clockwise) about its centre, on a canvas large
// enough to hold it, the corners filled white; bilinear.
GreyCanvas rotatedCanvas(const GreyCanvas& canvas, double degrees);

// The canvas as a camera sees it when the print's right side lies farther away: depth grows by the
// share from the left edge to the right, so the right side is that share shorter and its modules
// narrower; the corners filled white; bilinear.
GreyCanvas keystoneCanvas(const GreyCanvas& canvas, double depthShare);

// The canvas scaled down to the share of its size (each pixel the mean of the pixels it covers) and
// back up to its size (bilinear), as a camera of lower resolution would give it.
GreyCanvas resampledDownAndUp(const GreyCanvas& canvas, double share);

// Light falling off linearly from full on one side to the given share of it on the other (the left
// side lit when fromLeft).
void lightUnevenly(GreyCanvas& canvas, double darkestShare, bool fromLeft);

// The canvas encoded as a grey JPEG at the quality (1 to 100) and decoded again by the engine's
// reader; the canvas unchanged when either step fails.
GreyCanvas jpegRoundTrip(const GreyCanvas& canvas, int32_t quality);
