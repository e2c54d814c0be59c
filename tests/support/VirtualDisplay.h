#pragma once

// A private X server (Xvfb) for tests and benchmarks, on a display number Xvfb chooses. While it runs,
// DISPLAY names it; the value before is restored when it stops.

#include <QProcess>
#include <QSize>
#include <QString>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False, with the reason in failure(), when Xvfb is not installed or does not answer.
    bool start(QSize size = QSize(320, 240));
    void stop();

    const QString& name() const { return m_name; }
    const QString& failure() const { return m_failure; }
    // Whether Xvfb is installed at all: a test without it skips, or fails under CI (SkipUnlessInstalled.h).
    static bool isInstalled();

private:
    QString m_name;
    QString m_failure;
    QProcess m_server;
    QByteArray m_savedDisplay;
    bool m_started = false;
};
