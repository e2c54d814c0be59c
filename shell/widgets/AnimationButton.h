#pragma once

// The tool bar's voice-status button: a white-to-blue gradient background, a frame animation read
// from the GIF resource "img_sound-wave", and a hover state for the retry tip (the gradient goes and
// the cursor becomes a pointing hand while the tool tip is "MLS_BtnRetry"). While it animates its tool
// tip is put aside, so hovering changes nothing. Main thread only.

#include <QImage>
#include <QList>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

class AnimationButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kFrameIntervalMs = 100;

    explicit AnimationButton(QWidget* parent = nullptr);

    // Reads every frame of the file; a file that cannot be read leaves no frames.
    void setGIFWithURL(const QUrl& url);
    const QList<QImage>& gifImages() const { return m_gifImages; }
    qsizetype currentFrameIndex() const { return m_currentFrameIndex; }

    // Puts the tool tip aside and, with frames, shows the next one every 100 ms.
    void startAnimating();
    // Restores the tool tip and stops; the frame shown last stays.
    void stopAnimation();
    bool isAnimated() const { return m_timer.isActive(); }
    // Shows the current frame and moves to the next, wrapping after the last.
    void updateImage();

    // Whether the gradient background is drawn (off while the pointer is over the retry tip).
    bool showsGradient() const { return m_showsGradient; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isRetryTip() const;

    QList<QImage> m_gifImages;
    qsizetype m_currentFrameIndex = 0;
    QTimer m_timer;
    QString m_btnTooltip;
    bool m_showsGradient = true;
};
