#include "shell/widgets/LeftSideScrollView.h"

LeftSideScrollView::LeftSideScrollView(QWidget* parent)
    : QScrollArea(parent)
{
}

void LeftSideScrollView::setLeftSide(bool leftSide)
{
    m_leftSide = leftSide;
    // A scroll area lays its vertical bar out on the trailing side of its direction.
    setLayoutDirection(leftSide ? Qt::RightToLeft : Qt::LeftToRight);
    if (widget())
        widget()->setLayoutDirection(Qt::LeftToRight);
}
