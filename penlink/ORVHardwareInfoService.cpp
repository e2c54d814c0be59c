/*
 * Builds the text sections and the pen's identity map for a support report, reading each fact
 * afresh on every call from CPSystemInformation, PenSettings and the application. No method keeps
 * or shares state, so they can be called in any order. A missing fact is left blank, dropped or
 * named "Unknown", depending on the method.
 */
#include "penlink/ORVHardwareInfoService.h"

#include "foundation/text/StringAdditions.h"
#include "penlink/CPSystemInformation.h"
#include "penlink/PenSettings.h"
#include "platform/core/PreferredLanguages.h"
#include "platform/core/StringFormat.h"

#include <QCoreApplication>

ORVHardwareInfoService& ORVHardwareInfoService::sharedInstance()
{
    static ORVHardwareInfoService instance;
    return instance;
}

QString ORVHardwareInfoService::operatingSystemVersion() const
{
    QString text = QStringLiteral("[System Version]\n");
    for (const auto& [key, value] : CPSystemInformation::operatingSystemRelease())
        text += key + QStringLiteral(" = ") + value + u'\n';
    // value(0) gives an empty text when no language is preferred, so the line is still written,
    // with nothing after the equals sign.
    text += QStringLiteral("AppleLanguage = ") + PreferredLanguages::forApplication().value(0) + QStringLiteral("\n\n");
    return text;
}

QString ORVHardwareInfoService::cpuInfo() const
{
    QString text = QStringLiteral("[CPU Info]\n");
    text += StringFormat::format(QStringLiteral("ProcessorName = %@\n"), CPSystemInformation::brandString());
    const QString machine = CPSystemInformation::machineType();
    // Unlike the processor name, an empty machine type drops its whole line.
    if (!machine.isEmpty())
        text += StringFormat::format(QStringLiteral("Machine Type = %@\n"), machine);
    text += StringFormat::format(QStringLiteral("Clock = %ldMHz"), CPSystemInformation::processorClockSpeedInMHz());
    return text + QStringLiteral("\n\n");
}

QString ORVHardwareInfoService::memoryInfo() const
{
    // The count stays in bytes, unscaled: 8 GiB reads "physicalMemory = 8589934592B".
    return StringFormat::format(
        QStringLiteral("[Memory Info]\nphysicalMemory = %lldB\n\n"), CPSystemInformation::physicalMemory());
}

QString ORVHardwareInfoService::productInfo() const
{
    // Name and version are joined without a space: "Name" and "2.1" give "Name2.1".
    const QString name
        = StringAdditions::localized(QStringLiteral("LS_ABOUT_PRODUCTNAME")) + QCoreApplication::applicationVersion();
    return StringFormat::format(QStringLiteral("[Product Info]\nProductName = %@ \n\n"), name);
}

QString ORVHardwareInfoService::batteryInfo() const
{
    return StringFormat::format(
        QStringLiteral("[Battery Info]\nbatteryCapacity = %td\n"), PenSettings::batteryCapacity());
}

QVariantMap ORVHardwareInfoService::scannerInfo() const
{
    const QString unknown = QStringLiteral("Unknown");
    // Read once, so that the three values describe the same pen.
    const std::optional<TQDeviceInfoModel> model = PenSettings::connectedDeviceInfoModel();
    // An empty field counts as missing, just as a missing model does.
    const auto known = [&](const QString& value) { return value.isEmpty() ? unknown : value; };
    return QVariantMap {
        {QStringLiteral("Model"), model ? known(model->deviceModel) : unknown},
        {QStringLiteral("Model Version"), model ? known(model->firmwareVer) : unknown},
        {QStringLiteral("SN"), model ? known(model->devId) : unknown},
    };
}
