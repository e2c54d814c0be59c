/*
 * Paints the selection background itself and leaves the rest of the row to the standard delegate.
 * The colour comes from one value shared by the whole process, which selectionFill reads at each
 * paint, so a new colour shows at the next repaint.
 */
#include "shell/widgets/CXSelectTableRowView.h"

#include <QPainter>

namespace {

QColor& processSelectedColor()
{
    // Default-constructed and therefore invalid, which selectionFill takes as "no colour set".
    static QColor color;
    return color;
}

} // namespace

void CXSelectTableRowView::setSelectedColor(const QColor& color)
{
    processSelectedColor() = color;
}

QColor CXSelectTableRowView::selectedColor()
{
    return processSelectedColor();
}

QColor CXSelectTableRowView::selectionFill(const QPalette& palette, bool emphasized)
{
    if (!emphasized)
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    const QColor color = selectedColor();
    return color.isValid() ? color : palette.color(QPalette::Active, QPalette::Highlight);
}

void CXSelectTableRowView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, selectionFill(option.palette, option.state & QStyle::State_HasFocus));
        // With the flag cleared, the base class does not paint its own highlight over the fill.
        plain.state &= ~QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(painter, plain, index);
}

QSize CXSelectTableRowView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}
