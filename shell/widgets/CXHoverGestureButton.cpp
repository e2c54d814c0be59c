/*
 * Switches the cursor on enter and leave events, then passes each event on so that QPushButton's
 * own hover handling still runs.
 */
#include "shell/widgets/CXHoverGestureButton.h"

CXHoverGestureButton::CXHoverGestureButton(QWidget* parent)
    : QPushButton(parent)
{
}

void CXHoverGestureButton::enterEvent(QEnterEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QPushButton::enterEvent(event);
}

void CXHoverGestureButton::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QPushButton::leaveEvent(event);
}
