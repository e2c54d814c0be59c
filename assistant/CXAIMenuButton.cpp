/*
 * Changes its look by replacing its whole style sheet: the constructor and both hover handlers go
 * through setBtnTitle, which sets text and colours together.
 */
#include "assistant/CXAIMenuButton.h"

#include <QApplication>
#include <QPalette>

CXAIMenuButton::CXAIMenuButton(const QRect& frame, const QString& title, QWidget* parent)
    : QPushButton(parent)
{
    setGeometry(frame);
    setMinimumSize(frame.size());
    QFont menuFont = font();
    menuFont.setPointSize(kFontSize);
    setFont(menuFont);
    // A click on a row leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setBtnTitle(title, Qt::black, Qt::white);
}

void CXAIMenuButton::setBtnTitle(const QString& title, const QColor& titleColor, const QColor& color)
{
    setText(title);
    // name() gives the colour as #RRGGBB, so any transparency is dropped.
    setStyleSheet(QStringLiteral("CXAIMenuButton { color: %1; background: %2; border: none; text-align: left;"
                                 " padding-left: 10px; }")
                      .arg(titleColor.name(), color.name()));
}

void CXAIMenuButton::enterEvent(QEnterEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    // Passes the current text back, as only the colours change; the highlight colour is read at
    // each entry and so follows a palette change.
    setBtnTitle(text(), Qt::white, QApplication::palette().color(QPalette::Highlight));
    QPushButton::enterEvent(event);
}

void CXAIMenuButton::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    setBtnTitle(text(), Qt::black, Qt::white);
    QPushButton::leaveEvent(event);
}
