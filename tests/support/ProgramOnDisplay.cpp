/*
 * Starts a program on a chosen X display and drives it from outside as a user would: finds its
 * windows by title, reads the clipboard, clicks and types. The window and input helpers talk to
 * the X server over a connection the caller passes in and keep no state of their own. Only the X
 * error handler is shared, as Xlib has one for the whole process; searches among windows that may
 * vanish belong between ignoreVanishedWindowErrors() and restoreXErrors().
 */
#include "tests/support/ProgramOnDisplay.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>

#include <X11/extensions/XTest.h>

namespace {

XErrorHandler g_previousErrorHandler = nullptr;

// A window may go between listing and asking about it; asking for its attributes also asks for its
// geometry, which names the gone window a bad drawable.
int ignoreVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
        return 0;
    // Other errors go to the handler that was there before, which in Xlib's default form prints
    // the error and exits.
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

} // namespace

bool startProgramOnDisplay(QProcess& program, const QString& path, const QString& displayName)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The setting would otherwise be inherited from the test's own environment and switch off the
    // web engine's sandbox in the program.
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child before the program is loaded: the kernel kills the child when its parent
    // dies, so a crashed test leaves no program behind. Linux ties this to the thread that started
    // the child, which must therefore outlive it.
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    program.start(path, {});
    return program.waitForStarted();
}

void ignoreVanishedWindowErrors()
{
    // Needs restoreXErrors() before it is called again, since a second call would save this
    // handler as its own predecessor.
    g_previousErrorHandler = XSetErrorHandler(ignoreVanishedWindows);
}

void restoreXErrors()
{
    XSetErrorHandler(g_previousErrorHandler);
}

std::vector<Window> viewableWindowsNamed(Display* display, Window window, const QByteArray& title)
{
    std::vector<Window> found;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool named = title == name;
        XFree(name);
        XWindowAttributes attributes;
        // Viewable means that the window and all its ancestors are mapped. A window that fails
        // this is left out, but its children are still searched.
        if (named && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            found.push_back(window);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails for a window that has vanished meanwhile, which then simply adds no children.
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            const std::vector<Window> below = viewableWindowsNamed(display, children[i], title);
            found.insert(found.end(), below.begin(), below.end());
        }
        if (children)
            XFree(children);
    }
    return found;
}

QString clipboardText(Display* display)
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "LORIMEL_PASTE", False);
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The selection's owner is asked to store the text as a property on the requestor window, and
    // SelectionNotify tells when that is done.
    XConvertSelection(display, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(display);
    QString text;
    XEvent event;
    QDeadlineTimer deadline(10000);
    while (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
        // An owner that does not answer within 10 seconds gives an empty string.
        if (deadline.hasExpired()) {
            XDestroyWindow(display, requestor);
            return text;
        }
        QThread::msleep(5);
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Property 0 means the conversion was refused or nobody owns the clipboard. The length counts
    // 32-bit units, so up to 4 MiB are read.
    if (event.xselection.property != 0
        && XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
               &remaining, &data)
            == Success
        && data) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    XDestroyWindow(display, requestor);
    return text;
}

QRect screenRect(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, often a window manager's frame, so
    // the window's origin is translated to the root: at (0, 20) in a borderless frame at (100, 50)
    // it yields (100, 70).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

void click(Display* display, QPoint at)
{
    // The button events carry no position and act where the pointer is, so the move comes first.
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void tapKey(Display* display, KeySym key)
{
    // Only the key itself is pressed, without modifiers, so a symbol that needs Shift yields the
    // key's unshifted one.
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}
