#include "shell/widgets/ClickThroughButton.h"

ClickThroughButton::ClickThroughButton(QWidget* parent)
    : QPushButton(parent)
{
    // Qt delivers the first press to an inactive application's window; without focus the click leaves
    // the keyboard where the user types.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}
