/*
 * Picks the session's back end by trying to open the X11 one first.
 */
#include "platform/input/KeyInjection.h"

#include "platform/input/KeyInjectionUnavailable.h"
#include "platform/input/KeyInjectionX11.h"

std::unique_ptr<KeyInjection> KeyInjection::create()
{
    if (std::unique_ptr<KeyInjectionX11> x11 = KeyInjectionX11::open())
        return x11;
    return std::make_unique<KeyInjectionUnavailable>();
}

bool KeyInjection::isProcessTrusted()
{
    // The temporary object dies with this statement, which closes its connection again.
    return KeyInjectionX11::open() != nullptr;
}

bool KeyInjection::listenEventAccess()
{
    return KeyInjectionX11::displayOpens();
}
