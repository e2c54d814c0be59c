#include "platform/system/ScreenCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace {

// A private X server for the test, on the first free display number from 90.
class VirtualDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        for (int number = 90; number < 120 && name.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            name = QStringLiteral(":%1").arg(number);
        }
        ASSERT_FALSE(name.isEmpty());
        server.start(xvfb,
            {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(server.waitForStarted());
        for (int tries = 0; tries < 100 && !x; ++tries) {
            x = XOpenDisplay(name.toLatin1().constData());
            if (!x)
                QThread::msleep(50);
        }
        ASSERT_NE(x, nullptr);
        saved = qgetenv("DISPLAY");
        qputenv("DISPLAY", name.toLatin1());
    }
    void TearDown() override
    {
        if (x)
            XCloseDisplay(x);
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished();
        }
        if (saved.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", saved);
    }

    QString name;
    QProcess server;
    Display* x = nullptr;
    QByteArray saved;
};

TEST_F(VirtualDisplay, CapturesTheScreenAndListsTheWindowManagersWindows)
{
    const Window root = DefaultRootWindow(x);
    XSetWindowBackground(x, root, 0x00ff00);
    XClearWindow(x, root);

    const Window window = XCreateSimpleWindow(x, root, 10, 20, 30, 40, 0, 0, 0xff0000);
    const QByteArray title = QStringLiteral("Notizen ✓").toUtf8();
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), XInternAtom(x, "UTF8_STRING", False), 8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(title.constData()), static_cast<int>(title.size()));
    const long pid = ::getpid();
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(x, window);
    // What a window manager announces: its managed windows, bottom first.
    const long stacking[] = {static_cast<long>(window)};
    XChangeProperty(x, root, XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(stacking), 1);
    XSync(x, False);

    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    ASSERT_TRUE(capture->isAvailable());
    EXPECT_EQ(capture->mainScreenFrame(), QRect(0, 0, 320, 240));

    const QImage image = capture->capture(QRect(0, 0, 100, 100), ScreenCapture::WindowListOption::OnScreenOnly, 0);
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixel(90, 90), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(15, 30), qRgb(255, 0, 0));
    EXPECT_EQ(capture->capture(QRect(300, 200, 100, 100), ScreenCapture::WindowListOption::OnScreenOnly, 0).size(),
        QSize(20, 40));
    EXPECT_TRUE(capture->capture(QRect(400, 400, 10, 10), ScreenCapture::WindowListOption::OnScreenOnly, 0).isNull());

    const QList<ScreenWindowInfo> windows = capture->windowList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].windowNumber, window);
    EXPECT_EQ(windows[0].ownerPID, ::getpid());
    EXPECT_EQ(windows[0].ownerName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(windows[0].name, QStringLiteral("Notizen ✓"));
    EXPECT_EQ(windows[0].bounds, QRect(10, 20, 30, 40));
}

TEST(ScreenCapture, WithoutADisplayNothingIsAvailable)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    EXPECT_FALSE(capture->isAvailable());
    EXPECT_TRUE(capture->mainScreenFrame().isEmpty());
    EXPECT_TRUE(capture->capture(QRect(0, 0, 5, 5), ScreenCapture::WindowListOption::OnScreenOnly, 0).isNull());
    EXPECT_TRUE(capture->windowList().isEmpty());
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
}

} // namespace
