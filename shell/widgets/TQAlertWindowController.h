#pragma once

// The shared toast: a translucent black overlay over the visible area of the tool bar's screen with a
// message in its centre, used for the pen's partial voice text. It lets every click through, stays
// above other windows and never takes the keyboard from the application the text is meant for.
//
// Main thread only. The timed hide waits on the toast's own serial queue and hides on the main thread.

#include "platform/core/OperationQueue.h"

#include <QWidget>

#include <functional>

class TQAlertWindowController : public QWidget {
    Q_OBJECT

public:
    // Created on first use; never destroyed, as the application may quit with it on screen.
    static TQAlertWindowController& sharedWindowController();

    // An empty text does nothing. The text's size follows the recognition word size: large 28,
    // medium 24, small 20.
    void showCenterMsg(const QString& text, double backgroundColorAlpha);
    // As above, then hides after the duration and calls the completion on the main thread.
    void showCenterMsg(
        const QString& text, double backgroundColorAlpha, double duration, const std::function<void()>& completion);
    void hideCenterMsg();
    // Covers the visible area of the screen that holds the tool bar's centre, else of the deepest
    // screen.
    void updateWindowFrame();

    double backgroundColorAlpha() const { return m_backgroundAlpha; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQAlertWindowController();
    ~TQAlertWindowController() override;

    double m_backgroundAlpha = 0.2;
    OperationQueue m_operationQueue {1};
};
