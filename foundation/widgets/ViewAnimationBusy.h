#pragma once

// The loading animation of any widget, a counted indicator of its own beside ViewBusy's overlay:
// setAnimationBusy(view, true) lays a grey overlay over the widget with a five-frame image loop
// ("img_loading_1" to "img_loading_5", one frame a second, the first after a second) and an empty
// message line; nested requests are counted and the overlay leaves with the last
// setAnimationBusy(view, false). The overlay swallows mouse presses, so nothing beneath is clicked.
// The state lives on the widget and dies with it.
//
// Threads: the main thread, as for every widget; each call holds the widget's own recursive lock.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace ViewAnimationBusy {

// The image view's object name and the largest side of its square.
inline const QString kImageViewName = QStringLiteral("AnimationImageView");
inline constexpr int kMaxImageSide = 170;
inline constexpr int kFrameCount = 5;

void setAnimationBusy(QWidget* view, bool busy);
bool isAnimationBusy(QWidget* view);
// Sets the message line's text; nothing while there is no line.
void showBusyMessage(QWidget* view, const QString& message);

// The overlay while the count is above 0, else nullptr; the frame the image view shows now (0 before
// the first tick).
QWidget* animationView(QWidget* view);
int currentFrame(QWidget* view);

} // namespace ViewAnimationBusy
