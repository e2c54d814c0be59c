#pragma once

// The window requests of the tool bar: which window the tool-bar view asks its window controller to
// present or dismiss.
enum class MainViewID : int {
    QRCode = 0,
    Translation = 1,
    Toast = 2,
    Alert = 3,
    AIAsistant = 4,
    Settings = 5,
    About = 6,
    ChatRoom = 7,
    Guide = 8,
};
