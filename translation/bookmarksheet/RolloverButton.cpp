/*
 * Keeps the hover state and turns it into a style sheet, rebuilt when the state or a colour
 * changes. Enter and leave events end in mouseEntered and mouseExited, which update the button
 * before telling the delegate.
 */
#include "translation/bookmarksheet/RolloverButton.h"

#include <QEnterEvent>

RolloverButton::RolloverButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    initializeUI();
}

void RolloverButton::initializeUI()
{
    const QColor shown = m_rollovered ? m_highlightBackgroundColor : m_backgroundColor;
    // A colour with alpha 0 is written as "transparent"; others are written with their alpha
    // first, so the default highlight (0, 122, 255) becomes #ff007aff.
    setStyleSheet(QStringLiteral("RolloverButton { border: none; background: %1; }")
                      .arg(shown.alpha() == 0 ? QStringLiteral("transparent") : shown.name(QColor::HexArgb)));
}

void RolloverButton::setRollovered(bool rollovered)
{
    m_rollovered = rollovered;
    initializeUI();
    update();
}

void RolloverButton::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    initializeUI();
}

void RolloverButton::setHighlightBackgroundColor(const QColor& color)
{
    m_highlightBackgroundColor = color;
    initializeUI();
}

void RolloverButton::mouseEntered()
{
    setRollovered(true);
    // The delegate is optional; without one the button still changes its colour.
    if (m_delegate)
        m_delegate->rolloverButtonDidMouseEntered(*this);
}

void RolloverButton::mouseExited()
{
    setRollovered(false);
    if (m_delegate)
        m_delegate->rolloverButtonDidMouseExited(*this);
}

void RolloverButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    mouseEntered();
}

void RolloverButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    mouseExited();
}
