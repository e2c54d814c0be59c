#include "tests/support/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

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
    // Xvfb picks a free display number itself and writes it to its output once it takes clients, so
    // that tests starting side by side never race for one. Without -noreset it would reset whenever
    // its last client leaves (the probe below), refusing connections meanwhile.
    m_server.start(xvfb,
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray number;
    QDeadlineTimer deadline(10000);
    while (!number.endsWith('\n') && m_server.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        number += m_server.readAllStandardOutput();
    if (!number.endsWith('\n')) {
        m_failure = QStringLiteral("Xvfb did not start");
        stop();
        return false;
    }
    m_name = u':' + QString::fromLatin1(number.trimmed());
    Display* probe = XOpenDisplay(m_name.toLatin1().constData());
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
