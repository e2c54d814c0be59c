/*
 * Carries the application through launch, incoming links and shutdown, and starts or drops the
 * automatic updater according to its preference. checkCanAutoUdpate runs once after launch and
 * again on each kChangeAutoUpdate notification. To start, it queues setUpdateFlow on the global
 * queue, which configures the updater and then stores it. The stored pointer and the starting flag
 * are therefore shared between threads and are touched only under m_updateMutex.
 */
#include "shell/startup/AppDelegate.h"

#include "foundation/storage/CXSettingsController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "platform/core/DispatchQueue.h"
#include "shell/MainWindowController.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/startup/AitqLink.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/ApplicationTerminate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

AppDelegate::AppDelegate(MainWindowController* mwc, QObject* parent)
    : QObject(parent)
    , m_mwc(mwc)
{
}

AppDelegate::~AppDelegate()
{
    // The observer's callback captures this, so it must not outlive the object.
    m_autoUpdateObserver.remove();
}

void AppDelegate::applicationWillFinishLaunching()
{
    // Runs before the stored pen is read, because the reset for 2.0.0 clears device identifiers
    // and the analytics should see what is left after it.
    PreferenceController::checkUpdateSettings();
    // The analytics learn the stored pen once, here; the pairing window names a pen it pairs anew.
    const std::optional<TQDeviceInfoModel> device = PreferenceController::connectedDeviceInfoModel();
    LorimelMacMatomoController::setPenID(device ? device->devId : QString());
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The notification reports only later changes, so a preference that is already on needs this
    // first call.
    checkCanAutoUdpate();
    m_autoUpdateObserver = NotificationCenter::defaultCenter().addObserverForName(
        kChangeAutoUpdate, [this](const Notification&) { checkCanAutoUdpate(); });
}

void AppDelegate::applicationWillTerminate()
{
    ORVPenService::sharedInstance().disconnect();
    // The last chance for changes a write could not take (a full disk): tried once more here, and the
    // user learns once that they are lost.
    if (!CXSettingsController::sharedInstance().synchronize())
        AlertController::showAlertWithMessage(StringAdditions::localized(QStringLiteral("MLS_SettingsNotSaved")));
}

void AppDelegate::handleURLEvent(const QString& text)
{
    const std::optional<AitqLink> link = AitqLinks::parse(text);
    if (!link || !m_mwc)
        return;
    m_mwc->requestOpenChatWithRoomID(link->roomID, link->testApi);
}

void AppDelegate::checkCanAutoUdpate()
{
    std::unique_lock lock(m_updateMutex);
    // An updater counts as held from the moment its start is queued, so a second notification
    // arriving before setUpdateFlow ends does not queue another start.
    const bool held = m_updateProc != nullptr || m_updateFlowStarting;
    if (PreferenceController::autoUpdate() && !held) {
        m_updateFlowStarting = true;
        lock.unlock();
        GlobalQueue::async([this] { setUpdateFlow(); });
    } else if (!PreferenceController::autoUpdate() && m_updateProc) {
        // This reference and the shared one each keep the updater alive, so both are given up; a
        // copy taken by UpdateFileReady lasts until that use ends.
        m_updateProc.reset();
        lock.unlock();
        CXUpdateProc::releaseSharedCXUpdateProc();
    }
}

void AppDelegate::setUpdateFlow()
{
    const QString folder = updateSaveFolder();
    QDir().mkpath(folder); // a folder that cannot be made only stops the downloads
    std::shared_ptr<CXUpdateProc> updater = CXUpdateProc::getSharedCXUpdateProc();
    updater->setDebugMode(true);
    updater->setProductID(kProductID, versionDigits(QCoreApplication::applicationVersion()), folder);
    updater->updateWithDelegate(this);
    {
        // The updater is stored only once configured, and the flag is cleared under the same lock,
        // so checkCanAutoUdpate finds no moment between starting and held.
        std::lock_guard lock(m_updateMutex);
        m_updateProc = std::move(updater);
        m_updateFlowStarting = false;
    }
    qInfo() << "CXUpdate Success";
}

QString AppDelegate::versionDigits(const QString& version)
{
    return version.split(u'.').join(QString());
}

QString AppDelegate::updateSaveFolder()
{
    return QDir::homePath() + QStringLiteral("/Documents/Corvalis/AutoUpdate");
}

bool AppDelegate::holdsUpdater() const
{
    std::lock_guard lock(m_updateMutex);
    return m_updateProc != nullptr;
}

void AppDelegate::UpdateFileReady(const QString&)
{
    MainQueue::async([this] {
        std::shared_ptr<CXUpdateProc> updater;
        {
            // The updater may have been dropped while this waited in the main queue. The copy
            // keeps it alive after the lock is released, so the window calls run without holding
            // the mutex.
            std::lock_guard lock(m_updateMutex);
            updater = m_updateProc;
        }
        if (!updater)
            return;
        if (m_mwc)
            m_mwc->miniaturizeCurrentWindow();
        updater->showDefaultUpdateWindowWithProductName(QCoreApplication::applicationName());
    });
}

void AppDelegate::windowClosedUpdateAction()
{
    ApplicationTerminate::terminate();
}
