#pragma once

// The reply records of the latest-version query: the release per platform, and the lowest system
// version a release supports.

#include "aiservice/TQRestObject.h"

class TQSupportOsVersion : public RestRecord<TQSupportOsVersion, TQRestObject> {
public:
    quint64 major = 0;
    quint64 minor = 0;

    static constexpr const char* kClassName = "TQSupportOsVersion";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// One release.
class TQVersion : public RestRecord<TQVersion, TQRestObject> {
public:
    QString version; // dotted, compared numerically with the program's own
    quint64 major = 0;
    quint64 minor = 0;
    quint64 build = 0;
    std::optional<TQSupportOsVersion> supportOsVersion;

    static constexpr const char* kClassName = "TQVersion";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// The latest release per platform.
class TQPlatform : public RestRecord<TQPlatform, TQRestObject> {
public:
    std::optional<TQVersion> mac;
    std::optional<TQVersion> window;

    static constexpr const char* kClassName = "TQPlatform";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};
