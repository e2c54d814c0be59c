#pragma once

#include <QtGlobal>

// The "Type" numbers of the pen's messages on the relay. 202 is not used.
enum class PenMessageType : qint64 {
    DeviceInfo = 100,
    Battery = 101,
    SetLanguage = 102,
    HoldingHand = 103,
    ScannedText = 200,
    ButtonClick = 201,
    VoiceInputStatus = 203,
    VoiceInputContent = 204,
    VoiceInputLanguage = 205,
};
