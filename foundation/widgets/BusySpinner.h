#pragma once

// A spinning progress indicator: twelve spokes turning while it runs, drawn in the palette's
// window-text colour.

#include <QTimer>
#include <QWidget>

class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
