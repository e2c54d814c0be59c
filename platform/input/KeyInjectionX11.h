#pragma once

#include "platform/input/KeyInjection.h"

// X11: fake key events through the XTEST extension, sent to the window with the input focus.
class KeyInjectionX11 final : public KeyInjection {
public:
    // Null when no display can be opened or it lacks XTEST.
    static std::unique_ptr<KeyInjectionX11> open();
    ~KeyInjectionX11() override;

    bool isAvailable() const override { return true; }
    bool press(const KeyChord& chord, QString* failure) override;

private:
    explicit KeyInjectionX11(void* display)
        : m_display(display)
    {
    }
    void* m_display; // Display*, kept opaque so that Xlib's macros stay out of other files
};
