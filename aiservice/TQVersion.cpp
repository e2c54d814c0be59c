/*
 * Maps the latest-version reply and prints it. The records nest from TQPlatform through a
 * TQVersion per platform to the TQSupportOsVersion of that release, and each mapping adds the base
 * class's keys before its own. Descriptions follow the nesting down, with "(null)" for a record
 * that is absent.
 */
#include "aiservice/TQVersion.h"

#include "platform/core/StringFormat.h"

void TQSupportOsVersion::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    mapping.addAttribute(QStringLiteral("major"), &TQSupportOsVersion::major)
        .addAttribute(QStringLiteral("minor"), &TQSupportOsVersion::minor);
}

QString TQSupportOsVersion::description() const
{
    return StringFormat::format(QStringLiteral("%@{major:%td, minor:%td}"), TQRestObject::description(), major, minor);
}

void TQVersion::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    // The version text and the three numbers are each mapped from a key of their own; none is
    // derived from another here.
    mapping.addAttribute(QStringLiteral("version"), &TQVersion::version)
        .addAttribute(QStringLiteral("major"), &TQVersion::major)
        .addAttribute(QStringLiteral("minor"), &TQVersion::minor)
        .addAttribute(QStringLiteral("build"), &TQVersion::build)
        .addRelationship(QStringLiteral("supportOsVersion"), &TQVersion::supportOsVersion);
}

QString TQVersion::description() const
{
    using namespace TQDescription;
    return StringFormat::format(QStringLiteral("%@{version:%@, major:%td, minor:%td, build:%td, supportOsVersion:%@}"),
        TQRestObject::description(), text(version), major, minor, build, record(supportOsVersion));
}

void TQPlatform::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    mapping.addRelationship(QStringLiteral("mac"), &TQPlatform::mac)
        .addRelationship(QStringLiteral("window"), &TQPlatform::window);
}

QString TQPlatform::description() const
{
    using namespace TQDescription;
    // window comes before mac here, the reverse of the mapping: the arguments must follow the
    // format string, while the mapping goes by name.
    return StringFormat::format(
        QStringLiteral("%@{window:%@, mac:%@}"), TQRestObject::description(), record(window), record(mac));
}
