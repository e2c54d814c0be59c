#pragma once

// A button that shows the pointing-hand cursor while the pointer is over it.

#include <QPushButton>

class CXHoverGestureButton : public QPushButton {
    Q_OBJECT

public:
    explicit CXHoverGestureButton(QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
