/*
 * Reads a text into three numbers, writes them back and orders versions by them. The constructor
 * does the parsing: it drops foreign characters, splits at the dots and overwrites only the
 * members whose part is present.
 */
#include "foundation/text/CXVersionInfo.h"

#include "platform/core/StringFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <tuple>

CXVersionInfo::CXVersionInfo(const QString& versionString)
{
    static const QRegularExpression notVersionCharacter(QStringLiteral("[^0-9.]"));
    // Dropped characters do not separate: "1.2b3" becomes "1.23" and reads as minor 23.
    const QStringList parts = QString(versionString).remove(notVersionCharacter).split(u'.');
    // An empty first part ("", ".5") keeps the starting major number; an explicit 0 is taken.
    if (!parts[0].isEmpty())
        m_majorVersion = parts[0].toLongLong();
    // A part that is present but empty, or too large for 64 bits, reads as 0: "2..7" is 2.0.7.
    // Parts after the third are ignored.
    if (parts.size() > 1)
        m_minorVersion = parts[1].toLongLong();
    if (parts.size() > 2)
        m_patchVersion = parts[2].toLongLong();
}

CXVersionInfo CXVersionInfo::versionInfoWithVersionString(const QString& versionString)
{
    return CXVersionInfo(versionString);
}

QString CXVersionInfo::versionString() const
{
    return StringFormat::format(QStringLiteral("%ld.%ld.%ld"), m_majorVersion, m_minorVersion, m_patchVersion);
}

int CXVersionInfo::compare(const CXVersionInfo& other) const
{
    const auto mine = std::tie(m_majorVersion, m_minorVersion, m_patchVersion);
    const auto theirs = std::tie(other.m_majorVersion, other.m_minorVersion, other.m_patchVersion);
    if (mine > theirs)
        return 1;
    return mine < theirs ? -1 : 0;
}
