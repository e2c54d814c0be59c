#pragma once

// Draws the rows of the select window: 23 points high, the selection filled with the process-wide
// selection colour while the outline has the focus (the platform's highlight colour when none is set)
// and with the inactive highlight colour when it has not.

#include <QColor>
#include <QStyledItemDelegate>

class CXSelectTableRowView : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 23;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Replaces the process-wide selection colour; an invalid colour restores the platform's.
    static void setSelectedColor(const QColor& color);
    static QColor selectedColor();

    // The fill of a selected row: the selection colour while emphasized, else the inactive one.
    static QColor selectionFill(const QPalette& palette, bool emphasized);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
