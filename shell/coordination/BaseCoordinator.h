#pragma once

// The base of every window coordinator: made with the request's infos, it presents one window and
// answers whether that window is visible or has the keyboard. The coordinator owns the window it
// presented (its work window controller) and the infos; the window it attaches to is not owned.
//
// Main thread only.

#include "shell/coordination/CoordinatorInfos.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BaseCoordinator {
public:
    explicit BaseCoordinator(CoordinatorInfos infos = {});
    virtual ~BaseCoordinator();
    BaseCoordinator(const BaseCoordinator&) = delete;
    BaseCoordinator& operator=(const BaseCoordinator&) = delete;

    const CoordinatorInfos& infos() const { return m_infos; }
    QWidget* superWindow() const { return m_superWindow; }
    void setSuperWindow(QWidget* window) { m_superWindow = window; }
    QWidget* workWindowController() const { return m_workWindowController; }

    // The base presents and closes nothing.
    virtual void presentWindow() { }
    virtual void closeWindow() { }
    virtual bool windowVisible() const;
    virtual bool isKeyWindow() const;

protected:
    // Takes the window; the one held before goes.
    void setWorkWindowController(QWidget* window);

private:
    CoordinatorInfos m_infos;
    QPointer<QWidget> m_superWindow;
    QPointer<QWidget> m_workWindowController; // owned; the pointer clears itself if Qt deletes it first
};

using CoordinatorPtr = std::shared_ptr<BaseCoordinator>;
