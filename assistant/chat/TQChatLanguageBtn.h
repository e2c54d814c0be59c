#pragma once

// A push button that shows a language title drawn by itself: left aligned, in black and the button's
// own font, inset from the left and right edges and centred in height; the standard button face lies
// beneath. Used by the room form and the translation panel.
//
// Main thread only.

#include <QMargins>
#include <QPushButton>
#include <QString>

class TQChatLanguageBtn : public QPushButton {
    Q_OBJECT
public:
    // The insets the room form's buttons are made with (top, left, bottom, right: 3, 10, 3, 10).
    static constexpr QMargins kDefaultTitleInsets {10, 3, 10, 3};

    explicit TQChatLanguageBtn(QWidget* parent = nullptr);

    const QString& btnTitle() const { return m_btnTitle; }
    // Does not redraw: callers call update() when they are done.
    void setBtnTitle(const QString& title) { m_btnTitle = title; }
    // Only the left inset takes effect, on both sides of the title.
    const QMargins& titleInsets() const { return m_titleInsets; }
    void setTitleInsets(const QMargins& insets) { m_titleInsets = insets; }

    // Where the title is drawn within the bounds.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_btnTitle;
    QMargins m_titleInsets = kDefaultTitleInsets;
};
