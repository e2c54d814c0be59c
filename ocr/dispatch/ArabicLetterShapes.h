#pragma once

// Pixel tests on one character box of a word that tell shapes of joined Arabic letters from Latin
// letters and digits: a bar at the bottom with a stroke rising from its right half, two strokes
// one above the other down the middle with a bar at the side, a stepped left edge, a row split into
// two strokes near the bottom, and a top stroke standing apart. Each answers true for the Arabic
// shape.

#include "ocr/core/PageBox.h"
#include "ocr/dispatch/ArabicWordMeasures.h"

bool HasBottomBarShape(const ArabicPageInk& page, const PageBox& c);
bool HasTwoStrokeProfile(const ArabicPageInk& page, const PageBox& c);
bool HasSideBar(const ArabicPageInk& page, const PageBox& c);
bool HasStaircaseEdge(const ArabicPageInk& page, const PageBox& c);
bool HasSplitStrokeRow(const ArabicPageInk& page, const PageBox& c);
bool HasDetachedTop(const ArabicPageInk& page, const PageBox& c);
