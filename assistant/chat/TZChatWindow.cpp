#include "assistant/chat/TZChatWindow.h"

#include <QCloseEvent>

TZChatWindow::TZChatWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

void TZChatWindow::forceClose()
{
    m_forceClosing = true;
    close();
    m_forceClosing = false;
}

void TZChatWindow::closeEvent(QCloseEvent* event)
{
    if (m_forceClosing || !m_chatWindowDelegate) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    m_chatWindowDelegate->chatWindowClickCloseBtn();
}
