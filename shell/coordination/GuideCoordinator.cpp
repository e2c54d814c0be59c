/*
 * Shows a new guide window without blocking; the base owns it and deletes the one held before when
 * presenting again.
 */
#include "shell/coordination/GuideCoordinator.h"

#include "shell/windows/TQGuideWindowController.h"
#include "shell/windows/WindowSize.h"

void GuideCoordinator::presentWindow()
{
    auto* window = new TQGuideWindowController;
    setWorkWindowController(window);
    WindowSize::center(window);
    window->show();
}

void GuideCoordinator::closeWindow()
{
    if (QWidget* window = workWindowController())
        window->close();
}
