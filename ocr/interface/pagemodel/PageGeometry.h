#pragma once

// Rectangle tests of the page model with the platform geometry's meaning, which QRectF does not
// share: a rectangle holds the points of its left and top edges but not of its right and bottom
// ones, and an empty rectangle (zero width or height) holds no point. Rectangles are taken with
// their negative sizes turned positive.

#include <QPointF>
#include <QRectF>

#include <optional>

namespace PageGeometry {

bool containsPoint(const QRectF& rect, const QPointF& point);
// Whether inner lies within outer, edges included.
bool containsRect(const QRectF& outer, const QRectF& inner);
// The common part; none when the rectangles have no area in common (also when they only touch).
std::optional<QRectF> intersection(const QRectF& a, const QRectF& b);
bool isEmpty(const QRectF& rect);

} // namespace PageGeometry
