/*
 * Checks screen capture against a private X server whose picture the test paints itself, so
 * pixels, sizes and window details can be compared with exact values. The fixture starts the
 * server and opens a connection of its own; the test draws and sets properties through that
 * connection, syncs, and then reads the same screen back through ScreenCapture. A second case
 * takes DISPLAY away and expects empty answers instead of a failure.
 */
#include "platform/system/ScreenCapture.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace {

// A private X server for the test, and a connection of our own to it.
class OnVirtualDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        ASSERT_TRUE(m_display.start()) << m_display.failure().toStdString();
        x = XOpenDisplay(m_display.name().toLatin1().constData());
        ASSERT_NE(x, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skip or a failed assertion in SetUp, when x is still null,
        // and XCloseDisplay must not be given null.
        if (x)
            XCloseDisplay(x);
    }

    Display* x = nullptr;

private:
    VirtualDisplay m_display;
};

TEST_F(OnVirtualDisplay, CapturesTheScreenAndListsTheWindowManagersWindows)
{
    const Window root = DefaultRootWindow(x);
    XSetWindowBackground(x, root, 0x00ff00);
    // Setting the background leaves the pixels already on screen alone; clearing paints the root
    // green.
    XClearWindow(x, root);

    const Window window = XCreateSimpleWindow(x, root, 10, 20, 30, 40, 0, 0, 0xff0000);
    const QByteArray title = QStringLiteral("Notizen ✓").toUtf8();
    // Format 8 counts bytes, not characters: the nine characters of the title are 11 bytes, as the
    // tick takes three.
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), XInternAtom(x, "UTF8_STRING", False), 8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(title.constData()), static_cast<int>(title.size()));
    // Xlib reads format 32 data as an array of C long, even where long has 64 bits, so the pid is
    // widened before its address is passed.
    const long pid = ::getpid();
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(x, window);
    // What a window manager announces: its managed windows, bottom first.
    const long stacking[] = {static_cast<long>(window)};
    XChangeProperty(x, root, XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(stacking), 1);
    // Waits until the server has handled the buffered requests, so that the capture finds the
    // window and its properties in place.
    XSync(x, False);

    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    ASSERT_TRUE(capture->isAvailable());
    EXPECT_EQ(capture->mainScreenFrame(), QRect(0, 0, 320, 240));

    const QImage image = capture->capture(QRect(0, 0, 100, 100), ScreenCapture::WindowListOption::OnScreenOnly, 0);
    ASSERT_EQ(image.size(), QSize(100, 100));
    // The window covers x 10 to 39 and y 20 to 59: (90, 90) shows the root, (15, 30) the window.
    EXPECT_EQ(image.pixel(90, 90), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(15, 30), qRgb(255, 0, 0));
    // Clipped to the 320x240 screen: 320 - 300 leaves 20 columns, 240 - 200 leaves 40 rows.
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
    // A null value means DISPLAY was not set at all, so it stays unset. The checks above do not
    // return on failure, so this restore is still reached.
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
}

} // namespace
