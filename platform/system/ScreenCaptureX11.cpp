/*
 * Reads the screen and the window list from an X server over one connection, which open() makes
 * and the destructor closes. capture() clips the rectangle to the default screen, fetches the root
 * window's pixels and converts them by the image's colour masks. windowList() walks the window
 * manager's stacking list and asks each window for its state, position, process and title. Memory
 * handed out by Xlib goes into smart pointers, so early returns release it.
 */
#include "platform/system/ScreenCaptureX11.h"

#include <QFileInfo>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

struct XFreer {
    void operator()(void* data) const
    {
        if (data)
            XFree(data);
    }
};

// XDestroyImage frees the pixel data together with the structure.
struct XImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// A window property of 32-bit items (returned by Xlib as longs); empty when absent.
std::vector<unsigned long> cardinalProperty(Display* x, Window window, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    // True looks the atom up without creating it; None means that no client has used this name
    // yet, so no window can carry the property. The read below is limited to 1 << 16 = 65536
    // items.
    const Atom property = XInternAtom(x, name, True);
    if (property == None
        || XGetWindowProperty(
               x, window, property, 0, 1 << 16, False, type, &actualType, &format, &count, &remaining, &raw)
            != Success)
        return {};
    std::unique_ptr<unsigned char, XFreer> data(raw);
    if (!raw || format != 32 || actualType != type)
        return {};
    const auto* items = reinterpret_cast<const unsigned long*>(raw);
    return std::vector<unsigned long>(items, items + count);
}

QString textProperty(Display* x, Window window)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
    // The UTF-8 title comes first; the older WM_NAME, read by XFetchName below, serves windows
    // without one. The limit counts units of four bytes, so up to 4096 * 4 = 16384 bytes of title
    // are read.
    if (XGetWindowProperty(x, window, netName, 0, 4096, False, utf8, &actualType, &format, &count, &remaining, &raw)
            == Success
        && raw) {
        std::unique_ptr<unsigned char, XFreer> data(raw);
        if (format == 8 && actualType == utf8)
            return QString::fromUtf8(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(count));
    }
    char* name = nullptr;
    if (XFetchName(x, window, &name) && name) {
        std::unique_ptr<char, XFreer> data(name);
        return QString::fromLocal8Bit(name);
    }
    return {};
}

QString executableName(qint64 pid)
{
    if (pid <= 0)
        return {};
    // The exe entry is a link to the running program, so a target of /usr/bin/foo gives "foo".
    // When the link cannot be resolved the path is empty, and so is the name.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath().section(u'/', -1);
}

} // namespace

std::unique_ptr<ScreenCaptureX11> ScreenCaptureX11::open()
{
    // With nullptr Xlib takes the display from the DISPLAY environment variable.
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return nullptr;
    return std::unique_ptr<ScreenCaptureX11>(new ScreenCaptureX11(x));
}

ScreenCaptureX11::~ScreenCaptureX11()
{
    XCloseDisplay(display(m_display));
}

QRect ScreenCaptureX11::mainScreenFrame() const
{
    Display* x = display(m_display);
    const int screen = DefaultScreen(x);
    return QRect(0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen));
}

QImage ScreenCaptureX11::capture(const QRect& rect, WindowListOption, quint64) const
{
    // XGetImage fails for a rectangle that reaches beyond the root window, so it is clipped first.
    // The image can therefore be smaller than asked for: x = -10 with a width of 100 gives 90
    // columns starting at 0.
    const QRect area = rect.intersected(mainScreenFrame());
    if (area.isEmpty())
        return {};
    Display* x = display(m_display);
    XImage* raw = XGetImage(x, DefaultRootWindow(x), area.x(), area.y(), static_cast<unsigned>(area.width()),
        static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (!raw)
        return {};
    std::unique_ptr<XImage, XImageDestroyer> image(raw);
    QImage result(area.size(), QImage::Format_RGB32);
    if (result.isNull())
        return {};
    for (int yy = 0; yy < area.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(yy));
        for (int xx = 0; xx < area.width(); ++xx) {
            const unsigned long pixel = XGetPixel(image.get(), xx, yy);
            // Moves the masked bits down to bit 0 and stretches them to 0..255, so that screens of
            // different depths work. For a red mask of 0xF800 the shift is 11 and the maximum 31,
            // and a value of 16 becomes 16 * 255 / 31 = 131. An 8-bit channel keeps its value. The
            // zero test matters, as the shift loop would not end on an empty mask.
            const auto channel = [pixel](unsigned long mask) {
                if (mask == 0)
                    return 0;
                int shift = 0;
                while (!((mask >> shift) & 1))
                    ++shift;
                const unsigned long value = (pixel & mask) >> shift;
                const unsigned long maximum = mask >> shift;
                return static_cast<int>(value * 255 / maximum);
            };
            line[xx] = qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
        }
    }
    return result;
}

QList<ScreenWindowInfo> ScreenCaptureX11::windowList() const
{
    Display* x = display(m_display);
    const Window root = DefaultRootWindow(x);
    // Bottom first in the window manager's list; the answer is front first.
    const std::vector<unsigned long> stacking = cardinalProperty(x, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    QList<ScreenWindowInfo> windows;
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const auto window = static_cast<Window>(*it);
        XWindowAttributes attributes {};
        // Windows that are unmapped, or have an unmapped ancestor, are not viewable and are left
        // out.
        if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        int rootX = 0;
        int rootY = 0;
        Window child = None;
        // The position in the attributes is relative to the parent, which may be a frame of the
        // window manager. Translating the window's own corner gives its place on the screen.
        XTranslateCoordinates(x, window, root, 0, 0, &rootX, &rootY, &child);
        ScreenWindowInfo info;
        info.windowNumber = window;
        const std::vector<unsigned long> pid = cardinalProperty(x, window, "_NET_WM_PID", XA_CARDINAL);
        info.ownerPID = pid.empty() ? 0 : static_cast<qint64>(pid.front());
        info.ownerName = executableName(info.ownerPID);
        info.name = textProperty(x, window);
        // The client area only: a frame drawn by the window manager and the X border are not
        // included.
        info.bounds = QRect(rootX, rootY, attributes.width, attributes.height);
        windows.append(info);
    }
    return windows;
}
