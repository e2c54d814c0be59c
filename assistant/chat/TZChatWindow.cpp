#include "assistant/chat/TZChatWindow.h"

#include <QCloseEvent>

TZChatWindow::TZChatWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

void TZChatWindow::forceClose()
{
    // Asked while the user's close is being decided: that close goes ahead (a nested close would not).
    if (m_askingDelegate) {
        m_closeDecided = true;
        return;
    }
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
    m_askingDelegate = true;
    m_closeDecided = false;
    m_chatWindowDelegate->chatWindowClickCloseBtn();
    m_askingDelegate = false;
    if (m_closeDecided)
        QWidget::closeEvent(event);
    else
        event->ignore();
}
