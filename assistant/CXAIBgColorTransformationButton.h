#pragma once

// The action button of the AI windows: a rounded plate (radius 20) filled with a violet gradient
// while enabled and flat grey ("#CFCFCF") while disabled, an optional star at x 22.5 and the bold
// white title, centred, or 5 points right of the star. The pointing hand shows only while it is
// enabled. Main thread only.

#include "shell/widgets/CXHoverGestureButton.h"

class CXAIBgColorTransformationButton : public CXHoverGestureButton {
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 20;
    static constexpr double kStarX = 22.5;
    static constexpr int kStarSide = 24;
    static constexpr int kTitleGap = 5;
    static constexpr int kTitleFontSize = 16;

    explicit CXAIBgColorTransformationButton(QWidget* parent = nullptr);

    bool showStar() const { return m_showStar; }
    // Off also removes the star image; on does not bring it back.
    void setShowStar(bool show);
    QString btnTitle() const { return m_btnTitle; }
    // Does not redraw by itself.
    void setBtnTitle(const QString& title) { m_btnTitle = title; }
    // Where the title is drawn in the current bounds; empty without a title.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    QRectF starRect() const;

    QString m_btnTitle;
    bool m_showStar = true;
};
