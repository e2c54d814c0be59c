#pragma once

// The facts about the user's machine and pen that a support mail carries: report sections of text
// and the pen's identity. Callable from any thread.

#include <QString>
#include <QVariantMap>

class ORVHardwareInfoService {
public:
    static ORVHardwareInfoService& sharedInstance();

    // "[System Version]\n": every os-release entry as "key = value\n", then "AppleLanguage = " with
    // the first preferred language, "\n\n".
    QString operatingSystemVersion() const;
    // "[CPU Info]\nProcessorName = ...\n", "Machine Type = ...\n" when known, "Clock = <MHz>MHz\n\n".
    QString cpuInfo() const;
    // "[Memory Info]\nphysicalMemory = <bytes>B\n\n".
    QString memoryInfo() const;
    // "[Product Info]\nProductName = <product name><version> \n\n".
    QString productInfo() const;
    // "[Battery Info]\nbatteryCapacity = <stored battery capacity>\n".
    QString batteryInfo() const;

    // "Model", "Model Version" and "SN" of the last connected pen; "Unknown" for what is not known.
    QVariantMap scannerInfo() const;
};
