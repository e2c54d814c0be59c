#pragma once

// What the end-to-end tests of the real program share: starting it on a private X display, keeping
// this process alive while the program's windows come and go, and pasting what the program copied.

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

#include <X11/Xlib.h>

#include <vector>

// Starts the program at path on the display, as a user's session would (the program decides about
// the web engine's sandbox itself). The program ends with this process should it end early.
bool startProgramOnDisplay(QProcess& program, const QString& path, const QString& displayName);

// The program's windows come and go while this process walks the window tree, so a request about a
// window can find it gone; Xlib's default handler would end this process on that and leave the
// program running. Installs a handler that ignores those errors, until restoreXErrors.
void ignoreVanishedWindowErrors();
void restoreXErrors();

// The viewable windows whose title is the text, searched from the window down.
std::vector<Window> viewableWindowsNamed(Display* display, Window window, const QByteArray& title);

// The CLIPBOARD selection as another application pastes it: converted to UTF-8 text by its owner,
// the program. Empty when nobody answers within seconds.
QString clipboardText(Display* display);

// A window's rectangle on the screen; empty when the window is gone.
QRect screenRect(Display* display, Window window);

// A click of the first pointer button at a point of the screen, as a user's mouse makes it (XTEST).
void click(Display* display, QPoint at);

// A press and release of one key (an X keysym) in the window with the keyboard focus (XTEST).
void tapKey(Display* display, KeySym key);
