#pragma once

// A private X server (Xvfb) for a test, on the first free display number from 90, with an Xlib
// connection to it. Start it in SetUp; it ends with the object. Tests skip when Xvfb is not installed.

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xlib.h>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished();
        }
    }

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // False when no display could be started.
    bool start(const QString& size = QStringLiteral("1024x768x24"))
    {
        for (int number = 90; number < 120 && m_name.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_name = QStringLiteral(":%1").arg(number);
        }
        if (m_name.isEmpty())
            return false;
        m_server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
            {m_name, QStringLiteral("-screen"), QStringLiteral("0"), size, QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        if (!m_server.waitForStarted())
            return false;
        for (int tries = 0; tries < 100 && !m_display; ++tries) {
            m_display = XOpenDisplay(m_name.toLatin1().constData());
            if (!m_display)
                QThread::msleep(50);
        }
        return m_display != nullptr;
    }

    QString name() const { return m_name; }
    Display* display() const { return m_display; }

private:
    QString m_name;
    QProcess m_server;
    Display* m_display = nullptr;
};
