#pragma once

// A spinning progress indicator: twelve spokes turning while it runs, drawn in the palette's
// window-text colour. Its timer runs only while the spinner is on the screen: a running spinner that is
// hidden (an overlay taken off its view, a window closed) wakes nobody, and turns again once shown.

#include <QTimer>
#include <QWidget>

class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    // Whether its timer runs: animating and shown.
    bool isTicking() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();

    QTimer m_timer;
    bool m_animating = false;
    int m_step = 0;
};
