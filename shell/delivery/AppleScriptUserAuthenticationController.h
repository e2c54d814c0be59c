#pragma once

// The user's scripts folder and its key-press scripts: where the folder is (the application's data
// folder's "Application Scripts"), whether every script of this version lies in it, and the grant:
// the folder permission grants the folder (at once and without a dialog on this platform,
// platform/core/FolderPermission.h) and the shipped scripts are copied into it, the scripts of
// earlier versions removed.
//
// Main thread, except the folder accessors, which any thread may call.

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <mutex>

class QWidget;

class AppleScriptUserAuthenticationController {
public:
    static inline const QString kStateChangedNotification
        = QStringLiteral("RecognizeAuthenticaitionStateChangedNotification");

    // Outcomes of the grant.
    enum GrantCode : qint64 {
        kGranted = 0,
        kOtherFolderChosen = 1,
        kCancelled = 2,
        // A script could not be written; the copying stopped at it.
        kWriteFileFailed = 3,
    };

    // Asks the user for a folder, starting in the given one; the empty text when cancelled.
    using FolderChooser = std::function<QString(const QString& startFolder)>;

    static AppleScriptUserAuthenticationController& sharedInstance();

    // Finds (and makes) the scripts folder once; the completion runs on the main queue.
    static void prepareDataWithCompletion(const std::function<void(const ErrorPtr& error)>& completion);
    // Empty until prepareDataWithCompletion found the folder.
    static QString applicationScriptDirectoryPath();
    // The same folder as a file address; empty until found.
    static QUrl applicationScriptDirectoryURL();
    // Whether every script of this version is in the folder.
    static bool appleScriptAuthenticationState();
    static QStringList userScriptFilePathArray();
    static QStringList userScriptFilePathArrayOld();
    // Runs the grant; when it asks the user, a queued alert explains it first and another tells its
    // success; a failure is always told in a queued alert. Nothing while a grant runs.
    static void requestSetAppleUserScriptWithWindow(QWidget* window);

    // The folder permission, then the copying; the code goes to the completion.
    void showOpenPanelOfSaveScriptFileWithWindow(QWidget* window, const std::function<void(qint64 code)>& completion);
    // The localised message of a failure code; empty for any other code.
    QString errorMessageFromAppleScriptRequestErrorCode(qint64 code) const;

    // Replaces the folder permission (tests); an empty chooser restores it.
    void setFolderChooser(FolderChooser chooser);

private:
    AppleScriptUserAuthenticationController();

    QString scriptDirectory() const;
    void setScriptDirectory(const QString& path);

    mutable std::mutex m_mutex; // guards m_scriptDirectory
    QString m_scriptDirectory;
    FolderChooser m_folderChooser;
    bool m_grantInProgress = false; // main thread
};
