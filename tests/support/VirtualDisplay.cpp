#include "tests/support/VirtualDisplay.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xlib.h>

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

bool VirtualDisplay::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool VirtualDisplay::start(QSize size)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return false;
    }
    for (int number = 90; number < 160 && m_name.isEmpty(); ++number) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        m_name = QStringLiteral(":%1").arg(number);
    }
    if (m_name.isEmpty()) {
        m_failure = QStringLiteral("no free display number");
        return false;
    }
    m_server.start(xvfb,
        {m_name, QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp")});
    if (!m_server.waitForStarted()) {
        m_failure = QStringLiteral("Xvfb did not start");
        return false;
    }
    Display* probe = nullptr;
    for (int tries = 0; tries < 100 && !probe && m_server.state() == QProcess::Running; ++tries) {
        probe = XOpenDisplay(m_name.toLatin1().constData());
        if (!probe)
            QThread::msleep(50);
    }
    if (!probe) {
        m_failure = QStringLiteral("Xvfb on %1 does not answer").arg(m_name);
        stop();
        return false;
    }
    XCloseDisplay(probe);
    m_savedDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_name.toLatin1());
    m_started = true;
    return true;
}

void VirtualDisplay::stop()
{
    if (m_started) {
        if (m_savedDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_savedDisplay);
        m_started = false;
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished();
    }
}
