/*
 * Lets the base class draw the button face, then draws the title over it, shortened with an
 * ellipsis to fit titleRect. The title is separate from QPushButton's own text.
 */
#include "assistant/chat/TQChatLanguageBtn.h"

#include <QFontMetrics>
#include <QPainter>

TQChatLanguageBtn::TQChatLanguageBtn(QWidget* parent)
    : QPushButton(parent)
{
}

QRect TQChatLanguageBtn::titleRect() const
{
    const int inset = m_titleInsets.left();
    // At a height of 32 and a font height of 16, 8 pixels stay free above and below.
    const int vertical = (height() - QFontMetrics(font()).height()) / 2;
    return rect().adjusted(inset, vertical, -inset, -vertical);
}

void TQChatLanguageBtn::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (m_btnTitle.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const QRect area = titleRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font()).elidedText(m_btnTitle, Qt::ElideRight, area.width()));
}
