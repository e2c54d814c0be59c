#pragma once

// Low-level facts of the machine for the hardware report, read from the kernel's /proc and /sys and
// from os-release. A fact that cannot be read is empty or 0. Class operations only; callable from any
// thread.

#include <QList>
#include <QPair>
#include <QString>

class CPSystemInformation {
public:
    // The processor's brand ("model name" of /proc/cpuinfo), the first "CPU " replaced by "\nCPU =".
    static QString brandString();
    // The machine's model as the firmware names it (DMI product name, or the device tree's model).
    static QString machineType();
    // The processor's nominal clock in Hz (cpufreq's maximum, else the "cpu MHz" of /proc/cpuinfo).
    static quint64 busfrenquency();
    static qint64 processorClockSpeed();
    static qint64 processorClockSpeedInMHz();
    // The operating system's name and version (os-release's PRETTY_NAME).
    static QString operatingSystemString();
    static QString systemVersionString();
    static QString processNameString();
    static quint64 physicalMemory();

    // The entries of os-release, in the file's order, values unquoted.
    static QList<QPair<QString, QString>> operatingSystemRelease();

    // Test hook: read /proc, /sys and /etc below this folder instead of "/"; empty restores "/".
    static void setSystemRoot(const QString& root);
};
