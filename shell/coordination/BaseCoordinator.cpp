/*
 * Owns one work window, deleted on replacement or with the coordinator; without one, both state
 * questions answer false.
 */
#include "shell/coordination/BaseCoordinator.h"

BaseCoordinator::BaseCoordinator(CoordinatorInfos infos)
    : m_infos(std::move(infos))
{
}

BaseCoordinator::~BaseCoordinator()
{
    delete m_workWindowController.data();
}

bool BaseCoordinator::windowVisible() const
{
    return m_workWindowController && m_workWindowController->isVisible();
}

bool BaseCoordinator::isKeyWindow() const
{
    return m_workWindowController && m_workWindowController->isActiveWindow();
}

void BaseCoordinator::setWorkWindowController(QWidget* window)
{
    // Deleting the window already held would store a destroyed one.
    if (m_workWindowController != window)
        delete m_workWindowController.data();
    m_workWindowController = window;
}
