/*
 * Compares rectangles by their edges after normalising them; isEmpty alone takes the sizes as they
 * are, so a negative width does not count as empty.
 */
#include "ocr/interface/pagemodel/PageGeometry.h"

#include <algorithm>

namespace PageGeometry {

bool isEmpty(const QRectF& rect)
{
    return rect.width() == 0 || rect.height() == 0;
}

bool containsPoint(const QRectF& rect, const QPointF& point)
{
    const QRectF r = rect.normalized();
    // A rectangle from x 0 to 10 holds 0 but not 10, so a point on the edge two neighbours share
    // falls into only one of them.
    return !isEmpty(r) && point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top()
        && point.y() < r.bottom();
}

bool containsRect(const QRectF& outer, const QRectF& inner)
{
    const QRectF o = outer.normalized();
    const QRectF i = inner.normalized();
    return i.left() >= o.left() && i.right() <= o.right() && i.top() >= o.top() && i.bottom() <= o.bottom();
}

std::optional<QRectF> intersection(const QRectF& a, const QRectF& b)
{
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    const double left = std::max(p.left(), q.left());
    const double right = std::min(p.right(), q.right());
    const double top = std::max(p.top(), q.top());
    const double bottom = std::min(p.bottom(), q.bottom());
    // Spans 0 to 10 and 10 to 20 give left 10 and right 10, hence none.
    if (right <= left || bottom <= top)
        return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

} // namespace PageGeometry
