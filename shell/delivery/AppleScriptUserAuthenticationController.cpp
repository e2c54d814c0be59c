/*
 * Keeps the path of the scripts folder in one shared instance and fills that folder with the
 * shipped scripts. prepareDataWithCompletion has to finish first, because the path getter answers
 * with an empty text until the folder is stored. After that, appleScriptAuthenticationState tells
 * whether scripts are missing, and requestSetAppleUserScriptWithWindow starts the grant, which
 * checks the folder, clears old scripts, copies the current ones and reports a code. The search
 * for the folder runs on a background queue, so a mutex guards the path; the grant flag has no
 * lock and relies on the main thread.
 */
#include "shell/delivery/AppleScriptUserAuthenticationController.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FolderPermission.h"
#include "platform/core/NotificationCenter.h"
#include "shell/delivery/KeyPressScripts.h"
#include "shell/widgets/AlertController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kDomain = QStringLiteral("AppleScriptUserAuthenticationController");

QString scriptsFolderLocation()
{
    // Without a data location the answer stays empty; appending regardless would name a folder at
    // the root of the file system.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Application Scripts");
}

QStringList pathsIn(const QString& folder, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder + u'/' + name);
    return paths;
}

bool sameFolder(const QString& a, const QString& b)
{
    // Canonical paths make links and ".." compare equal, but both folders must exist: a missing
    // one gives an empty path.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

AppleScriptUserAuthenticationController::AppleScriptUserAuthenticationController() = default;

AppleScriptUserAuthenticationController& AppleScriptUserAuthenticationController::sharedInstance()
{
    static AppleScriptUserAuthenticationController controller;
    return controller;
}

QString AppleScriptUserAuthenticationController::scriptDirectory() const
{
    std::lock_guard lock(m_mutex);
    return m_scriptDirectory;
}

void AppleScriptUserAuthenticationController::setScriptDirectory(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_scriptDirectory = path;
}

void AppleScriptUserAuthenticationController::prepareDataWithCompletion(
    const std::function<void(const ErrorPtr& error)>& completion)
{
    // A folder found earlier completes at once, inside this call. A failed search leaves the path
    // empty, so the next call searches again.
    if (!applicationScriptDirectoryPath().isEmpty()) {
        completion(nullptr);
        return;
    }
    GlobalQueue::async([completion] {
        const QString folder = scriptsFolderLocation();
        ErrorPtr error;
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            error = ErrorCustom::errorWithDomain(kDomain, ErrorCustom::kCodeOperationFailed, __LINE__,
                ErrorCustom::kReasonOperationFailed, QStringLiteral("no scripts folder at \"%1\"").arg(folder));
        }
        // Stored before the completion is queued, so the completion can already read the path.
        sharedInstance().setScriptDirectory(error ? QString() : folder);
        MainQueue::async([completion, error] { completion(error); });
    });
}

QString AppleScriptUserAuthenticationController::applicationScriptDirectoryPath()
{
    return sharedInstance().scriptDirectory();
}

QUrl AppleScriptUserAuthenticationController::applicationScriptDirectoryURL()
{
    const QString path = applicationScriptDirectoryPath();
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QStringList AppleScriptUserAuthenticationController::userScriptFilePathArray()
{
    return pathsIn(applicationScriptDirectoryPath(), KeyPressScripts::currentScriptNames());
}

QStringList AppleScriptUserAuthenticationController::userScriptFilePathArrayOld()
{
    return pathsIn(applicationScriptDirectoryPath(), KeyPressScripts::oldScriptNames());
}

bool AppleScriptUserAuthenticationController::appleScriptAuthenticationState()
{
    // Only presence counts, not content: a changed script under the same name still passes.
    for (const QString& path : userScriptFilePathArray()) {
        if (!QFileInfo::exists(path))
            return false;
    }
    return true;
}

void AppleScriptUserAuthenticationController::requestSetAppleUserScriptWithWindow(QWidget* window)
{
    AppleScriptUserAuthenticationController& controller = sharedInstance();
    // A chooser that runs a dialog can let a second request in; it is dropped here until the first
    // has reported.
    if (controller.m_grantInProgress)
        return;
    controller.m_grantInProgress = true;
    // Where the grant asks nothing, neither does the program: an alert would take the keyboard from
    // the window the pen's text is meant for.
    constexpr bool asksUser = FolderPermission::kAsksUser;
    if (asksUser)
        AlertController::showAlertWithMessage(
            StringAdditions::localized(QStringLiteral("MLS_RequestAppleScriptAuthentication_FirstTime")));
    controller.showOpenPanelOfSaveScriptFileWithWindow(window, [&controller](qint64 code) {
        if (code == kGranted) {
            if (asksUser)
                AlertController::showAlertWithMessage(
                    StringAdditions::localized(QStringLiteral("MLS_RequestAppleScriptAuthentication_Success")));
            NotificationCenter::defaultCenter().postNotificationName(kStateChangedNotification);
        } else {
            AlertController::showAlertWithMessage(controller.errorMessageFromAppleScriptRequestErrorCode(code));
        }
        controller.m_grantInProgress = false;
    });
}

void AppleScriptUserAuthenticationController::showOpenPanelOfSaveScriptFileWithWindow(
    QWidget* window, const std::function<void(qint64 code)>& completion)
{
    const QString folder = applicationScriptDirectoryPath();
    Q_UNUSED(window);
    const QString chosen = m_folderChooser ? m_folderChooser(folder) : FolderPermission::requestFolder(folder);
    if (chosen.isEmpty()) {
        completion(kCancelled);
        return;
    }
    // With the folder at /d/Application Scripts, choosing /d ends here with code 1, and nothing is
    // removed or copied.
    if (folder.isEmpty() || !sameFolder(chosen, folder)) {
        completion(kOtherFolderChosen);
        return;
    }
    for (const QString& old : userScriptFilePathArrayOld())
        QFile::remove(old);
    const Bundle& bundle = Bundle::mainBundle();
    for (const QString& name : KeyPressScripts::currentScriptNames()) {
        const QString target = folder + u'/' + name;
        // QFile::copy does not overwrite, so without this skip a script already in place would
        // count as a write failure.
        if (QFileInfo::exists(target))
            continue;
        // Stops at the first failure and keeps what was copied: if the second of three fails, the
        // next grant skips the first and resumes at the second.
        const QString source = bundle.pathForResource(name, QString());
        if (source.isEmpty() || !QFile::copy(source, target)) {
            completion(kWriteFileFailed);
            return;
        }
    }
    completion(kGranted);
}

QString AppleScriptUserAuthenticationController::errorMessageFromAppleScriptRequestErrorCode(qint64 code) const
{
    // kGranted also falls to the default and gives an empty text.
    switch (code) {
    case kOtherFolderChosen:
        return StringAdditions::localized(QStringLiteral("MLS_RequestAppleScriptAuthentication_DirectoryError"));
    case kCancelled:
        return StringAdditions::localized(QStringLiteral("MLS_RequestAppleScriptAuthentication_Cancel"));
    case kWriteFileFailed:
        return StringAdditions::localized(QStringLiteral("MLS_RequestAppleScriptAuthentication_WriteFileError"));
    default:
        return {};
    }
}

void AppleScriptUserAuthenticationController::setFolderChooser(FolderChooser chooser)
{
    // Takes effect at the next grant, which tests for an empty chooser and then asks
    // FolderPermission instead.
    m_folderChooser = std::move(chooser);
}
