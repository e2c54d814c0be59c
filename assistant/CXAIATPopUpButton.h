#pragma once

// The option pop-up of the AI task window: a white framed button (corner radius 4, border "#787878")
// showing the chosen title left aligned, with a grey arrow square of 30 x 30 points at its right end
// that lightens while the pointer is over the button. A title too long for the button at the usual size
// is drawn smaller, never cut; the whole title is also the button's tip. Main thread only.

#include "shell/widgets/CXHoverGestureButton.h"

#include <QLabel>

class CXAIATPopUpButton : public CXHoverGestureButton {
    Q_OBJECT

public:
    static constexpr int kArrowSide = 30;
    static constexpr int kFontSize = 18;
    // The smallest size a long title shrinks to.
    static constexpr int kMinimumFontSize = 9;

    explicit CXAIATPopUpButton(QWidget* parent = nullptr);

    // The title and the drawn title are one text here; both setters keep it black.
    void setTitle(const QString& title);
    void setBtnTitle(const QString& title) { setTitle(title); }
    QString title() const { return text(); }
    QLabel* imageView() const { return m_imageView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setArrowBackground(const QString& colour);
    void fitTitle();

    QLabel* m_imageView;
};
