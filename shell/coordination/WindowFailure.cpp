/*
 * Runs one window step and turns whatever it throws, standard exception or not, into a logged
 * warning and false.
 */
#include "shell/coordination/WindowFailure.h"

#include <QtGlobal>

#include <exception>

bool runWindowStep(const char* window, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& failure) {
        qWarning("The %s window failed: %s", window, failure.what());
    } catch (...) {
        qWarning("The %s window failed.", window);
    }
    return false;
}
