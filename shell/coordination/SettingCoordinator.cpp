/*
 * Runs the settings window as a modal dialog, with presentWindow blocked in exec until it ends.
 */
#include "shell/coordination/SettingCoordinator.h"

#include "shell/windows/SettingsWindowController.h"
#include "shell/windows/WindowSize.h"

void SettingCoordinator::presentWindow()
{
    auto* window = new SettingsWindowController;
    setWorkWindowController(window);
    WindowSize::center(window);
    m_running = true;
    window->exec();
    m_running = false;
    setWorkWindowController(nullptr);
}

void SettingCoordinator::closeWindow()
{
    if (auto* window = qobject_cast<SettingsWindowController*>(workWindowController()))
        window->reject();
    // During a run, reject only ends exec; presentWindow lets the window go afterwards.
    if (!m_running)
        setWorkWindowController(nullptr);
}
