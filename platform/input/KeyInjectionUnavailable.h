#pragma once

#include "platform/input/KeyInjection.h"

// The back end of a session without a display that takes synthetic key presses.
class KeyInjectionUnavailable final : public KeyInjection {
public:
    bool isAvailable() const override { return false; }
    bool press(const KeyChord&, QString* failure) override { return refuse(failure); }
    bool postKey(const QString&, bool, QString* failure) override { return refuse(failure); }

private:
    static bool refuse(QString* failure)
    {
        if (failure)
            *failure = QStringLiteral("key presses are not available in this session");
        return false;
    }
};
