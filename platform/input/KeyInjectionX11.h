#pragma once

#include "platform/input/KeyInjection.h"

// X11: fake key events through the XTEST extension, sent to the window with the input focus.
class KeyInjectionX11 final : public KeyInjection {
public:
    // Null when no display can be opened or it lacks XTEST.
    static std::unique_ptr<KeyInjectionX11> open();
    // Whether a display opens at all, XTEST or not.
    static bool displayOpens();
    ~KeyInjectionX11() override;

    bool isAvailable() const override { return true; }
    bool press(const KeyChord& chord, QString* failure) override;
    bool postKey(const QString& key, bool keyDown, QString* failure) override;

private:
    explicit KeyInjectionX11(void* display)
        : m_display(display)
    {
    }
    // The key code of an X keysym name; 0 with the reason (when asked for) when the keyboard lacks it.
    unsigned keyCodeOf(const QString& key, QString* failure) const;

    void* m_display; // Display*, kept opaque so that Xlib's macros stay out of other files
};
