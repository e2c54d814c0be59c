#pragma once

// Snapshots of the screen and the list of on-screen windows. One back end per display system:
// X11 where the display offers it, else one that answers "not available" (null images, empty lists).
//
// Threads: a capture object is used by one thread at a time; each holds its own display connection.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

struct ScreenWindowInfo {
    quint64 windowNumber = 0;
    qint64 ownerPID = 0; // 0 when the window does not say
    QString ownerName; // the owner's executable name; empty when unknown
    QString name; // the window's title
    QRect bounds; // on the screen, origin top left
};

class ScreenCapture {
public:
    enum class WindowListOption {
        OnScreenOnly, // every window on screen
        OnScreenBelowWindow, // the windows below the given one
    };

    // The X11 back end when a display can be opened, else the "not available" one.
    static std::unique_ptr<ScreenCapture> create();

    virtual ~ScreenCapture() = default;

    virtual bool isAvailable() const = 0;
    // The main screen's frame, origin top left; empty when not available.
    virtual QRect mainScreenFrame() const = 0;
    // The windows in the rectangle (origin top left) as one image; null when not available.
    virtual QImage capture(const QRect& rect, WindowListOption option, quint64 windowNumber) const = 0;
    // On-screen windows, front first.
    virtual QList<ScreenWindowInfo> windowList() const = 0;
};
