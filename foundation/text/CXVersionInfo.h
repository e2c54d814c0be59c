#pragma once

// A three-part version number, major.minor.patch. Parsing keeps only digits and dots; parts that
// are missing keep the starting value 1.0.0, so "" is 1.0.0, "v2.5" is 2.5.0 and "0.9.1" is 0.9.1.

#include <QString>

class CXVersionInfo {
public:
    CXVersionInfo() = default;
    explicit CXVersionInfo(const QString& versionString);

    static CXVersionInfo versionInfoWithVersionString(const QString& versionString);

    // "major.minor.patch".
    QString versionString() const;

    // 1 when this version is greater, -1 when smaller, 0 when equal: major, then minor, then patch.
    int compare(const CXVersionInfo& other) const;
    bool operator==(const CXVersionInfo& other) const = default;

    qint64 majorVersion() const { return m_majorVersion; }
    void setMajorVersion(qint64 majorVersion) { m_majorVersion = majorVersion; }
    qint64 minorVersion() const { return m_minorVersion; }
    void setMinorVersion(qint64 minorVersion) { m_minorVersion = minorVersion; }
    qint64 patchVersion() const { return m_patchVersion; }
    void setPatchVersion(qint64 patchVersion) { m_patchVersion = patchVersion; }

private:
    qint64 m_majorVersion = 1;
    qint64 m_minorVersion = 0;
    qint64 m_patchVersion = 0;
};
