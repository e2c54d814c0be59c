#pragma once

// A button that acts on the first click even while the application is not active, without taking the
// keyboard focus from the application in front: a press highlights it, and a release inside it sends
// its click; a release outside sends nothing.

#include <QPushButton>

class ClickThroughButton : public QPushButton {
    Q_OBJECT

public:
    explicit ClickThroughButton(QWidget* parent = nullptr);
};
