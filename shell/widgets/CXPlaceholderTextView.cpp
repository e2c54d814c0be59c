/*
 * Paints the placeholder over the finished text view instead of putting it into the document, so
 * toPlainText never contains it. showsPlaceholder decides at each paint, and the setter and both
 * focus handlers request that paint.
 */
#include "shell/widgets/CXPlaceholderTextView.h"

#include <QPainter>

CXPlaceholderTextView::CXPlaceholderTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(kInset);
}

void CXPlaceholderTextView::setPlaceholderString(const QString& placeholder)
{
    m_placeholderString = placeholder;
    viewport()->update();
}

bool CXPlaceholderTextView::showsPlaceholder() const
{
    return toPlainText().isEmpty() && !hasFocus() && !m_placeholderString.isEmpty();
}

void CXPlaceholderTextView::paintEvent(QPaintEvent* event)
{
    // The base class paints first; the placeholder would otherwise lie under its output.
    QTextEdit::paintEvent(event);
    if (!showsPlaceholder())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Drawn from the viewport's corner, without the document margin.
    painter.drawText(viewport()->rect(), Qt::AlignLeft | Qt::AlignTop, m_placeholderString);
}

void CXPlaceholderTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    viewport()->update();
}

void CXPlaceholderTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}
