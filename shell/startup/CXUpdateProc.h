#pragma once

// Stands where the maker's update framework stood: the same calls, and the three callbacks of its
// delegate. No update service is reachable from this build, so the updater checks nothing and never
// calls back; the application's automatic-update road runs through it all the same, so an update
// library can take its place without changes to the callers.
//
// Threads: getSharedCXUpdateProc and releaseSharedCXUpdateProc from any thread; the rest from the
// thread that took the updater.

#include <QString>

#include <memory>

class CXUpdateProcDelegate {
public:
    virtual ~CXUpdateProcDelegate() = default;
    virtual void UpdateFileReady(const QString& file) = 0;
    virtual void windowClosedCancelAction() = 0;
    virtual void windowClosedUpdateAction() = 0;
};

class CXUpdateProc {
public:
    // The shared updater, made on first use; released by releaseSharedCXUpdateProc. The pointer stays
    // valid while the caller holds it.
    static std::shared_ptr<CXUpdateProc> getSharedCXUpdateProc();
    static void releaseSharedCXUpdateProc();
    // Whether a shared updater exists now.
    static bool hasSharedCXUpdateProc();

    void setDebugMode(bool debug) { m_debugMode = debug; }
    void setProductID(const QString& productID, const QString& productVersion, const QString& saveDirectory);
    void updateWithDelegate(CXUpdateProcDelegate* delegate);
    void showDefaultUpdateWindowWithProductName(const QString& productName);

    bool debugMode() const { return m_debugMode; }
    QString productID() const { return m_productID; }
    QString productVersion() const { return m_productVersion; }
    QString saveDirectory() const { return m_saveDirectory; }
    CXUpdateProcDelegate* delegate() const { return m_delegate; }

private:
    bool m_debugMode = false;
    QString m_productID;
    QString m_productVersion;
    QString m_saveDirectory;
    CXUpdateProcDelegate* m_delegate = nullptr;
};
