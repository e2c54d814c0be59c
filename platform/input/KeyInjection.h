#pragma once

// Key presses in the window that has the keyboard focus, as if typed by the user. One back end per
// display system: X11 with its XTEST extension where the display offers it, else one that presses
// nothing. A display with XTEST is what this desktop calls "trusted to control the computer".
//
// Threads: an object is used by one thread at a time; each holds its own display connection.

#include "platform/input/KeyChordScript.h"

#include <QString>

#include <memory>

class KeyInjection {
public:
    // The X11 back end when a display with XTEST can be opened, else the "not available" one.
    static std::unique_ptr<KeyInjection> create();
    // Whether key presses can be made in this session (opens and closes a display connection).
    static bool isProcessTrusted();
    // Whether this process may hear the keyboard: on X11 every client of the display may, so the
    // grant is a display that opens.
    static bool listenEventAccess();

    virtual ~KeyInjection() = default;

    virtual bool isAvailable() const = 0;
    // Modifiers down, key down, key up, modifiers up; returns once the display has them. False with
    // the reason (when asked for) when the chord names a key the keyboard does not have.
    virtual bool press(const KeyChord& chord, QString* failure = nullptr) = 0;
    // One key event, the key going down or coming up, and nothing else; the caller pairs them. False
    // with the reason (when asked for) for a key the keyboard does not have.
    virtual bool postKey(const QString& key, bool keyDown, QString* failure = nullptr) = 0;
};
