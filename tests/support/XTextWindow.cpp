/*
 * Collects typed text from X key events over a private connection. open() must have succeeded
 * before readEvents(), which works on that connection; text and press count then build up across
 * calls until clear(). Closing the connection in the destructor also destroys the window.
 */
#include "tests/support/XTextWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

} // namespace

XTextWindow::XTextWindow(PasteSource pasteSource)
    : m_pasteSource(std::move(pasteSource))
{
}

XTextWindow::~XTextWindow()
{
    if (m_display)
        XCloseDisplay(display(m_display));
}

bool XTextWindow::open()
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    m_display = x;
    m_window = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, 200, 100, 0, 0, 0xffffff);
    XSelectInput(x, m_window, KeyPressMask | StructureNotifyMask);
    XMapWindow(x, m_window);
    XEvent event;
    // Focus may only go to a viewable window, otherwise X raises BadMatch, so this blocks until
    // the window is mapped.
    do
        XWindowEvent(x, m_window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSetInputFocus(x, m_window, RevertToParent, CurrentTime);
    XSync(x, False);
    return true;
}

bool XTextWindow::readEvents()
{
    Display* x = display(m_display);
    bool pressed = false;
    // Takes only what is pending, so the call does not wait for input.
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != KeyPress)
            continue;
        pressed = true;
        ++m_keyPresses;
        char buffer[16] = {};
        KeySym keysym = NoSymbol;
        const int length = XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
        // Tested before plain text because Control-V and Return also yield control characters.
        // Other Control combinations count as presses but add nothing.
        if ((event.xkey.state & ControlMask) && (keysym == XK_v || keysym == XK_V))
            m_text += m_pasteSource();
        else if (keysym == XK_Return)
            m_text += u'\n';
        else if (!(event.xkey.state & ControlMask) && length > 0)
            m_text += QString::fromLatin1(buffer, length);
    }
    return pressed;
}

void XTextWindow::clear()
{
    m_text.clear();
    m_keyPresses = 0;
}
