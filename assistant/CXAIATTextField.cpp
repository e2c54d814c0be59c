/*
 * Draws a placeholder of its own over an empty line edit instead of using QLineEdit's built-in
 * one, so its point size does not touch the field's font.
 */
#include "assistant/CXAIATTextField.h"

#include <QPainter>

namespace {

// The 1 pixel of border plus the 6 of padding set in the style sheet.
constexpr int kPlaceholderInset = 7;

} // namespace

CXAIATTextField::CXAIATTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("CXAIATTextField { background: white; border: 1px solid #787878;"
                                 " border-radius: 4px; padding: 0 6px; }"));
}

void CXAIATTextField::setPlaceholder(const QString& placeholder, int pointSize)
{
    m_placeholder = placeholder;
    m_placeholderPointSize = pointSize;
    update();
}

void CXAIATTextField::paintEvent(QPaintEvent* event)
{
    // The base class paints the background, so it must go first or it would cover the placeholder.
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || m_placeholder.isEmpty())
        return;
    QPainter painter(this);
    QFont small = font();
    small.setPointSize(m_placeholderPointSize);
    painter.setFont(small);
    painter.setPen(QColor(Qt::lightGray));
    painter.drawText(
        rect().adjusted(kPlaceholderInset, 0, -kPlaceholderInset, 0), Qt::AlignLeft | Qt::AlignVCenter, m_placeholder);
}
