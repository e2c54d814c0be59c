#pragma once

// A white view cut to a dome: the part inside a circle of radius twice the view's height whose centre
// lies half-way along the width, one view height below the bottom edge. The dome touches the top
// edge in the middle.

#include <QPainterPath>
#include <QWidget>

class TQCircleView : public QWidget {
    Q_OBJECT

public:
    explicit TQCircleView(QWidget* parent = nullptr);

    // The dome of a size, in the view's coordinates.
    static QPainterPath domePath(const QSizeF& size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
