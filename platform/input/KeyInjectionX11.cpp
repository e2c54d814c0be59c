/*
 * Sends fake key events over a display connection that the object owns from open until its
 * destructor. Key names become key codes first, then the events are queued, and XSync hands them
 * to the server before the call returns. A key that the keyboard lacks is therefore refused before
 * any event is made.
 */
#include "platform/input/KeyInjectionX11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <utility>
#include <vector>

namespace {

Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

// The left-hand key of each modifier, as a keyboard has them.
constexpr std::array<std::pair<KeyChord::Modifier, KeySym>, 4> kModifierKeys {{
    {KeyChord::Control, XK_Control_L},
    {KeyChord::Shift, XK_Shift_L},
    {KeyChord::Alt, XK_Alt_L},
    {KeyChord::Super, XK_Super_L},
}};

} // namespace

std::unique_ptr<KeyInjectionX11> KeyInjectionX11::open()
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // No object owns the connection yet, so this path must close it itself.
    if (!XTestQueryExtension(x, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(x);
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<KeyInjectionX11>(new KeyInjectionX11(x));
}

bool KeyInjectionX11::displayOpens()
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    XCloseDisplay(x);
    return true;
}

KeyInjectionX11::~KeyInjectionX11()
{
    XCloseDisplay(display(m_display));
}

bool KeyInjectionX11::press(const KeyChord& chord, QString* failure)
{
    Display* x = display(m_display);
    const auto fail = [&](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    // All codes are looked up before the first event goes out, because a failure halfway through
    // would leave modifiers held down for the whole desktop.
    std::vector<KeyCode> modifiers;
    for (const auto& [modifier, keysym] : kModifierKeys) {
        if (!(chord.modifiers & modifier))
            continue;
        const KeyCode code = XKeysymToKeycode(x, keysym);
        if (code == 0)
            return fail(QStringLiteral("the keyboard has no %1 key").arg(QString::fromLatin1(XKeysymToString(keysym))));
        modifiers.push_back(code);
    }
    const auto key = static_cast<KeyCode>(keyCodeOf(chord.key, failure));
    if (key == 0)
        return false;

    for (const KeyCode code : modifiers)
        XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, key, True, CurrentTime);
    XTestFakeKeyEvent(x, key, False, CurrentTime);
    // Released in reverse order: for "ctrl+shift+Tab" Shift comes up before Control.
    for (auto code = modifiers.rbegin(); code != modifiers.rend(); ++code)
        XTestFakeKeyEvent(x, *code, False, CurrentTime);
    // Xlib buffers requests; without this the events could stay in the process after the call
    // returned.
    XSync(x, False);
    return true;
}

unsigned KeyInjectionX11::keyCodeOf(const QString& key, QString* failure) const
{
    // An unknown name gives NoSymbol, and a known one that no key carries gives code 0, so both
    // end as 0, which is never a valid key code.
    const KeySym keysym = XStringToKeysym(key.toLatin1().constData());
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display(m_display), keysym);
    if (code == 0 && failure)
        *failure = QStringLiteral("the keyboard has no key \"%1\"").arg(key);
    return code;
}

bool KeyInjectionX11::postKey(const QString& key, bool keyDown, QString* failure)
{
    const auto code = static_cast<KeyCode>(keyCodeOf(key, failure));
    if (code == 0)
        return false;
    Display* x = display(m_display);
    XTestFakeKeyEvent(x, code, keyDown ? True : False, CurrentTime);
    XSync(x, False);
    return true;
}
