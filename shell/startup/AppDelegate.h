#pragma once

// The application's own steps around the tool bar: the reset of upgraded preferences and the stored
// pen named to the analytics before launch, the "aitq:" links handed over by later starts, the
// automatic update while the preference is on, and the pen's disconnection at the end.
//
// Main thread only, except setUpdateFlow, which runs on a thread of the global queue.

#include "platform/core/NotificationCenter.h"
#include "shell/startup/CXUpdateProc.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

class MainWindowController;

class AppDelegate : public QObject, private CXUpdateProcDelegate {
public:
    static inline const QString kChangeAutoUpdate = QStringLiteral("TQ_NotificationName_ChangeAutoUpdate");
    static inline const QString kProductID = QStringLiteral("AIQMAC");

    explicit AppDelegate(MainWindowController* mwc, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    // A link handed to the program; anything but a valid "aitq:" chat link is ignored.
    void handleURLEvent(const QString& text);

    void checkCanAutoUdpate();
    void setUpdateFlow();
    // The version's digits run together ("2.0.1" gives "201").
    static QString versionDigits(const QString& version);
    // "~/Documents/Corvalis/AutoUpdate" with the home folder expanded.
    static QString updateSaveFolder();
    bool holdsUpdater() const;

private:
    void UpdateFileReady(const QString& file) override;
    void windowClosedCancelAction() override { }
    void windowClosedUpdateAction() override;

    MainWindowController* m_mwc;
    NotificationObserver m_autoUpdateObserver;
    mutable std::mutex m_updateMutex; // guards m_updateProc, set on the global queue
    std::shared_ptr<CXUpdateProc> m_updateProc;
    bool m_updateFlowStarting = false;
};
