#pragma once

// A row of the AI task window's option menus: the title left aligned, black on white, white on the
// system's selection colour while the pointer is over it. It remembers the pop-up the menu was
// opened from. Main thread only.

#include <QPointer>
#include <QPushButton>

class CXAIMenuButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kFontSize = 18;

    CXAIMenuButton(const QRect& frame, const QString& title, QWidget* parent = nullptr);

    // The text and background colours of the title.
    void setBtnTitle(const QString& title, const QColor& titleColor, const QColor& color);
    QWidget* fromView() const { return m_fromView; }
    void setFromView(QWidget* view) { m_fromView = view; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<QWidget> m_fromView; // not owned
};
